#include "scratch.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fuzz {

namespace {

std::string parent_folder() {
    // Millions of small files are written; a memory file system keeps that off the disk.
    if (const char* dir = std::getenv("PACLOOK_FUZZ_TMP")) return dir;
    if (std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
    return std::filesystem::temp_directory_path().string();
}

}  // namespace

Scratch::Scratch() {
    std::string pattern = parent_folder() + "/paclook-fuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) throw std::runtime_error("no scratch folder in " + parent_folder());
    path_ = name.data();
}

Scratch::~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void Scratch::clear() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        std::filesystem::remove_all(entry.path());
}

Scratch& scratch() {
    static Scratch folder;
    return folder;
}

}  // namespace fuzz
