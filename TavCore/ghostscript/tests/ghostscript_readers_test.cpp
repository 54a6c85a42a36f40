// The readers of outside text: gsview32.ini with its option splitting, both bounding-box readers, and the
// configuration shown as information.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/ghostscript/BoundingBox.h"
#include "TavCore/ghostscript/GsPrograms.h"
#include "TavCore/ghostscript/GsviewIni.h"
#include "TavCore/ghostscript/IGhostscript.h"
#include "TavCore/record/attachments/ModelWalk.h"
#include "model/IObjectInfo.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "streams/stringable.h"

namespace TavGraph {
namespace {

// Keys match in either letter case, CRLF and LF line ends both work, and blanks around the equals
// sign and the value are dropped. The later library line replaces the one written in lower case.
TEST(GsviewIni, ReadsTheThreeKeysLaterLinesWinning) {
    const GsviewSettings s = parse_GsviewIni(
        "[Options]\r\nghostscriptdll = /opt/gs/libgs.so\r\nGhostscriptInclude=\t/a;/b\nGhostscriptOther=-dA "
        "-dB\n"
        "GhostscriptDLL=/usr/lib/libgs.so.10\nOther=-x\nGhostscriptInclude\n");
    EXPECT_EQ(s.library, u"/usr/lib/libgs.so.10");
    // The bare last line empties the earlier "/a;/b", so a repeated key without a value clears the
    // setting instead of being skipped.
    EXPECT_EQ(s.include, u"");  // a key without "=" has no value
    // "Other=-x" is a different key and leaves this value alone.
    EXPECT_EQ(s.other, u"-dA -dB");
}

// Each piece runs from one hyphen up to the next, and the blank between two options belongs to
// neither. An option value with a hyphen therefore cannot survive the ini file: "-sName=x-y"
// becomes two arguments. A lone hyphen is kept as a piece of its own.
TEST(GsviewIni, CutsOptionsAtEveryHyphen) {
    struct Case {
        const char16_t* other;
        std::vector<std::u16string> pieces;
    } cases[] = {
        {u"-dA -dB", {u"-dA", u"-dB"}},
        {u"-sPAPERSIZE=a4 -dSAFER", {u"-sPAPERSIZE=a4", u"-dSAFER"}},
        {u"-sName=x-y", {u"-sName=", u"-y"}},  // a hyphen inside an option cuts it too
        {u"", {}},
        {u"-", {u"-"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split_GsOptions(c.other), c.pieces);
    // The include path becomes one "-I" argument ahead of the split options, and "-dNOPAUSE" comes
    // last. With empty settings the "-I" is left out and only "-dNOPAUSE" remains.
    GsviewSettings s;
    s.include = u"/gs/lib";
    s.other = u"-dA -dB";
    EXPECT_EQ(base_GsArguments(s), (std::vector<std::u16string>{u"-I/gs/lib", u"-dA", u"-dB", u"-dNOPAUSE"}));
    EXPECT_EQ(base_GsArguments(GsviewSettings{}), (std::vector<std::u16string>{u"-dNOPAUSE"}));
}

// The blank after the colon is optional, and signs and tabs are accepted. All four numbers must be
// there and fit: a deferred box, three numbers or a value beyond 32 bits make the call return
// false.
TEST(PsBoundingBox, ReadsTheCommentFromBlocksAndLines) {
    struct Case {
        std::string text;
        bool found;
        PsBox box;
    } cases[] = {
        {"%!PS\n%%BoundingBox: 0 0 612 792\n", true, {0, 0, 612, 792}},
        {"%%BoundingBox:-5 +6\t7\n8", true, {-5, 6, 7, 8}},
        {"%%BoundingBox: (atend)\n", false, {}},
        {"%%BoundingBox: 1 2 3\n", false, {}},
        {"%%BoundingBox: 1 2 3 99999999999\n", false, {}},
        {"no comment", false, {}},
    };
    for (const Case& c : cases) {
        PsBox box;
        // The text is printed on a mismatch, to tell the cases apart.
        EXPECT_EQ(parse_BoundingBox(c.text, box), c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(box.x1, c.box.x1);
            EXPECT_EQ(box.y2, c.box.y2);
        }
    }
    // Lines: a deferred box is passed over for the real one further down; a comment inside a line is not one.
    std::istringstream lines(
        "%!PS\n%%BoundingBox: (atend)\nx %%BoundingBox: 9 9 9 9\n%%BoundingBox: 1 2 301 402\n");
    PsBox box;
    // Had the comment in the middle of a line counted, its box of four nines would give width 0.
    // The last line gives 301 - 1 = 300 and 402 - 2 = 400.
    ASSERT_TRUE(read_EpsBoundingBox(lines, box));
    EXPECT_EQ(box.width(), 300);
    EXPECT_EQ(box.height(), 400);
    std::istringstream none("%!PS\n");
    EXPECT_FALSE(read_EpsBoundingBox(none, box));
}

// The side given as 0 is worked out from the box's aspect: 612 by 792 at width 306 gives 306 * 792
// / 612 = 396, and 4000 by 2000 at height 100 gives 200. With both sides 0, or a box of no width,
// there is no ratio to follow and the call returns false.
TEST(PsBoundingBox, PictureSizesFollowTheBox) {
    struct Case {
        PsBox box;
        int width, height;
        bool ok;
        int wantWidth, wantHeight;
    } cases[] = {
        {{0, 0, 612, 792}, 306, 0, true, 306, 396},   {{0, 0, 4000, 2000}, 1000, 0, true, 1000, 500},
        {{0, 0, 4000, 2000}, 0, 100, true, 200, 100}, {{0, 0, 612, 792}, 0, 0, false, 0, 0},
        {{0, 0, 0, 792}, 306, 0, false, 0, 0},  // no area
    };
    for (const Case& c : cases) {
        // The call writes the missing side back into its arguments, so it works on copies of the
        // case's values.
        int width = c.width, height = c.height;
        EXPECT_EQ(picture_Size(c.box, width, height), c.ok);
        if (c.ok) {
            EXPECT_EQ(width, c.wantWidth);
            EXPECT_EQ(height, c.wantHeight);
        }
    }
}

}  // namespace
}  // namespace TavGraph

namespace {

// Copies both strings, so the pair does not depend on the row staying alive. A null pointer
// becomes an empty string, because constructing a string from null is undefined.
std::pair<std::u16string, std::u16string> caption_Of(IObjectInfo* row) {
    const char16_t* kind = nullptr;
    const char16_t* text = nullptr;
    EXPECT_EQ(row->get_Caption(&kind, &text), S_OK);
    return {kind ? kind : u"", text ? text : u""};
}

// The configuration as information: the settings file, the library and each base argument of a run.
TEST(GhostscriptConfiguration, ListsTheSettingsFileTheLibraryAndTheArguments) {
    // This folder plays the home folder, so the settings come from the ini file written here and
    // not from the machine's own. PATH names a folder that does not exist, so no program is found
    // through it.
    tavtest::TempFolder home;
    const std::string ini =
        home.file("gsview32.ini",
                  "[Options]\nGhostscriptDLL=/opt/gs/libgs.so\nGhostscriptInclude=/opt/gs/lib\n"
                  "GhostscriptOther=-dSAFER -dBATCH\n");
    tavtest::ScopedEnv homeFolder("HOME", home.path());
    tavtest::ScopedEnv path("PATH", "/nonexistent");
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(TavGraph::create_Ghostscript(IID_PPV_ARGS(&info)), S_OK);
    const auto [kind, text] = caption_Of(info.Get());
    EXPECT_EQ(kind, core::load_String(4662));
    // The library cannot be loaded: its file stands for its product name.
    EXPECT_EQ(text, u"/opt/gs/libgs.so");
    ComPtr<IStringable> stringable;
    ASSERT_EQ(info.As(&stringable), S_OK);
    const char16_t* joined = nullptr;
    ASSERT_EQ(stringable->get_String(&joined), S_OK);
    // The text form joins the caption's two parts with a comma and a blank.
    EXPECT_EQ(std::u16string(joined), std::u16string(core::load_String(4662)) + u", /opt/gs/libgs.so");

    ComPtr<IUnknown> properties;
    ASSERT_EQ(info->get_Properties(&properties), S_OK);
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    attachments::for_Each<IObjectInfo>(properties.Get(),
                                       [&](IObjectInfo* row) { rows.push_back(caption_Of(row)); });
    // The whole list is compared, so order and count matter too. The base arguments are labelled
    // from %0 in the order they are passed, which puts the closing "-dNOPAUSE" at %3.
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {core::load_String(4369), text::from_Utf8(ini)},
        {core::load_String(4367), u"/opt/gs/libgs.so"},
        {u"%0", u"-I/opt/gs/lib"},
        {u"%1", u"-dSAFER"},
        {u"%2", u"-dBATCH"},
        {u"%3", u"-dNOPAUSE"}};
    EXPECT_EQ(rows, expected);

    // Without a settings file the row says there is no information.
    tavtest::ScopedEnv empty("HOME", home.path("nothing"));
    // The object is made anew under the changed HOME, and the old one is released first by
    // ReleaseAndGetAddressOf.
    ASSERT_EQ(TavGraph::create_Ghostscript(IID_PPV_ARGS(info.ReleaseAndGetAddressOf())), S_OK);
    ASSERT_EQ(info->get_Properties(properties.ReleaseAndGetAddressOf()), S_OK);
    rows.clear();
    attachments::for_Each<IObjectInfo>(properties.Get(),
                                       [&](IObjectInfo* row) { rows.push_back(caption_Of(row)); });
    // Stops the test here if the list is empty, since the next line reads the first row.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].second, core::load_String(4194));
}

}  // namespace
