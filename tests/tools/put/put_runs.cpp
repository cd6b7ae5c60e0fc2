/*
 * Runs the two programs as child processes inside a test's folder and turns the pictures that go
 * in and out of them into plain pixel arrays. Output is caught in two files there, read back once
 * the child has ended and then removed. BMP and PNG pictures meet in one Bmp form, rows top to
 * bottom and one byte a palette index, so a test can read a picture, edit its bytes and save it in
 * another format. The row order, padding and packing of each format are dealt with only in the
 * readers and writers.
 */
#include "put_runs.h"

#include <fcntl.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "fixture/le_bytes.h"
#include "tools/sim/tool_process.h"

#ifndef PACLOOK_PUT_BUILT_BIN
// Keeps the file compiling when the build names no path; put_binary then passes a null built path.
#define PACLOOK_PUT_BUILT_BIN nullptr
#endif

namespace put_test {
namespace {

std::string slurp(const std::string& path) {
    fixture::Bytes b = fixture::read_file(path);
    return std::string(b.begin(), b.end());
}

}  // namespace

// Forks, sends the child's output to files and waits for it, so no pipe can fill up and block.
// Exit status 121 means the child could not be set up, 127 that the program could not be started.
ToolResult run_tool(const std::string& bin, const std::vector<std::string>& args,
                    const std::string& dir, long file_size_limit) {
    // Both files lie in dir itself and are removed before returning, so a test that compares
    // listings of the folder doesn't see them.
    std::string out = dir + "/.put-out", err = dir + "/.put-err";
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        // Set in the child only, so the test process keeps its own limit; the limit outlasts
        // execv.
        if (file_size_limit > 0) {
            struct rlimit limit = {(rlim_t)file_size_limit, (rlim_t)file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Opened before chdir, because a relative dir in these paths counts from the parent's
        // working directory.
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || chdir(dir.c_str()) != 0) _exit(121);
        dup2(o, 1);
        dup2(e, 2);
        // The pointers borrow from bin and args, which outlive the call to execv; the list must
        // end in a null pointer.
        std::vector<char*> argv{const_cast<char*>(bin.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // _exit rather than exit: the child must not flush stdio buffers or run exit handlers
        // copied from the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ToolResult r;
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = slurp(out);
    r.err = slurp(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

std::string put_binary() { return fixture::tool_binary("PACLOOK_PUT_BIN", PACLOOK_PUT_BUILT_BIN); }

ToolResult run_put(const fixture::TempDir& dir, const std::vector<std::string>& args) {
    return run_tool(put_binary(), args, dir.path());
}

// Throws when paclook fails, so a test that expects failure has to call run_tool itself. The names
// come from listing the folder, not from what paclook printed.
std::vector<std::string> convert(const fixture::TempDir& dir, const std::string& archive,
                                 const std::string& out, const std::vector<std::string>& options) {
    dir.make_dir(out);
    std::vector<std::string> args = options;
    for (const std::string& word : {std::string("-c"), archive, out}) args.push_back(word);
    ToolResult r = run_tool(fixture::paclook_binary(), args, dir.path());
    if (r.status != 0) throw std::runtime_error("paclook -c failed: " + r.err);
    return dir.list(out);
}

// Takes the palette to be all that lies between byte 54 and the pixel data, so it suits only files
// with a 40-byte info header. Rows are read as stored bottom-up; a negative height would give no
// pixels.
Bmp read_bmp(const fixture::Bytes& file) {
    Bmp bmp;
    bmp.width = (int)fixture::u32_at(file, 18);
    bmp.height = (int)fixture::u32_at(file, 22);
    bmp.bits = fixture::u16_at(file, 28);
    uint32_t pixel_at = fixture::u32_at(file, 10);
    bmp.palette.assign(file.begin() + 54, file.begin() + pixel_at);
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4
    // = 16 bytes, one of them padding.
    size_t stride = ((size_t)bmp.width * bmp.bits + 31) / 32 * 4;
    int per = bmp.bits == 24 ? 3 : 1;
    for (int y = 0; y < bmp.height; ++y) {
        size_t row = pixel_at + stride * (size_t)(bmp.height - 1 - y);
        for (int x = 0; x < bmp.width; ++x) {
            if (bmp.bits == 4) {
                // Two pixels share a byte, the left one in the high half.
                uint8_t b = file[row + x / 2];
                bmp.pixels.push_back(x % 2 == 0 ? b >> 4 : b & 15);
            } else {
                for (int k = 0; k < per; ++k) bmp.pixels.push_back(file[row + (size_t)x * per + k]);
            }
        }
    }
    return bmp;
}

// The pixels must hold width * height entries of the given depth, since nothing here checks their
// number.
fixture::Bytes write_bmp(const Bmp& bmp, bool top_down) {
    size_t stride = ((size_t)bmp.width * bmp.bits + 31) / 32 * 4;
    uint32_t pixel_at = 54 + (uint32_t)bmp.palette.size();
    // Starts as zeros: header fields not set below, and the row padding, stay 0, and the 4-bit
    // case can OR its halves in.
    fixture::Bytes file(pixel_at + stride * bmp.height, 0);
    file[0] = 'B';
    file[1] = 'M';
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = (uint8_t)(v >> (8 * i));
    };
    put32(2, (uint32_t)file.size());
    put32(10, pixel_at);
    put32(14, 40);
    put32(18, (uint32_t)bmp.width);
    // A negative height, stored in two's complement, marks rows that run top to bottom: -7 becomes
    // 0xFFFFFFF9.
    put32(22, (uint32_t)(top_down ? -bmp.height : bmp.height));
    file[26] = 1;
    file[28] = (uint8_t)bmp.bits;
    std::copy(bmp.palette.begin(), bmp.palette.end(), file.begin() + 54);
    int per = bmp.bits == 24 ? 3 : 1;
    for (int y = 0; y < bmp.height; ++y) {
        size_t row = pixel_at + stride * (size_t)(top_down ? y : bmp.height - 1 - y);
        for (int x = 0; x < bmp.width; ++x) {
            size_t i = ((size_t)y * bmp.width + x) * per;
            if (bmp.bits == 4)
                file[row + x / 2] |= (uint8_t)(x % 2 == 0 ? bmp.pixels[i] << 4 : bmp.pixels[i]);
            else
                std::copy_n(bmp.pixels.begin() + i, per, file.begin() + row + (size_t)x * per);
        }
    }
    return file;
}

void write_png(const std::string& path, const Bmp& bmp, const std::vector<uint8_t>& alpha,
               PngForm form) {
    FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero and leads
    // to the throw.
    if (!f || !png || !info || setjmp(png_jmpbuf(png))) throw std::runtime_error("png");
    png_init_io(png, f);
    bool indexed = bmp.bits <= 8;
    int type = indexed         ? PNG_COLOR_TYPE_PALETTE
               : alpha.empty() ? PNG_COLOR_TYPE_RGB
                               : PNG_COLOR_TYPE_RGB_ALPHA;
    // A paletted picture keeps its own depth, so sixteen_bits has no effect on it.
    int depth = indexed ? bmp.bits : form.sixteen_bits ? 16 : 8;
    png_set_IHDR(png, info, (png_uint_32)bmp.width, (png_uint_32)bmp.height, depth, type,
                 form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte;
    // Turns blue, green, red, 0 into PNG's red, green, blue order.
    for (size_t i = 0; i + 3 < bmp.palette.size(); i += 4)
        plte.push_back({bmp.palette[i + 2], bmp.palette[i + 1], bmp.palette[i]});
    if (indexed) png_set_PLTE(png, info, plte.data(), (int)plte.size());
    if (indexed && !alpha.empty())
        png_set_tRNS(png, info, alpha.data(), (int)alpha.size(), nullptr);
    png_write_info(png, info);
    // The image buffer holds one index a byte; libpng packs two into each byte of the file.
    if (indexed && bmp.bits == 4) png_set_packing(png);
    int channels = indexed ? 1 : alpha.empty() ? 3 : 4;
    int bytes = depth == 16 ? 2 : 1;  // a 16-bit sample c * 257, high byte first
    std::vector<uint8_t> image((size_t)bmp.width * bmp.height * channels * bytes);
    // Repeats the value in each byte of the sample: 0x12 becomes 0x1212, which is 0x12 * 257.
    auto put = [&](size_t at, uint8_t value) {
        for (int b = 0; b < bytes; ++b) image[at * bytes + b] = value;
    };
    for (size_t i = 0; i < (size_t)bmp.width * bmp.height; ++i) {
        if (indexed) {
            image[i] = bmp.pixels[i];
            continue;
        }
        for (int k = 0; k < 3; ++k) put(i * channels + k, bmp.pixels[3 * i + 2 - k]);
        if (channels == 4) put(i * 4 + 3, alpha[i]);
    }
    std::vector<png_bytep> rows;
    for (int y = 0; y < bmp.height; ++y)
        rows.push_back(image.data() + (size_t)y * bmp.width * channels * bytes);
    png_set_interlace_handling(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Meant for a row of one image, since it reads back the single name o/CHARDATA.bmp. The archive is
// also handed to the caller, to compare with later.
Bmp one_image_archive(const fixture::TempDir& dir, const fixture::Bytes& tim,
                      fixture::Bytes* archive, const fixture::SizeRow& row) {
    *archive = fixture::build_pac_for_row(row, {tim});
    dir.write("CHARDATA.PAC", *archive);
    convert(dir, "CHARDATA.PAC", "o");
    return read_bmp(dir.read("o/CHARDATA.bmp"));
}

// Finds the first match; if the TIM is not there, the result is the archive's size.
size_t tim_offset(const fixture::Bytes& archive, const fixture::Bytes& tim) {
    return (size_t)(std::search(archive.begin(), archive.end(), tim.begin(), tim.end()) -
                    archive.begin());
}

// 0x0000 gives 0, 0x801F gives 254, and both 0x8000 and 0x001F give 255. A PNG can thus tell a
// colour with bit 15 set from the same colour without it.
uint8_t alpha_of(uint16_t word) {
    if (word == 0) return 0;
    return (word & 0x8000) && word != 0x8000 ? 254 : 255;
}

}  // namespace put_test
