// The writable folder storage and its enumerator.
#include <map>

#include "platform/com/memory.h"
#include "platform/win/path.h"
#include "platform/win/shell.h"
#include "streams/tests/storage_testing.h"

namespace streams::test {
namespace {

// Drives a writable IStorage placed on a real temporary folder and compares its answers with what
// the disk then holds. SetUp opens storage_ on the root of a fresh tree, so a test can prepare
// files through the file system and act through the interface, or the reverse. Streams are written
// by a helper that releases them before the file is read back. The tests also fix the error codes
// for bad names, missing elements and null pointers, and how the enumerator behaves at its end.
class StorageFolder : public TempTree {
protected:
    void SetUp() override {
        TempTree::SetUp();
        // The base SetUp must come first, as it creates the folder named here. The added slash
        // does not survive: the storage later reports root16() without it.
        ASSERT_EQ(CreateStorageOnFolderW(&storage_, (root16() + u"/").c_str()), S_OK);
    }

    // Stat allocates pwcsName and the caller owns it, so the text is copied before it is freed.
    // With STATFLAG_NONAME the pointer stays null, which gives "(none)", and CoTaskMemFree accepts
    // null.
    static std::u16string name_Of(IStorage* storage, DWORD flags = STATFLAG_DEFAULT) {
        STATSTG stat{};
        EXPECT_EQ(storage->Stat(&stat, flags), S_OK);
        std::u16string name = stat.pwcsName ? stat.pwcsName : u"(none)";
        CoTaskMemFree(stat.pwcsName);
        return name;
    }

    // Returns void because the ASSERT macros need it; a failure leaves this helper but not the
    // calling test. The stream is released on return, so callers can read the file straight away.
    static void write_Stream(IStorage* storage, const char16_t* name, const std::string& data) {
        ComPtr<IStream> stream;
        ASSERT_EQ(storage->CreateStream(name, STGM_WRITE, 0, 0, &stream), S_OK) << u8(name);
        ASSERT_EQ(stream->Write(data.data(), static_cast<ULONG>(data.size()), nullptr), S_OK);
    }

    ComPtr<IStorage> storage_;
};

TEST_F(StorageFolder, CreatesNestedStoragesAndStreams) {
    ComPtr<IStorage> c;
    // One call creates a, b and c, and both separators split the name.
    ASSERT_EQ(storage_->CreateStorage(u"a\\b/c", STGM_READWRITE, 0, 0, &c), S_OK);
    EXPECT_TRUE(fs::is_directory(root() / "a" / "b" / "c"));
    EXPECT_EQ(name_Of(c.Get()), u"c");
    EXPECT_EQ(name_Of(c.Get(), STATFLAG_NONAME), u"(none)");
    EXPECT_EQ(name_Of(storage_.Get()), root16());  // a factory's storage is named by its folder

    write_Stream(c.Get(), u"f.txt", "data");
    EXPECT_EQ(read_File(root() / "a" / "b" / "c" / "f.txt"), "data");
    // Without truncation, "new" written over "data" would leave "newa".
    write_Stream(c.Get(), u"f.txt", "new");  // created again: truncated
    ComPtr<IStream> stream;
    ASSERT_EQ(storage_->OpenStream(u"a/b/c/f.txt", nullptr, STGM_READ, 0, &stream), S_OK);
    EXPECT_EQ(read_Stream(stream.Get()), "new");
    EXPECT_EQ(storage_->OpenStream(u"missing.txt", nullptr, STGM_READ, 0, &stream),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));

