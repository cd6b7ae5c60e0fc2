// paclook-sim and paclook-view share one command-line parser: both refuse the same bad
// machine options with their usage and exit status 2, before anything runs.
#include <gtest/gtest.h>

#include "fixture/temp_dir.h"
#include "tools/sim/tool_process.h"

using namespace fixture;

namespace {

struct Refusal {
    const char* what;
    std::vector<std::string> args;
    bool sim_only;  // the key options are paclook-sim's own
};

const Refusal refusals[] = {
    {"letters after the page count", {"--ems", "12x"}, false},
    {"a negative page count", {"--ems", "-1"}, false},
    {"a page count beyond 64 MiB", {"--ems", "4097"}, false},
    {"a page count that would wrap 32 bits", {"--ems", "4294967297"}, false},
    {"an empty page count", {"--ems", ""}, false},
    {"a blank before the count", {"--ems", " 7"}, false},
    {"no page count at all", {"--ems"}, false},
    {"the board on an IBM machine", {"--machine", "ibm", "--board"}, false},
    {"the board before the IBM machine", {"--board", "--machine", "ibm"}, false},
    {"a folder that does not exist", {"--dir", "missing"}, false},
    {"a file as the folder", {"--dir", "GAME.PAC"}, false},
    {"an unknown machine kind", {"--machine", "pc9899"}, false},
    {"an unknown option", {"--colour"}, false},
    {"an unknown key escape", {"--press", "\\q"}, true},
    {"one hex digit", {"--type", "\\x4"}, true},
    {"a hex escape that is no hex", {"--press", "\\xg0"}, true},
    {"a backslash at the end", {"--press", "  \\"}, true},
};

struct Tool {
    const char* name;
    std::string bin;
};

std::vector<Tool> tools() {
    std::vector<Tool> t{{"paclook-sim", sim_binary()}};
    if (view_built()) t.push_back({"paclook-view", view_binary()});
    return t;
}

}  // namespace

TEST(SimToolCommandLine, BadMachineOptionsGiveTheUsageAndStatus2) {
    TempDir dir;
    dir.write("GAME.PAC", Bytes{1, 2, 3});
    for (const Tool& tool : tools()) {
        for (const Refusal& r : refusals) {
            if (r.sim_only && std::string(tool.name) != "paclook-sim") continue;
            SCOPED_TRACE(std::string(tool.name) + ": " + r.what);
            std::vector<std::string> args = r.args;
            args.insert(args.end(), {"--", "-c", "GAME.PAC"});
            ToolProcess p({tool.bin, args, dir.path(), {{"DISPLAY", nullptr}}}, dir.path());
            EXPECT_EQ(p.wait(), 2);
            EXPECT_EQ(p.out(), "");
            std::string err = p.err();
            EXPECT_EQ(err.rfind(std::string(tool.name) + ": ", 0), 0u) << err;
            EXPECT_NE(err.find(std::string("\nusage: ") + tool.name + " [options]"),
                      std::string::npos)
                << err;
        }
    }
}

TEST(SimToolCommandLine, TheEdgesOfWhatIsTakenRun) {
    TempDir dir;
    dir.make_dir("sub");
    const std::vector<std::string> accepted[] = {
        {"--ems", "0"},       {"--ems", "4096"},
        {"--ems", "0000007"}, {"--machine", "pc9801", "--board"},
        {"--dir", "sub"},     {"--press", "\\e\\x41\\\\\\r\\n\\t"},
    };
    for (const auto& args : accepted) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--", "-c", "NONE.PAC"});
        ToolProcess p({sim_binary(), a, dir.path()}, dir.path());
        // paclook's own status and line: the input is missing.
        EXPECT_EQ(p.wait(), 1);
        EXPECT_EQ(p.err(), "paclook: NONE.PAC: cannot open\n");
        EXPECT_NE(p.out().find("NONE.PAC"), std::string::npos);
    }
}

TEST(SimToolCommandLine, HelpAndVersionAsPaclookTakesThem) {
    TempDir dir;
    for (const Tool& tool : tools()) {
        for (const char* word : {"--help", "-h", "--version"}) {
            SCOPED_TRACE(std::string(tool.name) + " " + word);
            ToolProcess p({tool.bin, {word, "--", "GAME.PAC"}, dir.path(), {{"DISPLAY", nullptr}}},
                          dir.path());
            EXPECT_EQ(p.wait(), 0);
            EXPECT_EQ(p.err(), "");
            std::string expected = std::string(word) == "--version"
                                       ? std::string(tool.name) + " 0.10 ("
                                       : std::string("usage: ") + tool.name + " [options]";
            EXPECT_EQ(p.out().rfind(expected, 0), 0u) << p.out();
        }
    }
}
