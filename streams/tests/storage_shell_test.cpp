// Shell storages over the file-system namespace, item identifier lists, the special folders and the
// placeholder shell folder.
#include "platform/win/shell.h"
#include "streams/tests/storage_testing.h"

namespace streams::test {
namespace {

// HOME points into the temporary tree for the life of a test, and XDG_CONFIG_HOME is unset.
class StorageShell : public TempTree {
protected:
    void SetUp() override {
        TempTree::SetUp();
        // Must precede every special folder lookup, since these start from HOME.
        environment_.set("HOME", (root() / "home").c_str());
        // Without this variable the configuration is looked for in .config below HOME, which is
        // where the next file goes.
        environment_.set("XDG_CONFIG_HOME", nullptr);
        // The desktop entry is relative to $HOME and the pictures entry is an absolute path, so
        // both forms are read. The Bilder folder is deliberately not created: one test needs it to
        // be missing.
        write_File(home() / ".config" / "user-dirs.dirs",
                   "# written by a test\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                   "XDG_PICTURES_DIR=\"" +
                       (root() / "Bilder").string() + "\"\n");
        // write_File also creates the parent folders, so this line makes the configured desktop
        // exist.
        write_File(home() / "Schreibtisch" / "note.txt", "on the desktop");
        write_File(root() / "folder" / "sub" / "x.txt", "in sub");
    }
    fs::path home() const { return root() / "home"; }

    // Turns a failure into the word "failed", which cannot equal an absolute path, so tests can
    // compare paths and failures alike.
    static std::u16string special(int folder) {
        char16_t path[MAX_PATH] = u"";
        HRESULT hr = SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path);
        return SUCCEEDED(hr) ? path : u"failed";
    }

    static std::string content_Of(IStorageIn* storage, const char16_t* name) {
        ComPtr<IStream> stream;
        // The status is only recorded, since ASSERT cannot be used in a function returning a
        // string; a null stream then yields an empty one.
        HRESULT hr = storage->open_Stream(&stream, name);
        EXPECT_EQ(hr, S_OK) << u8(name);
        return stream ? read_Stream(stream.Get()) : "";
    }

private:
    // Each test has its own fixture object, so the old values are back before the next test
    // starts.
    ScopedEnvironment environment_;
};

TEST_F(StorageShell, SpecialFoldersComeFromTheUserDirectories) {
    EXPECT_EQ(special(CSIDL_DESKTOP), u16((home() / "Schreibtisch").string()));
    EXPECT_EQ(special(CSIDL_PROFILE), u16(home().string()));
    EXPECT_EQ(special(CSIDL_PERSONAL), u16(home().string()));  // not configured: the home folder
    // Follows from the unset XDG_CONFIG_HOME; with that variable set, the folder would not depend
    // on HOME.
    EXPECT_EQ(special(CSIDL_APPDATA), u16((home() / ".config").string()));
    EXPECT_EQ(special(CSIDL_MYPICTURES), u"failed");  // configured but missing, and not to be created
    // The create flag turns the failure just seen into success and makes the folder on disk.
    EXPECT_EQ(special(CSIDL_MYPICTURES | CSIDL_FLAG_CREATE), u16((root() / "Bilder").string()));
    EXPECT_TRUE(fs::is_directory(root() / "Bilder"));
    char16_t path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7F, nullptr, SHGFP_TYPE_CURRENT, path), E_INVALIDARG);

    // The earlier lookups used this file, so the new answers show that the settings are read again
    // and not remembered.
    fs::remove(home() / ".config" / "user-dirs.dirs");
    // Without settings the desktop becomes "Desktop" below home, while pictures fall back to home
    // itself. Nothing created that Desktop folder, so get_SpecialFolder can name a folder that
    // does not exist.
    EXPECT_EQ(win::get_SpecialFolder(CSIDL_DESKTOP), u16((home() / "Desktop").string()));
    EXPECT_EQ(win::get_SpecialFolder(CSIDL_MYPICTURES), u16(home().string()));
}

