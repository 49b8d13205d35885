// The wording of image refusals: a library's text made one line, with the
// path it repeats dropped and plain words first.

#include "studio/render/read_refusal.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageReadRefusal, FoldsALibrarysTextIntoOneLine) {
    const std::string path = "/shots/a.jpg";
    struct Case {
        std::string why, line;
    };
    // clang-format off
    for (const Case& c : std::vector<Case>{
             {"Could not open file \"/shots/a.jpg\"", "Could not open file"},
             {"JPEG error: Premature end of JPEG file (\"/shots/a.jpg\")",
              "the file ends early: JPEG error: Premature end of JPEG file"},
             {"Decoding error at scanline 63, incorrect data check\nDecoding error at scanline 64, incorrect data check\n"
              "Decoding error at scanline 65, incorrect data check\n",
              "Decoding error at scanline 63, incorrect data check"},
             {"first\nsecond\n\nfirst", "first; second"},
             {"/shots/a.jpg: bad header", "bad header"},
             {"Cannot read image file \"/shots/a.jpg\". Missing channels", "Cannot read image file. Missing channels"},
             {"the file ends at row 3 (Read Error)", "the file ends at row 3 (Read Error)"},
             {"a.jpg is short", "a.jpg is short"}})  // only the whole path is dropped
        // clang-format on
        EXPECT_EQ(LibraryTextLine(path, c.why), c.line) << c.why;
    EXPECT_EQ(ImageReadRefusal(path, "Could not open file \"/shots/a.jpg\""),
              "/shots/a.jpg: cannot read the image (Could not open file)");
    EXPECT_EQ(ImageReadRefusal(path, ""), "/shots/a.jpg: cannot read the image");
    EXPECT_EQ(ImageDamageWarning(path, ""), "");
}

}  // namespace
