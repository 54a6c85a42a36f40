// A folder of a ZIP archive as an IStorageIn: bases, full names, nested folders, readers, and names that
// would leave the folder.
#include <gtest/gtest.h>

#include "platform/win/file.h"
#include "streams/tests/archive_tools.h"

namespace streams::test {
namespace {

// The text is copied into a string while the interface is still held. A null pointer becomes an
// empty string, because a string can't be built from null.
std::u16string base_Of(IStorageIn* storage) {
    ComPtr<IStringable> stringable;
    EXPECT_EQ(storage->QueryInterface(IID_PPV_ARGS(&stringable)), S_OK);
    const char16_t* text = nullptr;
    EXPECT_EQ(stringable->get_String(&text), S_OK);
    return text ? text : u"";
}

// The result is cut by the length the call reports, not by a terminator in the buffer.
std::u16string full_Name(IStorageIn* storage, const char16_t* name) {
    char16_t buffer[260];
    int length = 0;
    EXPECT_EQ(storage->get_FullName(buffer, &length, name), S_OK);
    return std::u16string(buffer, static_cast<std::size_t>(length));
}

// A failed open comes back in the same shape as a read, with no data and the error in last, so
// callers check one result for both steps.
StreamBytes read_Entry(IStorageIn* storage, const char16_t* name) {
    ComPtr<IStream> stream;
    HRESULT hr = storage->open_Stream(&stream, name);
    if (FAILED(hr)) return {{}, hr};
    return read_Stream(stream.Get());
}

const Bytes& test_Archive() {
    // Built once and shared by the tests. The list names files alone, so sub and sub/deeper appear
    // just as prefixes. The last literal is split before its e because a hex escape takes every
    // hex digit that follows, and e is one.
    static const Bytes archive = zip_Of({{u"root.txt", "root"},
                                         {u"sub/c.txt", "c"},
                                         {u"sub/deeper/d.txt", "d text"},
                                         {u"sub/utf8.txt",
                                          "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
                                          "e"}});
    return archive;
}

TEST(ArchiveZipStorageIn, FoldersFullNamesAndReaders) {
    auto source = memory_Stream(test_Archive());
    ComPtr<IStorageIn> root;
    ASSERT_EQ(CreateStorageInOnZipStreamW(&root, source.Get(), nullptr, 0), S_OK);
    EXPECT_EQ(base_Of(root.Get()), u"");
    EXPECT_EQ(read_Entry(root.Get(), u"root.txt").data, "root");
    // Either slash separates folders, even both in one name.
    EXPECT_EQ(read_Entry(root.Get(), u"sub\\deeper/d.txt").data, "d text");

    ComPtr<IStorageIn> sub, deeper;
    ASSERT_EQ(root->open_Storage(&sub, u"sub"), S_OK);
    EXPECT_EQ(base_Of(sub.Get()), u"sub/");
    // The full name is the folder's base plus the name, with backslashes turned into slashes.
    EXPECT_EQ(full_Name(sub.Get(), u"deeper\\d.txt"), u"sub/deeper/d.txt");
    ASSERT_EQ(sub->open_Storage(&deeper, u"deeper"), S_OK);
    EXPECT_EQ(base_Of(deeper.Get()), u"sub/deeper/");
    EXPECT_EQ(full_Name(deeper.Get(), u"d.txt"), u"sub/deeper/d.txt");
    EXPECT_EQ(read_Entry(deeper.Get(), u"d.txt").data, "d text");

    ComPtr<IReader> reader;
    ASSERT_EQ(sub->get_Reader(&reader, u"utf8.txt", u"UTF-8"), S_OK);
    ReadResult text = read_All(reader.Get());
    // The three bytes of the byte order mark are not part of the text.
    EXPECT_EQ(text.text, u"Gr\u00fc\u00dfe");

    ComPtr<IStorageIn> parent;
    const char16_t* leaf = nullptr;
    const char16_t* path = u"sub/deeper/d.txt";
    ASSERT_EQ(root->open_Parent(&parent, &leaf, path), S_OK);
    // The leaf points into the caller's own path, past the 11 units of "sub/deeper/", so the path
    // must outlive it.
    EXPECT_EQ(leaf, path + 11);
    EXPECT_EQ(base_Of(parent.Get()), u"sub/deeper/");
}

TEST(ArchiveZipStorageIn, NamesThatLeaveOrMissFail) {
    auto source = memory_Stream(test_Archive());
    ComPtr<IStorageIn> deeper, other;
    // A length of 0 takes the name up to its terminator, and the base gains the closing slash.
    ASSERT_EQ(CreateStorageInOnZipStreamW(&deeper, source.Get(), u"sub\\deeper", 0), S_OK);
    EXPECT_EQ(base_Of(deeper.Get()), u"sub/deeper/");
    // The folder above does exist in the archive, so the refusal is about leaving this one, not
    // about a missing name.
    EXPECT_EQ(deeper->open_Storage(&other, u".."), E_FAIL);
    EXPECT_EQ(deeper->open_Storage(&other, u"../../.."), E_FAIL);
    EXPECT_EQ(deeper->open_Storage(&other, u"/sub"), E_FAIL);
    EXPECT_EQ(read_Entry(deeper.Get(), u"../c.txt").last, E_FAIL);
    EXPECT_EQ(read_Entry(deeper.Get(), u"missing.txt").last, STG_E_FILENOTFOUND);
    EXPECT_EQ(deeper->open_Storage(&other, u"missing"), STG_E_FILENOTFOUND);
    EXPECT_FALSE(other);

    // The second name exists, but as a file, and so is not found as a folder.
    for (const char16_t* folder : {u"missing", u"root.txt"}) {
        auto again = memory_Stream(test_Archive());
        EXPECT_EQ(CreateStorageInOnZipStreamW(&other, again.Get(), folder, 0), STG_E_FILENOTFOUND);
        EXPECT_FALSE(other);
    }
    auto again = memory_Stream(test_Archive());
    // At creation a name that climbs out gives a different error than it does in open_Storage.
    EXPECT_EQ(CreateStorageInOnZipStreamW(&other, again.Get(), u"../sub", 0), STG_E_INVALIDNAME);
    auto garbage = memory_Stream(bytes_Of("no archive"));
    EXPECT_EQ(CreateStorageInOnZipStreamW(&other, garbage.Get(), nullptr, 0), STG_E_READFAULT);
}

TEST(ArchiveZipStorageIn, OpensArchiveFiles) {
    win::CTempFolder folder;
    std::u16string path = folder.get_Path(u"archive.zip");
    write_File(to_Utf8(path), as_Text(test_Archive()));
    ComPtr<IStorageIn> sub;
    ASSERT_EQ(CreateStorageInOnZipFileW(&sub, path.c_str(), u"sub/", 4), S_OK);
    EXPECT_EQ(read_Entry(sub.Get(), u"c.txt").data, "c");
    EXPECT_EQ(CreateStorageInOnZipFileW(&sub, folder.get_Path(u"missing.zip").c_str(), nullptr, 0), E_FAIL);
    // The pointer held a folder before the failed call, so this shows that the old one is not left
    // behind.
    EXPECT_FALSE(sub);
}

}  // namespace
}  // namespace streams::test
