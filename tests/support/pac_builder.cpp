#include "support/pac_builder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fixture {

namespace {

void put32_at(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (uint8_t)(v >> (8 * i));
}

// Filler that is no TIM: a ramp, so that a misplaced read shows.
void pad_to_size(Bytes& b, uint16_t size_low) {
    size_t size = b.size();
    while ((size & 0xFFFF) != size_low) ++size;
    for (size_t i = b.size(); i < size; ++i) b.push_back((uint8_t)(0xA5 ^ i));
}

Bytes slot_directory(const std::vector<Bytes>& images, const std::vector<int>& slots) {
    Bytes b(26 * 4, 0xFF);
    for (size_t i = 0; i < images.size(); ++i) {
        int slot = slots.empty() ? (int)i : slots.at(i);
        put32_at(b, (size_t)slot * 4, (uint32_t)b.size());
        b.insert(b.end(), images[i].begin(), images[i].end());
    }
    return b;
}

Bytes offset_table(const std::vector<Bytes>& images) {
    Bytes b(4 + 4 * images.size(), 0);
    b[0] = 'P', b[1] = 'A', b[2] = 'C', b[3] = 0;  // not read
    for (size_t i = 0; i < images.size(); ++i) {
        put32_at(b, 4 + 4 * i, (uint32_t)b.size());
        for (int k = 0; k < 24; ++k) b.push_back((uint8_t)(0x10 + k));  // not read
        b.insert(b.end(), images[i].begin(), images[i].end());
    }
    return b;
}

Bytes single_image(const std::vector<Bytes>& images) {
    Bytes b(54916, 0x5A);
    if (!images.empty()) b.insert(b.end(), images[0].begin(), images[0].end());
    return b;
}

}  // namespace

const std::vector<SizeRow>& size_rows() {
    static const std::vector<SizeRow> rows = {
        {0x0848, Layout::slot_directory, 3},         {0x2E3C, Layout::offset_table, 1},
        {0x2EEC, Layout::single_image, 1},           {0x5818, Layout::slot_directory, 1},
        {0x5820, Layout::slot_directory, 1},         {0x5830, Layout::offset_table, 1},
        {0x59A8, Layout::slot_directory, 26},        {0x5DE8, Layout::offset_table, 2},
        {0x6510, Layout::offset_table, 1},           {0x6B6C, Layout::slot_directory, 3},
        {0x805C, Layout::offset_table_stretched, 2}, {0x8640, Layout::slot_directory, 2},
        {0x97D4, Layout::offset_table, 3},           {0xB034, Layout::slot_directory, 2},
        {0xC030, Layout::offset_table_stretched, 1}, {0xC3D4, Layout::slot_directory, 13},
        {0xC3F0, Layout::offset_table_stretched, 1},
    };
    return rows;
}

Bytes build_pac_unpadded(Layout layout, const std::vector<Bytes>& images,
                         const std::vector<int>& slots) {
    switch (layout) {
    case Layout::slot_directory: return slot_directory(images, slots);
    case Layout::single_image: return single_image(images);
    default: return offset_table(images);
    }
}

Bytes build_pac(Layout layout, uint16_t size_low, const std::vector<Bytes>& images,
                const std::vector<int>& slots) {
    Bytes b = build_pac_unpadded(layout, images, slots);
    pad_to_size(b, size_low);
    return b;
}

Bytes build_pac_for_row(const SizeRow& row, const std::vector<Bytes>& images) {
    if ((int)images.size() < row.count) throw std::invalid_argument("too few images for the row");
    std::vector<Bytes> used(images.begin(), images.begin() + row.count);
    return build_pac(row.layout, row.size_low, used);
}

void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    if (!out) throw std::runtime_error("cannot write " + path);
}

void write_sparse_file(const std::string& path, uint64_t size, const std::vector<Block>& blocks) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = fd >= 0 && ftruncate(fd, (off_t)size) == 0;
    for (const Block& b : blocks) {
        if (!written || b.offset >= size) continue;
        size_t length = (size_t)std::min<uint64_t>(b.bytes.size(), size - b.offset);
        written = pwrite(fd, b.bytes.data(), length, (off_t)b.offset) == (ssize_t)length;
    }
    if (fd >= 0) close(fd);
    if (!written) throw std::runtime_error("cannot write " + path);
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace fixture
