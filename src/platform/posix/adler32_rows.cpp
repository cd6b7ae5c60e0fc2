#include "platform/posix/adler32_rows.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PACLOOK_X86 1
#endif

namespace {

constexpr uint32_t base = 65521;
// The most bytes whose sums cannot overflow 32 bits before they are reduced.
constexpr size_t most_unreduced = 5552;

void sum_bytes(uint32_t* a, uint32_t* b, const uint8_t* data, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        *a += data[i];
        *b += *a;
    }
}

#ifdef PACLOOK_X86

// Blocks of 32 bytes: a gains their sum; b gains 32 a for each block, plus each byte
// weighted by how many sums it enters within its block (32 for the first, 1 for the last).
__attribute__((target("ssse3"))) void sum_blocks(uint32_t* a, uint32_t* b, const uint8_t* data,
                                                 size_t blocks) {
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(1);
    const __m128i first =
        _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i second = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    __m128i sums = zero, earlier = zero, weighted = zero;
    for (size_t k = 0; k < blocks; ++k, data += 32) {
        __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
        __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16));
        earlier = _mm_add_epi32(earlier, sums);
        sums = _mm_add_epi32(sums, _mm_add_epi32(_mm_sad_epu8(lo, zero), _mm_sad_epu8(hi, zero)));
        __m128i products =
            _mm_add_epi16(_mm_maddubs_epi16(lo, first), _mm_maddubs_epi16(hi, second));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(products, ones));
    }
    auto total = [](__m128i v) {
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
        v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
        return (uint64_t)(uint32_t)_mm_cvtsi128_si32(v);
    };
    uint64_t b_wide = *b + 32ull * blocks * *a + 32 * total(earlier) + total(weighted);
    *a = (uint32_t)((*a + total(sums)) % base);
    *b = (uint32_t)(b_wide % base);
}

#endif

}  // namespace

uint32_t adler32_of(uint32_t adler, const uint8_t* data, size_t length) {
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
#ifdef PACLOOK_X86
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) {
        for (size_t blocks; (blocks = std::min(length, most_unreduced) / 32) > 0;) {
            sum_blocks(&a, &b, data, blocks);
            data += 32 * blocks;
            length -= 32 * blocks;
        }
    }
#endif
    while (length > 0) {
        size_t piece = length < most_unreduced ? length : most_unreduced;
        sum_bytes(&a, &b, data, piece);
        a %= base;
        b %= base;
        data += piece;
        length -= piece;
    }
    return b << 16 | a;
}
