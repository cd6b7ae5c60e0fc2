// The directory tree of an ISO 9660 volume (ECMA-119), read with care: every record is
// checked against its directory and every extent against the image before it is used.
//
// Primary volume descriptor (sector 16 on):   directory record:
//   0 type (1; 255 ends the set)                0 record length      25 flags (bit 1: directory,
//   1 "CD001", 6 version 1                      1 attribute length      bit 7: more extents)
//   80 volume space size (LE, BE)               2 extent (LE, BE)    32 name length, 33 name
//   128 logical block size (LE, BE): 2048       10 data length (LE, BE)  (";1" a version)
//   156 root directory record (34 bytes)        then, padded to even, the system use area:
//                                               CD-ROM XA's 14 bytes, "XA" at 6, attributes at 4
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DiscEntry {
    std::string name;  // without its version, and without the dot of a name with no extension
    bool directory = false;
    uint32_t sector = 0;  // where its data starts
    uint32_t bytes = 0;
};

struct DiscDirectory {
    std::string path;                // "" for the root, else "DATA" or "DATA/SUB"
    std::vector<DiscEntry> entries;  // in the disc's order
};

// Breadth first from the root, each directory's subdirectories in the disc's order: the
// order of the path table.
struct DiscTree {
    std::vector<DiscDirectory> directories;
};

// Deeper directories than ISO 9660 allows (8) are met; this bounds what a hostile one costs.
constexpr size_t iso9660_max_depth = 32;

// Reads one sector's 2048 bytes of user data: "" or the reason it cannot.
using SectorRead = std::function<std::string(uint32_t sector, uint8_t* data)>;

// The tree of the volume whose image holds `sectors` sectors: "" or what is wrong with it.
// Files that hold no data (CD-ROM XA Form 2 or interleaved, CD-DA) and files of several
// extents are left out.
std::string iso9660_read_tree(const SectorRead& read, uint32_t sectors, DiscTree* tree);