TEST_F(StorageShell, DesktopStorageOpensDesktopNamesAndAbsolutePaths) {
    ComPtr<IStorageIn> desktop;
    // A null folder argument selects the desktop.
    ASSERT_EQ(CreateStorageInOnShell(&desktop, nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(content_Of(desktop.Get(), u"note.txt"), "on the desktop");
    std::u16string absolute = path16("folder/sub/x.txt");
    // The desktop takes absolute paths, unlike the storages opened on a folder, which refuse them.
    EXPECT_EQ(content_Of(desktop.Get(), absolute.c_str()), "in sub");

    char16_t buffer[MAX_PATH];
    int length = 0;
    EXPECT_EQ(desktop->get_FullName(buffer, &length, u"note.txt"), E_NOTIMPL);
    ComPtr<IStringable> text;
    ASSERT_EQ(desktop->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* base = nullptr;
    ASSERT_EQ(text->get_String(&base), S_OK);
    // The desktop storage shows an empty base, although relative names do resolve in the desktop
    // folder.
    EXPECT_EQ(std::u16string(base), u"");

    ComPtr<IStream> stream;
    EXPECT_EQ(desktop->open_Stream(&stream, u"missing.txt"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    ComPtr<IStorageIn> storage;
    EXPECT_TRUE(FAILED(desktop->open_Storage(&storage, u"note.txt")));  // a file is no folder
}

TEST_F(StorageShell, FolderStoragesStayInsideTheirFolder) {
    ComPtr<IStorageIn> desktop, folder;
    ASSERT_EQ(CreateStorageInOnShell(&desktop, nullptr, nullptr, 0), S_OK);
    // The desktop serves as the way in: an absolute path opened through it gives a storage bound
    // to that folder.
    ASSERT_EQ(desktop->open_Storage(&folder, path16("folder").c_str()), S_OK);
    EXPECT_EQ(content_Of(folder.Get(), u"sub\\x.txt"), "in sub");

    const char16_t* leaf = nullptr;
    ComPtr<IStorageIn> parent;
    ASSERT_EQ(folder->open_Parent(&parent, &leaf, u"sub/x.txt"), S_OK);
    ComPtr<IReader> reader;
    // The leaf returned by open_Parent is a name within the returned parent, so the pair opens the
    // same file as the full relative name.
    ASSERT_EQ(parent->get_Reader(&reader, leaf, static_cast<const char16_t*>(u"UTF-8")), S_OK);
    EXPECT_EQ(read_Reader(reader.Get()), u"in sub");

    std::u16string absolute = path16("folder/sub/x.txt");
    // All three names lead to files that exist, so the refusal can only come from the name. The
    // second even ends inside the folder again: it climbs from sub to the root and comes back
    // down, and the climb alone is enough.
    for (const char16_t* name :
         {u"..\\home\\Schreibtisch\\note.txt", u"sub/../../folder/sub/x.txt", absolute.c_str()}) {
        ComPtr<IStream> stream;
        EXPECT_EQ(folder->open_Stream(&stream, name), E_INVALIDARG) << u8(name);
    }
}

TEST_F(StorageShell, StorageOnAnItemList) {
    // The list is allocated for the caller, who releases it with ILFree. A path that does not
    // exist gives null, as checked further down.
    PIDLIST_ABSOLUTE item = ILCreateFromPathW(path16("folder/sub").c_str());
    ASSERT_NE(item, nullptr);
    char16_t path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListW(item, path));
    EXPECT_EQ(std::u16string(path), path16("folder/sub"));
    PIDLIST_RELATIVE copy = ILClone(item);
    EXPECT_EQ(ILGetSize(copy), ILGetSize(item));

    ComPtr<IStorageIn> storage;
    ASSERT_EQ(CreateStorageInOnPIDL(&storage, item, nullptr, 0), S_OK);
    EXPECT_EQ(content_Of(storage.Get(), u"x.txt"), "in sub");
    // The lists are freed only after the storage has been read, so the test does not rely on the
    // storage keeping a copy of its own.
    ILFree(item);
    ILFree(copy);

    PIDLIST_ABSOLUTE file = ILCreateFromPathW(path16("folder/sub/x.txt").c_str());
    // A list may name a file, but a storage needs a folder. The pointer still held the previous
    // storage, and null afterwards shows that it was not left in place.
    EXPECT_EQ(CreateStorageInOnPIDL(&storage, file, nullptr, 0), HRESULT_FROM_WIN32(ERROR_DIRECTORY));
    EXPECT_EQ(storage, nullptr);
    ILFree(file);
    EXPECT_EQ(ILCreateFromPathW(path16("nowhere").c_str()), nullptr);

    // Lists that are not ours, or that climb out, are refused.
    PIDLIST_RELATIVE climbing = win::make_ItemIdList({u"tmp", u".."});
    EXPECT_EQ(CreateStorageInOnPIDL(&storage, climbing, nullptr, 0), E_INVALIDARG);
    ILFree(climbing);
    const BYTE odd[] = {3, 0, 'x', 0, 0};
    EXPECT_EQ(CreateStorageInOnPIDL(&storage, reinterpret_cast<LPCITEMIDLIST>(odd), nullptr, 0),
              E_INVALIDARG);
}

TEST(StorageShellFolder, PlaceholderImplementsNothing) {
    ComPtr<IStream> held;
    ASSERT_EQ(CreateNullStream(&held), S_OK);
    ComPtr<IShellFolder> folder;
    ASSERT_EQ(CreateShellFolder(&folder, held.Get()), S_OK);
    ComPtr<IShellFolder> again;
    // The object does answer for its interface; only the methods behind it are unimplemented.
    EXPECT_EQ(folder->QueryInterface(IID_PPV_ARGS(&again)), S_OK);
    char16_t name[] = u"x";
    PIDLIST_RELATIVE item = nullptr;
    void* out = nullptr;
    // Null arguments are enough for these calls, since each method answers E_NOTIMPL whatever it
    // is given. The name is a writable array because ParseDisplayName takes a pointer to non-const
    // text.
    EXPECT_EQ(folder->ParseDisplayName(nullptr, nullptr, name, nullptr, &item, nullptr), E_NOTIMPL);
    EXPECT_EQ(folder->EnumObjects(nullptr, 0, nullptr), E_NOTIMPL);
    EXPECT_EQ(folder->BindToObject(nullptr, nullptr, IID_IShellFolder, &out), E_NOTIMPL);
    EXPECT_EQ(folder->BindToStorage(nullptr, nullptr, IID_IShellFolder, &out), E_NOTIMPL);
    EXPECT_EQ(folder->CompareIDs(0, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(folder->CreateViewObject(nullptr, IID_IShellFolder, &out), E_NOTIMPL);
    EXPECT_EQ(folder->GetAttributesOf(0, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(folder->GetUIObjectOf(nullptr, 0, nullptr, IID_IShellFolder, nullptr, &out), E_NOTIMPL);
    EXPECT_EQ(folder->GetDisplayNameOf(nullptr, 0, nullptr), E_NOTIMPL);
    EXPECT_EQ(folder->SetNameOf(nullptr, nullptr, nullptr, 0, nullptr), E_NOTIMPL);

    // A shell storage on it fails where the folder does.
    ComPtr<IStorageIn> storage;
    // Creation succeeds even on a folder that implements nothing. The error appears at the first
    // open, and the folder's own code reaches the caller unchanged.
    ASSERT_EQ(CreateStorageInOnShell(&storage, folder.Get(), nullptr, 0), S_OK);
    ComPtr<IStream> stream;
    EXPECT_EQ(storage->open_Stream(&stream, u"x"), E_NOTIMPL);
}

}  // namespace
}  // namespace streams::test
