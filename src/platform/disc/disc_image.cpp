/*
 * Opens a disc image, settles where its sectors start and which form they have, and serves files
 * from its directory tree. A CUE sheet supplies the file, form and start; for other names the form
 * is detected from the sectors themselves. The sector count must be set before the tree is read,
 * because read_sectors checks each request against it. The tree reader gets its sectors singly
 * through user_data, while file contents come through read_range in batches, and both refuse Form
 * 2 sectors.
 */
#include "platform/disc/disc_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/disc/cue_sheet.h"
#include "platform/disc/disc_read.h"

namespace {

constexpr uint32_t block = 2048;
constexpr size_t cue_max_bytes = 64 * 1024;  // a sheet of 99 tracks is a few KiB
constexpr uint32_t sectors_per_read = 64;    // 150 KiB of raw sectors at a time

bool same_ascii(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper((unsigned char)x) == std::toupper((unsigned char)y);
           });
}

bool ends_with(const std::string& text, const char* tail) {
    size_t n = std::strlen(tail);
    return text.size() >= n && same_ascii(text.substr(text.size() - n), tail);
}

// A regular file only: a FIFO or device at the name would make the open wait.
int open_regular(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    // The check is made on the open descriptor, not on the path, so it concerns the very file that
    // will be read.
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string read_sheet(const std::string& path, std::string* text) {
    int fd = open_regular(path);
    if (fd < 0) return "cannot open the CUE sheet";
    // One byte more than the limit is asked for, so that a sheet of exactly 65536 bytes passes
    // while a longer one shows itself by filling the extra byte.
    text->resize(cue_max_bytes + 1);
    ssize_t got = pread(fd, &(*text)[0], text->size(), 0);
    close(fd);
    if (got < 0) return "cannot read the CUE sheet";
    if ((size_t)got > cue_max_bytes) return "a CUE sheet of more than 64 KiB";
    text->resize((size_t)got);
    return "";
}

// The slash is kept, so a file name can be appended directly: "games/a.cue" gives "games/", and a
// bare "a.cue" gives "".
std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == path.npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

bool disc_image_name(const std::string& path) {
    for (const char* tail : {".cue", ".bin", ".iso", ".img"})
        if (ends_with(path, tail)) return true;
    return false;
}

// A failed open can leave fd_ set, for instance when no sector form fits; it is closed here all
// the same.
DiscImage::~DiscImage() {
    if (fd_ >= 0) close(fd_);
}

std::string DiscImage::open(const std::string& path) {
    std::string sectors_path = path;
    if (ends_with(path, ".cue")) {
        std::string sheet;
        std::string wrong = read_sheet(path, &sheet);
        CueDataTrack track;
        if (wrong.empty()) wrong = cue_first_data_track(sheet, &track);
        if (!wrong.empty()) return wrong;
        // The sheet names its file from its own folder, never by an absolute path or ".."
        // to somewhere else: a sheet may come from anyone.
        if (track.file.find('/') != track.file.npos || track.file.find('\\') != track.file.npos)
            return "the CUE sheet names a file outside its folder";
        sectors_path = folder_of(path) + track.file;
        form_ = track.form;
        start_ = track.start;
        fd_ = open_regular(sectors_path);
        if (fd_ < 0) return "cannot open " + track.file + ", which the CUE sheet names";
    } else {
        fd_ = open_regular(sectors_path);
        if (fd_ < 0) return "cannot open the disc image";
        std::string wrong = sector_form_detect(fd_, 0, &form_);
        if (!wrong.empty()) return wrong;
    }
    struct stat st;
    if (fstat(fd_, &st) != 0) return "cannot read the disc image";
    // A start beyond the end of the file counts as 0 bytes; the unsigned subtraction would
    // otherwise wrap to a huge size.
    uint64_t bytes = (uint64_t)st.st_size > start_ ? (uint64_t)st.st_size - start_ : 0;
    // The division drops a partial sector at the end, and the cap keeps the count within 32 bits.
    sectors_ = (uint32_t)std::min<uint64_t>(bytes / sector_bytes(form_), UINT32_MAX);
    // The tree reader sees only 2048-byte blocks numbered from start_, so it needs no knowledge of
    // sector forms.
    return iso9660_read_tree(
        [this](uint32_t sector, uint8_t* data) { return user_data(sector, data); }, sectors_,
        &tree_);
}

// The pointer leads into tree_, so it is good only while the image lives and its tree is not read
// again.
const DiscDirectory* DiscImage::directory(const std::string& inside) const {
    for (const DiscDirectory& d : tree_.directories)
        if (same_ascii(d.path, inside)) return &d;
    return nullptr;
}

// Splits at the last slash: "DATA/TITLE.PAC" is looked up as TITLE.PAC in DATA, a name without a
// slash in the root. in_directory may be null and is written only when the entry is found.
const DiscEntry* DiscImage::find(const std::string& inside,
                                 const DiscDirectory** in_directory) const {
    size_t slash = inside.rfind('/');
    const DiscDirectory* d = directory(slash == inside.npos ? "" : inside.substr(0, slash));
    std::string name = slash == inside.npos ? inside : inside.substr(slash + 1);
    if (!d) return nullptr;
    for (const DiscEntry& e : d->entries) {
        if (!same_ascii(e.name, name)) continue;
        if (in_directory) *in_directory = d;
        return &e;
    }
    return nullptr;
}

std::string DiscImage::read_sectors(uint32_t first, uint32_t count, uint8_t* raw) const {
    // Compared by subtraction, as first + count could wrap in 32 bits. With 100 sectors, first 99
    // and count 2 is refused because 2 > 1.
    if (first > sectors_ || count > sectors_ - first) return "a sector past the end of the image";
    size_t length = (size_t)count * sector_bytes(form_);
    uint64_t at = start_ + (uint64_t)first * sector_bytes(form_);
    return disc_read_at(fd_, raw, length, at) ? "" : "cannot read the disc image";
}

std::string DiscImage::user_data(uint32_t sector, uint8_t* data) const {
    std::vector<uint8_t> raw(sector_bytes(form_));
    std::string wrong = read_sectors(sector, 1, raw.data());
    if (!wrong.empty()) return wrong;
    int sub = subheader_offset(form_);
    // The submode is the third byte of the subheader, hence + 2. Forms without a subheader have
    // sub at -1 and skip the test.
    if (sub >= 0 && (raw[(size_t)sub + 2] & submode_form2))
        return "sector " + std::to_string(sector) + " is Form 2 (video or sound), not data";
    std::memcpy(data, raw.data() + user_data_offset(form_), block);
    return "";
}

std::string DiscImage::read_range(const DiscEntry& entry, uint32_t from, uint32_t length,
                                  uint8_t* out) const {
    // A range of no bytes at the very end of the file passes, and the loop below then does
    // nothing.
    if (from > entry.bytes || length > entry.bytes - from) return "a read past the file's end";
    uint32_t size = sector_bytes(form_), offset = user_data_offset(form_);
    int sub = subheader_offset(form_);
    // One buffer for every read: a file is gathered at a time.
    static std::vector<uint8_t> raw((size_t)sectors_per_read * 2352);
    // For example, from 3000 and length 5000: skip is 952, reading starts at the file's second
    // sector, and (952 + 5000 + 2047) / 2048 gives 3 sectors, which yield 1096, 2048 and 1856
    // bytes.
    uint32_t skip = from % block, left = length;
    for (uint32_t sector = entry.sector + from / block; left > 0; sector += sectors_per_read) {
        // The sum is made in 64 bits so that rounding up cannot wrap. A count below
        // sectors_per_read occurs only in the last round, so the fixed step of the outer loop
        // skips no sector.
        uint32_t count = std::min<uint32_t>(
            sectors_per_read, (uint32_t)((skip + (uint64_t)left + block - 1) / block));
        std::string wrong = read_sectors(sector, count, raw.data());
        if (!wrong.empty()) return wrong;
        // Only the first sector of the range can begin part way in, so skip drops to 0 after it.
        for (uint32_t i = 0; i < count && left > 0; ++i, skip = 0) {
            const uint8_t* s = raw.data() + (size_t)i * size;
            // Sectors before the refused one have already been copied, so out may be partly filled
            // on failure.
            if (sub >= 0 && (s[sub + 2] & submode_form2))
                return entry.name + " holds a Form 2 sector (video or sound), not data";
            uint32_t here = std::min(left, block - skip);
            std::memcpy(out, s + offset + skip, here);
            out += here, left -= here;
        }
    }
    return "";
}
