// The images of an archive as paclook finds them: the logic's own walk of the archive's
// layout, with the names paclook gives their outputs and where each TIM keeps its CLUT and
// pixel rows.
#pragma once
#include <string>
#include <vector>

#include "image/tim_reader.h"

namespace put {

struct ArchiveImage {
    int number = -1;   // output_name's number; -1: the archive's one image, named plainly
    std::string name;  // the output's name without its extension: "TITLE00", "TITLE"
    // 1: converted by paclook, at place; 0: a TIM paclook passes over; -1: no TIM there.
    int found = -1;
    TimPlace place{};
};

// The images in the order paclook writes them; false when paclook does not recognise the
// archive (its extension or size).
bool archive_images(const std::string& path, std::vector<ArchiveImage>* images);

}  // namespace put
