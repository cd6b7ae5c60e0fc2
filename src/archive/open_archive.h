// Opening an archive for a walk, with the program's message when it cannot be read.
#pragma once
#include "platform/files.h"

// The archive's stream in mode "rb-"; an archive that cannot be opened ends the run.
Stream* open_archive_or_abort(const char* path);
