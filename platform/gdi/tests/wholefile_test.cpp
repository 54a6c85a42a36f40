// Metafile and picture files are read whole only below the layer's whole-file limit: above it the readers
// answer ERROR_FILE_TOO_LARGE from the file's size, without allocating it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/olepicture.h"
#include "platform/gdi/wmf.h"
#include "platform/testing/WholeFileLimit.h"
#include "platform/text/text.h"
#include "platform/win/error.h"

namespace {

constexpr std::uint64_t TEST_LIMIT = 1 << 20;
constexpr HRESULT TOO_LARGE = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);

// The answer of a reader that signals with null: S_OK, or the last error it left.
HRESULT result_Of(bool done) {
    return done ? S_OK : win::last_ErrorResult();
}

HRESULT read_Emf(const std::u16string& path) {
    HENHMETAFILE emf = GetEnhMetaFileW(path.c_str());
    if (emf) DeleteEnhMetaFile(emf);
    return result_Of(emf != nullptr);
}

HRESULT read_Wmf(const std::u16string& path) {
    HMETAFILE wmf = GetMetaFileW(path.c_str());
    if (wmf) DeleteMetaFile(wmf);
    return result_Of(wmf != nullptr);
}

HRESULT read_Picture(const std::u16string& path) {
    ComPtr<IPicture> picture;
    return OleLoadPicturePath(path.c_str(), nullptr, 0, 0, IID_IPicture,
                              reinterpret_cast<void**>(picture.GetAddressOf()));
}

std::u16string emf_File(const tavtest::TempFolder&) {
    return text::from_Utf8(std::string(TAV_TESTDATA) + "/emf/test-001.emf");
}

std::u16string wmf_File(const tavtest::TempFolder& folder) {
    const std::u16string path = folder.wide("normal.wmf");
    HDC dc = CreateMetaFileW(path.c_str());
    Rectangle(dc, 1, 1, 5, 5);
    DeleteMetaFile(CloseMetaFile(dc));
    return path;
}

// One blue pixel, 24 bits, its row padded to four bytes.
std::u16string bmp_File(const tavtest::TempFolder& folder) {
    std::string bytes(58, '\0');
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, 58);
    put(10, 54);
    put(14, 40);
    put(18, 1);
    put(22, 1);
    bytes[26] = 1;
    bytes[28] = 24;
    bytes[54] = char(0xFF);
    return folder.write("normal.bmp", bytes);
}

struct ReaderKind {
    const char* what;
    const char* extension;  // of the large files
    std::function<std::u16string(const tavtest::TempFolder&)> normal;
    std::function<HRESULT(const std::u16string&)> read;
};

HRESULT read_Fresh(const ReaderKind& kind, const std::u16string& path) {
    SetLastError(ERROR_SUCCESS);
    return kind.read(path);
}

TEST(GdiWholeFile, ReadersRefuseFilesAboveTheLimit) {
    const ReaderKind kinds[] = {
        {"GetEnhMetaFileW", ".emf", emf_File, read_Emf},
        {"GetMetaFileW", ".wmf", wmf_File, read_Wmf},
        {"OleLoadPicturePath", ".bmp", bmp_File, read_Picture},
    };
    tavtest::TempFolder folder;
    for (const ReaderKind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const std::string ending = kind.extension;
        {
            const tavtest::WholeFileLimit limit(TEST_LIMIT);
            EXPECT_EQ(read_Fresh(kind, kind.normal(folder)), S_OK);
            // At the limit a file is read (a blank one then fails as a metafile or picture, for other
            // reasons).
            EXPECT_NE(read_Fresh(kind, tavtest::sparse_File(folder, "at" + ending, TEST_LIMIT)), TOO_LARGE);
            EXPECT_EQ(read_Fresh(kind, tavtest::sparse_File(folder, "above" + ending, TEST_LIMIT + 1)),
                      TOO_LARGE);
            EXPECT_EQ(read_Fresh(kind, u"/dev/zero"), TOO_LARGE);
        }
        EXPECT_EQ(read_Fresh(kind, tavtest::sparse_File(folder, "huge" + ending, tavtest::HUGE_FILE_SIZE)),
                  TOO_LARGE);
    }
}

// The whole font file of GetFontData comes from whoever installed the font.
TEST(GdiWholeFile, FontFileIsReadWithinTheLimit) {
    LOGFONTW lf{};
    lf.lfHeight = -24;
    const std::u16string face = u"Arial";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    const DWORD size = GetFontData(dc, 0, 0, nullptr, 0);
    ASSERT_NE(size, GDI_ERROR);
    ASSERT_GT(size, 1u);
    {
        const tavtest::WholeFileLimit limit(size);
        EXPECT_EQ(GetFontData(dc, 0, 0, nullptr, 0), size);
    }
    {
        const tavtest::WholeFileLimit limit(size - 1);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetFontData(dc, 0, 0, nullptr, 0), GDI_ERROR);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_TOO_LARGE));
        // Single tables are no whole-file reads.
        EXPECT_NE(GetFontData(dc, 0x64616568 /* "head" */, 0, nullptr, 0), GDI_ERROR);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
}

}  // namespace
