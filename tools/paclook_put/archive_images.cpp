#include "archive_images.h"

#include <cstring>

#include "archive/layouts.h"
#include "driver/run_loop.h"
#include "image/output_name.h"
#include "platform/files.h"
#include "shared/program_state.h"
#include "shared/text.h"

namespace put {
namespace {

std::vector<ArchiveImage>* walked = nullptr;

// The name output_name left in out_path, behind the ".\" it starts with, less ".bmp".
std::string named_output() {
    std::string name = program.out_path + 2;
    return name.substr(0, name.size() - 4);
}

void start_image(int16_t number) {
    output_name(number);
    ArchiveImage image;
    image.number = number;
    image.name = named_output();
    walked->push_back(image);
}

// The walk's number comes first, except for the plain-named image of a one-image archive.
void place_image(Stream* stream, int16_t div, int16_t mul) {
    if (walked->empty()) start_image(-1);
    ArchiveImage& image = walked->back();
    image.found = tim_place(stream, div, mul, &image.place);
}

}  // namespace

bool archive_images(const std::string& path, std::vector<ArchiveImage>* images) {
    images->clear();
    split_path(path.c_str());
    program.src_path = path.c_str();
    copy_text(program.out_path, path_max, ".\\");
    int32_t size = 0;
    if (!equal_ignoring_case(path_extension(path.c_str()), ".pac") ||
        file_size(path.c_str(), &size) != 0)
        return false;
    walked = images;
    bool recognised = walk_archive(path.c_str(), size, ImageVisit{start_image, place_image}) == 1;
    walked = nullptr;
    program.src_path = nullptr;
    return recognised;
}

}  // namespace put
