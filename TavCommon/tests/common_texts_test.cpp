// Translated texts, shared icons and exception log entries.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TavCommon/CommonModule.h"
#include "TavCommon/LogException.h"
#include "TavCommon/pictures/CSharedIcons.h"
#include "common_log_capture.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace {

// Calls the common module's texts, icons and exception logging and compares the results with exact
// texts, sizes, colours and log lines. The icon tests climb from the size arithmetic through the
// size of a kind to the pixels of a loaded icon; the log tests hand exceptions to a capture and
// read its entries back. This helper turns a null text into "<null>", so a null result fails a
// comparison instead of being read. The German texts and icon 9001 must match what the test
// program is built with.
std::u16string str(const char16_t* text) {
    return text ? std::u16string(text) : u"<null>";
}

TEST(CommonTranslation, TextsComeFromTheMessageTables) {
    EXPECT_EQ(str(common::load_String(4423)), u"Alle unterstützten Dateien ");
    // A number without a text gives an empty text, never null.
    EXPECT_EQ(str(common::load_String(65000)), u"");
    EXPECT_EQ(str(common::format_String(4423)), u"Alle unterstützten Dateien ");
    // Inserts typed by the message text: a text and a number.
    EXPECT_EQ(str(common::format_String(30002, u"stamm.ged", 42)), u"stamm.ged von 42 Personen geladen.\r\n");
    HMODULE messages = nullptr;
    EXPECT_EQ(common::get_MessageModule(&messages), S_OK);
    EXPECT_NE(messages, nullptr);
}

TEST(CommonTranslation, FormattedTextsStayValidForSeveralCalls) {
    // Holds addresses, not texts, so eight calls must give eight different buffers. The second
    // loop reads them only after the last call, which shows that no later call overwrote an
    // earlier text.
    std::set<const char16_t*> seen;
    for (int i = 0; i < 8; ++i)
        seen.insert(common::format_String(4423));
    EXPECT_EQ(seen.size(), 8u);
    for (const char16_t* text : seen)
        EXPECT_EQ(str(text), u"Alle unterstützten Dateien ");
}

TEST(CommonSharedIcons, MediumSizeLiesBetweenSmallAndLarge) {
    struct Case {
        SIZE large, small, medium;
    };
    // The medium size is the mean of both sizes, taken per axis with the half dropped: (48+16)/2 =
    // 32, while 33 and 31 against 16 give 24.5 and 23.5, so 24 and 23.
    for (const Case& c : {Case{{32, 32}, {16, 16}, {24, 24}}, Case{{48, 48}, {16, 16}, {32, 32}},
                          Case{{33, 31}, {16, 16}, {24, 23}}}) {
        SIZE medium = common::get_MediumIconSize(c.large, c.small);
        EXPECT_EQ(medium.cx, c.medium.cx);
        EXPECT_EQ(medium.cy, c.medium.cy);
    }
}

TEST(CommonSharedIcons, EveryOtherKindIsLarge) {
    struct Case {
        int kind;
        LONG size;
    };
    // Kinds 0 and 1 have sizes of their own. The values 2, 7 and -1 all give 32, so an unmatched
    // number falls to the large size even when it is negative.
    for (const Case& c : {Case{0, 16}, Case{1, 24}, Case{2, 32}, Case{7, 32}, Case{-1, 32}}) {
        // Bound as a reference on purpose: the address comparison below would fail on a local
        // copy.
        const SIZE& size = CSharedIcons::GetIconSize(static_cast<CSharedIcons::TYPES>(c.kind));
        EXPECT_EQ(size.cx, c.size) << "kind " << c.kind;
        EXPECT_EQ(size.cy, c.size) << "kind " << c.kind;
        // The same constant each time.
        EXPECT_EQ(&size, &CSharedIcons::GetIconSize(static_cast<CSharedIcons::TYPES>(c.kind)));
    }
}

