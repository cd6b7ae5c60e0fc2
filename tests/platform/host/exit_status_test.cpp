// How a run of the Linux program ends, as a script sees it: the exit status, the English
// line on standard error, and the names a shell passes when a pattern is left unquoted.
#include <gtest/gtest.h>

#include "fixture/console_text.h"
#include "fixture/patterns.h"
#include "host_run.h"

using namespace fixture;

namespace {

Bytes archive(int images) {
    std::vector<Bytes> tims;
    for (int i = 0; i < images; ++i)
        tims.push_back(pattern_tim(Pattern::rings, PixelMode::clut8, (uint16_t)(8 + i), 4));
    return images == 1 ? build_pac(Layout::offset_table, 0x2E3C, tims)
                       : build_pac(Layout::slot_directory, 0x0848, tims);
}

struct Case {
    const char* what;
    HostRun run;
    int status;
    std::string out;  // behind the banner
    std::string err;
    std::vector<std::string> out_files = {};  // what the folder out holds afterwards
};

HostRun args(std::vector<std::string> words, std::string input = "") {
    HostRun run;
    run.args = std::move(words);
    run.input = std::move(input);
    return run;
}

HostRun limited(std::vector<std::string> words, rlim_t file_size) {
    HostRun run = args(std::move(words));
    run.file_size_limit = file_size;
    return run;
}

const std::string usage_end = usage() + "\n";
const std::string quote_it = "paclook: too many arguments: quote the pattern, as in '*.PAC'\n";
const std::string not_archive = "paclook: NOTE.TXT: not an archive of this game\n";
// The line of a file passed over: its name, then the not-found note at the second tab stop.
std::string passed_over(const std::string& name) {
    return name + (name.size() < 8 ? "\t\t" : "\t") + no_input().substr(1) + "\n";
}

// The folder holds A.PAC (one image), B.PAC (three), NOTE.TXT, DIR.PAC (a directory) and out.
const Case cases[] = {
    {"every file processed",
     args({"-c", "*.PAC", "out"}),
     0,
     "A.PAC\nB.PAC\n\n",
     "",
     {"A.bmp", "B00.bmp", "B01.bmp", "B02.bmp"}},
    {"a named file that is no archive", args({"NOTE.TXT"}), 1, "NOTE.TXT" + note() + "\n\n",
     not_archive},
    {"a pattern's match that is no archive", args({"-c", "*.TXT", "out"}), 0,
     "NOTE.TXT" + note() + "\n\n", ""},
    {"ESC", args({"B.PAC", "out"}, "\x1b"), 0, "B.PAC" + aborted() + "\n", "", {"B00.bmp"}},
    {"input not found", args({"NONE.PAC"}), 1, "NONE.PAC" + no_input() + "\n",
     "paclook: NONE.PAC: cannot open\n"},
    {"a folder: every archive in it",
     args({"-c", ".", "out"}),
     0,
     "A.PAC\nB.PAC\n\n",
     "",
     {"A.bmp", "B00.bmp", "B01.bmp", "B02.bmp"}},
    {"a folder without archives, then a file",
     args({"-c", "DIR.PAC/", "A.PAC", "out"}),
     1,
     "A.PAC\n\n",
     "paclook: no file matches 'DIR.PAC/*.PAC'\n",
     {"A.bmp"}},
    {"a pattern whose '*' stops at the dot", args({"B*"}), 1, "\n",
     "paclook: no file matches 'B*': a '*' stops at the dot, try 'B*.*'\n"},
    {"a pattern without a match even behind the dot", args({"C*"}), 1, "\n",
     "paclook: no file matches 'C*'\n"},
    {"a file of a list that cannot be opened, passed over",
     args({"-c", "A.PAC", "NONE.PAC", "GONE", "B.PAC", "out"}),
     1,
     "A.PAC\n" + passed_over("NONE.PAC") + passed_over("GONE") + "B.PAC\n\n",
     "paclook: NONE.PAC: cannot open\npaclook: GONE: cannot open\n",
     {"A.bmp", "B00.bmp", "B01.bmp", "B02.bmp"}},
    {"-- ends the options", args({"-c", "--", "A.PAC", "out"}), 0, "A.PAC\n\n", "", {"A.bmp"}},
    {"a file behind -- that looks like an option", args({"--", "-c"}), 1, "-c" + no_input() + "\n",
     "paclook: ./-c: cannot open\n"},
    {"output folder missing", args({"A.PAC", "nowhere"}), 1, no_out_dir() + "\n",
     "paclook: nowhere: output folder not found\n"},
    {"cannot create", args({"A.PAC", "B:"}), 1, "A.PAC" + cannot_create() + "\n",
     "paclook: B:A.bmp: cannot create\n"},
    {"cannot write", limited({"A.PAC", "out/"}, 100), 1, "A.PAC" + cannot_write() + "\n",
     "paclook: out/A.bmp: cannot write\n"},
    {"no arguments", args({}), 2, usage_end, "paclook: no input file given\n"},
    {"an unknown option", args({"-x", "A.PAC"}), 2, usage_end, "paclook: unknown option -x\n"},
    {"an option alone", args({"-c"}), 2, usage_end, "paclook: no input file given\n"},
    {"a pattern without a match", args({"*.PAX", "out"}), 1, "\n",
     "paclook: no file matches '*.PAX'\n"},
    {"several files, a folder last, in the order given",
     args({"-c", "B.PAC", "NOTE.TXT", "A.PAC", "out"}),
     1,
     "B.PAC\nNOTE.TXT" + note() + "\nA.PAC\n\n",
     not_archive,
     {"A.bmp", "B00.bmp", "B01.bmp", "B02.bmp"}},
    {"a pattern among several files",
     args({"A.PAC", "B*.PAC", "out"}),
     0,
     "A.PAC\nB.PAC\n\n",
     "",
     {"A.bmp", "B00.bmp", "B01.bmp", "B02.bmp"}},
    {"a pattern without a match among several files",
     args({"*.PAX", "A.PAC", "out"}),
     1,
     "A.PAC\n\n",
     "paclook: no file matches '*.PAX'\n",
     {"A.bmp"}},
    {"a pattern the shell expanded, with no folder last",
     args({"-c", "A.PAC", "B.PAC", "NOTE.TXT"}), 2, usage_end, quote_it},
    {"a list whose last name does not exist", args({"A.PAC", "B.PAC", "nowhere"}), 2, usage_end,
     quote_it},
    {"a list whose last name is a pattern", args({"A.PAC", "B.PAC", "o*"}), 2, usage_end, quote_it},
    // Two names keep their meaning: the second is the output folder.
    {"two files", args({"A.PAC", "B.PAC"}), 1, "A.PAC" + cannot_create() + "\n",
     "paclook: B.PAC/A.bmp: cannot create: the output folder is a file; to convert both files, "
     "name a folder behind them or quote the pattern, as in paclook -c '*.PAC' out\n"},
};

TEST(ExitStatus, EachWayARunEnds) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("A.PAC", archive(1));
        dir.write("B.PAC", archive(3));
        dir.write("NOTE.TXT", Bytes{'h', 'i'});
        dir.make_dir("DIR.PAC");
        dir.make_dir("out");
        Output o = run_host(dir, c.run);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, banner() + c.out);
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(dir.list("out"), c.out_files);
    }
}

