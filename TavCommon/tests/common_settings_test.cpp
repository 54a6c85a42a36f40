// The settings store over profile files: its sections, value encodings and file layout.
#include <gtest/gtest.h>

#include <cstring>

#include "TavCommon/settings/IUriManager.h"
#include "TavCommon/settings/Properties.h"
#include "common_file_support.h"
#include "platform/com/ComObject.h"
#include "platform/com/propbag.h"
#include "platform/com/variant.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/stringable.h"

namespace {

using common_test::read_File;
using common_test::write_File;

// Tests the settings store through its interfaces and compares the resulting profile file byte by
// byte. Each test gets a store on a file that does not exist yet in its own temporary folder.
// Values go through typed write and read methods into the current section, which starts as
// "default". Some tests instead write the file by hand, to see how the store reads content it did
// not produce. The last ones query the store for its other interfaces and open stores on resolved
// streams.
class CommonSettings : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.get_Path().empty());
        path_ = folder_.get_Path(u"settings.ini");
        // Attach takes over the reference that came with the new store, without adding another.
        store_.Attach(create_IniSettings(path_.c_str()));
        ASSERT_TRUE(store_);
    }
    std::string file() const { return read_File(path_); }
    std::u16string read_Text(const char16_t* key, const char16_t* defaultValue = nullptr) {
        const char16_t* value = nullptr;
        EXPECT_TRUE(store_->read_String(key, &value, defaultValue));
        // A null result turns into "<null>", so a test can tell it from an empty value.
        return value ? value : u"<null>";
    }

    win::CTempFolder folder_{u"tavcommon"};
    std::u16string path_;
    ComPtr<IProperties> store_;
};

TEST_F(CommonSettings, FileLayoutOfEveryValueKind) {
    EXPECT_TRUE(store_->write_Int(u"Count", -42));
    EXPECT_TRUE(store_->write_Bool(u"Visible", true));
    EXPECT_TRUE(store_->write_Short(u"Short", -2));
    EXPECT_TRUE(store_->write_UShort(u"UShort", 65535));
    EXPECT_TRUE(store_->write_Double(u"Scale", 1.0));
    EXPECT_TRUE(store_->write_Float(u"Ratio", 1.0f));
    EXPECT_TRUE(store_->write_String(u"Title", u"Tab\there \"quoted\" it's C:\\dir"));
    const BYTE bytes[] = {0x01, 0xAB, 0xFF};
    // Structures are stored as two hex digits per byte plus a checksum, the low byte of the sum:
    // 01 + AB + FF = 1AB gives the final AB. Doubles and floats use the same form, low byte first:
    // 1.0 ends in F0 3F, whose sum 12F gives 2F.
    EXPECT_TRUE(store_->write_Struct(u"Raw", bytes, sizeof bytes));
    EXPECT_EQ(file(),
              "[default]\r\n"
              "Count=-42\r\n"
              "Visible=1\r\n"
              "Short=-2\r\n"
              "UShort=65535\r\n"
              "Scale=000000000000F03F2F\r\n"
              "Ratio=0000803FBF\r\n"
              "Title=Tab\\there \\\"quoted\\\" it\\'s C:\\\\dir\r\n"
              "Raw=01ABFFAB\r\n");
    // Overwriting keeps the key's place.
    EXPECT_TRUE(store_->write_Int(u"count", 7));
    // The key is found without regard to case, and its line then carries the spelling of the
    // latest write.
    EXPECT_TRUE(file().starts_with("[default]\r\ncount=7\r\nVisible=1\r\n"));
}

TEST_F(CommonSettings, ValuesReadBackAsWritten) {
    ASSERT_TRUE(store_->write_Int(u"i", -42));
    ASSERT_TRUE(store_->write_Short(u"s", -2));
    ASSERT_TRUE(store_->write_UShort(u"u", 65535));
    ASSERT_TRUE(store_->write_Long(u"l", 2147483647));
    ASSERT_TRUE(store_->write_Bool(u"b", true));
    ASSERT_TRUE(store_->write_Double(u"d", -0.1));
    ASSERT_TRUE(store_->write_Float(u"f", 3.5f));
    // The variables start with values other than those written, so a read that reports success
    // without storing anything is caught.
    int i = 0;
    SHORT s = 0;
    USHORT u = 0;
    LONG l = 0;
    bool b = false;
    double d = 0;
    float f = 0;
    EXPECT_TRUE(store_->read_Int(u"i", &i, 0));
    EXPECT_TRUE(store_->read_Short(u"s", &s, 0));
    EXPECT_TRUE(store_->read_UShort(u"u", &u, 0));
    EXPECT_TRUE(store_->read_Long(u"l", &l, 0));
    EXPECT_TRUE(store_->read_Bool(u"b", &b, false));
    EXPECT_TRUE(store_->read_Double(u"d", &d, 0));
    EXPECT_TRUE(store_->read_Float(u"f", &f, 0));
    EXPECT_EQ(i, -42);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(u, 65535);
    EXPECT_EQ(l, 2147483647);
    EXPECT_TRUE(b);
    // Exact comparison is right here because the bytes of the number are stored, not a decimal
    // text.
    EXPECT_EQ(d, -0.1);
    EXPECT_EQ(f, 3.5f);
}

