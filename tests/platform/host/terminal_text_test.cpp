// What a person at a terminal reads: the program's Shift-JIS text in the terminal's
// character set, file names as the host's bytes, their control characters as '?'. The
// host converter and paclook-sim show it alike.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "fixture/console_text.h"
#include "fixture/patterns.h"
#include "host_run.h"

using namespace fixture;

namespace {

struct Shown {
    int status;
    std::string text;  // as the terminal received it: line feeds are CR LF there
};

// Runs bin in dir on a pseudo-terminal of its own, standard error included, with only the
// locale variable given (none: the C locale).
Shown on_terminal(const TempDir& dir, const std::vector<std::string>& command, const char* lang) {
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0) throw std::runtime_error("forkpty");
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(120);
        for (const char* v : {"LANG", "LC_ALL", "LC_CTYPE"}) unsetenv(v);
        if (lang) setenv("LANG", lang, 1);
        alarm(60);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, (size_t)n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EIO once the program's side is closed
        }
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::string converted(const std::string& text, const char* charset) {
    iconv_t cd = iconv_open(charset, "UTF-8");
    std::string out(text.size() * 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size(), out_left = out.size();
    char* to = out.data();
    if (iconv(cd, &in, &in_left, &to, &out_left) == (size_t)-1) throw std::runtime_error("iconv");
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}

const std::string banner_text = "<<< ﾎﾟﾗﾘｽﾜﾙﾂ(PS) .PAC ﾛｰﾀﾞｰ Ver.0.10 by ﾑｷﾞﾀ >>>\n\n";

struct Case {
    const char* what;
    const char* lang;     // nullptr: none set, the C locale
    const char* charset;  // what the program's text is shown in
    std::string file;     // a name holding one archive of three images
    std::string line;     // its line as shown
};

// キャラ画像 is 15 bytes of UTF-8; the console line shows the 8 bytes of whole characters.
const Case cases[] = {
    {"UTF-8 locale, a UTF-8 name", "C.UTF-8", "UTF-8", "キャラ画像.PAC", "キャ.PAC"},
    {"C locale, a UTF-8 name", nullptr, "UTF-8", "キャラ画像.PAC", "キャ.PAC"},
    {"POSIX locale, a UTF-8 name", "POSIX", "UTF-8", "キャラ画像.PAC", "キャ.PAC"},
    {"C locale, control characters", nullptr, "UTF-8", "A\x1b[2J\x07.PAC", "A?[2J?.PAC"},
    {"UTF-8 locale, control characters", "C.UTF-8", "UTF-8", "A\x1b[2J\x07.PAC", "A?[2J?.PAC"},
    {"UTF-8 locale, a C1 control", "C.UTF-8", "UTF-8",
     "A\xc2\x9b"
     "2J.PAC",
     "A?2J.PAC"},
    {"a locale of another set, even one not installed", "ja_JP.eucJP", "EUC-JP", "キャラ画像.PAC",
     "キャ.PAC"},
};

class TerminalText : public OnPseudoTerminal {};

#ifndef PACLOOK_SIM_BUILT_BIN
#define PACLOOK_SIM_BUILT_BIN nullptr
#endif

// The command of each program for the arguments.
std::vector<std::vector<std::string>> commands(const std::vector<std::string>& args) {
    std::vector<std::vector<std::string>> all;
    std::vector<std::string> host{paclook_binary()};
    host.insert(host.end(), args.begin(), args.end());
    all.push_back(host);
    if (PACLOOK_SIM_BUILT_BIN) {
        std::vector<std::string> sim{PACLOOK_SIM_BUILT_BIN, "--"};
        sim.insert(sim.end(), args.begin(), args.end());
        all.push_back(sim);
    }
    return all;
}

TEST_F(TerminalText, ProgramTextInTheTerminalsSetNamesAsTheHostsBytes) {
    for (const Case& c : cases) {
        for (const auto& command : commands({"-c", "*.*"})) {
            SCOPED_TRACE(std::string(c.what) + ", " + command[0]);
            TempDir dir;
            dir.write(c.file, three_image_archive());
            Shown shown = on_terminal(dir, command, c.lang);
            EXPECT_EQ(shown.status, 0);
            EXPECT_EQ(shown.text, crlf(converted(banner_text, c.charset) + c.line + "\n\n"));
        }
    }
}

// A name no terminal should obey, also in the English line on standard error.
TEST_F(TerminalText, TheLineOnStandardErrorShowsControlCharactersAsQuestionMarks) {
    for (const auto& command : commands({"\x1b]0;x\x07.PAC"})) {
        SCOPED_TRACE(command[0]);
        TempDir dir;
        Shown shown = on_terminal(dir, command, "C.UTF-8");
        EXPECT_EQ(shown.status, 1);
        EXPECT_NE(shown.text.find("paclook: ?]0;x?.PAC: cannot open\r\n"), std::string::npos)
            << shown.text;
        EXPECT_EQ(shown.text.find('\x1b'), std::string::npos);
    }
}

// The unsupported note's Japanese has no place in ISO-8859-1: each of its 12 characters
// shows as '?'.
TEST_F(TerminalText, WhatTheTerminalsSetCannotHoldIsAQuestionMark) {
    TempDir dir;
    dir.write("NOTE.TXT", Bytes{'h', 'i'});
    Shown shown = on_terminal(dir, {paclook_binary(), "NOTE.TXT"}, "en_US.ISO-8859-1");
    EXPECT_EQ(shown.status, 1);  // a named file that is no archive
    EXPECT_NE(shown.text.find("NOTE.TXT\t????????????.\r\n"), std::string::npos) << shown.text;
}

}  // namespace
