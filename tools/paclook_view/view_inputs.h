// What the viewer hands paclook: the command line's archives, each folder among them as
// its archives (FOLDER/*.PAC), and the folder that S saves to.
#pragma once
#include <string>
#include <vector>

#include "sim_tool/program_runs.h"

namespace view {

// A folder as its archives; a folder without any is left out, with a note saying so.
void take_folders(std::vector<std::string>& inputs, std::vector<std::string>& notes);

// Whether the folder holds a file named *.PAC (in any case, as DOS matches it).
bool holds_archives(const std::string& folder);

// S saves to `out` (made absolute), or to the viewer's current folder when `out` is
// empty and the command line names no output folder.
void choose_out_dir(sim_tool::ProgramWords& words, const std::string& out);

}  // namespace view
