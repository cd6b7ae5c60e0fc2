// The folder a fuzz process gives the simulated machine as its current directory: one per
// process, on a memory file system where there is one, emptied before every input.
#pragma once
#include <string>

namespace fuzz {

class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    void clear() const;

private:
    std::string path_;
};

// The process's one scratch folder, made on first use.
Scratch& scratch();

}  // namespace fuzz
