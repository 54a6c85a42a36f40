/*
 * Checks method scopes, contexts, formatted text and named loggers within one process. The
 * LogMethod cases write through a captured logger that the fixture puts at TRACE before each case,
 * then compare the events it kept, in order. A case that wants fewer lines raises the level before
 * it creates its CLogMethod, because the scope logs its entry on construction. The other cases
 * need no appender and compare returned text or pointers.
 */
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/tests/capture.h"
#include "platform/win/error.h"

namespace {

using tavtest::Event;

class LogMethod : public tavtest::CapturedLogger {
protected:
    LogMethod() : CapturedLogger("com.morav.test.log") {}
};

TEST_F(LogMethod, FailureIsOneErrorLineWithContextAndReason) {
    HRESULT returned = S_OK;
    {
        // The inner block ends the scope before the events are read, so the "Leaving" line is
        // among them.
        CLogMethod method(logger_, "CopyReaderToWriter", "/src/streams/Buffers.cpp", 42);
        returned = method.log_Failure(E_FAIL);
    }
    EXPECT_EQ(returned, E_FAIL);
    const std::string reason = tavlog::to_Utf8(win::get_ResultText(E_FAIL));
    // With an empty reason the comparison below would pass for a line that ends after "reason: ".
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(
        events(),
        (std::vector<Event>{
            {"TRACE", "com.morav.test.log", "Entering CopyReaderToWriter (.\\Buffers:42)"},
            {"ERROR", "com.morav.test.log", "CopyReaderToWriter (.\\Buffers:42) failed, reason: " + reason},
            {"TRACE", "com.morav.test.log", "Leaving CopyReaderToWriter (.\\Buffers:42)"},
        }));
}

TEST_F(LogMethod, LastErrorIsReportedAndKept) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    const std::string reason = tavlog::to_Utf8(win::get_ErrorText(ERROR_FILE_NOT_FOUND));
    log4cxx().setLevel(log4cxx::Level::getError());
    // Gives the line of the CLogMethod below, whose own __LINE__ goes into the context; the two
    // must stay exactly two lines apart.
    const int line = __LINE__ + 2;
    {
        CLogMethod method(logger_, "CFileStream::open", __FILE__, __LINE__);
        method.log_LastError();
        method.log_Failed();
    }
    // Neither the two log calls nor the end of the scope may change the thread's last error, which
    // a caller may still want to read.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    auto seen = events();
    ASSERT_EQ(seen.size(), 2u);  // no TRACE lines at ERROR level
    const std::string context = "CFileStream::open (.\\log_test:" + std::to_string(line) + ")";
    EXPECT_EQ(seen[0], (Event{"ERROR", "com.morav.test.log", context + " failed, reason: " + reason}));
    EXPECT_EQ(seen[1], (Event{"ERROR", "com.morav.test.log", context + " failed."}));
    EXPECT_EQ(CLogLastError(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)).get_Text(),
              tavlog::to_Utf8(win::get_ResultText(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))));
}

TEST_F(LogMethod, InfoAndDebugFollowTheLevel) {
    log4cxx().setLevel(log4cxx::Level::getInfo());
    CLogMethod method(logger_, "CTavMenuButton::OnShowMenu", "TavMenuButton.cpp", 88);
    method.log_Info("Displaying menu 16427");
    method.log_Debug("not shown");
    EXPECT_EQ(
        events(),
        (std::vector<Event>{{"INFO", "com.morav.test.log",
                             "CTavMenuButton::OnShowMenu (.\\TavMenuButton:88) Displaying menu 16427"}}));
}

TEST(LogContext, SourceFileBecomesItsBaseName) {
    // Folders are cut at either kind of slash, then only the last extension goes: "archive.tar.gz"
    // leaves "archive.tar". A leading dot starts no extension, and a null file gives an empty
    // name.
    struct Case {
        const char* file;
        const char* text;
    } cases[] = {
        {"/work/main/streams/Buffers.cpp", "M (.\\Buffers:3)"},
        {"C:\\src\\streams\\Buffers.cpp", "M (.\\Buffers:3)"},
        {"FamilyTree", "M (.\\FamilyTree:3)"},
        {"ExportZip.h", "M (.\\ExportZip:3)"},
        {"dir.v2/archive.tar.gz", "M (.\\archive.tar:3)"},
        {".hidden", "M (.\\.hidden:3)"},
        {nullptr, "M (.\\:3)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLogContext("M", c.file, 3).get_Text(), c.text) << c.text;
}

TEST(LogFormat, NarrowAndUtf16Arguments) {
    EXPECT_EQ(CLogFormat("Could not open the file: %ls, reason: %s", u"C:\\Größe.ged", "none").get_Text(),
              "Could not open the file: C:\\Größe.ged, reason: none");
    // 3.14159 is rounded to 3.14 and padded on the left to five characters, "ab" on the right to
    // four; 4000000000 is beyond a signed 32-bit number.
    EXPECT_EQ(CLogFormat("%d|%5.2f|%-4s|%lu", -7, 3.14159, "ab", ULONG{4000000000u}).get_Text(),
              "-7| 3.14|ab  |4000000000");
    EXPECT_EQ(CLogFormat("%ls", static_cast<const char16_t*>(nullptr)).get_Text(), "(null)");
    // U+1D11E takes two UTF-16 units, which must be joined into one character of four UTF-8 bytes.
    const std::string viaConversion = CLogFormat("%ls", u"\U0001D11E");
    EXPECT_EQ(viaConversion, "\xF0\x9D\x84\x9E");
}

TEST(LogLogger, NamesAreKept) {
    for (const char* name : {"com.morav.streams", "com.morav.qx.core", "com.morav.qx.common"}) {
        auto logger = tavlog::get_Logger(name);
        ASSERT_TRUE(logger);
        EXPECT_EQ(logger->getName(), name);
        EXPECT_EQ(tavlog::get_Logger(name), logger);
    }
}

}  // namespace
