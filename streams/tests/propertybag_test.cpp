// The property bag: variants in and out, and its "key=value" text with comment lines kept in place.
#include <gtest/gtest.h>

#include "platform/text/text.h"
#include "streams/propertybag.h"
#include "streams/tests/TestStreams.h"

namespace streams::test {
namespace {

// Exercises a property bag through two interfaces of one object: bag reads and writes single
// values, persist loads and saves the whole as text. The helpers wrap these calls, so a test
// typically loads or writes, then compares stored() or the exact bytes of save(). SetUp makes a
// new bag for each test, and within a test the contents add up, because a load merges into what is
// there.
class PropertyBagTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreatePropertyBag(&bag), S_OK);
        ASSERT_EQ(bag.As(&persist), S_OK);
    }

    // Can be called repeatedly on the same bag. The temporary stream lives until the end of the
    // full expression, so it is valid throughout Load.
    HRESULT load(std::string_view text) { return persist->Load(memory_Stream(bytes_Of(text)).Get()); }

    // Returns raw bytes and not decoded text, so tests can check line ends and character encoding
    // exactly. With the default argument a save also clears the dirty state.
    std::string save(BOOL clearDirty = TRUE) {
        auto target = memory_Stream();
        EXPECT_EQ(persist->Save(target.Get(), clearDirty), S_OK);
        return std::string(target->data_.begin(), target->data_.end());
    }

    // Takes the variant by value so that a test can pass a temporary, while Write still gets the
    // address of a named object.
    HRESULT write(const char16_t* name, com::Variant value) { return bag->Write(name, &value); }

    // The stored text of a key, read as a BSTR.
    std::u16string stored(const char16_t* name) {
        com::Variant value;
        // Read takes the wanted type from vt on entry, so this has to be set before the call.
        value.vt = VT_BSTR;
        EXPECT_EQ(bag->Read(name, &value, nullptr), S_OK);
        return value.vt == VT_BSTR && V_BSTR(&value) ? std::u16string(V_BSTR(&value)) : u"<none>";
    }

    ComPtr<IPropertyBag> bag;
    // Another interface of the object in bag, got by a query in SetUp, and not a second object.
    ComPtr<IPersistStreamInit> persist;
};

