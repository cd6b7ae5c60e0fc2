// The PNG writer's Adler-32 against zlib's, over lengths around the 32-byte steps and the
// reduction points, and over bytes of 255, which bring the sums nearest to overflowing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "platform/posix/adler32_rows.h"

namespace {

TEST(Adler32, EqualsZlibsOverLengthsAndContents) {
    std::mt19937 random(7);
    std::vector<uint8_t> noise(70000), full(70000, 255);
    for (uint8_t& b : noise) b = (uint8_t)random();
    for (const std::vector<uint8_t>* data : {&noise, &full})
        for (size_t length : {0, 1, 31, 32, 33, 95, 5551, 5552, 5553, 5600, 11104, 65536, 70000}) {
            uLong want = adler32(1, data->data(), (uInt)length);
            EXPECT_EQ(adler32_of(1, data->data(), length), want) << length << " bytes";
        }
}

TEST(Adler32, CarriesOnFromAnEarlierSum) {
    std::vector<uint8_t> data(20000, 255);
    uint32_t first = adler32_of(1, data.data(), 7001);
    EXPECT_EQ(adler32_of(first, data.data() + 7001, 12999), adler32(1, data.data(), 20000));
}

}  // namespace
