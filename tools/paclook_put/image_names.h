// Which image of the archive a file goes to: by its name as paclook writes it (the output's
// name, "-pK" for palette K, ".bmp" or ".png"), or by the number given with it (N=FILE).
#pragma once
#include <string>
#include <vector>

#include "archive_images.h"

namespace put {

struct Placement {
    std::string path;
    std::string label;  // the file's name as messages give it
    int image = -1;     // index into the archive's images; -1: refused
    int palette = 0;
    std::string refusal;
};

// An argument IMAGE or N=FILE placed among the images.
Placement place_argument(const std::string& argument, const std::vector<ArchiveImage>& images);

}  // namespace put
