// The storage factory: opening files as storages, walking paths below a root, copying.
#include "platform/com/CompoundStorage.h"
#include "platform/win/file.h"
#include "streams/archives.h"
#include "streams/tests/storage_testing.h"

namespace streams::test {
namespace {

// Gives each test a fresh factory and a storage on the folder of the temporary tree, which serves
// as the root that paths are walked from.
class StorageFactory : public TempTree {
protected:
    void SetUp() override {
        // The tree comes first, because root16() below names its folder. If an assertion here
        // fails, the test body is not run.
        TempTree::SetUp();
        ASSERT_EQ(CreateStorageFactory(&factory_), S_OK);
        ASSERT_EQ(CreateStorageOnFolderW(&root_, root16().c_str()), S_OK);
    }

    // A ZIP file with the given entries.
    void write_Zip(const std::string& name,
                   std::initializer_list<std::pair<const char16_t*, std::string>> entries) {
        // The assertions leave just this helper when they fail; the calling test carries on and
        // will then fail at opening the archive.
        ComPtr<IStream> file;
        ASSERT_EQ(CreateStreamOnFileW(&file, path16(name).c_str(), GENERIC_WRITE), S_OK);
        ComPtr<IResettableStream> zip;
        // The archive stream is created without a target and gets its file from reset_Stream,
        // which therefore has to come before the first entry.
        ASSERT_EQ(CreateZipOutputStreamW(&zip, nullptr), S_OK);
        ASSERT_EQ(zip->reset_Stream(file.Get()), S_OK);
        ComPtr<IZipOutput> output;
        // The second interface belongs to the same object: output opens and closes entries, and
        // zip takes the bytes of the entry that is open.
        ASSERT_EQ(zip->QueryInterface(IID_PPV_ARGS(&output)), S_OK);
        for (const auto& [entry, data] : entries) {
            ASSERT_EQ(output->open_Entry(entry, nullptr, nullptr), S_OK);
            ASSERT_EQ(zip->Write(data.data(), static_cast<ULONG>(data.size()), nullptr), S_OK);
            ASSERT_EQ(output->close_Entry(), S_OK);
        }
        // A ZIP file has its directory of entries at the end, so the stream is closed once the
        // last entry is complete.
        ASSERT_EQ(zip->close_Stream(), S_OK);
    }

    // Stat allocates the name and the caller has to free it, so the text is copied out first. The
    // structure starts zeroed; if Stat leaves it alone, the result is an empty name and freeing
    // null does nothing.
    static std::u16string name_Of(IStorage* storage) {
        STATSTG stat{};
        storage->Stat(&stat, STATFLAG_DEFAULT);
        std::u16string name = stat.pwcsName ? stat.pwcsName : u"";
        CoTaskMemFree(stat.pwcsName);
        return name;
    }