TEST_F(CommonSettings, StringsSurviveTheirEscapes) {
    // Several of these would be damaged without escapes. The profile functions trim outer blanks
    // and quotes, a line break would end the value, and a backslash before n would come back as a
    // line break if it were not escaped itself.
    const char16_t* texts[] = {
        u"plain",
        u"tab\tquote\"backslash\\",
        u"lines\r\nand\b",
        u"it's",
        u"  padded  ",
        u" ",
        u"\\n is no line",
        u"ends in a backslash\\",
        u"\"whole\"",
        u"ünïcödé €",
        u"",
        u"a=b;c [d]",
    };
    for (const char16_t* text : texts) {
        ASSERT_TRUE(store_->write_String(u"Text", text)) << text::to_Utf8(text);
        EXPECT_EQ(read_Text(u"Text"), text);
    }
    // The escaped form stays on one line.
    ASSERT_TRUE(store_->write_String(u"Text", u"a\nb"));
    EXPECT_EQ(file(), "[default]\r\nText=a\\nb\r\n");
}

TEST_F(CommonSettings, UnknownEscapesKeepTheirBackslash) {
    // In the file Path reads C:\Daten\x. Neither \D nor \x is an escape, so both backslashes stay,
    // as does the one with nothing after it. The \t in Known is one and becomes a tab.
    write_File(path_, "[default]\r\nPath=C:\\Daten\\x\r\nEnd=ends\\\r\nKnown=a\\tb\r\n");
    EXPECT_EQ(read_Text(u"Path"), u"C:\\Daten\\x");
    EXPECT_EQ(read_Text(u"End"), u"ends\\");
    EXPECT_EQ(read_Text(u"Known"), u"a\tb");
}

TEST_F(CommonSettings, LongTextsAreRefusedRatherThanCut) {
    // The longest text that can be stored; with its terminator it fills 1024 characters.
    std::u16string longest(1023, u'x');
    ASSERT_TRUE(store_->write_String(u"Long", longest.c_str()));
    EXPECT_EQ(read_Text(u"Long"), longest);
    // Escaping doubles the backslashes: 600 of them no longer fit.
    std::u16string escaped(600, u'\\');
    // The limit applies to the escaped form: 600 backslashes become 1200 characters. The refused
    // write leaves the earlier value in the file.
    EXPECT_FALSE(store_->write_String(u"Long", escaped.c_str()));
    EXPECT_EQ(read_Text(u"Long"), longest);
    // A longer value written by another program comes back cut to the buffer.
    write_File(path_, "[default]\r\nLong=" + std::string(2000, 'y') + "\r\n");
    EXPECT_EQ(read_Text(u"Long"), std::u16string(1023, u'y'));
}

TEST_F(CommonSettings, MissingKeys) {
    int i = 0;
    // For whole numbers and booleans a missing key counts as success and gives the default. For a
    // double the default is stored too, but the result is false.
    EXPECT_TRUE(store_->read_Int(u"none", &i, 17));
    EXPECT_EQ(i, 17);
    double d = 0;
    EXPECT_FALSE(store_->read_Double(u"none", &d, 2.5));
    EXPECT_EQ(d, 2.5);
    SHORT s = 0;
    EXPECT_TRUE(store_->read_Short(u"none", &s, -3));
    EXPECT_EQ(s, -3);
    bool b = false;
    EXPECT_TRUE(store_->read_Bool(u"none", &b, true));
    EXPECT_TRUE(b);
    EXPECT_EQ(read_Text(u"none", u"fallback"), u"fallback");
    // Without a default a missing text reads as an empty string, not as null.
    EXPECT_EQ(read_Text(u"none"), u"");
    BYTE raw[4] = {1, 2, 3, 4};
    EXPECT_FALSE(store_->read_Struct(u"none", raw, sizeof raw));
    // A failed read of a structure clears the caller's buffer, so its earlier content is lost.
    EXPECT_EQ(std::memcmp(raw, "\0\0\0\0", 4), 0);
}

