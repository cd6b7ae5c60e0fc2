// A disc image as a tree of files: a CUE sheet and its first data track, or a file of
// sectors of any form that sector_forms.h names. Every read stays within the image.
#pragma once
#include <cstdint>
#include <string>

#include "platform/disc/iso9660.h"
#include "platform/disc/sector_forms.h"

// Names taken as disc images when given alone: .cue, .bin, .iso, .img, in any case.
bool disc_image_name(const std::string& path);

class DiscImage {
public:
    DiscImage() = default;
    ~DiscImage();
    DiscImage(const DiscImage&) = delete;
    DiscImage& operator=(const DiscImage&) = delete;

    // Opens the image at path and reads its tree: "" or what is wrong with it.
    std::string open(const std::string& path);
    const DiscTree& tree() const { return tree_; }
    // The entry at path inside the image ("DATA/TITLE.PAC"; names in any ASCII case), or
    // null. The directory of "" is the root.
    const DiscEntry* find(const std::string& inside, const DiscDirectory** directory) const;
    const DiscDirectory* directory(const std::string& inside) const;
    // The file's bytes, gathered from the user data of its sectors, into out (entry.bytes
    // long): "" or why not (a sector past the image, or one of Form 2).
    std::string read_file(const DiscEntry& entry, uint8_t* out) const {
        return read_range(entry, 0, entry.bytes, out);
    }
    // The length bytes from byte `from` of the file (all within it), as read_file.
    std::string read_range(const DiscEntry& entry, uint32_t from, uint32_t length,
                           uint8_t* out) const;

private:
    std::string read_sectors(uint32_t first, uint32_t count, uint8_t* raw) const;
    std::string user_data(uint32_t sector, uint8_t* data) const;

    int fd_ = -1;
    SectorForm form_ = SectorForm::user_2048;
    uint64_t start_ = 0;    // the data track's first byte in the file
    uint32_t sectors_ = 0;  // whole sectors the file holds from there
    DiscTree tree_;
};