    // Creating an existing folder is fine; a file in the way is not.
    ComPtr<IStorage> again;
    EXPECT_EQ(storage_->CreateStorage(u"a", STGM_READWRITE, 0, 0, &again), S_OK);
    // The open storage c is the parent here, so the name meets the stream file written above.
    EXPECT_EQ(c->CreateStorage(u"f.txt", STGM_READWRITE, 0, 0, &again),
              HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
    // The successful call before had filled this pointer, so null shows that the failed call left
    // no stale storage behind.
    EXPECT_EQ(again, nullptr);
}

TEST_F(StorageFolder, OpensOnlyExistingFolders) {
    write_File(root() / "file.txt", "x");
    fs::create_directories(root() / "dir" / "deeper");
    ComPtr<IStorage> sub;
    EXPECT_EQ(storage_->OpenStorage(u"dir\\deeper", nullptr, STGM_READ, nullptr, 0, &sub), S_OK);
    // An opened storage reports the whole name it was opened with, whereas the one created above
    // as "a\\b/c" reports only "c".
    EXPECT_EQ(name_Of(sub.Get()), u"dir\\deeper");
    EXPECT_TRUE(FAILED(storage_->OpenStorage(u"file.txt", nullptr, STGM_READ, nullptr, 0, &sub)));
    EXPECT_EQ(sub, nullptr);
    EXPECT_TRUE(FAILED(storage_->OpenStorage(u"missing", nullptr, STGM_READ, nullptr, 0, &sub)));
    // The folder exists, so the missing out pointer is the only thing that can fail here.
    EXPECT_EQ(storage_->OpenStorage(u"dir", nullptr, STGM_READ, nullptr, 0, nullptr), STG_E_INVALIDPOINTER);
}

// Every operation on an element refuses a name that leaves the folder, and nothing is written outside.
TEST_F(StorageFolder, RefusesNamesThatLeaveTheFolder) {
    // A real file outside the root gives escaping names something to hit: an unchecked open would
    // succeed, and an unchecked destroy would delete it.
    write_File(outer() / "victim.txt", "keep");
    std::u16string absolute = u16((outer() / "victim.txt").string());
    // The third name goes down one level and up two, so it ends beside the root just like the
    // first two. The last three are absolute, with a real path, a drive and a leading separator.
    for (const char16_t* name : {u"..\\victim.txt", u"../victim.txt", u"a/../../victim.txt", absolute.c_str(),
                                 u"C:\\victim.txt", u"\\victim.txt"}) {
        ComPtr<IStream> stream;
        ComPtr<IStorage> storage;
        EXPECT_EQ(storage_->CreateStream(name, STGM_WRITE, 0, 0, &stream), STG_E_INVALIDNAME) << u8(name);
        EXPECT_EQ(storage_->OpenStream(name, nullptr, STGM_READ, 0, &stream), STG_E_INVALIDNAME) << u8(name);
        EXPECT_EQ(storage_->CreateStorage(name, STGM_WRITE, 0, 0, &storage), STG_E_INVALIDNAME) << u8(name);
        EXPECT_EQ(storage_->OpenStorage(name, nullptr, STGM_READ, nullptr, 0, &storage), STG_E_INVALIDNAME);
        EXPECT_EQ(storage_->DestroyElement(name), STG_E_INVALIDNAME) << u8(name);
        EXPECT_EQ(storage_->RenameElement(name, u"moved.txt"), STG_E_INVALIDNAME) << u8(name);
        // The target name is checked as well. No "moved.txt" exists, so getting STG_E_INVALIDNAME
        // instead of a not-found error shows that names are judged before the source is looked up.
        EXPECT_EQ(storage_->RenameElement(u"moved.txt", name), STG_E_INVALIDNAME) << u8(name);
        FILETIME time{};
        // All three times are given, because a null one has an error of its own that could hide
        // the name check.
        EXPECT_EQ(storage_->SetElementTimes(name, &time, &time, &time), STG_E_INVALIDNAME) << u8(name);
    }
    ComPtr<IStream> stream;
    EXPECT_EQ(storage_->CreateStream(u"", STGM_WRITE, 0, 0, &stream), STG_E_INVALIDNAME);
    EXPECT_EQ(storage_->CreateStream(nullptr, STGM_WRITE, 0, 0, &stream), STG_E_INVALIDNAME);
    EXPECT_EQ(read_File(outer() / "victim.txt"), "keep");
    // The victim has to go first, since the next check accepts nothing but the root in the outer
    // folder.
    fs::remove(outer() / "victim.txt");
    expect_NothingOutside();
}

TEST_F(StorageFolder, DestroysRenamesAndDatesElements) {
    write_File(root() / "a.txt", "a");
    fs::create_directories(root() / "empty");
    EXPECT_EQ(storage_->RenameElement(u"a.txt", u"b.txt"), S_OK);
    EXPECT_EQ(read_File(root() / "b.txt"), "a");
    // The first rename took a.txt away, so the old name no longer finds a source.
    EXPECT_EQ(storage_->RenameElement(u"a.txt", u"c.txt"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(storage_->RenameElement(u"b.txt", nullptr), STG_E_INVALIDNAME);

    FILETIME time{};
    time.dwHighDateTime = 0x01D00000;  // some day in 2014
    // The file exists and two times are valid; a single null time is enough for refusal.
    EXPECT_EQ(storage_->SetElementTimes(u"b.txt", &time, &time, nullptr), STG_E_INVALIDPOINTER);
    ASSERT_EQ(storage_->SetElementTimes(u"b.txt", &time, &time, &time), S_OK);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(path16("b.txt").c_str(), GetFileExInfoStandard, &data));
    // Only the high half is compared. One step of it is 2^32 units of 100 ns, about 429 seconds,
    // so the check does not depend on how finely the file system stores times.
    EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, time.dwHighDateTime);
    EXPECT_EQ(storage_->SetElementTimes(u"missing", &time, &time, &time),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));