TEST_F(CommonSettings, DamagedStructuresAreNotRead) {
    // BadSum ends in FF where 01 + 02 = 03 is needed. Short has no checksum left after its two
    // bytes. Good is valid for three bytes: 01 + 02 + FF = 102, so 02.
    write_File(
        path_,
        "[default]\r\nBadSum=0102FF\r\nShort=0102\r\nNotHex=01XX03\r\nGood=0102FF02\r\nlower=0102ff02\r\n");
    BYTE raw[3] = {};
    EXPECT_FALSE(store_->read_Struct(u"BadSum", raw, 2));
    EXPECT_FALSE(store_->read_Struct(u"Short", raw, 2));
    EXPECT_FALSE(store_->read_Struct(u"NotHex", raw, 2));
    // The size must match exactly: two bytes need 6 digits and the entry has 8.
    EXPECT_FALSE(store_->read_Struct(u"Good", raw, 2));
    EXPECT_TRUE(store_->read_Struct(u"Good", raw, 3));
    EXPECT_EQ(raw[2], 0xFF);
    // Reset so that the last check shows the value was read again from the entry in lower case.
    raw[2] = 0;
    EXPECT_TRUE(store_->read_Struct(u"lower", raw, 3));
    EXPECT_EQ(raw[2], 0xFF);
}

TEST_F(CommonSettings, SectionStack) {
    ASSERT_TRUE(store_->push_Section(u"Chart"));
    ASSERT_TRUE(store_->write_Int(u"Depth", 3));
    ASSERT_TRUE(store_->push_Section(u"Box"));
    ASSERT_TRUE(store_->write_Int(u"Width", 40));
    ASSERT_TRUE(store_->pop_Section());
    ASSERT_TRUE(store_->pop_Section());
    // The starting section cannot be popped. The failed call leaves it current, as the write of
    // Top into [default] shows.
    EXPECT_FALSE(store_->pop_Section());
    ASSERT_TRUE(store_->write_Int(u"Top", 1));
    // A null name is refused and changes nothing.
    EXPECT_FALSE(store_->push_Section(nullptr));
    EXPECT_EQ(file(),
              "[default\\Chart]\r\nDepth=3\r\n"
              "[default\\Chart\\Box]\r\nWidth=40\r\n"
              "[default]\r\nTop=1\r\n");
}

TEST_F(CommonSettings, WithoutSectionEverythingFails) {
    // The call reports false and yet takes effect: from here on the store has no section, and
    // reads and writes fail.
    EXPECT_FALSE(store_->set_Section(nullptr));
    EXPECT_FALSE(store_->push_Section(u"x"));
    int i = 5;
    EXPECT_FALSE(store_->read_Int(u"k", &i, 1));
    // Unlike a missing key, a missing section leaves the output variable untouched.
    EXPECT_EQ(i, 5);
    const char16_t* text = nullptr;
    EXPECT_FALSE(store_->read_String(u"k", &text, nullptr));
    EXPECT_FALSE(store_->write_Int(u"k", 1));
    EXPECT_FALSE(store_->write_String(u"k", u"v"));
    EXPECT_FALSE(store_->write_Double(u"k", 1));
    EXPECT_FALSE(PathFileExistsW(path_.c_str()));
    // A section set by name replaces the current one and is not nested under "default", so the
    // file shows [Other].
    EXPECT_TRUE(store_->set_Section(u"Other"));
    EXPECT_TRUE(store_->write_Int(u"k", 1));
    // A null text writes nothing and keeps the key.
    EXPECT_FALSE(store_->write_String(u"k", nullptr));
    EXPECT_EQ(file(), "[Other]\r\nk=1\r\n");
}

TEST_F(CommonSettings, FailedWritesAreReported) {
    ComPtr<IProperties> lost;
    // The folders do not exist, so the file cannot be created. Making the store still succeeds,
    // and the failure shows at the first write.
    lost.Attach(create_IniSettings(folder_.get_Path(u"missing/folder/settings.ini").c_str()));
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->write_Int(u"k", 1));
    EXPECT_FALSE(lost->write_String(u"k", u"v"));
    EXPECT_FALSE(lost->write_Double(u"k", 1.0));
    EXPECT_EQ(create_IniSettings(nullptr), nullptr);
}