TEST_F(PropertyBagTest, AnswersItsTwoFaces) {
    ComPtr<IPersist> asPersist;
    EXPECT_EQ(bag.As(&asPersist), S_OK);
    EXPECT_TRUE(com::is_SameObject(bag.Get(), persist.Get()));
    ComPtr<IStream> none;
    EXPECT_EQ(bag.As(&none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    // Starts as a nonzero id to show that GetClassID clears it although it answers S_FALSE.
    CLSID clsid = com::make_guid("11111111-1111-1111-1111-111111111111");
    EXPECT_EQ(persist->GetClassID(&clsid), S_FALSE);
    EXPECT_EQ(clsid, CLSID_NULL);
    ULARGE_INTEGER size{};
    EXPECT_EQ(persist->GetSizeMax(&size), E_NOTIMPL);
}

TEST_F(PropertyBagTest, LoadAndSaveKeepTheCommentsInPlace) {
    // The input ends its lines with a bare \n, while the saved text uses \r\n.
    ASSERT_EQ(load("; first\nKey=value\n# last\n"), S_OK);
    EXPECT_EQ(save(), "; first\r\nKey=value\r\n# last\r\n");
}

TEST_F(PropertyBagTest, LinesAreTrimmedButBlanksAroundTheEqualsSignStay) {
    // Blanks and tabs go from the two ends of a line, not from around the "=". So "a = b" gives
    // the key "a " with the value " b", and a read of "a" fails.
    ASSERT_EQ(load("  \tkey=value \t\r\na = b\nnot a key line\nlast=x"), S_OK);
    EXPECT_EQ(stored(u"key"), u"value");
    EXPECT_EQ(stored(u"a "), u" b");
    com::Variant missing;
    EXPECT_EQ(bag->Read(u"a", &missing, nullptr), E_INVALIDARG);
    // Saved in key order; the line without "=" travels as a comment before the next key; a last line
    // without a line end counts.
    EXPECT_EQ(save(), "a = b\r\nkey=value\r\nnot a key line\r\nlast=x\r\n");
}

TEST_F(PropertyBagTest, KeysIgnoreCaseAndKeepTheirFirstSpelling) {
    ASSERT_EQ(write(u"Width", com::Variant(10)), S_OK);
    // Three spellings meet in one entry: Width=10 is replaced by 42 and then by 7, and the save
    // writes a single line with the first spelling.
    ASSERT_EQ(load("WIDTH=42\n"), S_OK);
    ASSERT_EQ(write(u"width", com::Variant(u"7")), S_OK);
    EXPECT_EQ(stored(u"wIdTh"), u"7");
    EXPECT_EQ(save(), "Width=7\r\n");
}

TEST_F(PropertyBagTest, ReadConvertsIntoTheCallersType) {
    ASSERT_EQ(load("n=123\nword=abc\nflag=-1\n"), S_OK);
    // One row for each outcome: text that converts, text that does not fit the type, and a key
    // that is absent, which fails with E_INVALIDARG and not with a type error.
    struct Case {
        const char16_t* name;
        VARTYPE type;
        HRESULT result;
    } cases[] = {
        {u"n", VT_I4, S_OK},
        {u"n", VT_R8, S_OK},
        {u"word", VT_I4, DISP_E_TYPEMISMATCH},
        {u"flag", VT_BOOL, S_OK},
        {u"none", VT_I4, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        com::Variant value;
        // Set anew for each row, since the variant's type on entry is the request.
        value.vt = c.type;
        EXPECT_EQ(bag->Read(c.name, &value, nullptr), c.result) << text::to_Utf8(c.name);
        if (c.result == S_OK) {
            EXPECT_EQ(value.vt, c.type);
        }
    }
    com::Variant number;
    number.vt = VT_I4;
    ASSERT_EQ(bag->Read(u"n", &number, nullptr), S_OK);
    EXPECT_EQ(V_I4(&number), 123);
    // An empty variant asks for the stored text.
    com::Variant plain;
    ASSERT_EQ(bag->Read(u"n", &plain, nullptr), S_OK);
    ASSERT_EQ(plain.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(V_BSTR(&plain)), u"123");
    EXPECT_EQ(bag->Read(u"n", nullptr, nullptr), E_POINTER);
}

TEST_F(PropertyBagTest, WriteStoresTheTextFormOrNothing) {
    ASSERT_EQ(write(u"b", com::Variant(true)), S_OK);
    ASSERT_EQ(write(u"r", com::Variant(2.5)), S_OK);
    // A true VARIANT_BOOL is -1, and that number is what gets stored, not the word "true".
    EXPECT_EQ(stored(u"b"), u"-1");
    EXPECT_EQ(stored(u"r"), u"2.5");
    EXPECT_EQ(bag->Write(u"x", nullptr), E_POINTER);
    // An object has no text form.
    auto object = memory_Stream();
    // The cast by way of IStream picks one definite IUnknown of the object.
    EXPECT_EQ(write(u"o", com::Variant(static_cast<IUnknown*>(static_cast<IStream*>(object.Get())))),
              DISP_E_TYPEMISMATCH);
    // The refused write must not leave an empty entry behind, so the key is still unknown.
    com::Variant none;
    EXPECT_EQ(bag->Read(u"o", &none, nullptr), E_INVALIDARG);
}

TEST_F(PropertyBagTest, WriteRefusesWhatWouldNotReadBack) {
    ASSERT_EQ(write(u"keep", com::Variant(u"1")), S_OK);
    // Each of these would upset the text form or is refused for its edges: "=" divides key from
    // value, a line end starts a new line, ";" and "#" open a comment, and a leading blank would
    // be trimmed on load.
    for (const char16_t* key : {u"a=b", u"a\nb", u";note", u"#note", u" padded", u"tab\t"})
        EXPECT_EQ(write(key, com::Variant(u"x")), E_INVALIDARG) << text::to_Utf8(key);
    // Written out, this value would add a second line that loads as a key of its own. The refusal
    // leaves the old value "1" in place.
    EXPECT_EQ(write(u"keep", com::Variant(u"one\r\nevil=1")), E_INVALIDARG);
    EXPECT_EQ(stored(u"keep"), u"1");
    EXPECT_EQ(save(), "keep=1\r\n");
}

TEST_F(PropertyBagTest, DirtyFollowsWritesAndSaves) {
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    ASSERT_EQ(load("a=1\n"), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    ASSERT_EQ(write(u"a", com::Variant(2)), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    // A save that is told not to clear, such as one for a copy, leaves the bag dirty.
    save(FALSE);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    save(TRUE);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    // InitNew empties the bag and marks it dirty, whereas a load into the new bag left it
    // unmarked.
    EXPECT_EQ(persist->InitNew(), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    EXPECT_EQ(save(), "");
}

TEST_F(PropertyBagTest, LoadMergesIntoWhatIsThere) {
    ASSERT_EQ(load(";one\na=1\nb=2\n;tail\n"), S_OK);
    // "A=3" updates the entry "a" under its old spelling, and the comment that stood before it
    // goes, as the new text has none there. Comments after the last key are kept from both loads,
    // in load order.
    ASSERT_EQ(load("A=3\n;again\n"), S_OK);
    EXPECT_EQ(save(), "a=3\r\nb=2\r\n;tail\r\n;again\r\n");
}

TEST_F(PropertyBagTest, TextIsWindows1252UnlessAMarkSaysOtherwise) {
    ASSERT_EQ(write(u"name", com::Variant(u"M\u00fcller \u20ac")), S_OK);
    // In Windows-1252 the two characters are the single bytes FC and 80. The text loaded next
    // opens with the UTF-8 mark EF BB BF, so C3 A4 is read as one character.
    EXPECT_EQ(save(), "name=M\xfcller \x80\r\n");
    ASSERT_EQ(load("\xef\xbb\xbfutf=\xc3\xa4\n"), S_OK);
    EXPECT_EQ(stored(u"utf"), u"\u00e4");
}

TEST_F(PropertyBagTest, FailuresOfTheStreamAreReturned) {
    auto broken = memory_Stream();
    broken->failWriteAt = 3;
    ASSERT_EQ(write(u"key", com::Variant(u"value")), S_OK);
    EXPECT_EQ(persist->Save(broken.Get(), TRUE), STG_E_WRITEFAULT);
    // A failed save must not clear the dirty state, even though clearing was asked for; otherwise
    // the changes would pass as saved.
    EXPECT_EQ(persist->IsDirty(), S_OK);

    auto unreadable = memory_Stream(bytes_Of("x=1\n"));
    unreadable->failReadAt = 0;
    EXPECT_EQ(persist->Load(unreadable.Get()), STG_E_READFAULT);
    // A load that fails at the read leaves the earlier entries as they were.
    EXPECT_EQ(stored(u"key"), u"value");
}

}  // namespace
}  // namespace streams::test
