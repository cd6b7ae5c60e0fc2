// The per-pixel work of the writers and feeds, one row at a time as they do it, in pixels
// per second. Rows are as wide as the widest image a row buffer holds.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/board_screen.h"
#include "display/dither.h"
#include "image/pixel_rows.h"
#include "platform/simd/vector_rows_simd.h"
#include "shared/program_state.h"

namespace {

std::vector<uint8_t> row_of_bytes(size_t length) {
    std::vector<uint8_t> row(length);
    uint32_t x = 12345;
    for (uint8_t& b : row) b = (uint8_t)((x = x * 1103515245u + 12345u) >> 16);
    return row;
}

// Converts one row per iteration and counts its pixels.
template <typename Convert>
void time_rows(benchmark::State& state, int16_t width, void* out, Convert convert) {
    for (auto _ : state) {
        convert();
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * width);
}

// Range 1 is the vector unit allowed: 0 none (the portable loop alone), 1 SSSE3, 2 AVX2.
void bgr_from_15_rows(benchmark::State& state) {
    const int16_t width = (int16_t)state.range(0);
    const VectorLevel wanted = static_cast<VectorLevel>(state.range(1));
    if (vector_level_limit(wanted) != wanted) {
        state.SkipWithError("this processor lacks the vector unit");
        return;
    }
    std::vector<uint8_t> in = row_of_bytes(2 * (size_t)width), out(3 * (size_t)width);
    time_rows(state, width, out.data(), [&] {
        convert_row(RowKind::bgr_from_15, in.data(), out.data(), (uint16_t)(3 * width));
    });
    vector_level_limit(VectorLevel::avx2);
}

void nibble_split_rows(benchmark::State& state) {
    const int16_t width = (int16_t)state.range(0);
    std::vector<uint8_t> in = row_of_bytes((size_t)width / 2), out((size_t)width);
    time_rows(state, width, out.data(),
              [&] { convert_row(RowKind::nibbles_split, in.data(), out.data(), (uint16_t)width); });
}

void nibble_swap_rows(benchmark::State& state) {
    const int16_t width = (int16_t)state.range(0);
    std::vector<uint8_t> row = row_of_bytes((size_t)width / 2);
    time_rows(state, width, row.data(), [&] {
        convert_row(RowKind::nibbles_swapped, row.data(), row.data(), (uint16_t)(width / 2));
    });
}

// A smooth row, as pictures mostly are: blue, green and red ramps across it.
std::vector<uint8_t> gradient_row(int16_t width) {
    std::vector<uint8_t> row(3 * (size_t)width);
    for (int16_t x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) row[3 * x + c] = (uint8_t)((x * (c + 1) * 255 / width) % 256);
    return row;
}

// Screen rows to cube indices, the carry passing from row to row as in an image. Random
// colours are the worst case for its level comparisons; a gradient is the common one.
void dither_rows_to_cube(benchmark::State& state) {
    const int16_t width = (int16_t)state.range(0);
    std::vector<uint8_t> in =
        state.range(1) ? gradient_row(width) : row_of_bytes(3 * (size_t)width);
    std::vector<uint8_t> out((size_t)width);
    dither_begin_image();
    time_rows(state, width, out.data(), [&] { dither_row(in.data(), out.data(), width); });
}

// Blue, green, red triples to the board's 16-bit pixels, as its row operation packs them.
void pack_565_rows(benchmark::State& state) {
    const int16_t width = (int16_t)state.range(0);
    std::vector<uint8_t> in = row_of_bytes(3 * (size_t)width);
    std::vector<uint16_t> out((size_t)width);
    time_rows(state, width, out.data(), [&] {
        for (int16_t j = 0; j < width; ++j)
            out[j] = board_pack_565(in[3 * j], in[3 * j + 1], in[3 * j + 2]);
    });
}

}  // namespace

// clang-format off
BENCHMARK(bgr_from_15_rows)->ArgNames({"width", "unit"})
    ->ArgsProduct({{320, 640, max_pixels_15}, {0, 1, 2}});
// clang-format on
BENCHMARK(nibble_split_rows)->Arg(512)->Arg(max_pixels_4);
BENCHMARK(nibble_swap_rows)->Arg(512)->Arg(max_pixels_4);
BENCHMARK(dither_rows_to_cube)
    ->ArgNames({"width", "gradient"})
    ->Args({screen_width, 0})
    ->Args({screen_width, 1});
BENCHMARK(pack_565_rows)->Arg(320)->Arg(screen_width);
