// The ImageMagick converters: where the program is found, the command lines it gets, and real conversions
// that identify judges. Stand-in programs in a temporary folder show what runs and with which arguments.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "Pixelon/services/cache/ImageCacheFaces.h"
#include "image_support.h"
#include "platform/com/ComPtr.h"
#include "platform/registry/registry.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/tests/helpers.h"
#include "streams/storages.h"

namespace {

using pixtest::magick;
using pixtest::run;

constexpr const char16_t* kKey = u"SOFTWARE\\ImageMagick\\Current";

// The format and size identify reports ("PNG 6x4"), empty when it cannot read the file.
std::string identified(const std::string& path) {
    int status = 0;
    // The file arrives through standard input, so identify judges the content and cannot be swayed
    // by the file's extension.
    std::string out = run("identify -format '%m %wx%h' - <'" + path + "'", &status);
    return status == 0 ? out : std::string();
}

// googletest builds a new fixture for each test, so a program or a folder setting made by one test
// is not taken over through these members by the next.
class MagickLocation : public testing::Test {
protected:
    // Writes the "BinPath" value with its raw bytes and type.
    void set_BinPath(DWORD type, const void* data, DWORD bytes) {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        // A failed write is recorded without leaving the function, so the key is still closed. The
        // ASSERT above may return early because no key is open at that point.
        EXPECT_EQ(RegSetValueExW(key, u"BinPath", 0, type, static_cast<const BYTE*>(data), bytes),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // The size counts the terminating zero, as REG_SZ data should: "/tmp" is stored as (4 + 1) * 2
    // = 10 bytes.
    void set_BinPath(const std::u16string& folder) {
        set_BinPath(REG_SZ, folder.c_str(), DWORD((folder.size() + 1) * sizeof(char16_t)));
    }
    // A stand-in convert in the tools folder running the shell script body.
    void make_Program(const std::string& body) {
        const std::string path = tools_.file("convert", "#!/bin/sh\n" + body + "\n");
        // Without the execute permission the script could not be started as a program.
        ASSERT_EQ(chmod(path.c_str(), 0755), 0);
    }
    HRESULT create(IImageConverter** out) { return CreateImageMagickConverter(out, nullptr, 0); }
    // What a conversion of a file between the names wrote.
    std::string converted(IImageConverter* converter, const char16_t* target, const char16_t* source,
                          HRESULT expected = S_OK) {
        tavtest::TempFolder work;
        work.file(text::to_Utf8(source), "picture");
        ComPtr<IStorage> storage;
        EXPECT_EQ(CreateStorageOnFolderW(storage.GetAddressOf(), work.wide().c_str()), S_OK);
        EXPECT_EQ(converter->convert_File(target, storage.Get(), source, storage.Get()), expected);
        const std::string written = work.path(text::to_Utf8(target));
        return std::filesystem::exists(written) ? work.read(text::to_Utf8(target)) : std::string();
    }

    tavtest::TestRegistry registry_;
    tavtest::TempFolder tools_;
};

TEST_F(MagickLocation, TheSettingsFolderProgramRunsWithTheFormatsOfTheNames) {
    // The script's output becomes the target file, so the test reads its arguments from there. cat
    // drains the input first; a program that exits early could break the pipe while the picture is
    // still being fed in.
    make_Program("echo \"settings $*\"; cat >/dev/null");
    // Without a closing separator the folder gets one.
    set_BinPath(text::from_Utf8(tools_.path()));
    ComPtr<IImageConverter> plain, thumbs;
    ASSERT_EQ(create(plain.GetAddressOf()), S_OK);
    ASSERT_EQ(CreateImageMagickThumbConverter(thumbs.GetAddressOf(), 40, 30, nullptr, 0), S_OK);
    const std::string program = "settings";
    // The formats come from the names' extensions in lower case, PNG becoming png, and the dash
    // makes the program read standard input and write standard output. The dot in the folder name
    // must not count.
    EXPECT_EQ(converted(plain.Get(), u"photo.PNG", u"dir.x/photo.jpg"), program + " jpg:- png:-\n");
    // The asterisk has to arrive as a literal argument; expanded by a shell it would turn into the
    // names of files in the current folder.
    EXPECT_EQ(converted(thumbs.Get(), u"t.jpg", u"scan.tif"),
              program + " -size 40x30 tif:- -resize 40x30 +profile * jpg:-\n");
    // The same stream runs the program again for the next conversion.
    EXPECT_EQ(converted(plain.Get(), u"b.gif", u"a.bmp"), program + " bmp:- gif:-\n");
}

TEST_F(MagickLocation, NamesWithoutAnExtensionOrOfUnsafeFormatsStartNothing) {
    // If the program were started despite the refusal, the word "ran" could turn up in the target.
    make_Program("echo ran");
    set_BinPath(text::from_Utf8(tools_.path() + "/"));
    ComPtr<IImageConverter> converter;
    ASSERT_EQ(create(converter.GetAddressOf()), S_OK);
    EXPECT_EQ(converted(converter.Get(), u"b.png", u"a", E_FAIL), "");
    // The only dot belongs to the folder, so the name itself has no extension and is refused like
    // the plain "a" above.
    EXPECT_EQ(converted(converter.Get(), u"b.png", u"dir.d/a", E_FAIL), "");
    EXPECT_EQ(converted(converter.Get(), u"b", u"a.png", E_FAIL), "");
    // msl is a script format of ImageMagick, not a picture. It is refused as an invalid argument,
    // a different code from that for a missing extension.
    EXPECT_EQ(converted(converter.Get(), u"b.png", u"a.msl", E_INVALIDARG), "");
}

TEST_F(MagickLocation, AProgramThatFailsOrIsMissingFailsTheConversion) {
    // This program reads its whole input and writes some output, so only its exit status tells
    // that it failed.
    make_Program("cat >/dev/null; echo half; exit 1");
    set_BinPath(text::from_Utf8(tools_.path()));
    ComPtr<IImageConverter> converter;
    ASSERT_EQ(create(converter.GetAddressOf()), S_OK);
    // Just the result code is checked, inside the helper; what is left in the target is not pinned
    // down.
    converted(converter.Get(), u"b.png", u"a.jpg", E_FAIL);

    // A folder without the program: the converter is made, its run fails.
    tavtest::TempFolder empty;
    set_BinPath(text::from_Utf8(empty.path()));
    // The converter from above is released before the pointer is filled again; GetAddressOf alone
    // would overwrite and leak it.
    ASSERT_EQ(create(converter.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(converted(converter.Get(), u"b.png", u"a.jpg", E_FAIL), "");
}

// A well-formed text value gets as far as the folder check and gives STG_E_FILENOTFOUND, whether
// plain or expandable. Data that is no proper text is turned down before that with E_FAIL.
TEST_F(MagickLocation, NoConverterWithoutAUsableFolder) {
    const std::u16string missing = text::from_Utf8(tools_.path("gone"));
    const DWORD number = 7;
    // Four characters and no zero, 8 bytes in all: a reader that trusted the data to be terminated
    // would run past its end.
    const char16_t unterminated[] = {u'/', u't', u'm', u'p'};
    // Narrow characters with their zero make 5 bytes, which cannot be a whole number of two-byte
    // characters.
    const char odd[] = "/tmp";
    const struct {
        const char* what;
        DWORD type;
        const void* data;
        DWORD bytes;
        HRESULT expected;
    } cases[] = {
        {"missing folder", REG_SZ, missing.c_str(), DWORD((missing.size() + 1) * 2), STG_E_FILENOTFOUND},
        {"expandable text", REG_EXPAND_SZ, missing.c_str(), DWORD((missing.size() + 1) * 2),
         STG_E_FILENOTFOUND},
        {"number", REG_DWORD, &number, sizeof(number), E_FAIL},
        {"unterminated", REG_SZ, unterminated, sizeof(unterminated), E_FAIL},
        {"odd length", REG_SZ, odd, sizeof(odd), E_FAIL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round overwrites the same registry value, so the cases do not add up.
        set_BinPath(c.type, c.data, c.bytes);
        ComPtr<IImageConverter> converter;
        EXPECT_EQ(create(converter.GetAddressOf()), c.expected);
        EXPECT_EQ(converter, nullptr);
    }
}

TEST_F(MagickLocation, WithoutSettingsThePathIsSearched) {
    make_Program("echo \"path $*\"; cat >/dev/null");
    ComPtr<IImageConverter> converter;
    {
        // PATH names only the tools folder while the converter is created. The conversion runs
        // after the block, so the program must have been located at creation; the script also
        // needs the usual PATH by then to find cat.
        wintest::EnvGuard path("PATH", tools_.path().c_str());
        ASSERT_EQ(create(converter.GetAddressOf()), S_OK);
    }
    EXPECT_EQ(converted(converter.Get(), u"b.png", u"a.jpg"), "path jpg:- png:-\n");

    tavtest::TempFolder nothing;
    // This guard lasts to the end of the test, so the adaptive converter below is also created
    // with no program to be found.
    wintest::EnvGuard path("PATH", nothing.path().c_str());
    ComPtr<IImageConverter> none;
    EXPECT_EQ(create(none.GetAddressOf()), E_FAIL);
    EXPECT_EQ(none, nullptr);
    // The adaptive converter falls back to the library's own codecs.
    EXPECT_EQ(CreateAdaptiveImageConverter(none.GetAddressOf(), nullptr), S_OK);
}

// No folder is set in the registry here, so the installed program is found through PATH and does
// real work.
TEST(MagickConversion, PngToJpegAndBack) {
    PIXTEST_NEED_TOOL("convert");
    tavtest::TestRegistry registry;
    tavtest::TempFolder folder;
    ASSERT_TRUE(magick("-size 7x5 gradient:red-blue '" + folder.path("a.png") + "'"));
    ComPtr<IImageConverter> converter;
    ASSERT_EQ(CreateImageMagickConverter(converter.GetAddressOf(), nullptr, 1024), S_OK);
    ComPtr<IStorage> storage;
    ASSERT_EQ(CreateStorageOnFolderW(storage.GetAddressOf(), folder.wide().c_str()), S_OK);
    // Stops the test on failure, because the way back to PNG takes b.jpg as its source.
    ASSERT_EQ(converter->convert_File(u"b.jpg", storage.Get(), u"a.png", storage.Get()), S_OK);
    EXPECT_EQ(identified(folder.path("b.jpg")), "JPEG 7x5");
    ASSERT_EQ(converter->convert_File(u"c.png", storage.Get(), u"b.jpg", storage.Get()), S_OK);
    EXPECT_EQ(identified(folder.path("c.png")), "PNG 7x5");
    // Not a picture: ImageMagick fails, and so does the conversion.
    folder.file("bad.png", "no picture at all");
    EXPECT_EQ(converter->convert_File(u"d.jpg", storage.Get(), u"bad.png", storage.Get()), E_FAIL);
}

}  // namespace
