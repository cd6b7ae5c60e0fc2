// The program's console texts, in Shift-JIS.
#pragma once

extern const char msg_banner[];
extern const char msg_usage[];
extern const char msg_no_out_dir[];
extern const char msg_aborted[];
extern const char msg_cannot_create[];
extern const char msg_cannot_write[];
extern const char msg_no_input[];
extern const char msg_unsupported[];
