// The table-driven dithering against the per-pixel algorithm it replaced: cube indices, the
// carry for the next row and the generator's state, row after row.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "display/display_state.h"
#include "display/dither.h"
#include "driver/paclook_main.h"
#include "image/pixel_rows.h"

namespace {

// The dithering as first written: levels found by comparisons, the residual shared out by
// shifts, the carry for the row below kept per column, all in 16 bits.
struct Reference {
    uint16_t carry[642][3] = {};
    uint32_t state = 1;

    void row(const uint8_t* src, uint8_t* dst, int16_t width) {
        if (width > 640) width = 640;
        uint16_t work[642][3] = {};
        for (int i = 0; i < width; ++i)
            for (int c = 0; c < 3; ++c) {
                work[i][c] = (uint16_t)(src[3 * i + c] + carry[i][c]);
                carry[i][c] = 0;
            }
        for (int i = 0; i < width; ++i) {
            int index = 0;
            const int weight[3] = {36, 6, 1};
            for (int c = 0; c < 3; ++c) {
                uint16_t v = work[i][c];
                int level = v < 51 ? 0 : v < 102 ? 1 : v < 153 ? 2 : v < 204 ? 3 : v < 255 ? 4 : 5;
                work[i][c] = (uint16_t)(v - 51 * level);
                index += weight[c] * level;
            }
            state = state * 22695477u + 1u;
            int drawn = (int)((state >> 16) & 0x7FFF);
            int s = (drawn >> 8) & 3;
            for (int c = 0; c < 3; ++c) {
                uint16_t e = work[i][c];
                uint16_t right = s < 2 ? e >> 1 : s == 2 ? 3 * (e >> 2) : e >> 2;
                uint16_t down = s < 2 ? e >> 1 : s == 2 ? e >> 2 : 3 * (e >> 2);
                work[i + 1][c] = (uint16_t)(work[i + 1][c] + right);
                carry[i][c] = down;
            }
            dst[i] = (uint8_t)index;
        }
    }
};

struct DitherTables : ::testing::Test {
    void SetUp() override { reset_program_state(); }
    void TearDown() override { reset_program_state(); }

    // Both start from the reference's carry and state.
    void load(const Reference& ref) {
        for (int i = 0; i < 642; ++i)
            for (int c = 0; c < 3; ++c) display.dither_carry[i][c] = ref.carry[i][c];
        display.random_state = ref.state;
    }

