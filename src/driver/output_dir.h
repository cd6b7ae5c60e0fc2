// Settling the output prefix in out_path from the output-directory argument.
#pragma once

// A bare drive "B:" stays as it is; anything else must name an existing directory and gets
// one backslash behind it. A rejected directory ends the run.
void settle_output_dir(const char* argument);
