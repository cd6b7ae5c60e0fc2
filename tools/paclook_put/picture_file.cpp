#include "picture_file.h"

#include <unistd.h>

#include <algorithm>
#include <csetjmp>

#include "picture_png.h"
#include "platform/posix/file_opens.h"

namespace put {
namespace {

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 |
           (uint32_t)b[at + 3] << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
    return (uint16_t)(b[at] | b[at + 1] << 8);
}

enum : size_t { bmp_headers = 54, info_size_at = 14 };

constexpr int32_t max_width = picture_max_width, max_height = picture_max_height;
// A 24-bit BMP of that size, and room for a PNG that compresses nothing.
constexpr size_t max_file_bytes = (size_t)max_width * max_height * 4 + 65536;

std::string too_large(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) +
           ", larger than any image paclook writes";
}

// One row of palette indices from a 4- or 8-bit BMP row.
void unpack_indices(const uint8_t* row, int bits, int width, uint8_t* out) {
    for (int x = 0; x < width; ++x)
        out[x] = bits == 8 ? row[x] : (uint8_t)((x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 15);
}

std::string read_bmp(const std::vector<uint8_t>& b, Picture* p) {
    if (b.size() < bmp_headers) return "not a whole BMP file";
    uint32_t info_size = le32(b, info_size_at);
    int32_t width = (int32_t)le32(b, 18), height = (int32_t)le32(b, 22);
    int bits = le16(b, 28);
    uint32_t compression = le32(b, 30), pixel_at = le32(b, 10), colours = le32(b, 46);
    if (info_size < 40 || compression != 0) return "a compressed or unknown kind of BMP";
    if (bits != 4 && bits != 8 && bits != 24)
        return std::to_string(bits) + "-bit BMP, not 4, 8 or 24";
    if (width <= 0 || height == 0) return "a BMP of no pixels";
    if (width > max_width || height > max_height || height < -max_height)
        return too_large(width, height < 0 ? -(int64_t)height : height);
    bool top_down = height < 0;
    int rows = top_down ? -height : height;
    if (bits <= 8) {
        uint32_t most = 1u << bits;
        if (colours == 0 || colours > most) colours = most;
        size_t table = 14 + (size_t)info_size;
        if (table + 4 * (size_t)colours > b.size()) return "its colour table is cut short";
        for (uint32_t i = 0; i < colours; ++i) {
            const uint8_t* e = &b[table + 4 * i];
            p->palette.push_back(Rgba{e[2], e[1], e[0], 255});
        }
    }
    size_t stride = ((size_t)width * bits + 31) / 32 * 4;
    if (pixel_at > b.size() || (b.size() - pixel_at) / stride < (size_t)rows)
        return "its pixel rows are cut short";
    p->width = width;
    p->height = rows;
    p->indexed = bits <= 8;
    p->pixels.resize((size_t)width * rows);
    if (p->indexed) p->index.resize(p->pixels.size());
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = &b[pixel_at + stride * (size_t)(top_down ? y : rows - 1 - y)];
        Rgba* out = &p->pixels[(size_t)y * width];
        if (!p->indexed) {
            for (int x = 0; x < width; ++x)
                out[x] = Rgba{row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
            continue;
        }
        uint8_t* indices = &p->index[(size_t)y * width];
        unpack_indices(row, bits, width, indices);
        for (int x = 0; x < width; ++x) {
            if (indices[x] >= p->palette.size())
                return "a pixel's index lies beyond its colour table";
            out[x] = p->palette[indices[x]];
        }
    }
    return "";
}

}  // namespace

std::string fill_png_pixels(Picture* p, const uint8_t* data) {
    size_t count = (size_t)p->width * p->height;
    p->pixels.resize(count);
    if (!p->indexed) {
        for (size_t i = 0; i < count; ++i)
            p->pixels[i] = Rgba{data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]};
        return "";
    }
    p->index.assign(data, data + count);
    for (size_t i = 0; i < count; ++i) {
        if (p->index[i] >= p->palette.size()) return "a pixel's index lies beyond its palette";
        p->pixels[i] = p->palette[p->index[i]];
    }
    return "";
}

std::string read_picture(const std::string& path, Picture* picture) {
    // A regular file only, opened without waiting: a FIFO or device is no picture.
    int fd = open_input(path);
    if (fd < 0) return "cannot open (no such regular file)";
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && bytes.size() <= max_file_bytes)
        bytes.insert(bytes.end(), buffer, buffer + n);
    close(fd);
    if (n < 0) return "read error";
    if (bytes.size() > max_file_bytes) return "larger than any image paclook writes";
    *picture = Picture{};
    static const uint8_t png_signature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
    if (bytes.size() >= 8 && std::equal(png_signature, png_signature + 8, bytes.begin()))
        return read_png(bytes, picture);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return read_bmp(bytes, picture);
    return "neither a BMP nor a PNG file";
}

}  // namespace put
