// paclook and paclook-put run in a folder of their own, and the files they leave there.
#pragma once
#include <string>
#include <vector>

#include "fixture/temp_dir.h"

namespace put_test {

struct ToolResult {
    int status = -1;  // the exit status; -1 when ended by a signal
    int signal = 0;   // the signal that ended it
    std::string out, err;
};

// bin with the arguments in dir; file_size_limit > 0 caps the files it may write.
ToolResult run_tool(const std::string& bin, const std::vector<std::string>& args,
                    const std::string& dir, long file_size_limit = 0);
std::string put_binary();
ToolResult run_put(const fixture::TempDir& dir, const std::vector<std::string>& args);
// paclook OPTIONS -c ARCHIVE OUT in dir: the names it wrote into the folder OUT, sorted.
std::vector<std::string> convert(const fixture::TempDir& dir, const std::string& archive,
                                 const std::string& out,
                                 const std::vector<std::string>& options = {});

struct Bmp;
// CHARDATA.PAC in dir, an archive of the row (default: an offset table of one) holding the
// TIM alone, converted by paclook into o/: its BMP as read_bmp gives it.
Bmp one_image_archive(const fixture::TempDir& dir, const fixture::Bytes& tim,
                      fixture::Bytes* archive,
                      const fixture::SizeRow& row = fixture::size_rows()[1]);
// Where the TIM's bytes lie in the archive.
size_t tim_offset(const fixture::Bytes& archive, const fixture::Bytes& tim);

// Pixels of a 4-, 8- or 24-bit BMP as paclook writes them: rows top to bottom, palette
// indices or blue, green, red triples.
struct Bmp {
    int width = 0, height = 0, bits = 0;
    std::vector<uint8_t> palette;  // 4 bytes an entry, blue, green, red, 0
    std::vector<uint8_t> pixels;   // one byte an index, three a colour
};
Bmp read_bmp(const fixture::Bytes& file);
// top_down: rows stored first to last, as a negative height says.
fixture::Bytes write_bmp(const Bmp& bmp, bool top_down = false);

// The BMP as a PNG of the same pixels: paletted (with alpha per entry when given) or RGB
// (RGBA with alpha per pixel when given).
// Forms an editor may save in: interlaced rows, 16 bits a sample (RGB only).
struct PngForm {
    bool interlaced = false;
    bool sixteen_bits = false;
};
void write_png(const std::string& path, const Bmp& bmp, const std::vector<uint8_t>& alpha = {},
               PngForm form = {});

// paclook's alpha for a colour word.
uint8_t alpha_of(uint16_t word);

}  // namespace put_test
