// Host paths that pass through a disc image: "GAME.cue/DATA/TITLE.PAC" is a file on the
// disc, "GAME.cue" and "GAME.cue/DATA" are its folders. Each call answers only for a path
// whose ordinary use fails because a file stands where a folder would (ENOTDIR), so
// ordinary paths are served as before. A broken image is told in one English line on the
// console's report channel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DiscName {
    std::string name;
    bool directory;
};

// The entries of a folder on a disc image, in the disc's order: false when host is none.
bool disc_folder(const std::string& host, std::vector<DiscName>* entries);
// The size of a file on a disc image: false when host is none.
bool disc_file_size(const std::string& host, uint64_t* bytes);
// A descriptor that reads the file's bytes from its start, gathered from the image once:
// -1 when host is no file on a disc image, or it cannot be read.
int disc_open_file(const std::string& host);

// When host names a disc image by itself (a .cue, .bin, .iso or .img file): true, with the
// path of every archive on it appended to out, written from `shown` ("GAME.cue/DATA/A.PAC"),
// directories in the disc's order and each one's names in byte order, as a pattern over
// each of its folders would give them. An image with none, or one that cannot be read,
// gives a pattern over its root, which then reports.
bool disc_archives(const std::string& shown, const std::string& host,
                   std::vector<std::string>* out);

// DOS handles on disc files, whose bytes go straight from the image to where they are
// wanted (the pages of expanded memory) without a gathered copy: a descriptor that stands
// for the file, or -1 when host is no file on a disc image.
int disc_handle_open(const std::string& host);
// Whether the descriptor is such a handle.
bool disc_handle(int fd);
// The next bytes of the file, up to length, into out: how many (0 at its end), or -1.
int64_t disc_handle_read(int fd, void* out, uint32_t length);
void disc_handle_close(int fd);

// The command line with each input (every argument behind the option but an output
// folder) that names a disc image by itself replaced by its archives (disc_archives). An
// output folder "." follows what became several names where none was given.
std::vector<std::string> disc_arguments(const std::vector<std::string>& args);