TEST_F(CommonSettings, OtherContentOfTheFileStays) {
    write_File(
        path_,
        "; written by hand\r\n[First]\r\nA=1\r\n\r\n[default]\r\nB = \"quoted\" \r\n\r\n[Last]\r\nC=3\r\n");
    EXPECT_EQ(read_Text(u"B"), u"quoted");
    ASSERT_TRUE(store_->write_Int(u"New", 9));
    // The new key goes after the last entry of its section and before the blank line that
    // separates it from the next. The line of B keeps its blanks and quotes in the file although
    // they are trimmed when read.
    EXPECT_EQ(file(),
              "; written by hand\r\n[First]\r\nA=1\r\n\r\n[default]\r\nB = \"quoted\" "
              "\r\nNew=9\r\n\r\n[Last]\r\nC=3\r\n");
}

TEST_F(CommonSettings, PathsAreStoredRelativeToTheFile) {
    ASSERT_TRUE(CreateDirectoryW(folder_.get_Path(u"pics").c_str(), nullptr));
    const std::u16string picture = folder_.get_Path(u"pics/a.jpg");
    write_File(picture, "jpg");
    // The path is stored relative to the folder of the settings file, so both can be moved
    // together. Reading turns it into a full path again if the file exists.
    ASSERT_TRUE(store_->write_Path(u"Picture", picture.c_str()));
    EXPECT_EQ(file(), "[default]\r\nPicture=./pics/a.jpg\r\n");
    const char16_t* value = nullptr;
    ASSERT_TRUE(store_->read_Path(u"Picture", &value, nullptr));
    EXPECT_EQ(std::u16string(value), win::get_FullPath(picture));
    // A path that names no file comes back as stored.
    ASSERT_TRUE(store_->write_Path(u"Gone", folder_.get_Path(u"gone.jpg").c_str()));
    ASSERT_TRUE(store_->read_Path(u"Gone", &value, nullptr));
    EXPECT_EQ(std::u16string(value), u"./gone.jpg");
    // A relative path has no relative form and is stored unchanged.
    ASSERT_TRUE(store_->write_Path(u"Rel", u"x\\y.jpg"));
    ASSERT_TRUE(store_->read_Path(u"Rel", &value, nullptr));
    EXPECT_EQ(std::u16string(value), u"x\\y.jpg");
}

TEST_F(CommonSettings, FacesOfTheStore) {
    ComPtr<IStringable> name;
    ASSERT_EQ(store_->QueryInterface(IID_PPV_ARGS(&name)), S_OK);
    const char16_t* text = nullptr;
    ASSERT_EQ(name->get_String(&text), S_OK);
    EXPECT_EQ(std::u16string(text), path_);
    EXPECT_EQ(name->get_String(nullptr), E_POINTER);

    ComPtr<IUriManager> manager;
    ASSERT_EQ(store_->QueryInterface(IID_PPV_ARGS(&manager)), S_OK);
    ComPtr<IInputSource> source;
    // The store can encode links but does not resolve sources.
    EXPECT_EQ(manager->resolve_Source(&source, u"a", nullptr), E_NOTIMPL);
    char16_t link[MAX_PATH] = {};
    // On entry this is the size of the buffer in characters.
    int length = MAX_PATH;
    IUriEncoder* encoder = manager.Get();
    // The file need not exist to be given a relative form; nothing was created under "sub".
    ASSERT_EQ(encoder->encode_Link(link, &length, folder_.get_Path(u"sub/b.png").c_str(), nullptr), S_OK);
    EXPECT_EQ(std::u16string(link), u"./sub/b.png");
    // A path that is already relative is an error here, while write_Path stores such a path as it
    // is.
    EXPECT_EQ(encoder->encode_Link(link, &length, u"relative.png", nullptr), E_FAIL);

    ComPtr<IUnknown> a, b;
    ASSERT_EQ(manager->QueryInterface(IID_PPV_ARGS(&a)), S_OK);
    ASSERT_EQ(store_->QueryInterface(IID_PPV_ARGS(&b)), S_OK);
    // COM requires that an object give the same IUnknown through whichever interface it is asked.
    EXPECT_EQ(a, b);
}