// The test program's icon 9001 exists as a red 16-pixel and a blue 32-pixel image.
TEST(CommonSharedIcons, LoadsTheVariantOfTheKindsSize) {
    struct Case {
        int kind;
        LONG size;
        DWORD color;  // 0xAARRGGBB of a pixel inside
    };
    // No 24-pixel image exists, so kind 1 shows which one gets scaled: blue means the 32-pixel
    // image was shrunk, red would mean the 16-pixel one was enlarged.
    for (const Case& c : {Case{0, 16, 0xFFFF0000u}, Case{1, 24, 0xFF0000FFu}, Case{2, 32, 0xFF0000FFu},
                          Case{-1, 32, 0xFF0000FFu}}) {
        HICON icon = CSharedIcons::LoadIconW(9001, static_cast<CSharedIcons::TYPES>(c.kind));
        ASSERT_NE(icon, nullptr) << "kind " << c.kind;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        ASSERT_EQ(GetObjectW(info.hbmColor, sizeof bitmap, &bitmap), static_cast<int>(sizeof bitmap));
        EXPECT_EQ(bitmap.bmWidth, c.size);
        EXPECT_EQ(bitmap.bmHeight, c.size);
        ASSERT_NE(bitmap.bmBits, nullptr);
        const auto* pixels = static_cast<const DWORD*>(bitmap.bmBits);
        // Middle row, middle column: for size 24 this is 24 * 12 + 12 = 300. Rows of 32-bit pixels
        // need no padding, so the width serves as the row length.
        EXPECT_EQ(pixels[c.size * (c.size / 2) + c.size / 2], c.color) << "kind " << c.kind;
        // GetIconInfo creates both bitmaps for the caller, so they are deleted separately from the
        // icon.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        EXPECT_TRUE(DestroyIcon(icon));
    }
}

TEST(CommonSharedIcons, MissingIconGivesNull) {
    EXPECT_EQ(CSharedIcons::LoadIconW(9002, CSharedIcons::SMALL_ICON), nullptr);
}

// Keeps only the pointer, so the message must outlive the exception; the tests pass literals. A
// null message hands the question to the base class, which stands for an exception that has
// nothing to say.
class MessageException : public CException {
public:
    explicit MessageException(const char16_t* message) : message_(message) {}
    BOOL GetErrorMessage(LPWSTR buffer, UINT maxLength, UINT* helpContext) const override {
        if (!message_) return CException::GetErrorMessage(buffer, maxLength, helpContext);
        std::u16string_view text(message_);
        // maxLength includes the closing zero and must be at least 1, because 0 - 1 would wrap
        // around. With maxLength 5, "Datei" is cut to "Date" plus the zero.
        std::size_t count = std::min<std::size_t>(text.size(), maxLength - 1);
        std::copy_n(text.data(), count, buffer);
        buffer[count] = 0;
        return TRUE;
    }

private:
    const char16_t* message_;
};

TEST(CommonLogException, EntryNamesMessageAndContext) {
    common_test::LogCapture capture("com.morav.test.common.exception");
    const CLogContext context("CChart::draw", "/src/Chart.cpp", 17);
    MessageException withMessage(u"Datei nicht gefunden");
    MessageException withoutMessage(nullptr);
    LogException(capture.logger(), &withMessage, context);
    LogException(capture.logger(), &withoutMessage, context);
    LogException(capture.logger(), nullptr, context);
    auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].level, "INFO");
    EXPECT_EQ(entries[0].message, "Exception: Datei nicht gefunden, CChart::draw (.\\Chart:17)");
    EXPECT_EQ(entries[0].file, "TavLogger");
    // Without a message the wording changes from "Exception: text, place" to "Exception in place",
    // and a null exception pointer gives the same line.
    EXPECT_EQ(entries[1].message, "Exception in CChart::draw (.\\Chart:17)");
    EXPECT_EQ(entries[2].message, "Exception in CChart::draw (.\\Chart:17)");
}

TEST(CommonLogException, NothingBelowInformationLevel) {
    // The entries are written at INFO, as the test above shows, so a logger set to WARN must drop
    // them.
    common_test::LogCapture capture("com.morav.test.common.exception.quiet", log4cxx::Level::getWarn());
    MessageException exception(u"x");
    LogException(capture.logger(), &exception, CLogContext("f", "g.cpp", 1));
    EXPECT_TRUE(capture.entries().empty());
    // No logger at all is no failure either.
    LogException(nullptr, &exception, CLogContext("f", "g.cpp", 1));
}

}  // namespace
