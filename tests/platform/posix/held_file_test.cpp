// The emulated expanded memory's two ways of holding a file: read into reused pages (small
// files) and mapped from the file (large ones), and a mapped file that shrinks while held.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "fixture/bmp_expect.h"
#include "fixture/pac_builder.h"
#include "fixture/sim_machine.h"
#include "fixture/tim_builder.h"
#include "platform/posix/ems_pool.h"
#include "stream/ef_stream.h"

using namespace fixture;

namespace {

const uint32_t map_from = 1024 * 1024;

Bytes ramp(size_t n, int step) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)(i * step + i / 4096);
    return b;
}

// A handle of the pool loaded with the file, as emm_load_file loads it.
uint16_t load(EmsPool& pool, const std::string& path, uint32_t length) {
    uint16_t handle = pool.alloc_pages((length + 16383) / 16384);
    int fd = open(path.c_str(), O_RDONLY);
    bool loaded = fd >= 0 && pool.load_file(handle, 0, fd, length);
    if (fd >= 0) close(fd);
    return loaded ? handle : 0;
}

Bytes moved_out(EmsPool& pool, uint16_t handle, uint32_t offset, uint32_t length) {
    Bytes b(length, 0xA5);
    EXPECT_TRUE(pool.move_out(handle, offset, b.data(), length));
    return b;
}

TEST(HeldFile, EachSizeServesItsOwnBytesAndWritesStayInThePool) {
    struct Case {
        const char* what;
        size_t size;
    };
    const Case cases[] = {
        {"read, into fresh pages", 100000},
        {"read, into the pages of the handle before", 90000},  // stale bytes must not show
        {"mapped", map_from + 5000},
        {"mapped, after a mapped one", 2 * map_from},
    };
    TempDir dir;
    EmsPool pool(1024);
    int step = 3;
    for (const Case& c : cases) {
        Bytes bytes = ramp(c.size, step += 2);
        dir.write("F.BIN", bytes);
        uint16_t handle = load(pool, dir / "F.BIN", (uint32_t)c.size);
        ASSERT_NE(handle, 0) << c.what;
        EXPECT_EQ(moved_out(pool, handle, 0, (uint32_t)c.size), bytes) << c.what;
        const uint8_t marks[3] = {1, 2, 3};
        ASSERT_TRUE(pool.move_in(handle, 4095, marks, 3)) << c.what;
        EXPECT_EQ(moved_out(pool, handle, 4094, 5), (Bytes{bytes[4094], 1, 2, 3, bytes[4098]}))
            << c.what;
        EXPECT_EQ(dir.read("F.BIN"), bytes) << c.what << ": the file itself is never written";
        pool.release(handle);
    }
    EXPECT_EQ(pool.handles_in_use(), 0);
}

// Cut short while held, a mapped file ends the run at the next read, wherever it lands: past
// the new end a page faults; behind the new end within its page the bytes read as zeros
// with no fault, so the size is looked up again; the bytes read are not known there, so a
// read below the new end ends the run as well.
TEST(HeldFile, MappedFileCutShortEndsTheRunAtTheNextRead) {
    struct Case {
        const char* what;
        int32_t at;
    };
    const uint32_t new_end = 6000;
    const Case cases[] = {
        {"a page not read before the cut", (int32_t)map_from + 65536},
        {"a page read before the cut", (int32_t)map_from},
        {"across the new end", (int32_t)new_end - 8},
        {"behind the new end within its page", (int32_t)new_end + 100},
        {"below the new end", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimMachine s;
        Bytes bytes = ramp(2 * map_from, 5);
        s.dir.write("F.BIN", bytes);
        sim::RunResult r = s.machine.call([&] {
            uint8_t row[16];
            Stream* f = ef_open("F.BIN", "rb-");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(stream_state.ems_state, 1);
            ef_seek(f, (int32_t)map_from, 0);
            ASSERT_EQ(ef_read(row, 1, 16, f), 16);
            EXPECT_EQ(row[3], bytes[map_from + 3]);
            std::filesystem::resize_file(s.dir / "F.BIN", new_end);
            ef_seek(f, c.at, 0);
            ef_read(row, 1, 16, f);
            ADD_FAILURE() << "the run goes on";
        });
        EXPECT_FALSE(r.returned);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.reports, "paclook: input: the archive changed during the run\n");
        EXPECT_EQ(s.machine.ems().handles_in_use(), 0);
    }
}

// Two 640 x 480 true-colour images: an archive of 1.2 MiB, held mapped or (without expanded
// memory) read from the file. It is cut to one page while the first image is shown: the save
// of that image then ends the run (the part written stays, in place as DOS writes; the
// Linux program's tests show that it drops it).
TEST(HeldFile, ArchiveCutShortDuringARunEndsTheRunWithoutTheImage) {
    const fixture::SizeRow* two = nullptr;
    for (const fixture::SizeRow& row : fixture::size_rows())
        if (row.layout == fixture::Layout::offset_table && row.count == 2) two = &row;
    ASSERT_NE(two, nullptr);
    std::vector<uint16_t> words(640 * 480, fixture::rgb15(31, 16, 1));
    Bytes tim = fixture::tim_direct15(640, 480, words);
    Bytes pac = fixture::build_pac_for_row(*two, {tim, tim});
    ASSERT_GE(pac.size(), map_from);
    for (uint32_t ems_pages : {256u, 0u}) {
        SCOPED_TRACE(ems_pages ? "mapped" : "read");
        TempDir dir;
        dir.write("GAME.PAC", pac);
        sim::MachineConfig config = SimMachine::config(dir.path(), sim::MachineKind::pc9821_256,
                                                       false, false, ems_pages, -1);
        sim::Machine machine(config);
        bool cut = false;
        machine.on_wait([&] {
            if (!cut) std::filesystem::resize_file(dir / "GAME.PAC", 4096);
            cut = true;
        });
        machine.press_while_waiting("S ");
        sim::RunResult result = machine.run({"GAME.PAC"});
        EXPECT_EQ(result.end, sim::RunEnd::exited);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.reports, "paclook: GAME.PAC: the archive changed during the run\n");
        EXPECT_EQ(machine.ems().handles_in_use(), 0);
    }
}

}  // namespace