// English, in plain ASCII (so UTF-8 in every locale), with every option explained.
TEST(ExitStatus, HelpAndVersionGoToStandardOutput) {
    TempDir dir;
    for (const char* word : {"--help", "-h"}) {
        SCOPED_TRACE(word);
        Output help = run_paclook(dir, {word, "ignored.PAC"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(
            help.out.rfind("Usage: paclook [--png [--alpha]] [--palettes] [-c | -k | -b] [--] FILE "
                           "[OUTDIR]\n",
                           0),
            0u)
            << help.out;
        EXPECT_EQ(run_paclook(dir, {"--png", word}).out, help.out) << "behind the host's options";
        for (const char* part :
             {"FILE... OUTDIR", "  -c ", "  -k ", "  -b ", "  -- ", "-h, --help", "--version",
              "a folder", "Exit status", "\n  --png ", "\n  --alpha ", "\n  --palettes "})
            EXPECT_NE(help.out.find(part), std::string::npos) << part;
        for (unsigned char c : help.out) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F));
        EXPECT_EQ(help.err, "");
    }

    Output version = run_paclook(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "paclook 0.10 (Linux converter)\n");
    EXPECT_EQ(version.err, "");
}

// The host's options come before the program's own; alpha is a PNG's only.
TEST(ExitStatus, AlphaWithoutPngIsRefusedWithStatus2) {
    TempDir dir;
    Output o = run_paclook(dir, {"--alpha", "-c", "GAME.PAC", "out"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "paclook: --alpha needs --png: a BMP keeps no transparency\n");
}

// Standard output that takes no text ends the run as a failure, as --version does.
TEST(ExitStatus, AConsoleThatCannotBeWrittenIsAFailure) {
    struct Case {
        const char* what;
        HostRun run;
        const char* error;
    };
    Case cases[] = {
        {"a full disk", args({"-c", "B.PAC", "out"}), "No space left on device"},
        {"a closed pipe, SIGPIPE ignored", args({"-c", "B.PAC", "out"}), "Broken pipe"}};
    cases[0].run.stdout_file = "/dev/full";
    cases[1].run.stdout_pipe_closed = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("B.PAC", archive(3));
        dir.make_dir("out");
        Output o = run_host(dir, c.run);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, std::string("paclook: standard output: cannot write: ") + c.error + "\n");
        EXPECT_EQ(dir.list("out"), std::vector<std::string>{}) << "the banner comes first";
    }
}

}  // namespace
