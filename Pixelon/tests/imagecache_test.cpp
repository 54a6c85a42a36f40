// The image file mapping, map, converters and cache. The pictures are made with ImageMagick at run time;
// what the converters write is checked with identify.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "Pixelon/services/cache/ImageCacheFaces.h"
#include "image_support.h"
#include "platform/testing/MemoryStream.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/file.h"
#include "streams/storages.h"
#include "streams/streams.h"

namespace {

using pixtest::magick;
using pixtest::run;

// The format and size identify reports ("PNG 6x4"), empty when it cannot read the file.
std::string identified(const std::string& path) {
    int status = 0;
    // Through standard input: ImageMagick reads a name in braces as a list of names.
    std::string out = run("identify -format '%m %wx%h' - <'" + path + "'", &status);
    // Output that came with a failing status is dropped, so a half-readable file cannot pass for a
    // good one.
    return status == 0 ? out : std::string();
}

// Moves the file's modification time by the given seconds.
void shift_Time(const std::string& path, int seconds) {
    // The shift counts from the file's present time, not from now, so shifts add up until the file
    // is written again.
    std::filesystem::last_write_time(path,
                                     std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
}

// A failure is reported with EXPECT and the function still returns, so the caller may go on with
// an empty pointer. The converter helpers below behave alike.
ComPtr<IStorage> folder_Storage(const tavtest::TempFolder& folder) {
    ComPtr<IStorage> storage;
    EXPECT_EQ(CreateStorageOnFolderW(storage.GetAddressOf(), folder.wide().c_str()), S_OK);
    return storage;
}

// Counts the conversions it passes on.
class CCountingConverter final : public com::ComObject<IImageConverter> {
public:
    // The ComPtr member takes its own reference, so the caller may pass a pointer from a
    // temporary, as the fixture does.
    explicit CCountingConverter(IImageConverter* inner) : inner_(inner) {}
    HRESULT convert(const char16_t* targetName, IStream* target, const char16_t* sourceName,
                    IStream* source) override {
        // Counted before the call, so a conversion that fails counts too.
        ++count;
        return inner_->convert(targetName, target, sourceName, source);
    }
    // Conversions through this method would escape the count. Refusing them makes a map that used
    // it fail its tests instead of showing too low a number.
    HRESULT convert_File(const char16_t*, IUnknown*, const char16_t*, IUnknown*) override {
        return E_NOTIMPL;
    }
    int count = 0;

private:
    ComPtr<IImageConverter> inner_;
};

ComPtr<IImageConverter> magick_Converter() {
    ComPtr<IImageConverter> converter;
    EXPECT_EQ(CreateImageMagickConverter(converter.GetAddressOf(), nullptr, 1024), S_OK);
    return converter;
}

ComPtr<IImageConverter> own_Converter() {
    ComPtr<IImageConverter> converter;
    EXPECT_EQ(CreateImageConverter(converter.GetAddressOf(), nullptr, nullptr, nullptr, 0), S_OK);
    return converter;
}

// Sets an image file map between two temporary folders, pictures in source_ and converted copies
// in target_, with the counting converter in the middle. Tests put a picture into source_, map its
// name and then look at the returned name, the files in target_ and the count.
class ImageFileMapTest : public testing::Test {
protected:
    void SetUp() override {
        PIXTEST_NEED_TOOL("convert");
        counter_ = com::make_object<CCountingConverter>(magick_Converter().Get());
        // The name /export is not the path of source_. It goes into the keys, as the key test
        // below shows, while the bytes are read through the storage.
        ASSERT_EQ(CreateImageFileMap(map_.GetAddressOf(), folder_Storage(target_).Get(), u"/export",
                                     folder_Storage(source_).Get(), counter_.Get(), nullptr, nullptr),
                  S_OK);
    }
    // The mapped name; empty on failure.
    std::string map(const char16_t* name, HRESULT expected = S_OK) {
        char16_t buffer[64] = {};
        // On the way in the length is the room in the buffer, terminator included; on the way out
        // it is the length of the name without it.
        int length = 64;
        EXPECT_EQ(map_->map_File(buffer, &length, name), expected);
        return FAILED(expected) ? std::string() : text::to_Utf8(std::u16string(buffer, std::size_t(length)));
    }

    tavtest::TempFolder source_, target_;
    ComPtr<CCountingConverter> counter_;
    ComPtr<IImageFileMap> map_;
};

TEST_F(ImageFileMapTest, ConvertsOnceForTwoMappingsAndAgainAfterATouch) {
    ASSERT_TRUE(magick("-size 6x4 xc:red '" + source_.path("a.gif") + "'"));
    const std::string name = map(u"a.gif");
    // A GUID in braces has 38 characters, and the extension .png adds 4.
    ASSERT_EQ(name.size(), 42u);
    EXPECT_EQ(name.front(), '{');
    EXPECT_EQ(map(u"a.gif"), name);
    EXPECT_EQ(counter_->count, 1);
    // The source is now newer than its copy, which must cause a second conversion under the same
    // name.
    shift_Time(source_.path("a.gif"), 10);
    EXPECT_EQ(map(u"a.gif"), name);
    EXPECT_EQ(counter_->count, 2);
    // The new copy replaced the old one, and no working file is left beside it.
    EXPECT_EQ(target_.names(), std::vector<std::string>{name});
}

// Checks the extension of the mapped name and also the real format of the bytes, so a copy that
// was merely renamed would fail. The upper-case TIF shows that the source extension is matched
// without regard to case.
TEST_F(ImageFileMapTest, TargetFormatFollowsTheSourceExtension) {
    const struct {
        const char* source;
        const char* extension;
        const char* format;
    } cases[] = {{"a.gif", ".png", "PNG 6x4"},
                 {"b.bmp", ".jpg", "JPEG 6x4"},
                 {"c.TIF", ".jpg", "JPEG 6x4"},
                 {"d.png", ".png", "PNG 6x4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_TRUE(magick("-size 6x4 xc:blue '" + source_.path(c.source) + "'"));
        const std::string name = map(text::from_Utf8(c.source).c_str());
        EXPECT_TRUE(name.ends_with(c.extension)) << name;
        EXPECT_EQ(identified(target_.path(name)), c.format);
    }
}

TEST_F(ImageFileMapTest, ShortBufferTakesNothing) {
    ASSERT_TRUE(magick("-size 2x2 xc:red '" + source_.path("a.png") + "'"));
    char16_t buffer[64] = u"unchanged";
    int length = 42;  // no room for the terminator
    EXPECT_EQ(map_->map_File(buffer, &length, u"a.png"), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    // The refused call must leave the caller's buffer as it was, not cut the name short.
    EXPECT_EQ(std::u16string(buffer), u"unchanged");
    // 42 characters and the terminator: the smallest room that is enough.
    length = 43;
    EXPECT_EQ(map_->map_File(buffer, &length, u"a.png"), S_OK);
    EXPECT_EQ(length, 42);
}

TEST_F(ImageFileMapTest, FailedConversionLeavesNothingThatLooksDone) {
    source_.file("broken.bmp", "not a picture");
    // The source exists but cannot be decoded. A partial file left in the target could be taken
    // for a finished copy by a later mapping, so the folder must stay empty.
    map(u"broken.bmp", E_FAIL);
    EXPECT_TRUE(target_.names().empty());
    // A source that is absent has its own error code, apart from the one for a picture that cannot
    // be converted.
    map(u"missing.bmp", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST_F(ImageFileMapTest, KeysHashTheFolderAndTheName) {
    ComPtr<IImageFileMapping> own, mapping;
    // The map also offers the key interface. Its own get_Key puts the map's folder before the
    // name, so x.png there equals /export/x.png in a mapping without a folder.
    ASSERT_EQ(map_->QueryInterface(IID_PPV_ARGS(own.GetAddressOf())), S_OK);
    ASSERT_EQ(CreateImageFileMapping(mapping.GetAddressOf()), S_OK);
    GUID a{}, b{}, c{};
    ASSERT_EQ(own->get_Key(&a, u"x.png"), S_OK);
    ASSERT_EQ(mapping->get_Key(&b, u"/export/x.png"), S_OK);
    ASSERT_EQ(mapping->get_Key(&c, u"/export/X.png"), S_OK);
    EXPECT_EQ(a, b);
    // Letter case counts in the key, unlike in the choice of the target format.
    EXPECT_NE(b, c);
}

// Answers its fixed name, or without one the name it is asked for, and records the names asked for.
class CNameMap final : public com::ComObject<IImageFileMap> {
public:
    explicit CNameMap(std::u16string answer = {}) : answer_(std::move(answer)) {}
    HRESULT map_File(char16_t* buffer, int* length, const char16_t* name) override {
        // Recorded before the length check, so a call that ends in E_FAIL is listed as well.
        names.emplace_back(name);
        // The reference may point into the vector; it stays valid because nothing is added before
        // the method returns.
        const std::u16string& answer = answer_.empty() ? names.back() : answer_;
        // Equal is too short, because the terminator needs a place: "primary" has 7 characters and
        // wants a length of at least 8.
        if (*length <= int(answer.size())) return E_FAIL;
        std::copy(answer.begin(), answer.end(), buffer);
        buffer[answer.size()] = 0;
        *length = int(answer.size());
        return S_OK;
    }
    // Takes the name as a file path and ignores the fixed answer, so a map without an answer lets
    // a cache work on real files by their own paths.
    HRESULT open_Stream(IStream** out, const char16_t* name, DWORD) override {
        return CreateStreamOnFileW(out, name, GENERIC_READ);
    }
    std::vector<std::u16string> names;

private:
    std::u16string answer_;
};

TEST(DemuxImageFileMap, EveryAppendedMapSeesTheCallAndThePrimaryAnswers) {
    auto primary = com::make_object<CNameMap>(u"primary");
    auto longer = com::make_object<CNameMap>(u"a much longer name");
    auto shorter = com::make_object<CNameMap>(u"s");
    ComPtr<IImageFileMap> demux;
    ASSERT_EQ(CreateDemuxImageFileMap(demux.GetAddressOf(), primary.Get()), S_OK);
    ComPtr<IObjMgr> list;
    ASSERT_EQ(demux->QueryInterface(IID_PPV_ARGS(list.GetAddressOf())), S_OK);
    ASSERT_EQ(list->Append(longer.Get()), S_OK);
    ASSERT_EQ(list->Append(shorter.Get()), S_OK);
    // The same object is appended twice on purpose: it must then be called twice for one mapping,
    // and a single Remove must take out both entries.
    ASSERT_EQ(list->Append(shorter.Get()), S_OK);
    // A stream does not offer the map interface, so it is refused when appended, not at the first
    // mapping.
    EXPECT_EQ(list->Append(tavtest::memory_Stream().Get()), E_NOINTERFACE);
    EXPECT_EQ(list->Append(list.Get()), E_INVALIDARG);  // it would call itself for ever

    char16_t buffer[32];
    int length = 32;
    ASSERT_EQ(demux->map_File(buffer, &length, u"a.gif"), S_OK);
    EXPECT_EQ(std::u16string(buffer), u"primary");
    // The length belongs to the primary's answer, not to the 18 characters of the longer name or
    // the single one of the shorter.
    EXPECT_EQ(length, 7);
    EXPECT_EQ(shorter->names.size(), 2u);

    // Removing goes by identity and takes every entry of the object.
    ComPtr<IUnknown> unknown;
    // COM gives one IUnknown pointer for an object whichever interface is asked, which makes it
    // the pointer to compare for identity.
    ASSERT_EQ(shorter->QueryInterface(IID_PPV_ARGS(unknown.GetAddressOf())), S_OK);
    ASSERT_EQ(list->Remove(unknown.Get()), S_OK);
    // The last call left 7 here, and with that the primary would refuse its own name, since 7 <=
    // 7.
    length = 32;
    ASSERT_EQ(demux->map_File(buffer, &length, u"b.gif"), S_OK);
    // Still the two calls from before the removal; had one entry stayed, there would be three.
    EXPECT_EQ(shorter->names.size(), 2u);
    EXPECT_EQ(longer->names, (std::vector<std::u16string>{u"a.gif", u"b.gif"}));
    EXPECT_EQ(primary->names, longer->names);
}

TEST(ImageConverter, SameExtensionCopiesTheBytesUnchanged) {
    tavtest::TempFolder folder;
    folder.file("a.png", "not even a picture");
    auto storage = folder_Storage(folder);
    // The extensions differ in case but count as the same. The content is no picture, so success
    // proves that nothing was decoded.
    ASSERT_EQ(own_Converter()->convert_File(u"b.PNG", storage.Get(), u"a.png", storage.Get()), S_OK);
    EXPECT_EQ(folder.read("b.PNG"), "not even a picture");
}

TEST(ImageConverter, BothConvertersWritePicturesIdentifyReads) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TempFolder folder;
    ASSERT_TRUE(magick("-size 5x3 gradient:red-blue '" + folder.path("a.png") + "'"));
    ASSERT_TRUE(magick("-size 5x3 gradient:red-blue '" + folder.path("a.tif") + "'"));
    ComPtr<IImageConverter> thumbs;
    // The thumbnail keeps its proportions inside 2 × 2: 5 × 3 is scaled by 2/5, and the height 3 *
    // 0.4 = 1.2 becomes 1.
    ASSERT_EQ(CreateImageMagickThumbConverter(thumbs.GetAddressOf(), 2, 2, nullptr, 0), S_OK);
    const struct {
        ComPtr<IImageConverter> converter;
        const char16_t* source;
        const char16_t* target;
        const char* format;
    } cases[] = {{own_Converter(), u"a.png", u"own.jpg", "JPEG 5x3"},
                 {own_Converter(), u"a.tif", u"own.png", "PNG 5x3"},
                 {magick_Converter(), u"a.png", u"magick.bmp", "BMP 5x3"},
                 {thumbs, u"a.tif", u"thumb.jpg", "JPEG 2x1"}};
    auto storage = folder_Storage(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(text::to_Utf8(c.target));
        ASSERT_EQ(c.converter->convert_File(c.target, storage.Get(), c.source, storage.Get()), S_OK);
        EXPECT_EQ(identified(folder.path(text::to_Utf8(c.target))), c.format);
    }
}

// The extensions of both names decide whether the converter goes ahead. MSL is ImageMagick's
// script format, so a source under that name would be run, not read as a picture. A name without
// an extension gives E_FAIL, and an extension off the list gives E_INVALIDARG.
TEST(ImageConverter, ImageMagickIsNamedOnlyKnownFormats) {
    PIXTEST_NEED_TOOL("convert");
    auto converter = magick_Converter();
    const struct {
        const char16_t* source;
        const char16_t* target;
        HRESULT expected;
    } cases[] = {{u"script.msl", u"a.png", E_INVALIDARG},
                 {u"a.png", u"out.msl", E_INVALIDARG},
                 {u"a", u"b.png", E_FAIL},
                 {u"a.png", u"b.txt", E_INVALIDARG}};
    for (const auto& c : cases) {
        SCOPED_TRACE(text::to_Utf8(c.source) + " -> " + text::to_Utf8(c.target));
        auto source = tavtest::memory_Stream("<convert/>");
        auto target = tavtest::memory_Stream();
        EXPECT_EQ(converter->convert(c.target, target.Get(), c.source, source.Get()), c.expected);
        // A refused call must not have written to the target.
        EXPECT_TRUE(target->data_.empty());
    }
}

// The cache gets its map with each get_File call, not when it is made. The map here answers the
// name it is asked for, so the cache works directly on the paths in pictures_.
class ImageFileCacheTest : public testing::Test {
protected:
    void SetUp() override { PIXTEST_NEED_TOOL("convert"); }
    ComPtr<IImageFileCache> make_Cache(const std::string& path) {
        ComPtr<IImageFileCache> cache;
        EXPECT_EQ(CreateImageFileCache(cache.GetAddressOf(), text::from_Utf8(path).c_str()), S_OK);
        return cache;
    }
    // The cache's file for a path; empty on failure.
    std::string get(IImageFileCache* cache, const std::string& path) {
        char16_t buffer[MAX_PATH] = {};
        int length = MAX_PATH;
        // Failures of any kind become an empty string, so a test that expects one does not learn
        // which code it was.
        if (FAILED(cache->get_File(buffer, &length, map_.Get(), text::from_Utf8(path).c_str()))) return {};
        return text::to_Utf8(std::u16string(buffer, std::size_t(length)));
    }

    tavtest::TempFolder pictures_, cache_;
    ComPtr<IImageFileMap> map_ = com::make_object<CNameMap>();
};

TEST_F(ImageFileCacheTest, TifBecomesAHashNamedJpegASecondCacheReuses) {
    const std::string tif = pictures_.path("Scan.tif"), png = pictures_.path("a.png");
    ASSERT_TRUE(magick("-size 8x8 xc:green '" + tif + "'"));
    ASSERT_TRUE(magick("-size 8x8 xc:green '" + png + "'"));
    auto first = make_Cache(cache_.path(""));
    // A PNG needs no conversion: its own path comes back and no copy is made, which the count of
    // one file below confirms.
    EXPECT_EQ(get(first.Get(), png), png);
    const std::string copy = get(first.Get(), tif);
    EXPECT_TRUE(copy.starts_with(cache_.path(""))) << copy;
    const std::string hex = copy.substr(cache_.path("").size());
    // The first character that is not a lower-case hex digit must be the dot of the four-character
    // extension: in 1a2b.jpg it is at 8 - 4 = 4.
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), hex.size() - 4) << hex;
    EXPECT_NE(hex.front(), '0');
    EXPECT_EQ(identified(copy), "JPEG 8x8");
    EXPECT_EQ(cache_.names().size(), 1u);

    // A second cache finds the copy on disk: it does not convert, so a broken source does not matter as long
    // as it is older than the copy.
    pictures_.file("Scan.tif", "broken");
    shift_Time(tif, -100);
    // The part after the last slash is dropped, so this cache shares the first one's folder.
    auto second = make_Cache(cache_.path("file.txt"));
    EXPECT_EQ(get(second.Get(), tif), copy);

    // A newer source is converted again.
    ASSERT_TRUE(magick("-size 16x4 xc:green '" + tif + "'"));
    shift_Time(tif, 100);
    // The name follows from the path and not from the content, so the new picture takes the old
    // name; its size, 16x4 instead of 8x8, shows that it was converted again.
    EXPECT_EQ(get(second.Get(), tif), copy);
    EXPECT_EQ(identified(copy), "JPEG 16x4");

    // A failed conversion keeps the last copy whole.
    pictures_.file("Scan.tif", "broken");
    // Writing the file reset its time, so 200 seconds put it past the copy and also past the time
    // the previous source had.
    shift_Time(tif, 200);
    EXPECT_EQ(get(second.Get(), tif), "");
    EXPECT_EQ(identified(copy), "JPEG 16x4");
    // The failed attempt left no working file behind.
    EXPECT_EQ(cache_.names().size(), 1u);
}

TEST_F(ImageFileCacheTest, FolderOfThePath) {
    const std::string folder = cache_.path("");
    // A path that ends in a slash is the folder itself; otherwise its last part is cut off, so
    // "name" leads to the folder that contains it.
    const struct {
        std::string path;
        std::string folder;
    } cases[] = {{folder, folder}, {cache_.path("sub/"), cache_.path("sub/")}, {cache_.path("name"), folder}};
    const std::string tif = pictures_.path("a.tif");
    ASSERT_TRUE(magick("-size 1x1 xc:green '" + tif + "'"));
    std::filesystem::create_directory(cache_.path("sub"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string copy = get(make_Cache(c.path).Get(), tif);
        // Cuts the copy's path after its last slash and keeps the slash, to match the form of the
        // expected folders.
        EXPECT_EQ(copy.substr(0, copy.rfind('/') + 1), c.folder);
    }
}

}  // namespace
