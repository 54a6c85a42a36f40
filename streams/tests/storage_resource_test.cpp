// Resource storages with the default and the mapped locator, and the resource input stream.
#include "platform/resources/resources.h"
#include "streams/tests/storage_testing.h"

namespace streams::test {
namespace {

// The test program's own resources (module handle null): RT_RCDATA 101 and 102, the RT_RCDATA resource named
// "pics/a.png", and resource 103 of type 7.
std::string content_Of(IStorageIn* storage, const char16_t* name) {
    ComPtr<IStream> stream;
    HRESULT hr = storage->open_Stream(&stream, name);
    // A function that returns a value cannot use ASSERT, so a failed open is recorded here and the
    // null check below turns it into an empty string.
    EXPECT_EQ(hr, S_OK) << u8(name);
    return stream ? read_Stream(stream.Get()) : "";
}

TEST(StorageResource, DefaultLocatorUsesTheJoinedNameAsResourceName) {
    ComPtr<IStorageIn> storage;
    // A null locator selects the default one. The base is given with a backslash and read back
    // below as "pics/".
    ASSERT_EQ(CreateStorageInOnResourceW(&storage, nullptr, u"pics\\", nullptr, 0), S_OK);
    ComPtr<IStringable> text;
    ASSERT_EQ(storage->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* base = nullptr;
    ASSERT_EQ(text->get_String(&base), S_OK);
    EXPECT_EQ(std::u16string(base), u"pics/");
    EXPECT_EQ(content_Of(storage.Get(), u"a.png"), "named pics/a.png");
    // Here "." is dropped and "x" cancels against "..", leaving "a.png", which joins with the base
    // to the same resource name.
    EXPECT_EQ(content_Of(storage.Get(), u"./x/../a.png"), "named pics/a.png");

    ComPtr<IStorageIn> root;
    ASSERT_EQ(CreateStorageInOnResourceW(&root, nullptr, nullptr, nullptr, 0), S_OK);
    ComPtr<IStorageIn> sub;
    // Opening "pics" from the empty base must lead to the same joined name as starting with that
    // base.
    ASSERT_EQ(root->open_Storage(&sub, u"pics"), S_OK);
    EXPECT_EQ(content_Of(sub.Get(), u"a.png"), "named pics/a.png");
    ComPtr<IStream> stream;
    EXPECT_EQ(root->open_Stream(&stream, u"missing.png"), E_FAIL);
    EXPECT_EQ(stream, nullptr);
    // This would lead back to an existing resource, but it climbs above the base on the way and is
    // refused for that. The ".." accepted earlier never left the base.
    EXPECT_EQ(sub->open_Stream(&stream, u"../pics/a.png"), STG_E_INVALIDNAME);
}

TEST(StorageResource, MappedLocatorFindsNormalisedPathsExactly) {
    // The row with the null path ends the table, as no count is passed. Both spellings of the
    // second path reduce to "x/y.bin", so id 999 is replaced by 102 and never looked up.
    const ResourcePath table[] = {
        {u"pics\\a.png", 101},
        {u"x/./y.bin", 999},
        {u"x\\y.bin", 102},  // the later row wins
        {nullptr, 0},
    };
    ComPtr<IResourceLocator> locator;
    // With type 0 the ids are found among the RT_RCDATA resources.
    ASSERT_EQ(CreateResourceLocator(&locator, table, 0), S_OK);
    ComPtr<IStorageIn> storage;
    ASSERT_EQ(CreateStorageInOnResourceW(&storage, locator.Get(), u"pics", nullptr, 0), S_OK);
    EXPECT_EQ(content_Of(storage.Get(), u"a.png"), "resource 101");
    ComPtr<IStorageIn> root;
    ASSERT_EQ(CreateStorageInOnResourceW(&root, locator.Get(), u"", nullptr, 0), S_OK);
    EXPECT_EQ(content_Of(root.Get(), u"x/y.bin"), "resource 102");

    int sentinel = 0;
    // A dummy handle that is not null, so that the null check after the failed search proves the
    // out value was cleared.
    HRSRC found = reinterpret_cast<HRSRC>(&sentinel);
    EXPECT_EQ(locator->find_Resource(&found, u"Pics/a.png", nullptr), E_FAIL);  // letter case counts
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(locator->find_Resource(&found, u"pics/a.png", nullptr), S_OK);
    EXPECT_NE(found, nullptr);

    // Of another type; a mapped id whose resource is missing fails.
    const ResourcePath typed[] = {{u"c.bin", 103}, {u"d.bin", 4242}, {nullptr, 0}};
    ASSERT_EQ(CreateResourceLocator(&locator, typed, 7), S_OK);
    ASSERT_EQ(CreateStorageInOnResourceW(&root, locator.Get(), nullptr, nullptr, 0), S_OK);
    // Resource 103 exists only under type 7, so this succeeds only if the locator passes its type
    // on.
    EXPECT_EQ(content_Of(root.Get(), u"c.bin"), "custom 7");
    ComPtr<IStream> stream;
    // The path is in the table, but no resource has id 4242. The caller gets the same E_FAIL as
    // for a path that is not mapped.
    EXPECT_EQ(root->open_Stream(&stream, u"d.bin"), E_FAIL);
}

TEST(StorageResource, InputStreamOverAResourceOrNothing) {
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(101), RT_RCDATA);
    ASSERT_NE(resource, nullptr);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateResourceInputStream(&stream, nullptr, resource), S_OK);
    EXPECT_EQ(read_Stream(stream.Get()), "resource 101");
    // Starts at 7 so that the 0 below must come from Read.
    ULONG read = 7;
    char byte;
    EXPECT_EQ(stream->Read(&byte, 1, &read), S_OK);  // the end: S_OK with nothing
    EXPECT_EQ(read, 0u);

    // A resource that cannot be loaded gives an empty stream, and the call succeeds.
    ASSERT_EQ(CreateResourceInputStream(&stream, nullptr, nullptr), S_OK);
    EXPECT_EQ(read_Stream(stream.Get()), "");
}

TEST(StorageResource, ReadersOverResources) {
    ComPtr<IStorageIn> storage;
    ASSERT_EQ(CreateStorageInOnResourceW(&storage, nullptr, u"pics", nullptr, 16), S_OK);
    ComPtr<IReader> reader;
    // The encoding is given by name, and the reader decodes the resource's bytes into UTF-16 text
    // with it.
    ASSERT_EQ(storage->get_Reader(&reader, u"a.png", static_cast<const char16_t*>(u"ASCII")), S_OK);
    EXPECT_EQ(read_Reader(reader.Get()), u"named pics/a.png");
    const char16_t* leaf = nullptr;
    ComPtr<IStorageIn> parent;
    // Splits the name into a storage on "pics/sub/" and the leaf "b.png". No such resource exists,
    // so the split works on names alone and a missing item would show only when it is opened.
    ASSERT_EQ(storage->open_Parent(&parent, &leaf, u"sub/b.png"), S_OK);
    ComPtr<IStringable> text;
    ASSERT_EQ(parent->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* base = nullptr;
    ASSERT_EQ(text->get_String(&base), S_OK);
    EXPECT_EQ(std::u16string(base), u"pics/sub/");
    EXPECT_EQ(std::u16string(leaf), u"b.png");
}

}  // namespace
}  // namespace streams::test