    // One row through both; false, with the first difference said, when they part.
    ::testing::AssertionResult same_row(Reference& ref, const std::vector<uint8_t>& src,
                                        int16_t width) {
        std::vector<uint8_t> want(642, 0xEE), got(642, 0xEE);
        ref.row(src.data(), want.data(), width);
        dither_row(src.data(), got.data(), width);
        for (int i = 0; i < 642; ++i)
            if (got[i] != want[i])
                return ::testing::AssertionFailure()
                       << "index at " << i << ": " << int(got[i]) << ", not " << int(want[i]);
        for (int i = 0; i < 642; ++i)
            for (int c = 0; c < 3; ++c)
                if (display.dither_carry[i][c] != ref.carry[i][c])
                    return ::testing::AssertionFailure()
                           << "carry at " << i << "," << c << ": " << display.dither_carry[i][c]
                           << ", not " << ref.carry[i][c];
        if (display.random_state != ref.state)
            return ::testing::AssertionFailure()
                   << "generator state " << display.random_state << ", not " << ref.state;
        return ::testing::AssertionSuccess();
    }
};

// The 15-bit word shown at pixel x of row y when every word is laid out once, 640 a row.
uint16_t word_at(int y, int x, uint16_t stride) {
    return (uint16_t)(((y * 640 + x) * stride) & 0x7FFF);
}

struct RowsCase {
    const char* name;
    std::vector<int16_t> widths;                   // one row each, dithered in turn
    std::function<void(int y, uint8_t* bgr)> row;  // fills 640 pixels of row y
    uint16_t carry;                                // in every column before the first row
    uint32_t state;                                // of the generator before the first row
};

std::vector<int16_t> rows_of(int16_t width, int count) {
    return std::vector<int16_t>((size_t)count, width);
}

// 51 whole rows and a row of 128: the 32,768 15-bit words.
std::vector<int16_t> every_word_rows() {
    std::vector<int16_t> widths = rows_of(640, 51);
    widths.push_back(128);
    return widths;
}

std::mt19937 bytes_seed(int y) { return std::mt19937(1234u + (unsigned)y); }

const RowsCase rows_cases[] = {
    // Each 15-bit word once, through bgr_from_15.
    {"every 15-bit word in order", every_word_rows(),
     [](int y, uint8_t* bgr) {
         for (int x = 0; x < 640; ++x) bgr_from_15(word_at(y, x, 1), bgr + 3 * x);
     },
     0, 1},
    // An odd stride visits every word too, each beside other neighbours and carries.
    {"every 15-bit word, stride 4,097", every_word_rows(),
     [](int y, uint8_t* bgr) {
         for (int x = 0; x < 640; ++x) bgr_from_15(word_at(y, x, 4097), bgr + 3 * x);
     },
     0, 0x89ABCDEFu},
    {"random rows", rows_of(640, 40),
     [](int y, uint8_t* bgr) {
         std::mt19937 g = bytes_seed(y);
         for (int i = 0; i < 3 * 640; ++i) bgr[i] = (uint8_t)g();
     },
     0, 1},
    // Narrower and wider rows in turn: columns past a row keep their carry, wider rows are cut.
    {"random rows of changing widths",
     {5, 1, 0, 17, 640, 700, 3, 639, 2, 641, -4, 320, 640},
     [](int y, uint8_t* bgr) {
         std::mt19937 g = bytes_seed(100 + y);
         for (int i = 0; i < 3 * 640; ++i) bgr[i] = (uint8_t)g();
     },
     7,
     0x12345678u},
    // Sums above 255 keep their whole excess as residual and pass it on and down.
    {"near white", rows_of(640, 40),
     [](int y, uint8_t* bgr) {
         std::mt19937 g = bytes_seed(200 + y);
         for (int i = 0; i < 3 * 640; ++i) bgr[i] = (uint8_t)(255 - g() % 8);
     },
     0, 1},
    {"white on a carry of 250", rows_of(640, 6),
     [](int, uint8_t* bgr) { std::memset(bgr, 255, 3 * 640); }, 250, 1},
    {"white on a carry of 300", rows_of(640, 6),
     [](int, uint8_t* bgr) { std::memset(bgr, 255, 3 * 640); }, 300, 1},
    {"black on a carry of 60,000", rows_of(640, 4),
     [](int, uint8_t* bgr) { std::memset(bgr, 0, 3 * 640); }, 60000, 1},
    // Sums that pass 65,535 wrap in 16 bits.
    {"white on a carry of 65,400", rows_of(640, 3),
     [](int, uint8_t* bgr) { std::memset(bgr, 255, 3 * 640); }, 65400, 1},
};

TEST_F(DitherTables, RowsAsThePerPixelAlgorithm) {
    for (const RowsCase& c : rows_cases) {
        Reference ref;
        for (auto& column : ref.carry)
            for (uint16_t& v : column) v = c.carry;
        ref.state = c.state;
        load(ref);
        std::vector<uint8_t> bgr(3 * 642, 0);
        for (size_t y = 0; y < c.widths.size(); ++y) {
            c.row((int)y, bgr.data());
            ASSERT_TRUE(same_row(ref, bgr, c.widths[y])) << c.name << ", row " << y;
        }
    }
}

// A generator state whose next draw gives pattern (bits 8 and 9 of the value) p.
uint32_t state_before_pattern(int p) {
    for (uint32_t state = 1;; state = state * 22695477u + 1u)
        if (((((state * 22695477u + 1u) >> 16) & 0x7FFF) >> 8) % 4 == (uint32_t)p) return state;
}

// Working values at the edges: the last level's start (255) and where the tables end.
const uint16_t edge_values[] = {0,   50,  51,  254, 255, 256,  257,  258,   305,  509,
                                510, 511, 512, 513, 514, 1000, 4095, 40000, 65535};

TEST_F(DitherTables, WorkingValuesAtTheEdgesOfEveryPattern) {
    for (int pattern = 0; pattern < 4; ++pattern)
        for (uint16_t v : edge_values)
            for (int c = 0; c < 3; ++c) {
                // Component c has working value v, the others ones that go each way.
                Reference ref;
                ref.state = state_before_pattern(pattern);
                std::vector<uint8_t> bgr(3 * 642, 0);
                for (int k = 0; k < 3; ++k) {
                    uint16_t w = k == c ? v : k == (c + 1) % 3 ? 127 : 400;
                    bgr[k] = (uint8_t)(w < 255 ? w : 255);
                    ref.carry[0][k] = (uint16_t)(w - bgr[k]);
                }
                // The next pixel takes the share right on top of a carry near the end of the
                // tables; the row below takes the shares down.
                for (int k = 0; k < 3; ++k) {
                    bgr[3 + k] = 255;
                    ref.carry[1][k] = 250;
                }
                load(ref);
                std::string where = "pattern " + std::to_string(pattern) + ", value " +
                                    std::to_string(v) + " in component " + std::to_string(c);
                ASSERT_TRUE(same_row(ref, bgr, 2)) << where;
                ASSERT_TRUE(same_row(ref, bgr, 2)) << where << ", next row";
            }
}

}  // namespace
