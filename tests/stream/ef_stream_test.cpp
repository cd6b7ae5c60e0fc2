// The stream layer in every EMS state: held copies, plain fallbacks and the named handle.
#include "stream/ef_stream.h"

#include <gtest/gtest.h>

#include "fixture/sim_machine.h"

using namespace fixture;

namespace {

const char ef_tmp[8] = {'E', 'F', '_', 'T', 'M', 'P', 0, 0};

Bytes ramp(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = (uint8_t)(i * 7);
    return b;
}

TEST(EfStream, HeldCopyGetsRoundedUpPagesAndIsFreedOnClose) {
    struct Row {
        size_t size;
        uint32_t pages;
    };
    for (Row row : {Row{16384, 1}, Row{16385, 2}, Row{32768, 2}, Row{1, 1}}) {
        SimMachine s;
        s.dir.write("F.BIN", ramp(row.size));
        s.call([&] {
            Stream* f = ef_open("F.BIN", "rb-");
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(stream_state.ems_state, 1);
            EXPECT_EQ(s.machine.ems().pages_of(s.machine.ems().find_named(ef_tmp)), row.pages);
            ef_close(f);
            EXPECT_EQ(stream_state.ems_state, 0);
            EXPECT_EQ(s.machine.ems().handles_in_use(), 0);
        });
    }
}

// Reads, seeks and tells of a held file and of a plain one; they differ only in where a
// partial item leaves the position: the held copy does not take it, the library does.
struct State {
    uint32_t ems_pages;
    int32_t after_partial_item;
};

class EveryState : public ::testing::TestWithParam<State> {};

TEST_P(EveryState, ShortReadsSeeksAndTells) {
    SimMachine s(GetParam().ems_pages);
    s.dir.write("F.BIN", ramp(18));
    s.call([&] {
        Stream* f = ef_open("F.BIN", "rb-");
        ASSERT_NE(f, nullptr);
        uint8_t buf[16] = {};
        ASSERT_EQ(ef_seek(f, 8, 0), 0);
        EXPECT_EQ(ef_read(buf, 4, 4, f), 2);  // 10 bytes left: two whole items
        EXPECT_EQ(buf[0], (uint8_t)(8 * 7));
        EXPECT_EQ(ef_tell(f), GetParam().after_partial_item);
        EXPECT_EQ(ef_read(buf, 4, 1, f), 0);  // 2 bytes left: no whole item
        EXPECT_EQ(ef_seek(f, -1, 0), -1);
        EXPECT_EQ(ef_seek(f, 10, 2), 0);
        EXPECT_EQ(ef_tell(f), 28);
        EXPECT_EQ(ef_read(buf, 1, 1, f), 0);
        EXPECT_EQ(ef_seek(f, -4, 1), 0);
        EXPECT_EQ(ef_tell(f), 24);
        EXPECT_EQ(ef_seek(f, 0, 7), -1);
        ef_close(f);
    });
}

INSTANTIATE_TEST_SUITE_P(HeldAndPlain, EveryState, ::testing::Values(State{256, 16}, State{0, 18}));

TEST(EfStream, SecondOpenIsPlainAndClosingItKeepsTheFirstHeld) {
    SimMachine s;
    s.dir.write("A.BIN", ramp(100));
    s.dir.write("B.BIN", ramp(100));
    s.call([&] {
        Stream* a = ef_open("A.BIN", "rb-");
        Stream* b = ef_open("B.BIN", "rb-");
        EXPECT_EQ(stream_state.ems_stream, a);
        ef_close(b);
        EXPECT_EQ(stream_state.ems_state, 1);
        ef_close(a);
        Stream* c = ef_open("B.BIN", "rb-");
        EXPECT_EQ(stream_state.ems_stream, c);  // a new file can be held after the close
        ef_close(c);
    });
}

TEST(EfStream, EmptyFileIsOpenedPlainly) {
    SimMachine s;
    s.dir.write("E.BIN", {});
    s.call([&] {
        Stream* f = ef_open("E.BIN", "rb-");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(stream_state.ems_state, 0);
        uint8_t b;
        EXPECT_EQ(ef_read(&b, 1, 1, f), 0);
        ef_close(f);
    });
}

TEST(EfStream, NotEnoughPagesFallsBackToThePlainFile) {
    SimMachine s(1);
    s.dir.write("BIG.BIN", ramp(20000));
    s.call([&] {
        Stream* f = ef_open("BIG.BIN", "rb-");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(stream_state.ems_state, 0);
        uint8_t b[2];
        ef_seek(f, 19998, 0);
        EXPECT_EQ(ef_read(b, 2, 1, f), 1);
        EXPECT_EQ(b[1], (uint8_t)(19999 * 7));
        ef_close(f);
    });
}

TEST(EfStream, FailedCopyReleasesTheHandleAndReadsTheFile) {
    SimMachine s;
    s.machine.ems().set_transfer_buffer_free(false);
    s.dir.write("F.BIN", ramp(100));
    s.call([&] {
        Stream* f = ef_open("F.BIN", "rb-");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(stream_state.ems_state, 0);
        EXPECT_EQ(s.machine.ems().handles_in_use(), 0);
        uint8_t b[100];
        EXPECT_EQ(ef_read(b, 1, 100, f), 100);
        EXPECT_EQ(b[99], (uint8_t)(99 * 7));
        ef_close(f);
    });
}

TEST(EfStream, MissingFileGivesNoStreamAndHoldsNothing) {
    SimMachine s;
    s.call([&] {
        EXPECT_EQ(ef_open("NONE.BIN", "rb-"), nullptr);
        EXPECT_EQ(stream_state.ems_state, 0);
        EXPECT_EQ(s.machine.ems().handles_in_use(), 0);
    });
}

TEST(EfRelease, HandleLeftByAnEarlierRunIsFreedAtStartUp) {
    SimMachine s;
    uint16_t left = s.machine.ems().alloc_pages(3);
    s.machine.ems().name(left, ef_tmp);
    uint16_t other = s.machine.ems().alloc_pages(1);
    s.machine.run({});
    EXPECT_EQ(s.machine.ems().find_named(ef_tmp), 0);
    EXPECT_EQ(s.machine.ems().pages_of(other), 1u);  // only the named one goes
}

TEST(EfRelease, AbortWhileAnArchiveIsHeldFreesItsCopy) {
    SimMachine s;
    s.dir.write("F.BIN", ramp(100));
    s.call([&] {
        ef_open("F.BIN", "rb-");
        ef_release();
        EXPECT_EQ(s.machine.ems().handles_in_use(), 0);
    });
}

}  // namespace
