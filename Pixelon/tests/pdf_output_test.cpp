// The PDF page handler takes from pdftoppm no more than the picture it asked for: a program that writes more,
// or never stops, fails the drawing instead of filling memory. A stand-in pdftoppm first in PATH writes what
// each case needs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "Pixelon/codecs/documents/ProgramOutput.h"
#include "Pixelon/codecs/documents/ViewHandlers.h"
#include "platform/com/hresult.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/error.h"
#include "platform/win/sync.h"

namespace {

// A 4 × 2 picture, then what FAKE_PDFTOPPM asks for.
constexpr const char* kFakeProgram =
    "#!/bin/sh\n"
    "printf 'P6\\n4 2\\n255\\n'\n"
    "head -c 24 /dev/zero\n"
    "case \"$FAKE_PDFTOPPM\" in\n"
    "  overlong) head -c 1048576 /dev/zero ;;\n"
    "  endless) exec cat /dev/zero ;;\n"
    "esac\n";

// A 32-bit memory context of that size.
class MemoryDc {
public:
    MemoryDc(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~MemoryDc() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

TEST(PdfPageOutput, ProgramOutputIsHeldToThePictureSize) {
    tavtest::TempFolder folder;
    const std::string program = folder.file("bin/pdftoppm", kFakeProgram);
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    const char* path = std::getenv("PATH");
    const tavtest::ScopedEnv searchPath("PATH", folder.path("bin") + ":" + (path ? path : "/usr/bin:/bin"));
    const std::u16string document = folder.write("page.pdf", "%PDF-1.4\n");

    struct Case {
        const char* mode;
        HRESULT drawn;
    };
    const Case cases[] = {
        {"exact", S_OK},
        {"overlong", E_FAIL},
        {"endless", E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const tavtest::ScopedEnv mode("FAKE_PDFTOPPM", c.mode);
        pixelon::CPdfPageHandler handler;
        ASSERT_EQ(handler.open(document.c_str()), S_OK);
        MemoryDc dc(4, 2);
        EXPECT_EQ(handler.draw(dc.get(), RECT{0, 0, 4, 2}), c.drawn);
    }
}

}  // namespace

TEST(PdfPageOutput, AProgramThatHangsIsEndedPastItsTime) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(pixelon::run_Program({u"sleep", u"600"}, 1024, std::chrono::milliseconds(300)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    // Within its time the output is whole.
    const auto output = pixelon::run_Program({u"printf", u"page"}, 1024);
    ASSERT_TRUE(output);
    EXPECT_EQ(std::string(output->begin(), output->end()), "page");
}
