// 15-bit rows to blue, green, red and 4-bit rows nibble-swapped on every vector unit the
// processor has, against the levels c * 255 / 31 and the swap worked out pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include "image/pixel_rows.h"
#include "platform/simd/vector_rows_simd.h"
#include "platform/vector_rows.h"

// Names the unit in gtest's messages.
void PrintTo(VectorLevel level, std::ostream* out);

namespace {

const VectorLevel levels[] = {VectorLevel::none, VectorLevel::ssse3, VectorLevel::avx2};

const char* name_of(VectorLevel level) {
    return level == VectorLevel::avx2 ? "avx2" : level == VectorLevel::ssse3 ? "ssse3" : "none";
}

std::vector<uint8_t> reference(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> bgr;
    for (uint16_t w : words)
        for (int shift : {10, 5, 0}) bgr.push_back((uint8_t)(((w >> shift) & 31) * 255 / 31));
    return bgr;
}

std::vector<uint8_t> bytes_of(const std::vector<uint16_t>& words, size_t skew) {
    std::vector<uint8_t> bytes(skew);
    for (uint16_t w : words) bytes.push_back((uint8_t)w), bytes.push_back((uint8_t)(w >> 8));
    return bytes;
}

// The row at an odd byte offset behind a guard of 0xA5 bytes: whatever is written beyond
// 3 * width bytes shows in the guard.
std::vector<uint8_t> converted(const std::vector<uint16_t>& words, size_t skew) {
    std::vector<uint8_t> in = bytes_of(words, skew);
    std::vector<uint8_t> out(skew + 3 * words.size() + 64, 0xA5);
    convert_row(RowKind::bgr_from_15, in.data() + skew, out.data() + skew,
                (uint16_t)(3 * words.size()));
    return std::vector<uint8_t>(out.begin() + (long)skew, out.end());
}

class BgrRow : public ::testing::TestWithParam<VectorLevel> {
protected:
    void SetUp() override {
        if (vector_level_limit(GetParam()) != GetParam()) GTEST_SKIP() << "not on this processor";
    }
    void TearDown() override { vector_level_limit(VectorLevel::avx2); }
};

TEST(BgrLevels, MultiplyAndShiftEqualsTruncatedDivision) {
    for (int c = 0; c < 32; ++c) EXPECT_EQ((c * 1053) >> 7, c * 255 / 31) << c;
}

TEST_P(BgrRow, EveryWord) {
    std::vector<uint16_t> words(65536);
    for (size_t w = 0; w < words.size(); ++w) words[w] = (uint16_t)w;
    const int16_t width = 1024;
    for (size_t first = 0; first < words.size(); first += width) {
        std::vector<uint16_t> row(words.begin() + (long)first, words.begin() + (long)first + width);
        std::vector<uint8_t> got = converted(row, 0);
        std::vector<uint8_t> meant = reference(row);
        ASSERT_TRUE(std::equal(meant.begin(), meant.end(), got.begin())) << "words from " << first;
    }
}

TEST_P(BgrRow, EveryWidthUpTo700) {
    for (int16_t width = 0; width <= 700; ++width) {
        std::vector<uint16_t> row((size_t)width);
        uint32_t x = 0x9E3779B9u * (uint32_t)(width + 1);
        for (uint16_t& w : row) w = (uint16_t)((x = x * 1103515245u + 12345u) >> 15);
        for (size_t skew : {0, 1}) {
            std::vector<uint8_t> got = converted(row, skew);
            std::vector<uint8_t> meant = reference(row);
            meant.resize(got.size(), 0xA5);
            ASSERT_EQ(got, meant) << "width " << width << " skew " << skew;
        }
        // The vector unit must leave only a short tail to the portable loop.
        std::vector<uint8_t> in = bytes_of(row, 0), out(3 * row.size() + 64);
        int16_t vectored = vector_bgr_from_15(in.data(), out.data(), width);
        ASSERT_GE(vectored, 0);
        ASSERT_LE(vectored, width);
        if (GetParam() != VectorLevel::none) {
            ASSERT_GE(vectored, width - 7) << "width " << width;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Units, BgrRow, ::testing::ValuesIn(levels),
                         [](const auto& info) { return std::string(name_of(info.param)); });

// The nibble swap of the 4-bit writer, by the same units: apart and in place.
class NibbleRow : public BgrRow {};

TEST_P(NibbleRow, EveryLengthUpTo300) {
    for (uint16_t length = 0; length <= 300; ++length) {
        std::vector<uint8_t> in(length + 1u);
        for (size_t i = 0; i < in.size(); ++i) in[i] = (uint8_t)(i * 37 + length);
        std::vector<uint8_t> meant(length);
        for (size_t i = 0; i < length; ++i) meant[i] = (uint8_t)((in[i] & 0x0F) << 4 | in[i] >> 4);
        std::vector<uint8_t> apart(length + 1u, 0xA5), in_place = in;
        convert_row(RowKind::nibbles_swapped, in.data(), apart.data(), length);
        convert_row(RowKind::nibbles_swapped, in_place.data(), in_place.data(), length);
        ASSERT_TRUE(std::equal(meant.begin(), meant.end(), apart.begin())) << length;
        ASSERT_EQ(apart[length], 0xA5) << length << ": written past the row";
        ASSERT_TRUE(std::equal(meant.begin(), meant.end(), in_place.begin())) << length;
        uint16_t vectored = vector_nibbles_swapped(in.data(), apart.data(), length);
        ASSERT_LE(vectored, length);
        if (GetParam() != VectorLevel::none) {
            ASSERT_GE(vectored, length - 15) << length;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Units, NibbleRow, ::testing::ValuesIn(levels),
                         [](const auto& info) { return std::string(name_of(info.param)); });

}  // namespace

void PrintTo(VectorLevel level, std::ostream* out) { *out << name_of(level); }
