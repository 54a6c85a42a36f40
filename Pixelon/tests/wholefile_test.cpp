// Readers that load a file whole refuse one above the file ceiling from its size alone: a clear error, and no
// allocation of the file's size. The large files are sparse, so they take no disk; under the address
// sanitizer an allocation of their size would abort the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/codecs/CFile.h"
#include "Pixelon/formats/metafiles/CMetafilePicture.h"
#include "Pixelon/formats/metafiles/MetafileBytes.h"
#include "Pixelon/formats/olepictures/COleImagePicture.h"
#include "Pixelon/tests/image_support.h"
#include "platform/gdi/olepicture.h"
#include "platform/win/error.h"

namespace {

using pixtest::CodecPtr;
using pixtest::TestImage;

constexpr HRESULT TOO_LARGE = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
// Beyond any memory and beyond the largest allocation the address sanitizer allows.
constexpr std::uint64_t HUGE_FILE = (std::uint64_t(2) << 40) + 1;
// Pixel ceiling of the tests: room for a Base Photo CD image, and a file ceiling of 8 MiB.
constexpr std::uint64_t TEST_CEILING = std::uint64_t(4) << 20;

// Sets the pixel ceiling for a scope.
class CeilingScope {
public:
    explicit CeilingScope(std::uint64_t bytes) : previous_(SetPixelCeiling(bytes)) {}
    ~CeilingScope() { SetPixelCeiling(previous_); }
    CeilingScope(const CeilingScope&) = delete;
    CeilingScope& operator=(const CeilingScope&) = delete;

private:
    std::uint64_t previous_;
};

// The answer of a reader that signals with null or false: S_OK, or the last error it left.
HRESULT result_Of(bool done) {
    return done ? S_OK : win::last_ErrorResult();
}

HRESULT read_Codec(const std::u16string& path) {
    return result_Of(CodecPtr(FromFilename(path.c_str(), true)) != nullptr);
}

HRESULT read_OlePicture(const std::u16string& path) {
    ComPtr<IPicture> picture;
    return pixelon::load_OlePicture(path.c_str(), picture.GetAddressOf());
}

HRESULT read_MetafilePicture(const std::u16string& path) {
    auto picture = com::make_object<pixelon::CMetafilePicture>(path.c_str());
    return result_Of(picture->is_Valid());
}

HRESULT read_MetafileBytes(const std::u16string& path) {
    return result_Of(!pixelon::read_Bytes(path.c_str()).empty());
}

HRESULT read_Whole(const std::u16string& path) {
    std::vector<BYTE> bytes;
    return result_Of(pixelon::read_WholeFile(path, bytes));
}

// Files each reader takes, written by the codecs or by hand.
std::string write_Codec(const std::string& path, const std::function<bool(pixelon::CCodec&)>& write) {
    CodecPtr writer = pixtest::codec_For(path, false);
    EXPECT_TRUE(writer && write(*writer)) << path;
    return path;
}

std::string bmp_File(const tavtest::TempFolder& folder) {
    const TestImage image(5, 3, pixtest::pattern);
    return write_Codec(folder.path("normal.bmp"),
                       [&](pixelon::CCodec& c) { return c.write_Rgba(5, 3, image.rows.get()); });
}

std::string indexed_File(const tavtest::TempFolder& folder, const char* name) {
    TestImage indices(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            indices.rows.get()[y][x] = BYTE(x + 4 * y);
    return write_Codec(folder.path(name), [&](pixelon::CCodec& c) {
        return c.write_Typed(4, 4, pixelon::PIXEL_UINT8, indices.rows.get());
    });
}

// Uncompressed true colour, 2 × 1, bottom-up.
std::string tga_File(const tavtest::TempFolder& folder) {
    std::string bytes(18, '\0');
    bytes[2] = 2;
    bytes[12] = 2;
    bytes[14] = 1;
    bytes[16] = 24;
    bytes += std::string("\x10\x20\x30\x40\x50\x60", 6);
    return folder.file("normal.tga", bytes);
}

// A Base image pack: the planes of a flat image at their offset, nothing else.
std::string pcd_File(const tavtest::TempFolder& folder) {
    return folder.file("normal.pcd", std::string(0x30000 + 768 * 512 * 3 / 2, '\x80'));
}

std::string emf_File(const tavtest::TempFolder&) {
    return std::string(TAV_TESTDATA) + "/emf/test-000.emf";
}

struct ReaderKind {
    const char* what;
    const char* extension;  // of the large files
    std::function<std::string(const tavtest::TempFolder&)> normal;
    std::function<HRESULT(const std::u16string&)> read;
};

const std::vector<ReaderKind>& reader_Kinds() {
    static const std::vector<ReaderKind> kinds = {
        {"BMP codec", ".bmp", bmp_File, read_Codec},
        {"GIF codec", ".gif", [](auto& f) { return indexed_File(f, "normal.gif"); }, read_Codec},
        {"PCX codec", ".pcx", [](auto& f) { return indexed_File(f, "normal.pcx"); }, read_Codec},
        {"TGA codec", ".tga", tga_File, read_Codec},
        {"Photo CD codec", ".pcd", pcd_File, read_Codec},
        {"OLE picture", ".bmp", bmp_File, read_OlePicture},
        {"metafile picture", ".emf", emf_File, read_MetafilePicture},
        {"metafile bytes", ".wmf", emf_File, read_MetafileBytes},
        {"whole file", ".bin", emf_File, read_Whole},
    };
    return kinds;
}

// A file of that size that holds no blocks.
std::u16string sparse_File(const tavtest::TempFolder& folder, const std::string& name, std::uint64_t size) {
    const std::string path = folder.file(name, "");
    std::filesystem::resize_file(path, size);
    return text::from_Utf8(path);
}

HRESULT read_Fresh(const ReaderKind& kind, const std::u16string& path) {
    SetLastError(ERROR_SUCCESS);
    return kind.read(path);
}

TEST(PixelonWholeFile, ReadersRefuseFilesAboveTheCeilingFromTheirSize) {
    tavtest::TempFolder folder;
    for (const ReaderKind& kind : reader_Kinds()) {
        SCOPED_TRACE(kind.what);
        const std::string ending = kind.extension;
        {
            const CeilingScope ceiling(TEST_CEILING);
            const std::uint64_t limit = pixelon::get_FileCeiling();
            ASSERT_EQ(limit, 2 * TEST_CEILING);
            // At the ceiling a file is read (a blank one then fails as an image, for other reasons).
            EXPECT_NE(read_Fresh(kind, sparse_File(folder, "at" + ending, limit)), TOO_LARGE);
            EXPECT_EQ(read_Fresh(kind, sparse_File(folder, "above" + ending, limit + 1)), TOO_LARGE);
            EXPECT_EQ(read_Fresh(kind, text::from_Utf8(kind.normal(folder))), S_OK);
        }
        // The default ceiling refuses a file far beyond memory at once.
        EXPECT_EQ(read_Fresh(kind, sparse_File(folder, "huge" + ending, HUGE_FILE)), TOO_LARGE);
    }
}

// Pipes and devices show no size; their bytes count against the ceiling as they come.
TEST(PixelonWholeFile, EndlessSourceStopsAtTheCeiling) {
    const CeilingScope ceiling(TEST_CEILING);
    std::vector<BYTE> bytes;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(pixelon::read_WholeFile(u"/dev/zero", bytes));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_TOO_LARGE));
    EXPECT_TRUE(bytes.empty());
}

TEST(PixelonWholeFile, FileCeilingFollowsThePixelCeilingWithoutWrapping) {
    struct Case {
        std::uint64_t pixels;
        std::uint64_t file;
    };
    const Case cases[] = {
        {0, 2 * pixelon::DEFAULT_PIXEL_CEILING},  // 0 restores the default
        {1000, 2000},
        {UINT64_MAX / 2, UINT64_MAX - 1},
        {UINT64_MAX / 2 + 1, UINT64_MAX},
        {UINT64_MAX, UINT64_MAX},
    };
    for (const Case& c : cases) {
        const CeilingScope ceiling(c.pixels);
        EXPECT_EQ(pixelon::get_FileCeiling(), c.file) << c.pixels;
        EXPECT_TRUE(pixelon::fits_FileCeiling(c.file));
        if (c.file < UINT64_MAX) {
            EXPECT_FALSE(pixelon::fits_FileCeiling(c.file + 1));
        }
    }
}

}  // namespace
