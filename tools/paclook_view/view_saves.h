// Which image files (BMP or PNG) paclook writes in its output folder: the names it closes after
// writing there, as the host's file system reports them (inotify), so that the viewer can say what
// S saved under the very name the program chose.
#pragma once
#include <string>
#include <vector>

namespace view {

class SaveWatch {
public:
    SaveWatch();
    ~SaveWatch();
    SaveWatch(const SaveWatch&) = delete;
    SaveWatch& operator=(const SaveWatch&) = delete;

    // Watches this folder instead of the one before; "" for none.
    void watch(const std::string& folder);
    // The image files written in the folder since the last call, in order.
    std::vector<std::string> written();

private:
    int fd_ = -1;
    int watch_ = -1;
};

}  // namespace view
