/*
 * Runs ShellExecuteW against a small script named xdg-open and checks both the returned code and
 * what the script was given. SetUp writes the script into a fresh folder, open() points PATH and
 * TAV_OPEN_LOG at it for one call, and opened() then reads the log. The log file is the state the
 * steps share: each run of the script overwrites it, and a missing log means that no opener ran.
 */
#include "platform/win/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/win/error.h"
#include "platform/win/tests/helpers.h"

namespace {

using wintest::utf8;

// A stand-in for xdg-open on PATH that writes each argument it gets on a line of the log and ends with the
// code in TAV_OPEN_EXIT.
class WinShell : public wintest::TempTest {
protected:
    void SetUp() override {
        TempTest::SetUp();
        CreateDirectoryW(path(u"bin").c_str(), nullptr);
        wintest::write_File(path(u"bin/xdg-open"),
                            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$TAV_OPEN_LOG\"\n"
                            "exit ${TAV_OPEN_EXIT:-0}\n");
        ::chmod(utf8(path(u"bin/xdg-open")).c_str(), 0755);
        // The script's folder stands first, so its xdg-open is found before one installed in
        // /usr/bin.
        pathVariable_ = utf8(path(u"bin")) + ":/usr/bin:/bin";
        log_ = utf8(path(u"open.log"));
    }
    std::optional<std::string> opened() { return wintest::read_File(path(u"open.log")); }
    // Results above 32 mean success, lower ones are SE_ERR codes, so the handle is compared as a
    // number.
    INT_PTR open(const char16_t* verb, const std::u16string& file, const char16_t* folder = nullptr) {
        wintest::EnvGuard pathGuard("PATH", pathVariable_.c_str());
        wintest::EnvGuard logGuard("TAV_OPEN_LOG", log_.c_str());
        return reinterpret_cast<INT_PTR>(
            ShellExecuteW(nullptr, verb, file.c_str(), nullptr, folder, SW_SHOWNORMAL));
    }

    // Read anew by each open(), so a test can change it to hide the script.
    std::string pathVariable_;
    std::string log_;
};

TEST_F(WinShell, OpenPassesThePathAsOneArgument) {
    // Unquoted in a shell command, this name would split at its spaces and run the parts after
    // ';', '|' and the backquotes.
    const std::u16string document = path(u"my \"family\" $HOME; rm -rf x & | `id`.ged");
    wintest::write_File(document, "0 HEAD\n");
    EXPECT_GT(open(u"open", document), 32);
    EXPECT_EQ(opened(), utf8(document) + "\n");
    // Without this the second check could pass on the log of the first call.
    DeleteFileW(path(u"open.log").c_str());
    EXPECT_GT(open(nullptr, document), 32);
    EXPECT_EQ(opened(), utf8(document) + "\n");
}

TEST_F(WinShell, RelativeNamesAndUrls) {
    wintest::write_File(path(u"-v.txt"), "");
    // A name that begins with '-' never reaches the opener as an option.
    EXPECT_GT(open(u"open", u"-v.txt", path().c_str()), 32);
    EXPECT_EQ(opened(), utf8(path()) + "/-v.txt\n");
    // With no folder given, the name is taken from the working directory and gets "./" in front.
    wintest::CwdGuard cwd(path());
    EXPECT_GT(open(u"open", u"-v.txt"), 32);
    EXPECT_EQ(opened(), "./-v.txt\n");
    EXPECT_GT(open(u"open", u"https://example.org/a b"), 32);
    EXPECT_EQ(opened(), "https://example.org/a b\n");
}

TEST_F(WinShell, FailuresUseTheOriginalsValues) {
    wintest::write_File(path(u"doc.pdf"), "");
    EXPECT_EQ(open(u"print", path(u"doc.pdf")), SE_ERR_NOASSOC);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_ASSOCIATION));
    EXPECT_EQ(open(u"edit", path(u"doc.pdf")), SE_ERR_NOASSOC);
    EXPECT_FALSE(opened());  // the opener never ran
    // A missing file in an existing folder and a missing folder give different codes.
    EXPECT_EQ(open(u"open", path(u"missing.pdf")), SE_ERR_FNF);
    EXPECT_EQ(open(u"open", path(u"missing/doc.pdf")), SE_ERR_PNF);
    EXPECT_FALSE(opened());
    {
        // The opener starts but ends with 3, which is reported like a missing association.
        wintest::EnvGuard exit("TAV_OPEN_EXIT", "3");
        EXPECT_EQ(open(u"open", path(u"doc.pdf")), SE_ERR_NOASSOC);
    }
    // This folder was never created, so the search of PATH finds no xdg-open.
    pathVariable_ = utf8(path(u"nothing"));
    EXPECT_EQ(open(u"open", path(u"doc.pdf")), SE_ERR_NOASSOC);
}

}  // namespace
