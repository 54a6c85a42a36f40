// Name joining of the read-only storages and the read-only folder storage.
#include "platform/win/path.h"
#include "streams/tests/storage_testing.h"

namespace streams::test {
namespace {

// Joined through a resource storage, whose base can be any text and whose separator is '/'.
std::u16string full_Name(const char16_t* base, const char16_t* name) {
    ComPtr<IStorageIn> storage;
    // These checks are EXPECT and not ASSERT because a function that returns a value cannot use
    // the fatal form.
    EXPECT_EQ(CreateStorageInOnResourceW(&storage, nullptr, base, nullptr, 0), S_OK);
    char16_t buffer[MAX_PATH];
    // Starts at -1, which no name can have as its length. The length that comes back does not
    // count the terminating zero.
    int length = -1;
    EXPECT_EQ(storage->get_FullName(buffer, &length, name), S_OK) << u8(name);
    EXPECT_EQ(length, static_cast<int>(std::u16string(buffer).size()));
    return buffer;
}

TEST(StorageJoinName, JoinsAsTheStoragesDo) {
    // Two dots remove the last part of the base: C:/data with ..\x.txt gives C:/x.txt. With base
    // a/b and three times two dots, the first two remove b and a, and the third has nothing left
    // and stays. A name beginning with a separator replaces the whole base, drive included, and an
    // empty name leaves the base with a separator at its end.
    struct Case {
        const char16_t* base;
        const char16_t* name;
        const char16_t* joined;
    } cases[] = {
        {u"C:/data", u"..\\x.txt", u"C:/x.txt"},
        {u"C:/data", u"a/./b//c", u"C:/data/a/b//c"},  // a doubled separator stays
        {u"C:/data", u"D:\\y.txt", u"D:/y.txt"},       // a drive ignores the base
        {u"C:/data", u"http://h/p", u"http://h/p"},    // so does a scheme
        {u"C:/data", u"\\a\\b", u"/a/b"},
        {u"C:/data", u"", u"C:/data/"},
        {u"pics", u"a\\b.png", u"pics/a/b.png"},
        {u"", u"../x", u"../x"},  // nothing left to remove: ".." stays
        {u"a/b", u"../../..", u".."},
        {u"a/b", u"c/..", u"a/b/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(full_Name(c.base, c.name), c.joined) << u8(c.name);
}

// Inside names are looked up (and not found here); names that leave the base are refused before that.
TEST(StorageJoinName, RefusesToOpenNamesThatLeaveTheBase) {
    ComPtr<IStorageIn> storage;
    ASSERT_EQ(CreateStorageInOnResourceW(&storage, nullptr, u"no/such", nullptr, 0), S_OK);
    // All of these stay below the base, even where they contain two dots. E_FAIL means that the
    // name was accepted and the entry then not found.
    for (const char16_t* inside : {u"a/b", u"a/../b", u"./a", u"a\\b\\..\\c"}) {
        ComPtr<IStream> stream;
        EXPECT_EQ(storage->open_Stream(&stream, inside), E_FAIL) << u8(inside);
    }
    // Covers climbing out, starting at the root, a drive with and without a separator, a scheme
    // and a network share. Joining accepts such names, as the table above shows; it is opening
    // that refuses them.
    for (const char16_t* outside : {u"..", u"..\\x", u"a/../../x", u"/etc/passwd", u"\\x", u"C:x", u"C:\\x",
                                    u"file://x", u"\\\\server\\share"}) {
        ComPtr<IStream> stream;
        EXPECT_EQ(storage->open_Stream(&stream, outside), STG_E_INVALIDNAME) << u8(outside);
        ComPtr<IStorageIn> sub;
        EXPECT_EQ(storage->open_Storage(&sub, outside), STG_E_INVALIDNAME) << u8(outside);
    }
}

// Opens a read-only storage on a small tree: one file at the top, one two folders down, and one
// outside the root for the tests that try to climb out.
class StorageFolderIn : public TempTree {
protected:
    void SetUp() override {
        TempTree::SetUp();
        write_File(root() / "top.txt", "top");
        write_File(root() / "a" / "b" / "c.txt", "deep");
        // This file really exists outside the base, so the refusals below cannot be mistaken for a
        // file that was not found.
        write_File(outer() / "secret.txt", "secret");
        ASSERT_EQ(CreateStorageInOnFolderW(&storage_, root16().c_str(), 0), S_OK);
    }
    void TearDown() override { fs::remove(outer() / "secret.txt"); }

    static std::u16string string_Of(IStorageIn* storage) {
        ComPtr<IStringable> text;
        EXPECT_EQ(storage->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
        const char16_t* value = nullptr;
        EXPECT_EQ(text->get_String(&value), S_OK);
        return value ? value : u"";
    }

    // A failed open is recorded and gives an empty text, so the null stream is never read.
    static std::string content_Of(IStorageIn* storage, const char16_t* name) {
        ComPtr<IStream> stream;
        HRESULT hr = storage->open_Stream(&stream, name);
        EXPECT_EQ(hr, S_OK) << u8(name);
        return stream ? read_Stream(stream.Get()) : "";
    }

    ComPtr<IStorageIn> storage_;
};

TEST_F(StorageFolderIn, BaseIsTheFolderInBackslashFormForFolderFileAndMissingPaths) {
    // The base ends in exactly one backslash. For a file, existing or not, it is the folder that
    // holds it, and a path already ending in a separator does not get a second one.
    std::u16string base = backslashed(root16()) + u"\\";
    EXPECT_EQ(string_Of(storage_.Get()), base);
    for (std::u16string path : {path16("top.txt"), path16("missing.txt"), root16() + u"/"}) {
        ComPtr<IStorageIn> other;
        ASSERT_EQ(CreateStorageInOnFolderW(&other, path.c_str(), 0), S_OK) << u8(path);
        EXPECT_EQ(string_Of(other.Get()), base) << u8(path);
    }
    char16_t current[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
    ComPtr<IStorageIn> here;
    // A null path stands for the current directory.
    ASSERT_EQ(CreateStorageInOnFolderW(&here, nullptr, 0), S_OK);
    std::u16string expected = backslashed(current);
    // The root directory of a drive already ends in a backslash, so one is added just where it is
    // missing.
    if (expected.back() != u'\\') expected += u'\\';
    EXPECT_EQ(string_Of(here.Get()), expected);
}

TEST_F(StorageFolderIn, OpensEntriesSubStoragesAndParents) {
    EXPECT_EQ(content_Of(storage_.Get(), u"top.txt"), "top");
    EXPECT_EQ(content_Of(storage_.Get(), u"a/b\\c.txt"), "deep");
    EXPECT_EQ(content_Of(storage_.Get(), u"a/../top.txt"), "top");

    ComPtr<IStorageIn> sub;
    ASSERT_EQ(storage_->open_Storage(&sub, u"a"), S_OK);
    EXPECT_EQ(string_Of(sub.Get()), backslashed(root16()) + u"\\a\\");
    EXPECT_EQ(content_Of(sub.Get(), u"b/c.txt"), "deep");

    const char16_t path[] = u"a\\b\\c.txt";
    const char16_t* leaf = nullptr;
    ComPtr<IStorageIn> parent;
    ASSERT_EQ(storage_->open_Parent(&parent, &leaf, path), S_OK);
    // The leaf points into the caller's own string, past the four units of a\b\, and is not a
    // copy. It is valid as long as that string is.
    EXPECT_EQ(leaf, path + 4);
    EXPECT_EQ(content_Of(parent.Get(), leaf), "deep");

    const char16_t plain[] = u"top.txt";
    // Without a folder part the parent is the storage itself, not a new one on the same folder,
    // and the leaf is the whole name.
    ASSERT_EQ(storage_->open_Parent(&parent, &leaf, plain), S_OK);
    EXPECT_EQ(leaf, plain);
    EXPECT_TRUE(com::is_SameObject(parent.Get(), storage_.Get()));
    ASSERT_EQ(storage_->open_Parent(&parent, &leaf, u""), S_OK);
    // An empty path has no leaf, so callers must expect null here even though the call succeeds.
    EXPECT_EQ(leaf, nullptr);
    EXPECT_TRUE(com::is_SameObject(parent.Get(), storage_.Get()));

    // A missing folder shows only when an entry is opened.
    ComPtr<IStorageIn> missing;
    ASSERT_EQ(storage_->open_Storage(&missing, u"nowhere"), S_OK);
    ComPtr<IStream> stream;
    EXPECT_EQ(missing->open_Stream(&stream, u"x.txt"), E_FAIL);
}

TEST_F(StorageFolderIn, FullNamesJoinWithoutOpening) {
    char16_t buffer[MAX_PATH];
    int length = 0;
    ASSERT_EQ(storage_->get_FullName(buffer, &length, u"a/./b//c"), S_OK);
    // The single dot disappears and the doubled separator stays, now as two backslashes.
    std::u16string expected = backslashed(root16()) + u"\\a\\b\\\\c";
    EXPECT_EQ(std::u16string(buffer), expected);
    EXPECT_EQ(length, static_cast<int>(expected.size()));
    // Joining does not hold the name inside the base: two dots lead to the folder above.
    ASSERT_EQ(storage_->get_FullName(buffer, &length, u"..\\x.txt"), S_OK);
    EXPECT_EQ(std::u16string(buffer), backslashed(u16(outer().string())) + u"\\x.txt");
    // 300 units do not fit in MAX_PATH, which is 260. The call takes no buffer size, so callers
    // should provide MAX_PATH units.
    std::u16string tooLong(300, u'x');
    EXPECT_EQ(storage_->get_FullName(buffer, &length, tooLong.c_str()), E_INVALIDARG);
}

// Names that leave the base are refused, however they are written.
TEST_F(StorageFolderIn, RefusesNamesThatLeaveTheBase) {
    ComPtr<IStorageIn> sub;
    // The base is now the folder a. Even top.txt, which the outer storage opens gladly, is out of
    // reach from here: a sub-storage has its own limit.
    ASSERT_EQ(storage_->open_Storage(&sub, u"a"), S_OK);
    std::u16string absolute = path16("top.txt");
    for (const char16_t* name : {u"..\\top.txt", u"../../secret.txt", u"b/../../top.txt", absolute.c_str(),
                                 u"C:\\top.txt", u"\\top.txt"}) {
        ComPtr<IStream> stream;
        EXPECT_EQ(sub->open_Stream(&stream, name), STG_E_INVALIDNAME) << u8(name);
        EXPECT_EQ(stream, nullptr);
        ComPtr<IStorageIn> storage;
        EXPECT_EQ(sub->open_Storage(&storage, name), STG_E_INVALIDNAME) << u8(name);
    }
    const char16_t* leaf = nullptr;
    ComPtr<IStorageIn> parent;
    // The methods that find a parent or build a reader keep to the same rule as the direct opens.
    EXPECT_EQ(sub->open_Parent(&parent, &leaf, u"..\\..\\secret.txt"), STG_E_INVALIDNAME);
    ComPtr<IReader> reader;
    EXPECT_EQ(sub->get_Reader(&reader, u"../../secret.txt", static_cast<const char16_t*>(u"UTF-8")),
              STG_E_INVALIDNAME);
}

TEST_F(StorageFolderIn, ReadersDecodeEntries) {
    // The literal is split before the e because that letter is a hexadecimal digit and would
    // otherwise be read as part of the escape in front of it.
    write_File(root() / "umlaut.txt",
               "Gr\xC3\xBC\xC3\x9F"
               "e");
    write_File(root() / "bom.txt", "\xEF\xBB\xBFZ\xC3\xBCrich");
    ComPtr<IReader> reader;
    // There is one overload for a charset name and one for a detector, and the casts make the
    // choice explicit. The bare null further down could not choose by itself.
    ASSERT_EQ(storage_->get_Reader(&reader, u"umlaut.txt", static_cast<const char16_t*>(u"UTF-8")), S_OK);
    EXPECT_EQ(read_Reader(reader.Get()), u"Grüße");
    // No detector is given, and the file begins with the UTF-8 mark. The text is decoded correctly
    // and the mark is not part of it.
    ASSERT_EQ(storage_->get_Reader(&reader, u"bom.txt", static_cast<ICharsetDetector*>(nullptr)), S_OK);
    EXPECT_EQ(read_Reader(reader.Get()), u"Zürich");

    // A failed open leaves the out pointer as it was.
    int sentinel = 0;
    // A made-up pointer that is compared but never followed. A plain pointer is used because a
    // ComPtr would try to release it.
    IReader* untouched = reinterpret_cast<IReader*>(&sentinel);
    EXPECT_EQ(storage_->get_Reader(&untouched, u"missing.txt", static_cast<const char16_t*>(u"UTF-8")),
              E_FAIL);
    EXPECT_EQ(untouched, reinterpret_cast<IReader*>(&sentinel));
}

TEST_F(StorageFolderIn, AnswersItsInterfacesOnly) {
    ComPtr<IUnknown> unknown;
    ComPtr<IStringable> text;
    EXPECT_EQ(storage_->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
    EXPECT_EQ(storage_->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    EXPECT_TRUE(com::is_SameObject(text.Get(), storage_.Get()));
    int sentinel = 0;
    // The pointer starts out non-null to prove that a refused query clears it, as COM requires.
    // get_Reader behaves differently and leaves its out pointer alone on failure.
    IStream* stream = reinterpret_cast<IStream*>(&sentinel);
    EXPECT_EQ(storage_->QueryInterface(com::iid_of<IStream>, reinterpret_cast<void**>(&stream)),
              E_NOINTERFACE);
    EXPECT_EQ(stream, nullptr);
}

}  // namespace
}  // namespace streams::test