TEST_F(CommonSettings, PropertyBagStoresWhatItIsGiven) {
    ComPtr<IPropertyBag> bag;
    ASSERT_EQ(store_->QueryInterface(IID_PPV_ARGS(&bag)), S_OK);
    com::Variant number(42);
    com::Variant text(u"Wert");
    com::Variant flag(true);
    EXPECT_EQ(bag->Write(u"Number", &number), S_OK);
    EXPECT_EQ(bag->Write(u"Text", &text), S_OK);
    EXPECT_EQ(bag->Write(u"Flag", &flag), S_OK);
    com::Variant real(2.5);
    // Reals are not supported by the bag. The refused write leaves no line behind, as the file
    // comparison shows.
    EXPECT_EQ(bag->Write(u"Real", &real), E_FAIL);
    EXPECT_EQ(bag->Write(nullptr, &number), E_INVALIDARG);
    EXPECT_EQ(bag->Write(u"Number", nullptr), E_INVALIDARG);
    EXPECT_EQ(file(), "[default]\r\nNumber=42\r\nText=Wert\r\nFlag=1\r\n");

    VARIANT value;
    VariantInit(&value);
    // The type set before the call tells Read which kind of value is wanted, so it has to be set
    // anew before reading another kind.
    value.vt = VT_I4;
    EXPECT_EQ(bag->Read(u"Number", &value, nullptr), S_OK);
    EXPECT_EQ(value.lVal, 42);
    value.vt = VT_BSTR;
    EXPECT_EQ(bag->Read(u"Text", &value, nullptr), S_OK);
    EXPECT_EQ(std::u16string(value.bstrVal), u"Wert");
    // Frees the string that Read stored; setting a new type over it would leak it.
    VariantClear(&value);
    value.vt = VT_BOOL;
    EXPECT_EQ(bag->Read(u"Flag", &value, nullptr), S_OK);
    EXPECT_EQ(value.boolVal, VARIANT_TRUE);
    value.vt = VT_I4;
    // A missing number is no error and reads as 0.
    EXPECT_EQ(bag->Read(u"Missing", &value, nullptr), S_OK);
    EXPECT_EQ(value.lVal, 0);
    value.vt = VT_R8;
    // The key exists, but a real is refused as a wanted type too.
    EXPECT_EQ(bag->Read(u"Number", &value, nullptr), E_FAIL);
    EXPECT_EQ(bag->Read(nullptr, &value, nullptr), E_POINTER);
}

// A resolved stream that only knows its path.
class CPathStream final : public com::ComObject<IInputSource, IOutputSink> {
public:
    explicit CPathStream(std::u16string path) : path_(std::move(path)) {}
    HRESULT get_Path(const char16_t** out) override {
        // The output is set to null before the failure is returned, so a caller never sees a stale
        // pointer.
        if (path_.empty()) return *out = nullptr, E_POINTER;
        *out = path_.c_str();
        return S_OK;
    }
    HRESULT get_Text(const char16_t** out) override { return *out = nullptr, S_FALSE; }
    HRESULT get_Stream(IStream** out) override { return *out = nullptr, E_NOTIMPL; }

private:
    std::u16string path_;
};

TEST_F(CommonSettings, StoresOnResolvedStreams) {
    write_File(path_, "[default]\r\nOld=1\r\n");
    auto stream = com::make_object<CPathStream>(path_);
    ComPtr<IProperties> reading;
    // The stream is both a source and a sink, so the cast picks the overload: a source opens the
    // file for reading, a sink for writing.
    ASSERT_EQ(GetProperties(&reading, static_cast<IInputSource*>(stream.Get())), S_OK);
    int old = 0;
    EXPECT_TRUE(reading->read_Int(u"Old", &old, 0));
    EXPECT_EQ(old, 1);
    // A store for writing starts from an empty file.
    ComPtr<IProperties> writing;
    ASSERT_EQ(GetProperties(&writing, static_cast<IOutputSink*>(stream.Get())), S_OK);
    // Opening for writing removes the old file at once, and the new one appears with the first
    // write. Old must be read before this point.
    EXPECT_FALSE(PathFileExistsW(path_.c_str()));
    ASSERT_TRUE(writing->write_Int(u"New", 2));
    EXPECT_EQ(file(), "[default]\r\nNew=2\r\n");
    // A stream without a path.
    auto nameless = com::make_object<CPathStream>(u"");
    ComPtr<IProperties> none;
    // The error of get_Path is passed on as it is, and no store is made.
    EXPECT_EQ(GetProperties(&none, static_cast<IInputSource*>(nameless.Get())), E_POINTER);
    EXPECT_FALSE(none);
}

}  // namespace
