// 15-bit words to blue, green, red bytes, 8 (SSSE3) or 16 (AVX2) pixels a step, and the
// nibbles of 16 bytes a step swapped, the unit chosen when first used. Each 5-bit level c
// becomes (c * 1053) >> 7, which equals c * 255 / 31 truncated for every c from 0 to 31,
// and c * 1053 fits a 16-bit lane.
#include "platform/simd/vector_rows_simd.h"

#include <stdint.h>
#include <string.h>

#include "platform/vector_rows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PACLOOK_X86 1
#endif

namespace {

#ifdef PACLOOK_X86

// The three bytes of each of 4 dword pixels packed into the low 12 bytes.
#define PACK_12 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1

// 8 words to 8 pixels, each the dword blue, green, red, 0: pixels 0-3 in lo, 4-7 in hi.
__attribute__((target("ssse3"))) inline void pixels_of_8(__m128i words, __m128i* lo, __m128i* hi) {
    const __m128i mask = _mm_set1_epi16(31), times = _mm_set1_epi16(1053);
    __m128i r = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(words, mask), times), 7);
    __m128i g =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(words, 5), mask), times), 7);
    __m128i b =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(words, 10), mask), times), 7);
    __m128i bg = _mm_or_si128(b, _mm_slli_epi16(g, 8));
    *lo = _mm_unpacklo_epi16(bg, r);
    *hi = _mm_unpackhi_epi16(bg, r);
}

// The same for 16 words; unpacking works within 128-bit lanes, so lo holds pixels 0-3 and
// 8-11, hi 4-7 and 12-15.
__attribute__((target("avx2"))) inline void pixels_of_16(__m256i words, __m256i* lo, __m256i* hi) {
    const __m256i mask = _mm256_set1_epi16(31), times = _mm256_set1_epi16(1053);
    __m256i r = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(words, mask), times), 7);
    __m256i g = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(words, 5), mask), times), 7);
    __m256i b = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(words, 10), mask), times), 7);
    __m256i bg = _mm256_or_si256(b, _mm256_slli_epi16(g, 8));
    *lo = _mm256_unpacklo_epi16(bg, r);
    *hi = _mm256_unpackhi_epi16(bg, r);
}

// The low 12 bytes and no more: the last piece of a step may end the row.
__attribute__((target("ssse3"))) inline void store_12(uint8_t* out, __m128i packed) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
    uint32_t last = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(packed, 8));
    memcpy(out + 8, &last, 4);
}

// The other pieces are stored as 16 bytes, of which the next piece overwrites the last 4.
__attribute__((target("ssse3"))) inline void step_8(const uint8_t* pixels, uint8_t* out) {
    const __m128i pack = _mm_setr_epi8(PACK_12);
    __m128i lo, hi;
    pixels_of_8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)), &lo, &hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(lo, pack));
    store_12(out + 12, _mm_shuffle_epi8(hi, pack));
}

__attribute__((target("ssse3"))) int16_t bgr_from_15_ssse3(const uint8_t* pixels, uint8_t* bgr,
                                                           int16_t width) {
    int16_t i = 0;
    for (; width - i >= 8; i += 8) step_8(pixels + 2 * i, bgr + 3 * i);
    return i;
}

__attribute__((target("avx2"))) int16_t bgr_from_15_avx2(const uint8_t* pixels, uint8_t* bgr,
                                                         int16_t width) {
    const __m256i pack = _mm256_setr_epi8(PACK_12, PACK_12);
    int16_t i = 0;
    for (; width - i >= 16; i += 16) {
        __m256i lo, hi;
        pixels_of_16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + 2 * i)), &lo,
                     &hi);
        lo = _mm256_shuffle_epi8(lo, pack);
        hi = _mm256_shuffle_epi8(hi, pack);
        uint8_t* out = bgr + 3 * i;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(lo));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_castsi256_si128(hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 24), _mm256_extracti128_si256(lo, 1));
        store_12(out + 36, _mm256_extracti128_si256(hi, 1));
    }
    if (width - i >= 8) {
        step_8(pixels + 2 * i, bgr + 3 * i);
        i += 8;
    }
    return i;
}

// Each whole step is loaded before it is stored, so that out may be in itself.
__attribute__((target("ssse3"))) uint16_t nibbles_ssse3(const uint8_t* in, uint8_t* out,
                                                        uint16_t length) {
    const __m128i low = _mm_set1_epi8(0x0F);
    uint16_t i = 0;
    for (; length - i >= 16; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i swapped = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, low), 4),
                                       _mm_and_si128(_mm_srli_epi16(v, 4), low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), swapped);
    }
    return i;
}

#endif

int16_t bgr_from_15_none(const uint8_t*, uint8_t*, int16_t) { return 0; }
uint16_t nibbles_none(const uint8_t*, uint8_t*, uint16_t) { return 0; }

using Converter = int16_t (*)(const uint8_t*, uint8_t*, int16_t);
using Swapper = uint16_t (*)(const uint8_t*, uint8_t*, uint16_t);

Converter converter_for(VectorLevel level) {
#ifdef PACLOOK_X86
    if (level == VectorLevel::avx2) return bgr_from_15_avx2;
    if (level == VectorLevel::ssse3) return bgr_from_15_ssse3;
#endif
    (void)level;
    return bgr_from_15_none;
}

Swapper swapper_for(VectorLevel level) {
#ifdef PACLOOK_X86
    // 16 bytes a step are enough: the swap waits on memory, not on the unit.
    if (level != VectorLevel::none) return nibbles_ssse3;
#endif
    (void)level;
    return nibbles_none;
}

int16_t choose_and_convert(const uint8_t* pixels, uint8_t* bgr, int16_t width);
uint16_t choose_and_swap(const uint8_t* in, uint8_t* out, uint16_t length);

// Chosen at the first row, not in a static constructor: the processor's features are only
// known once the runtime has read them.
Converter converter = choose_and_convert;
Swapper swapper = choose_and_swap;

int16_t choose_and_convert(const uint8_t* pixels, uint8_t* bgr, int16_t width) {
    vector_level_limit(VectorLevel::avx2);
    return converter(pixels, bgr, width);
}

uint16_t choose_and_swap(const uint8_t* in, uint8_t* out, uint16_t length) {
    vector_level_limit(VectorLevel::avx2);
    return swapper(in, out, length);
}

}  // namespace

VectorLevel vector_level_supported() {
#ifdef PACLOOK_X86
    if (__builtin_cpu_supports("avx2")) return VectorLevel::avx2;
    if (__builtin_cpu_supports("ssse3")) return VectorLevel::ssse3;
#endif
    return VectorLevel::none;
}

VectorLevel vector_level_limit(VectorLevel level) {
    VectorLevel best = vector_level_supported();
    VectorLevel used = level < best ? level : best;
    converter = converter_for(used);
    swapper = swapper_for(used);
    return used;
}

int16_t vector_bgr_from_15(const uint8_t* pixels, uint8_t* bgr, int16_t width) {
    return converter(pixels, bgr, width);
}

uint16_t vector_nibbles_swapped(const uint8_t* in, uint8_t* out, uint16_t length) {
    return swapper(in, out, length);
}
