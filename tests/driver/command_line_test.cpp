// The command line, the per-file line and the exit, as the console shows them, with the
// exit status and the English line for standard error.
#include <gtest/gtest.h>

#include <cctype>

#include "fixture/patterns.h"
#include "fixture/sim_machine.h"

using namespace fixture;

namespace {

Bytes small_archive() {
    return build_pac(Layout::offset_table, 0x2E3C,
                     {pattern_tim(Pattern::gradient, PixelMode::direct15, 8, 4)});
}

struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string expected;  // behind the banner
    int status = 0;
    std::string report = "";  // the English lines
};

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, PrintsExactly) {
    SimMachine s;
    s.dir.write("GAME.PAC", small_archive());
    s.dir.write("TEXT.TXT", Bytes{'h', 'i'});
    s.dir.write("A.PAC", Bytes(10, 0));
    s.dir.write("ABCDEFGH.PAC", Bytes(10, 0));
    s.dir.make_dir("OUT");
    sim::RunResult r = s.machine.run(GetParam().args);
    EXPECT_EQ(r.end, sim::RunEnd::exited);
    EXPECT_EQ(r.status, GetParam().status) << GetParam().what;
    EXPECT_EQ(r.console, banner() + GetParam().expected) << GetParam().what;
    EXPECT_EQ(r.reports, GetParam().report) << GetParam().what;
}

const std::string usage_end = usage() + "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        Case{"no arguments", {}, usage_end, 2, "paclook: no input file given\n"},
        Case{"unknown option letter",
             {"-x", "GAME.PAC"},
             usage_end,
             2,
             "paclook: unknown option -x\n"},
        Case{"a lone dash", {"-", "GAME.PAC"}, usage_end, 2, "paclook: unknown option -\n"},
        Case{"option without a file name", {"-k"}, usage_end, 2, "paclook: no input file given\n"},
        Case{"slash option, upper case", {"/C", "GAME.PAC"}, "GAME.PAC\n\n"},
        Case{"only the second character counts", {"-kb", "GAME.PAC"}, "GAME.PAC\n\n"},
        // GAME.PAC passes as the output directory: the search for it reports files too.
        Case{"second option is the file name",
             {"-k", "-b", "GAME.PAC"},
             "-b" + no_input() + "\n",
             1,
             "paclook: -b: cannot open\n"},
        // The DOS rule: what follows the output directory is not looked at.
        Case{"names behind the output directory",
             {"GAME.PAC", "OUT", "NONE.PAC", "X"},
             "GAME.PAC\n\n"},
        Case{"unsupported extension", {"TEXT.TXT"}, "TEXT.TXT" + note() + "\n\n"},
        Case{"short name, size not in the table", {"A.PAC"}, "A.PAC\t" + note() + "\n\n"},
        Case{"twelve-character name", {"ABCDEFGH.PAC"}, "ABCDEFGH.PAC" + note() + "\n\n"},
        Case{"missing output directory",
             {"GAME.PAC", "NOWHERE"},
             no_out_dir() + "\n",
             1,
             "paclook: NOWHERE: output folder not found\n"},
        Case{"a lone backslash as output directory",
             {"GAME.PAC", "\\"},
             no_out_dir() + "\n",
             1,
             "paclook: \\: output folder not found\n"},
        Case{"drive with a colon too many",
             {"GAME.PAC", "B:X:"},
             no_out_dir() + "\n",
             1,
             "paclook: B:X:: output folder not found\n"},
        Case{"two letters before the colon",
             {"GAME.PAC", "AB:"},
             no_out_dir() + "\n",
             1,
             "paclook: AB:: output folder not found\n"},
        Case{"existing output directory", {"GAME.PAC", "OUT"}, "GAME.PAC\n\n"},
        Case{"output directory with a backslash", {"GAME.PAC", "OUT\\"}, "GAME.PAC\n\n"},
        Case{"pattern without a match", {"*.XYZ"}, "\n", 1, "paclook: no file matches '*.XYZ'\n"},
        Case{"missing input file",
             {"NONE.PAC"},
             "NONE.PAC" + no_input() + "\n",
             1,
             "paclook: NONE.PAC: cannot open\n"},
        Case{"an output file that cannot be created",
             {"GAME.PAC", "TEXT.TXT"},
             "GAME.PAC" + cannot_create() + "\n",
             1,
             "paclook: TEXT.TXT/GAME.bmp: cannot create\n"}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum((unsigned char)*c) ? *c : '_';
        return name;
    });

}  // namespace
