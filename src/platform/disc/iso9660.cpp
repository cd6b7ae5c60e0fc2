/*
 * Builds the directory tree of an ISO 9660 volume from sectors supplied by a callback. read_root
 * finds the root directory's extent in the volume descriptors; iso9660_read_tree then works
 * through a queue, where read_directory splits a directory into records, take_record checks them
 * and makes entries, and subdirectories join the end of the queue. A single Walk serves the whole
 * pass, carrying the image's size and the directory sectors already read. The first error ends the
 * walk, and the tree then holds just the directories finished before it.
 */
#include "platform/disc/iso9660.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>

namespace {

constexpr uint32_t block = 2048;
constexpr uint32_t first_descriptor = 16;
constexpr uint32_t max_descriptors = 64;  // a set ends long before; a hostile one need not
constexpr size_t record_min = 33;
constexpr uint8_t flag_directory = 0x02, flag_more_extents = 0x80;
// CD-ROM XA attributes of a file that holds no Form 1 data.
constexpr uint16_t xa_not_data = 0x1000 | 0x2000 | 0x4000;

uint32_t le32(const uint8_t* p) {
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
uint32_t be32(const uint8_t* p) {
    return p[3] | (uint32_t)p[2] << 8 | (uint32_t)p[1] << 16 | (uint32_t)p[0] << 24;
}

// A both-byte-order field: the two halves must agree.
bool both32(const uint8_t* p, uint32_t* value) {
    *value = le32(p);
    // 2048, for example, is stored as 00 08 00 00 00 00 08 00. *value is set even when the halves
    // disagree.
    return *value == be32(p + 4);
}

struct Walk {
    const SectorRead& read;
    uint32_t sectors;
    std::set<uint32_t> seen;  // every directory sector read, so none is read twice
};

std::string extent_check(const Walk& walk, uint32_t sector, uint32_t bytes) {
    // Summed in 64 bits so that nothing wraps. 5000 bytes at sector 100 take 3 sectors, so the
    // image must hold at least 103; an extent of 0 bytes takes none.
    uint64_t end = (uint64_t)sector + (bytes + (uint64_t)block - 1) / block;
    return end > walk.sectors ? "an extent reaches past the end of the image" : "";
}

// The name as the disc gives it, without ";1" and the dot of a name without extension;
// "" for "." and "..", and for names that no DOS path could name.
std::string entry_name(const uint8_t* id, size_t length) {
    // Kept as entries, these two would queue the directory itself and its parent again, and
    // read_directory would stop on sectors already seen.
    if (length == 1 && (id[0] == 0 || id[0] == 1)) return "";
    std::string name((const char*)id, length);
    // The version goes first, since it hides the dot: "README.;1" becomes "README." and then
    // "README".
    size_t semicolon = name.find(';');
    if (semicolon != name.npos) name.erase(semicolon);
    if (!name.empty() && name.back() == '.') name.pop_back();
    // The length of 4 is given because the set includes a NUL, at which the constructor would
    // otherwise stop. Refusing '/' also keeps the joined paths unambiguous.
    if (name.find_first_of(std::string("/\\:\0", 4)) != name.npos) return "";
    return name;
}

bool holds_no_data(const uint8_t* record, size_t length, size_t name_length) {
    // The system use area starts at an even offset: a name of 12 bytes ends at 45 and needs a pad
    // byte, giving 46, while one of 11 ends at 44 and needs none.
    size_t system_use = record_min + name_length + (name_length % 2 == 0 ? 1 : 0);
    // Without room for the 14 XA bytes there are no attributes to judge by, and the file counts as
    // data.
    if (length < system_use + 14) return false;
    const uint8_t* xa = record + system_use;
    if (xa[6] != 'X' || xa[7] != 'A') return false;
    uint16_t attributes = (uint16_t)(xa[4] << 8 | xa[5]);
    return (attributes & xa_not_data) != 0;
}

// One record at its place in a sector: the entry, or nothing for one to leave out.
std::string take_record(const Walk& walk, const uint8_t* record, size_t length,
                        DiscDirectory* directory) {
    size_t name_length = record[32];
    if (length < record_min || record_min + name_length > length)
        return "a directory record shorter than its name";
    DiscEntry entry;
    uint32_t extent, bytes;
    if (!both32(record + 2, &extent) || !both32(record + 10, &bytes))
        return "a directory record whose two byte orders disagree";
    entry.name = entry_name(record + 33, name_length);
    entry.directory = (record[25] & flag_directory) != 0;
    // Records to be left out go before their extents are checked, so a bad extent in one of them
    // does not fail the whole tree.
    if (entry.name.empty() || (record[25] & flag_more_extents) ||
        (!entry.directory && holds_no_data(record, length, name_length)))
        return "";
    // The data lies behind the extended attribute record, whose length in blocks is record[1]:
    // extent 200 with 1 such block starts at 201. A sum below extent means it wrapped.
    entry.sector = extent + record[1];
    if (entry.sector < extent) return "an extent reaches past the end of the image";
    entry.bytes = bytes;
    std::string wrong = extent_check(walk, entry.sector, bytes);
    if (!wrong.empty()) return wrong;
    for (const DiscEntry& e : directory->entries)
        if (e.name == entry.name) return "";  // a later version of a name already there
    directory->entries.push_back(entry);
    return "";
}

// Records never cross a sector; a zero length ends a sector's records.
std::string read_directory(Walk& walk, uint32_t sector, uint32_t bytes, DiscDirectory* directory) {
    uint8_t data[block];
    for (uint32_t offset = 0; offset < bytes; offset += block, ++sector) {
        // Besides stopping loops, this bounds the walk: no directory sector is read twice, so the
        // work cannot exceed the image's size.
        if (!walk.seen.insert(sector).second)
            return "a directory met twice (it holds itself, or another's sectors)";
        std::string wrong = walk.read(sector, data);
        if (!wrong.empty()) return wrong;
        // The last sector may be only partly in use; bytes past the directory's length are not
        // taken for records.
        uint32_t used = std::min(block, bytes - offset);
        for (uint32_t at = 0; at < used && data[at] != 0;) {
            size_t length = data[at];
            // The length is not zero here, as the loop condition has seen to that, so at moves
            // forward with each record.
            if (length > used - at) return "a directory record past the end of its sector";
            wrong = take_record(walk, data + at, length, directory);
            if (!wrong.empty()) return wrong;
            at += (uint32_t)length;
        }
    }
    return "";
}

std::string read_root(const Walk& walk, uint32_t* sector, uint32_t* bytes) {
    uint8_t data[block];
    for (uint32_t n = 0; n < max_descriptors; ++n) {
        std::string wrong = walk.read(first_descriptor + n, data);
        if (!wrong.empty()) return wrong;
        if (std::memcmp(data + 1, "CD001", 5) != 0) return "its volume descriptors are broken";
        // The end of the set: a primary descriptor after it is not looked for. Other types are
        // passed over.
        if (data[0] == 255) break;
        if (data[0] != 1) continue;
        uint32_t record_extent;
        // A both-byte-order 16-bit field: 2048 little-endian, then big-endian.
        if (data[128] != 0x00 || data[129] != 0x08 || data[130] != 0x08 || data[131] != 0x00)
            return "its logical blocks are not of 2048 bytes";
        const uint8_t* root = data + 156;
        // 34 is the 33 fixed bytes and the root's one-byte name.
        if (root[0] < 34 || !both32(root + 2, &record_extent) || !both32(root + 10, bytes))
            return "its root directory record is broken";
        *sector = record_extent + root[1];
        return extent_check(walk, *sector, *bytes);
    }
    return "no primary volume descriptor";
}

}  // namespace

std::string iso9660_read_tree(const SectorRead& read, uint32_t sectors, DiscTree* tree) {
    Walk walk{read, sectors, {}};
    uint32_t root_sector = 0, root_bytes = 0;
    std::string wrong = read_root(walk, &root_sector, &root_bytes);
    if (!wrong.empty()) return wrong;
    struct Pending {
        std::string path;
        uint32_t sector, bytes;
        size_t depth;
    };
    std::deque<Pending> pending{{"", root_sector, root_bytes, 0}};
    tree->directories.clear();
    while (!pending.empty()) {
        // Copied, because pop_front destroys the element and the path is still needed for the
        // children.
        Pending p = pending.front();
        pending.pop_front();
        if (p.depth > iso9660_max_depth) return "directories nested too deep";
        DiscDirectory directory{p.path, {}};
        wrong = read_directory(walk, p.sector, p.bytes, &directory);
        if (!wrong.empty()) return wrong;
        // The subdirectories must be queued before the directory is moved into the tree, which
        // empties its entries.
        for (const DiscEntry& e : directory.entries)
            if (e.directory)
                pending.push_back({p.path.empty() ? e.name : p.path + "/" + e.name, e.sector,
                                   e.bytes, p.depth + 1});
        tree->directories.push_back(std::move(directory));
    }
    return "";
}
