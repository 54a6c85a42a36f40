// The printable base's print loop: pages to a PDF file counted by pdfinfo, the order of the page calls, and
// failures that stop the loop but still end the document.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TavCore/printing/CPrintableImpl.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

// Pages that draw a line of text each; records the calls; fails begin_Page on one page.
class CTestPrintable final : public core::CPrintableImpl {
public:
    // Answers no interface at all and nulls the result first, so the caller is not left with an
    // old pointer.
    HRESULT QueryInterface(REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    // Constant counts: the object is a local of each test, so a Release must not delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    // Records the call before it can fail, so the failing case still shows "count "; on failure
    // the result is not written.
    HRESULT get_PageCount(LONG_PTR, LONG* out, LONG_PTR, LONG_PTR) override {
        calls += "count ";
        if (countFails) return E_FAIL;
        *out = pages;
        return S_OK;
    }
    HRESULT begin_Print(HDC, HDC) override {
        calls += "begin ";
        return S_OK;
    }
    HRESULT begin_Page(HDC, HDC) override {
        // Counted before the comparison, so the first page is 1: failingPage 2 fails the second
        // call, and the default 0 matches no page.
        ++pageNumber;
        calls += "page ";
        return pageNumber == failingPage ? E_FAIL : S_OK;
    }
    HRESULT PrintPage(HDC dc, HDC, LONG page) override {
        // The number handed in by the loop goes into the record, so the expected "print1" also
        // checks that pages are numbered from 1.
        calls += "print" + std::to_string(page) + " ";
        const std::u16string line = u"Page " + text::widen(std::to_string(page));
        TextOutW(dc, 100, 100, line.c_str(), static_cast<int>(line.size()));
        return S_OK;
    }
    HRESULT end_Print(HDC, HDC) override {
        calls += "end";
        return S_OK;
    }

    LONG pages = 3;
    bool countFails = false;
    LONG failingPage = 0;
    LONG pageNumber = 0;
    std::string calls;
};

class CCancelling final : public com::ComObject<IProgressSrc> {
public:
    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t*) override { return S_OK; }
    HRESULT set_Message(const char16_t*) override { return S_OK; }
    HRESULT add_Range(LONG, LONG, LONG, const char16_t*) override { return S_OK; }
    HRESULT end_Range(LONG) override { return S_OK; }
    HRESULT set_Pos(LONG, LONG) override { return S_OK; }
    // 1 is S_FALSE, a success code: the cancel shows in the value and not through FAILED.
    HRESULT is_Canceled() override { return 1; }
};

// Reads the number behind the six characters of "Pages:"; atoi skips the blanks, so "Pages:   3"
// gives 3. Without that word in the output, as for a file pdfinfo cannot read, the answer is -1.
int pdf_Pages(const std::string& path) {
    const std::string out = tavtest::run_Shell("pdfinfo '" + path + "' 2>/dev/null");
    const std::size_t at = out.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

struct PrintCase {
    const char* name;
    LONG pages;
    bool countFails;
    LONG failingPage;
    bool cancel;
    HRESULT result;
    std::string calls;
    int pdfPages;  // -1: no file
};

TEST(PrintableBase, PrintLoop) {
    // A failed page count expects S_OK with neither begin nor end called. A failure on page 2
    // leaves a "page" without its "print2", skips page 3 and still reaches "end" before E_FAIL
    // comes back.
    const PrintCase cases[] = {
        {"three pages", 3, false, 0, false, S_OK, "count begin page print1 page print2 page print3 end", 3},
        {"no pages", 0, false, 0, false, S_OK, "count begin end", -2},
        {"page count fails", 3, true, 0, false, S_OK, "count ", -1},
        {"begin_Page fails on page 2", 3, false, 2, false, E_FAIL, "count begin page print1 page end", -2},
        {"cancelled", 3, false, 0, true, E_ABORT, "count begin end", -2},
    };
    for (const PrintCase& c : cases) {
        tavtest::TempFolder folder;
        CTestPrintable printable;
        printable.pages = c.pages;
        printable.countFails = c.countFails;
        printable.failingPage = c.failingPage;
        printable.set_OutputFile(folder.wide("out.pdf"));
        auto cancel = com::make_object<CCancelling>();
        if (c.cancel) printable.set_Progress(cancel.Get());
        EXPECT_EQ(printable.Print(nullptr, 0), c.result) << c.name;
        EXPECT_EQ(printable.calls, c.calls) << c.name;
        // -2 leaves the file unchecked, unlike -1, which expects that no page count can be read.
        if (c.pdfPages != -2) {
            EXPECT_EQ(pdf_Pages(folder.path("out.pdf")), c.pdfPages) << c.name;
        }
    }
}

TEST(PrintableBase, UnwritableOutputFails) {
    CTestPrintable printable;
    printable.set_OutputFile(u"/nonexistent-folder/out.pdf");
    // Any failure code will do here.
    EXPECT_TRUE(FAILED(printable.Print(nullptr, 0)));
}

}  // namespace
