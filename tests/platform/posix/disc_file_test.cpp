// A file on a disc image through every way the logic reads one: copied into expanded
// memory, read by DOS handle in pieces, and read and sought as a stream (gathered then).
#include <gtest/gtest.h>

#include "fixture/disc_builder.h"
#include "fixture/temp_dir.h"
#include "platform/ems.h"
#include "platform/files.h"
#include "platform/posix/ems_pool.h"
#include "platform/posix/host_disk.h"

using namespace fixture;

namespace {

Bytes ramp(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)(i * 13 + i / 2048);
    return b;
}

class DiscFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir.make_dir("src/DATA");
        dir.write("src/DATA/GAME.PAC", file);
        dir.write("GAME.bin", raw_sectors(genisoimage_of(dir / "src"), RawForm::mode2_form1_2352));
        HostDisk disk;
        disk.current = dir.path();
        host_disk_use(disk);
        ems_pool_install(&pool);
    }
    void TearDown() override {
        ems_pool_install(nullptr);
        host_disk_use(HostDisk{});
    }

    TempDir dir;
    Bytes file = ramp(70001);  // sectors of a 64-sector read and a part
    EmsPool pool{64};
    const char* path = "GAME.bin\\DATA\\GAME.PAC";
};

TEST_F(DiscFile, IsCopiedWholeIntoExpandedMemory) {
    int32_t size = 0;
    ASSERT_EQ(file_size(path, &size), 0);
    ASSERT_EQ(size, (int32_t)file.size());
    EmsHandle handle = emm_alloc(size);
    int16_t dos = dos_open_read(path);
    ASSERT_GE(dos, 0);
    EXPECT_EQ(emm_load_file(dos, handle, 0, size), size);
    dos_close(dos);
    Bytes held(file.size());
    emm_copy_out(handle, 0, held.data(), size);
    EXPECT_EQ(held, file);
    emm_release(handle);
}

TEST_F(DiscFile, ReadsByHandleInPiecesToItsEnd) {
    int16_t dos = dos_open_read(path);
    ASSERT_GE(dos, 0);
    Bytes got;
    uint8_t piece[3000];
    for (int32_t n; (n = dos_read(dos, piece, sizeof piece)) > 0;)
        got.insert(got.end(), piece, piece + n);
    EXPECT_EQ(dos_read(dos, piece, sizeof piece), 0);
    dos_close(dos);
    EXPECT_EQ(got, file);
}

TEST_F(DiscFile, ReadsAndSeeksAsAStream) {
    Stream* s = stream_open(path, "rb");
    ASSERT_TRUE(s);
    ASSERT_EQ(stream_seek(s, -100, 2), 0);
    EXPECT_EQ(stream_tell(s), (int32_t)file.size() - 100);
    uint8_t tail[200];
    EXPECT_EQ(stream_read(tail, 1, sizeof tail, s), 100);
    EXPECT_TRUE(std::equal(tail, tail + 100, file.end() - 100));
    ASSERT_EQ(stream_seek(s, 2047, 0), 0);
    EXPECT_EQ(stream_read(tail, 1, 2, s), 2);
    EXPECT_EQ(tail[0], file[2047]);
    EXPECT_EQ(tail[1], file[2048]);
    EXPECT_EQ(stream_close(s), 0);
}

TEST_F(DiscFile, AFolderOfTheDiscIsSearchedAsAFolder) {
    FindRecord record;
    ASSERT_EQ(find_first("GAME.bin\\DATA\\*.PAC", find_attr_hidden_system, &record), 0);
    EXPECT_STREQ(record.name, "GAME.PAC");
    EXPECT_EQ(find_next(&record), -1);
    ASSERT_EQ(find_first("GAME.bin\\*.*", find_attr_directory, &record), 0);
    EXPECT_STREQ(record.name, "DATA");
    EXPECT_EQ(find_first("GAME.bin\\*.*", find_attr_hidden_system, &record), -1);
}

}  // namespace
