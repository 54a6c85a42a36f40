// Pictures made from files refuse a file above the platform's whole-file limit with ERROR_FILE_TOO_LARGE,
// found from its size, and no reader tries it a second time.
#include <gtest/gtest.h>

#include <functional>

#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/tests/image_support.h"
#include "platform/com/ComPtr.h"
#include "platform/com/persist.h"
#include "platform/testing/WholeFileLimit.h"
#include "platform/win/error.h"

namespace {

// Loads files of chosen sizes through each way of making a picture from a file and compares the
// error codes. The limit is lowered to 1 MiB for most checks, so small sparse files can sit
// exactly at it and one byte above.
constexpr std::uint64_t TEST_LIMIT = 1 << 20;
constexpr HRESULT TOO_LARGE = HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);

HRESULT load_MetafilePicture(const std::u16string& path) {
    ComPtr<IPicture> picture;
    ComPtr<IPersistFile> file;
    HRESULT hr = CreatePicture(&picture);
    if (SUCCEEDED(hr)) hr = picture.As(&file);
    return SUCCEEDED(hr) ? file->Load(path.c_str(), 0) : hr;
}

HRESULT create_FromFile(const std::u16string& path) {
    ComPtr<IPicture> picture;
    const HRESULT hr = CreatePictureFromFile(&picture, path.c_str());
    // The out pointer must be set exactly when the call succeeds.
    EXPECT_EQ(picture != nullptr, SUCCEEDED(hr));
    return hr;
}

TEST(PictureWholeFile, PicturesFromFilesHoldToTheLimit) {
    struct Reader {
        const char* what;
        std::function<HRESULT(const std::u16string&)> load;
    };
    const Reader readers[] = {
        {"metafile picture", load_MetafilePicture},
        {"picture from file", create_FromFile},
    };
    tavtest::TempFolder folder;
    const std::u16string normal = text::from_Utf8(tavtest::testdata("emf/test-001.emf").string());
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.what);
        {
            const tavtest::WholeFileLimit limit(TEST_LIMIT);
            EXPECT_EQ(reader.load(normal), S_OK);
            // A file exactly at the limit may still fail, since it holds no metafile, but not for
            // its size.
            EXPECT_NE(reader.load(tavtest::sparse_File(folder, "at.emf", TEST_LIMIT)), TOO_LARGE);
            EXPECT_EQ(reader.load(tavtest::sparse_File(folder, "above.emf", TEST_LIMIT + 1)), TOO_LARGE);
            // This device never reaches an end of file, so a reader without a bound would not
            // return.
            EXPECT_EQ(reader.load(u"/dev/zero"), TOO_LARGE);
        }
        // The lowered limit's scope has ended, so this file is measured against the normal one.
        EXPECT_EQ(reader.load(tavtest::sparse_File(folder, "huge.emf", tavtest::HUGE_FILE_SIZE)), TOO_LARGE);
    }
}

}  // namespace
