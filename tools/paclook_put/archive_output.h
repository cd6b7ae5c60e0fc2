// The patched archive written as paclook writes its outputs: complete under its name or not
// at all, a link at the name replaced rather than written through.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace put {

// An empty string, or why the archive could not be written (what stood at the name stays).
std::string write_archive(const std::string& path, const std::vector<uint8_t>& bytes,
                          unsigned mode);

}  // namespace put
