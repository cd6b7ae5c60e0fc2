// One paclook-put run up to the write: the archive read and its images found, each file
// placed, read and turned into TIM bytes, the patches applied to a copy. The command line
// and the page both start here and only write what it made.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "image_names.h"
#include "tim_inverse.h"

namespace put {

struct Put {
    Placement where;
    PutResult result;
};

struct PutPlan {
    std::string problem;  // the archive cannot be read or is not one paclook recognises
    unsigned mode = 0644;
    std::vector<uint8_t> archive, patched;
    std::vector<Put> puts;
    bool refused() const;  // the archive's problem or a file's refusal
};

PutPlan plan_puts(const std::string& archive, const std::vector<std::string>& images,
                  bool write_palette);

// What --dry-run says of a file: unchanged, what changed, or refused and why.
std::string put_outcome(const PutResult& result);

}  // namespace put
