// Text from files and arguments reaches the terminal escaped; the plug-in
// folder never falls back to the working directory.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>

#include "apps/tintora/errors.h"
#include "apps/tintora/printable.h"
#include "apps/tintora/progress.h"
#include "apps/tintora/session.h"

using namespace tintora_cli;

namespace {

// One case: raw input and the printable text expected for it.
struct Escape {
    std::string in, out;
};

// Well-formed UTF-8 passes through. Every other byte is written as \xNN: C0 controls (except tab,
// CR and LF, which become \t, \r and \n), DEL, C1 controls even when well-formed, bytes that never
// start UTF-8, cut-short sequences, overlong encodings, surrogates and NUL.
TEST(Printable, EscapesControlsAndBytesThatAreNotUtf8) {
    // clang-format off
    for (const Escape& c : std::vector<Escape>{
             {"plain/path.png", "plain/path.png"},
             {"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xa8", "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xa8"},  // UTF-8 kept
             {"a\x1b[31mb", "a\\x1b[31mb"},
             {"tab\there\r\n", "tab\\there\\r\\n"},
             {"del\x7f", "del\\x7f"},
             {"csi\xc2\x9b" "2J", "csi\\xc2\\x9b2J"},             // C1 control, though well-formed UTF-8
             {"bad\xff\xfe", "bad\\xff\\xfe"},                      // never UTF-8
             {"cut\xe2\x9c", "cut\\xe2\\x9c"},                      // a sequence cut short
             {"long\xc0\xaf", "long\\xc0\\xaf"},                    // an overlong '/'
             {"surrogate\xed\xa0\x80", "surrogate\\xed\\xa0\\x80"},  // UTF-16 surrogates are not characters
             {std::string("nul\0x", 5), "nul\\x00x"}})
        // clang-format on
        EXPECT_EQ(Printable(c.in), c.out) << c.out;
}

// Trailing newlines are dropped and inner ones escaped, so a message always fits one line; a
// terminal title escape is neutralised too.
TEST(Printable, MessagesBecomeOneLine) {
    EXPECT_EQ(MessageLine("/shots/a\nb.png: cannot read the image\n\n"), "/shots/a\\nb.png: cannot read the image");
    EXPECT_EQ(MessageLine("name \x1b]0;title\x07 gone"), "name \\x1b]0;title\\x07 gone");
}

// A pseudo-terminal gives the bar a real terminal to draw on. A zero interval lets the update draw
// at once, and the inner block destroys the bar before the stream is closed.
TEST(ProgressBar, TheLabelIsEscapedOnTheTerminal) {
    int terminal = -1, program = -1;
    ASSERT_EQ(openpty(&terminal, &program, nullptr, nullptr, nullptr), 0);
    std::FILE* out = fdopen(program, "w");
    ASSERT_NE(out, nullptr);
    {
        ProgressBar bar("out\x1b[2J\xff.png", out, std::chrono::milliseconds(0));
        bar.Update(1, 2);
    }
    std::fclose(out);
    std::string drawn;
    char buffer[512];
    // Non-blocking reads let the loop end once the drawn bytes are drained instead of waiting for
    // more.
    fcntl(terminal, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) drawn.append(buffer, std::size_t(n));
    close(terminal);
    // The label appears escaped before the bar, 1 of 2 shows as 50%, and the raw clear-screen
    // sequence never reaches the terminal.
    EXPECT_NE(drawn.find("out\\x1b[2J\\xff.png ["), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("50%"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("\x1b[2J"), std::string::npos) << drawn;
}

}  // namespace