    ComPtr<IStorageFactory> factory_;
    ComPtr<IStorage> root_;
};

TEST_F(StorageFactory, CreatesAndOpensStreamsByPath) {
    ComPtr<IStream> stream;
    // Neither sub nor dir exists yet. Creating a stream also creates the folders on its way.
    ASSERT_EQ(factory_->create_StreamPath(&stream, u"sub/dir/file.txt", STGM_WRITE, root_.Get()), S_OK);
    ASSERT_EQ(stream->Write("made", 4, nullptr), S_OK);
    // Releases the stream before the file is read through the file system, so that the writer is
    // finished with it.
    stream.Reset();
    EXPECT_EQ(read_File(root() / "sub" / "dir" / "file.txt"), "made");

    ASSERT_EQ(factory_->open_StreamPath(&stream, u"sub\\dir\\file.txt", STGM_READ, root_.Get()), S_OK);
    EXPECT_EQ(read_Stream(stream.Get()), "made");
    // There is no folder x. The path still opens, so a name followed by two dots cancels out
    // without having to exist.
    ASSERT_EQ(factory_->open_StreamPath(&stream, u"sub/x/../dir/file.txt", STGM_READ, root_.Get()), S_OK);
    // A missing folder in the middle is reported as a missing file, and the result pointer is
    // empty afterwards.
    EXPECT_EQ(factory_->open_StreamPath(&stream, u"sub/none/file.txt", STGM_READ, root_.Get()),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(stream, nullptr);

    ASSERT_EQ(factory_->create_StreamPath(&stream, u"top.txt", STGM_WRITE, root_.Get()), S_OK);
    EXPECT_TRUE(fs::exists(root() / "top.txt"));
}

TEST_F(StorageFactory, WalksStoragesBelowTheRoot) {
    ComPtr<IStorage> storage;
    // Both kinds of separator are accepted, even mixed, and a doubled one counts as one: the
    // result is a/b/c with no empty level between.
    ASSERT_EQ(factory_->create_StoragePath(&storage, u"a//b\\c", STGM_READWRITE, root_.Get()), S_OK);
    EXPECT_TRUE(fs::is_directory(root() / "a" / "b" / "c"));
    EXPECT_EQ(name_Of(storage.Get()), u"c");
    ASSERT_EQ(factory_->open_StoragePath(&storage, u"a/b", STGM_READ, root_.Get()), S_OK);
    EXPECT_EQ(name_Of(storage.Get()), u"b");
    // An empty path means the root itself, and the same object is handed back, not a second
    // storage on the same folder. A null path, by contrast, is an error, as the last check shows.
    ASSERT_EQ(factory_->open_StoragePath(&storage, u"", STGM_READ, root_.Get()), S_OK);
    EXPECT_EQ(storage, root_);
    EXPECT_TRUE(FAILED(factory_->open_StoragePath(&storage, u"a/missing", STGM_READ, root_.Get())));
    EXPECT_EQ(storage, nullptr);
    EXPECT_EQ(factory_->open_StoragePath(&storage, u"a", STGM_READ, nullptr), E_INVALIDARG);
    EXPECT_EQ(factory_->open_StoragePath(&storage, nullptr, STGM_READ, root_.Get()), E_INVALIDARG);
}

// A path that climbs out of the root is refused by the storage it reaches; an absolute one stays below it.
TEST_F(StorageFactory, NeverLeavesTheRoot) {
    ComPtr<IStream> stream;
    ComPtr<IStorage> storage;
    // The third path first goes down into a and then up twice, so what counts is where the whole
    // path leads, not how it begins.
    for (const char16_t* path : {u"../escaped.txt", u"..\\..\\escaped.txt", u"a/../../escaped.txt"}) {
        EXPECT_EQ(factory_->create_StreamPath(&stream, path, STGM_WRITE, root_.Get()), STG_E_INVALIDNAME)
            << u8(path);
        EXPECT_EQ(factory_->create_StoragePath(&storage, path, STGM_WRITE, root_.Get()), STG_E_INVALIDNAME)
            << u8(path);
    }
    // This names a place outside the root, next to it.
    std::u16string absolute = u16((outer() / "escaped.txt").string());
    ASSERT_EQ(factory_->create_StreamPath(&stream, absolute.c_str(), STGM_WRITE, root_.Get()), S_OK);
    stream.Reset();
    // The path loses its drive or leading separator and the rest is created below the root, so the
    // file ends up under the full chain of folder names.
    EXPECT_TRUE(fs::exists(root() / fs::path(u8(absolute)).relative_path()));
    expect_NothingOutside();
}

TEST_F(StorageFactory, OpensFoldersZipFilesAndCompoundFiles) {
    ComPtr<IStorage> storage;
    ASSERT_EQ(factory_->open_File(&storage, root16().c_str()), S_OK);
    // A folder opened directly gives its full path as its name, while a storage reached by walking
    // gives just its last part.
    EXPECT_EQ(name_Of(storage.Get()), root16());

    write_Zip("pack.zip", {{u"dir/in.txt", "zipped"}});
    ASSERT_EQ(factory_->open_File(&storage, path16("pack.zip").c_str()), S_OK);
    ComPtr<IStream> stream;
    // Path walking works through the storage it is given, so an entry in an archive is reached in
    // the same way as a file in a folder.
    ASSERT_EQ(factory_->open_StreamPath(&stream, u"dir/in.txt", STGM_READ, storage.Get()), S_OK);
    EXPECT_EQ(read_Stream(stream.Get()), "zipped");

    // Eight signature bytes and 504 zeros make 512 bytes. The file is taken for a compound file by
    // its start, and its empty header then gives a specific error.
    write_File(root() / "old.doc",
               std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'));
    EXPECT_EQ(factory_->open_File(&storage, path16("old.doc").c_str()), STG_E_INVALIDHEADER);
    EXPECT_EQ(storage, nullptr);

    // A compound file is opened for writing: what is made below it by paths is in the file when it is read
    // again, and its storages copy into folders.
    ASSERT_EQ(StgCreateDocfile(path16("made.doc").c_str(), STGM_CREATE | STGM_READWRITE, 0, &storage), S_OK);
    // The new file is released here so that open_File can open it again.
    storage.Reset();
    ASSERT_EQ(factory_->open_File(&storage, path16("made.doc").c_str()), S_OK);
    ASSERT_EQ(factory_->create_StreamPath(&stream, u"sub\\dir\\in.bin", STGM_CREATE | STGM_READWRITE,
                                          storage.Get()),
              S_OK);
    ASSERT_EQ(stream->Write("inside", 6, nullptr), S_OK);
    // Stream and storage are both let go before the file is opened once more, so the content below
    // has to come from the file and not from an object still in memory.
    stream.Reset();
    storage.Reset();
    ASSERT_EQ(factory_->open_File(&storage, path16("made.doc").c_str()), S_OK);
    ComPtr<IStorage> target;
    ASSERT_EQ(factory_->create_StoragePath(&target, u"copied", STGM_READWRITE, root_.Get()), S_OK);
    // The destination comes first and the source second, as in copy_Stream. Folders inside the
    // source are created in the destination.
    EXPECT_EQ(factory_->copy_Storage(target.Get(), storage.Get()), S_OK);
    EXPECT_EQ(read_File(root() / "copied" / "sub" / "dir" / "in.bin"), "inside");

    write_File(root() / "plain.txt", "neither");
    EXPECT_TRUE(FAILED(factory_->open_File(&storage, path16("plain.txt").c_str())));
    EXPECT_TRUE(FAILED(factory_->open_File(&storage, path16("missing.zip").c_str())));
}

TEST_F(StorageFactory, CopiesStreamsAndStorages) {
    write_File(root() / "from.bin", std::string(3000, 'x'));
    ComPtr<IStream> from, to;
    ASSERT_EQ(root_->OpenStream(u"from.bin", nullptr, STGM_READ, 0, &from), S_OK);
    ASSERT_EQ(root_->CreateStream(u"to.bin", STGM_WRITE, 0, 0, &to), S_OK);
    EXPECT_EQ(factory_->copy_Stream(to.Get(), from.Get()), S_OK);
    // The target is released before its file is compared.
    to.Reset();
    EXPECT_EQ(read_File(root() / "to.bin"), std::string(3000, 'x'));

    // One entry lies at the top and one in a folder, so the copy has to go down a level to pass.
    write_Zip("pack.zip", {{u"a.txt", "A"}, {u"d/b.txt", "B"}});
    ComPtr<IStorage> zip, target;
    ASSERT_EQ(factory_->open_File(&zip, path16("pack.zip").c_str()), S_OK);
    ASSERT_EQ(factory_->create_StoragePath(&target, u"unpacked", STGM_READWRITE, root_.Get()), S_OK);
    EXPECT_EQ(factory_->copy_Storage(target.Get(), zip.Get()), S_OK);
    EXPECT_EQ(read_File(root() / "unpacked" / "a.txt"), "A");
    EXPECT_EQ(read_File(root() / "unpacked" / "d" / "b.txt"), "B");

    EXPECT_EQ(factory_->copy_Storage(target.Get(), root_.Get()), E_NOTIMPL);  // folders do not copy
    // A null stream gives E_POINTER here, whereas the path methods answer a null root or path with
    // E_INVALIDARG.
    EXPECT_EQ(factory_->copy_Stream(nullptr, from.Get()), E_POINTER);
}

}  // namespace
}  // namespace streams::test
