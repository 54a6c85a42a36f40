// An export's file: written under a temporary name with the target's extension, put in place only when
// complete, nothing left of a failed or cancelled export, and the error box with the file and the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TavCommon/files/ExportFile.h"
#include "TavCommon/tests/ExportTesting.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/error.h"

namespace {

using exporttest::BoxRecorder;

bool write_Text(const char16_t* path, const std::string& content) {
    std::ofstream out(text::to_Utf8(path), std::ios::binary);
    out << content;
    return bool(out.flush());
}

TEST(ExportFile, TheTargetAppearsOnlyWhenTheExportIsComplete) {
    tavtest::TempFolder folder;
    BoxRecorder recorder;
    const std::u16string target = folder.wide("chart.png");
    std::u16string written;
    const HRESULT hr = tav::write_Export(target, nullptr, [&](const char16_t* path) {
        written = path;
        EXPECT_FALSE(std::filesystem::exists(folder.path("chart.png"))) << "the name is taken before the end";
        // Progress texts name the user's file, not the temporary one.
        EXPECT_EQ(tav::shown_ExportName(path), target);
        return write_Text(path, "picture") ? S_OK : E_FAIL;
    });
    EXPECT_EQ(hr, S_OK);
    EXPECT_NE(written, target);
    // Writers that choose their format by the extension see the target's.
    EXPECT_TRUE(written.ends_with(u".png")) << text::to_Utf8(written);
    EXPECT_EQ(folder.read("chart.png"), "picture");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"chart.png"});
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(tav::shown_ExportName(written), written);
}

// Each failure leaves the folder as it was, an earlier file of that name included, and says why unless the
// user cancelled.
TEST(ExportFile, AFailedOrCancelledExportLeavesNothingAndOnlyAFailureIsShown) {
    struct Case {
        const char* what;
        HRESULT answer;
        const char* reason;  // in the box; null: no box
    } cases[] = {
        {"a failed routine", E_FAIL, "cannot write"},
        {"a full disk", STG_E_MEDIUMFULL, "not enough space"},
        {"a Win32 failure", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), "Access is denied"},
        {"a cancel", E_ABORT, nullptr},
        {"a declined dialog", S_FALSE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tavtest::TempFolder folder;
        folder.file("report.rtf", "earlier");
        BoxRecorder recorder;
        const HRESULT hr = tav::write_Export(folder.wide("report.rtf"), nullptr, [&](const char16_t* path) {
            write_Text(path, "half a rep");
            return c.answer;
        });
        EXPECT_EQ(hr, c.answer);
        EXPECT_EQ(folder.read("report.rtf"), "earlier");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"report.rtf"});
        if (!c.reason) {
            EXPECT_TRUE(recorder.boxes.empty());
            continue;
        }
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_NE(recorder.boxes[0].find(folder.path("report.rtf")), std::string::npos) << recorder.boxes[0];
        EXPECT_NE(recorder.boxes[0].find(c.reason), std::string::npos) << recorder.boxes[0];
    }
}

TEST(ExportFile, AFolderThatTakesNoFileIsReportedBeforeTheRoutineRuns) {
    tavtest::TempFolder folder;
    folder.file("plain", "a file, not a folder");
    std::vector<std::string> targets = {folder.path("missing/chart.pdf"), folder.path("plain/chart.pdf")};
    // The owner of a folder may write into it whatever its mode says.
    std::filesystem::create_directory(folder.path("locked"));
    std::filesystem::permissions(folder.path("locked"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() != 0) targets.push_back(folder.path("locked/chart.pdf"));
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        BoxRecorder recorder;
        bool ran = false;
        const HRESULT hr = tav::write_Export(text::from_Utf8(target), nullptr, [&](const char16_t*) {
            ran = true;
            return S_OK;
        });
        EXPECT_TRUE(FAILED(hr));
        EXPECT_FALSE(ran);
        EXPECT_FALSE(std::filesystem::exists(target));
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_NE(recorder.boxes[0].find(target), std::string::npos);
    }
    std::filesystem::permissions(folder.path("locked"), std::filesystem::perms::owner_all);
}

// A device is written through the name as given: a full one fails, and it is never replaced nor removed.
TEST(ExportFile, ALinkToADeviceIsWrittenInPlace) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    tavtest::TempFolder folder;
    const std::string link = folder.path("full.svg");
    std::filesystem::create_symlink("/dev/full", link);
    BoxRecorder recorder;
    const HRESULT hr = tav::write_Export(text::from_Utf8(link), nullptr, [&](const char16_t* path) {
        EXPECT_EQ(text::to_Utf8(path), link);
        return write_Text(path, std::string(1 << 16, 'x')) ? S_OK : HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    });
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

}  // namespace
