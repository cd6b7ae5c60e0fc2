#include "paclook_view/view_history.h"

#include "sim_tool/png_file.h"

namespace view {

void History::keep(const sim::Picture& picture, const ScreenTag& tag) {
    Kept kept{picture.width, picture.height, false, {}, tag};
    if (packing_ == Packing::png) {
        kept.bytes = png::pack_rgb(picture.width, picture.height, picture.rgb);
        kept.packed = !kept.bytes.empty() && kept.bytes.size() < picture.rgb.size();
    }
    if (!kept.packed) kept.bytes = picture.rgb;
    bytes_ += held(kept);
    screens_.push_back(std::move(kept));
    while (bytes_ > bound_ && screens_.size() > 1) {
        bytes_ -= held(screens_.front());
        screens_.pop_front();
        ++first_;
    }
}

sim::Picture History::picture(uint64_t number) const {
    const Kept& kept = at(number);
    sim::Picture picture;
    picture.width = kept.width;
    picture.height = kept.height;
    png::RgbImage unpacked;
    if (!kept.packed)
        picture.rgb = kept.bytes;
    else if (png::unpack_rgb(kept.bytes, unpacked))
        picture.rgb = std::move(unpacked.rgb);
    else
        picture.rgb.assign((size_t)kept.width * kept.height * 3, 0);  // packed here: no bad bytes
    return picture;
}

size_t History::packed_count() const {
    size_t n = 0;
    for (const Kept& kept : screens_) n += kept.packed;
    return n;
}

}  // namespace view