    // The same call removes a file and an empty folder.
    EXPECT_EQ(storage_->DestroyElement(u"b.txt"), S_OK);
    EXPECT_EQ(storage_->DestroyElement(u"empty"), S_OK);
    EXPECT_FALSE(fs::exists(root() / "b.txt"));
    EXPECT_FALSE(fs::exists(root() / "empty"));
    EXPECT_EQ(storage_->DestroyElement(u"b.txt"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST_F(StorageFolder, KeepsClassStateAndAnswersWhatItCannotDo) {
    const GUID id = com::make_guid("11223344-5566-7788-99AA-BBCCDDEEFF00");
    EXPECT_EQ(storage_->SetClass(id), S_OK);
    EXPECT_EQ(storage_->SetStateBits(0xF0, 0x30), S_OK);
    STATSTG stat{};
    // Without a name in the result there is nothing to free afterwards.
    ASSERT_EQ(storage_->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.clsid, id);
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STORAGE));
    EXPECT_EQ(stat.grfMode, static_cast<DWORD>(STGM_READWRITE));
    // The structure started zeroed, so a nonzero value shows that Stat filled in a time.
    EXPECT_NE(stat.mtime.dwHighDateTime, 0u);
    EXPECT_EQ(storage_->Stat(nullptr, 0), STG_E_INVALIDPOINTER);
    // Commit succeeds, though the other tests find their data on disk without calling it.
    EXPECT_EQ(storage_->Commit(0), S_OK);
    EXPECT_EQ(storage_->Revert(), E_NOTIMPL);
    EXPECT_EQ(storage_->CopyTo(0, nullptr, nullptr, storage_.Get()), E_NOTIMPL);
    EXPECT_EQ(storage_->MoveElementTo(u"a", storage_.Get(), u"b", 0), E_NOTIMPL);
}

TEST_F(StorageFolder, EnumeratesEveryEntryButTheDotEntries) {
    write_File(root() / "one.txt", "1");
    write_File(root() / "two.txt", "22");
    fs::create_directories(root() / "sub");
    ComPtr<IEnumSTATSTG> items;
    ASSERT_EQ(storage_->EnumElements(0, nullptr, 0, &items), S_OK);

    // Asks for ten entries where three exist, so Next returns S_FALSE with fetched set to 3. The
    // map makes the comparison independent of the order in which the folder is listed, and each
    // returned name is freed here.
    auto collect = [](IEnumSTATSTG* e) {
        std::map<std::u16string, std::pair<DWORD, ULONGLONG>> found;
        STATSTG stats[10];
        ULONG fetched = 0;
        EXPECT_EQ(e->Next(10, stats, &fetched), S_FALSE);
        for (ULONG i = 0; i < fetched; ++i) {
            found[stats[i].pwcsName] = {stats[i].type, stats[i].cbSize.QuadPart};
            CoTaskMemFree(stats[i].pwcsName);
        }
        return found;
    };
    std::map<std::u16string, std::pair<DWORD, ULONGLONG>> expected = {
        {u"one.txt", {STGTY_STREAM, 1}}, {u"two.txt", {STGTY_STREAM, 2}}, {u"sub", {STGTY_STORAGE, 0}}};
    auto found = collect(items.Get());
    found[u"sub"].second = 0;  // a folder's size is whatever the file system says
    EXPECT_EQ(found, expected);
    STATSTG stat;
    // Starts at 5 so that the 0 below must have been written by Next.
    ULONG fetched = 5;
    // A batch that is cut short gives S_FALSE, but one that yields no entry at all gives E_FAIL.
    EXPECT_EQ(items->Next(1, &stat, &fetched), E_FAIL);  // nothing left
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(items->Next(1, nullptr, &fetched), E_POINTER);

    // Of three entries, Skip passes two and Next takes the last, so the second Skip has none left
    // and returns S_FALSE. The count pointer may be null when one entry is asked for.
    EXPECT_EQ(items->Reset(), S_OK);
    EXPECT_EQ(items->Skip(2), S_OK);
    ASSERT_EQ(items->Next(1, &stat, nullptr), S_OK);
    CoTaskMemFree(stat.pwcsName);
    EXPECT_EQ(items->Skip(1), S_FALSE);

    ComPtr<IEnumSTATSTG> clone;
    // The source enumerator is at its end, yet the clone lists all three entries: a clone starts
    // from the beginning and does not take over the position.
    ASSERT_EQ(items->Clone(&clone), S_OK);
    found = collect(clone.Get());
    EXPECT_EQ(found.size(), 3u);

    // A storage on a missing folder has no listing.
    ComPtr<IStorage> missing;
    ASSERT_EQ(CreateStorageOnFolderW(&missing, path16("missing").c_str()), S_OK);
    ASSERT_EQ(missing->EnumElements(0, nullptr, 0, &items), S_OK);
    // Creating the storage and the enumerator both succeed; the missing folder shows only on the
    // first access. Skip then returns E_FAIL, not the S_FALSE of an exhausted list.
    EXPECT_EQ(items->Next(1, &stat, nullptr), E_FAIL);
    EXPECT_EQ(items->Skip(1), E_FAIL);
}

TEST_F(StorageFolder, FactoriesOfFolderStorages) {
    ComPtr<IStorage> storage;
    EXPECT_EQ(CreateStorageOnFolderW(&storage, u""), E_INVALIDARG);
    EXPECT_EQ(storage, nullptr);
    // The path is reduced by its text alone: neither x nor y exists, and "/x/../y" becomes "/y".
    ASSERT_EQ(CreateStorageOnFolderW(&storage, (root16() + u"/x/../y").c_str()), S_OK);
    EXPECT_EQ(name_Of(storage.Get()), root16() + u"/y");
    // The file system root keeps its slash, while other folders lose a trailing one.
    ASSERT_EQ(CreateStorageOnFolderW(&storage, u"/"), S_OK);
    EXPECT_EQ(name_Of(storage.Get()), u"/");

    ASSERT_EQ(CreateStorageOnTempFolder(&storage), S_OK);
    std::u16string temp = win::get_TempFolder();
    // get_TempFolder ends with a separator, which the storage's name does not have.
    temp.pop_back();
    EXPECT_EQ(name_Of(storage.Get()), temp);

    ScopedEnvironment environment;
    environment.set("HOME", (root() / "home").c_str());
    // Points the configuration at a folder without user settings, so the desktop falls back to
    // "Desktop" below HOME whatever the account running the test has configured.
    environment.set("XDG_CONFIG_HOME", (root() / "config").c_str());
    ASSERT_EQ(CreateStorageOnSpecialFolder(&storage, CSIDL_DESKTOP), S_OK);
    EXPECT_TRUE(fs::is_directory(root() / "home" / "Desktop"));  // created on demand
    EXPECT_EQ(CreateStorageOnSpecialFolder(&storage, 0x7F), E_INVALIDARG);
}

}  // namespace
}  // namespace streams::test
