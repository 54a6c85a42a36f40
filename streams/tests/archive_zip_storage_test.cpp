// ZIP archives read as storages: archives made by zip, by Python's zipfile and by the ZIP output stream,
// read entry by entry and copied out; hostile entry names; entry streams that keep their own place; damaged
// and unreadable archives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "platform/com/memory.h"
#include "platform/win/file.h"
#include "platform/win/time.h"
#include "streams/tests/archive_tools.h"

namespace streams::test {
namespace {

namespace fs = std::filesystem;

// What an entry stream's Read returns at the end of its entry: a success code, not S_FALSE.
constexpr HRESULT kEndOfEntry = 38;

// A destination that joins every name it is given to its folder without any check, so a name that climbs
// out would land outside: it shows what the archive storage hands out.
class CNaiveFolder final : public com::ComObject<IStorage> {
public:
    explicit CNaiveFolder(fs::path path) : path_(std::move(path)) {}

    HRESULT CreateStream(LPCOLESTR name, DWORD, DWORD, DWORD, IStream** out) override {
        // The / of fs::path drops the left side when the right one is absolute: "/abs" would
        // become /abs itself and not a file in the folder. A ".." stays in the path and is
        // followed by the system.
        std::u16string path = text::from_Utf8((path_ / to_Utf8(name)).string());
        return CreateStreamOnFileW(out, path.c_str(), GENERIC_WRITE);
    }
    HRESULT CreateStorage(LPCOLESTR name, DWORD, DWORD, DWORD, IStorage** out) override {
        fs::path sub = path_ / to_Utf8(name);
        // Accepts a folder that is there already, so a storage created twice under one name is no
        // error.
        fs::create_directories(sub);
        *out = com::make_object<CNaiveFolder>(sub).Detach();
        return S_OK;
    }
    // The copy tests run CopyTo against this class and one of them expects S_OK, so the archive's
    // copy must get by with CreateStream, CreateStorage and Commit, without depending on the
    // methods that answer E_NOTIMPL.
    HRESULT OpenStream(LPCOLESTR, void*, DWORD, DWORD, IStream**) override { return E_NOTIMPL; }
    HRESULT OpenStorage(LPCOLESTR, IStorage*, DWORD, SNB, DWORD, IStorage**) override { return E_NOTIMPL; }
    HRESULT CopyTo(DWORD, const IID*, SNB, IStorage*) override { return E_NOTIMPL; }
    HRESULT MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, DWORD) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
    HRESULT DestroyElement(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT RenameElement(LPCOLESTR, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT SetElementTimes(LPCOLESTR, const FILETIME*, const FILETIME*, const FILETIME*) override {
        return E_NOTIMPL;
    }
    HRESULT SetClass(REFCLSID) override { return E_NOTIMPL; }
    HRESULT SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }

private:
    // Hides the helper of the same name in the namespace for the code of this class, and takes the
    // zero-terminated names that the storage methods receive.
    static std::string to_Utf8(LPCOLESTR name) { return text::to_Utf8(text::view(name)); }
    fs::path path_;
};

// Every file and folder below root, as relative paths ("dir/" for folders), with file contents.
std::map<std::string, std::string> tree_Of(const fs::path& root) {
    // A sorted map, so two trees compare equal whatever order the file system lists them in. The
    // slash on folder names keeps an empty folder apart from an empty file.
    std::map<std::string, std::string> tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        std::string name = fs::relative(item.path(), root).generic_string();
        if (item.is_directory())
            tree[name + "/"] = "";
        else
            tree[name] = read_File(item.path().string());
    }
    return tree;
}

// The local source is released on return, so the storage has to keep hold of whatever it needs for
// later reads. When the open fails the result is null, which callers check before they use it.
ComPtr<IStorage> open_Zip(const Bytes& archive) {
    auto source = memory_Stream(archive);
    ComPtr<IStorage> storage;
    EXPECT_EQ(CreateStorageOnZipStreamW(&storage, source.Get()), S_OK);
    return storage;
}

// The names of a folder's elements in enumeration order, folders marked with a trailing slash.
std::vector<std::u16string> list_Of(IStorage* storage) {
    std::vector<std::u16string> names;
    ComPtr<IEnumSTATSTG> elements;
    EXPECT_EQ(storage->EnumElements(0, nullptr, 0, &elements), S_OK);
    STATSTG record{};
    // The test for null matters because a failed EXPECT_EQ does not stop the function. Asking for
    // one record at a time allows a null count.
    while (elements && elements->Next(1, &record, nullptr) == S_OK) {
        names.push_back(std::u16string(record.pwcsName) + (record.type == STGTY_STORAGE ? u"/" : u""));
        // The enumerator allocates each name and the caller owns it; the line above has copied the
        // text, so it can go.
        CoTaskMemFree(record.pwcsName);
    }
    return names;
}

// Null when the folder is missing, with the failure already recorded by the expectation.
ComPtr<IStorage> sub_Of(IStorage* storage, const char16_t* name) {
    ComPtr<IStorage> sub;
    EXPECT_EQ(storage->OpenStorage(name, nullptr, STGM_READ, nullptr, 0, &sub), S_OK);
    return sub;
}

StreamBytes read_Entry(IStorage* storage, const char16_t* name) {
    ComPtr<IStream> stream;
    HRESULT hr = storage->OpenStream(name, nullptr, STGM_READ, 0, &stream);
    // An entry that does not open gives its error as the last code and no data, so tests check
    // failed lookups and failed reads through the same result.
    if (FAILED(hr)) return {{}, hr};
    return read_Stream(stream.Get(), 1000);
}

TEST(ArchiveZipStorage, ReadsAndCopiesAnArchiveMadeByZip) {
    win::CTempFolder folder;
    const fs::path dir = to_Utf8(folder.get_Path());
    const fs::path source = dir / "source";
    fs::create_directories(source / "family" / "notes");
    fs::create_directories(source / "emptydir");
    write_File((source / "family" / "royal92.ged").string(),
               read_File(std::string(TAV_TESTDATA) + "/gedcom/royal92.ged"));
    write_File((source / "family" / "notes" / "a.txt").string(), "a note\n");
    write_File((source / "empty.txt").string(), "");
    const std::string archive = (dir / "made by zip.zip").string();
    // zip runs inside the source folder, so the names it stores are relative to it and the copied
    // tree can be compared with the source tree directly.
    ASSERT_EQ(run_Tool({"zip", "-q", "-r", archive, "family", "empty.txt", "emptydir"}, {}, source.string()),
              0);

    ComPtr<IStorage> zip;
    std::u16string path = text::from_Utf8(archive);
    ASSERT_EQ(CreateStorageOnZipFileW(&zip, path.c_str()), S_OK);
    EXPECT_EQ(list_Of(zip.Get()), (std::vector<std::u16string>{u"empty.txt", u"emptydir/", u"family/"}));
    ComPtr<IStorage> family = sub_Of(zip.Get(), u"family");
    ASSERT_TRUE(family);
    // The file comes before "notes/" although n sorts before r: files are listed ahead of folders.
    EXPECT_EQ(list_Of(family.Get()), (std::vector<std::u16string>{u"royal92.ged", u"notes/"}));
    StreamBytes ged = read_Entry(family.Get(), u"royal92.ged");
    // read_Stream stops at a code other than S_OK, so the end value of the entry arrives here as
    // the last code.
    EXPECT_EQ(ged.last, kEndOfEntry);
    EXPECT_TRUE(ged.data == read_File((source / "family" / "royal92.ged").string()));
    // An empty file is an empty stream.
    StreamBytes empty = read_Entry(zip.Get(), u"empty.txt");
    EXPECT_EQ(empty.last, kEndOfEntry);
    EXPECT_EQ(empty.data, "");

    const fs::path target = dir / "target";
    fs::create_directories(target);
    ASSERT_EQ(zip->CopyTo(0, nullptr, nullptr, com::make_object<CNaiveFolder>(target).Get()), S_OK);
    // Compares contents and folders alike, so the copy must also create "emptydir", which holds no
    // file.
    EXPECT_EQ(tree_Of(target), tree_Of(source));
}

TEST(ArchiveZipStorage, ReadsAnArchiveMadeByPython) {
    win::CTempFolder folder;
    const std::string archive = to_Utf8(folder.get_Path(u"python.zip"));
    // Both "sub/c.txt" and "sub\c.txt" name the same entry once the backslash counts as a
    // separator, and "./dot/./d.txt" loses its dot segments. The umlaut name is split into two
    // literals because the e of "e.txt" is a hex digit and would otherwise be read as part of the
    // escape before it.
    ASSERT_TRUE(python_Zip(archive, {{"b.txt", "bee"},
                                     {"a.txt", "ay"},
                                     {"sub/c.txt", "first c"},
                                     {"sub\\c.txt", "second c"},
                                     {"Gr\xc3\xbc\xc3\x9f"
                                      "e.txt",
                                      "UTF-8 name"},
                                     {"dir/", ""},
                                     {"./dot/./d.txt", "dots"}}));
    ComPtr<IStorage> zip;
    std::u16string path = text::from_Utf8(archive);
    // The order expected next is by code unit and not by alphabet: the capital G (0x47) comes
    // before a (0x61).
    ASSERT_EQ(CreateStorageOnZipFileW(&zip, path.c_str()), S_OK);
    // Files first, then folders, each in code-unit order.
    EXPECT_EQ(list_Of(zip.Get()), (std::vector<std::u16string>{u"Gr\u00fc\u00dfe.txt", u"a.txt", u"b.txt",
                                                               u"dir/", u"dot/", u"sub/"}));
    EXPECT_EQ(read_Entry(zip.Get(), u"Gr\u00fc\u00dfe.txt").data, "UTF-8 name");
    EXPECT_EQ(read_Entry(sub_Of(zip.Get(), u"sub").Get(), u"c.txt").data, "first c");  // the first one stays
    // "dir/" has no content in the archive, yet it appears as a folder that opens and lists
    // nothing.
    EXPECT_EQ(list_Of(sub_Of(zip.Get(), u"dir").Get()), std::vector<std::u16string>());
    EXPECT_EQ(read_Entry(sub_Of(zip.Get(), u"dot").Get(), u"d.txt").data, "dots");
}

TEST(ArchiveZipStorage, HostileNamesAreRefusedAndTheRestIsUnpacked) {
    win::CTempFolder folder;
    const fs::path dir = to_Utf8(folder.get_Path());
    // Two levels below the temporary folder, so names that climb would still land where the last
    // check sees them: "../evil" would become deep/evil, and "sub/../../evil2" would become
    // deep/evil2.
    const fs::path target = dir / "deep" / "target";
    fs::create_directories(target);
    const std::string archive = (dir / "hostile.zip").string();
    ASSERT_TRUE(python_Zip(archive, {{"../evil", "x"},
                                     {"/abs", "x"},
                                     {"C:\\x", "x"},
                                     {"c:x", "x"},
                                     {"sub/../../evil2", "x"},
                                     {"..\\evil3", "x"},
                                     {"\\\\server\\share\\evil4", "x"},
                                     {"../../", ""},
                                     {"good.txt", "good"},
                                     {"sub/ok.txt", "ok"}}));
    ComPtr<IStorage> zip;
    std::u16string path = text::from_Utf8(archive);
    ASSERT_EQ(CreateStorageOnZipFileW(&zip, path.c_str()), S_OK);
    // The refused names do not show up in the listing at all, not even as folders made from their
    // first segments.
    EXPECT_EQ(list_Of(zip.Get()), (std::vector<std::u16string>{u"good.txt", u"sub/"}));
    // ".." is looked up like any other name and is not found; it does not lead to a parent.
    EXPECT_EQ(read_Entry(zip.Get(), u"..").last, STG_E_FILENOTFOUND);

    // The copy does not stop at a refused name. It unpacks the entries it accepts and still
    // returns the error, so a caller learns that something was left out.
    EXPECT_EQ(zip->CopyTo(0, nullptr, nullptr, com::make_object<CNaiveFolder>(target).Get()),
              STG_E_INVALIDNAME);
    const std::map<std::string, std::string> unpacked = {
        {"good.txt", "good"}, {"sub/", ""}, {"sub/ok.txt", "ok"}};
    EXPECT_EQ(tree_Of(target), unpacked);

    // The same through the storage factory into a folder storage.
    const fs::path other = dir / "deep" / "other";
    fs::create_directories(other);
    ComPtr<IStorageFactory> factory;
    ASSERT_EQ(CreateStorageFactory(&factory), S_OK);
    ComPtr<IStorage> opened, destination;
    ASSERT_EQ(factory->open_File(&opened, path.c_str()), S_OK);
    std::u16string otherPath = text::from_Utf8(other.string());
    ASSERT_EQ(CreateStorageOnFolderW(&destination, otherPath.c_str()), S_OK);
    // Takes the destination first and the source second, the other way round from a CopyTo called
    // on the source.
    EXPECT_EQ(factory->copy_Storage(destination.Get(), opened.Get()), STG_E_INVALIDNAME);
    EXPECT_EQ(tree_Of(other), unpacked);
    // Removed so that the last comparison lists just the target folder and the archive; anything
    // written beside them in the temporary folder would show up as an extra name.
    fs::remove_all(other);
    EXPECT_EQ(tree_Of(dir), (std::map<std::string, std::string>{{"deep/", ""},
                                                                {"deep/target/", ""},
                                                                {"deep/target/good.txt", "good"},
                                                                {"deep/target/sub/", ""},
                                                                {"deep/target/sub/ok.txt", "ok"},
                                                                {"hostile.zip", read_File(archive)}}));
}

TEST(ArchiveZipStorage, EntryStreamsKeepTheirOwnPlace) {
    const std::string a = text_Data(120000, "Alpha"), b = text_Data(90000, "Beta");
    // Both entries lie in one source stream, so the reads below share it. A reader that relied on
    // the source's current position would continue in the wrong entry once the other had been
    // read.
    ComPtr<IStorage> zip = open_Zip(zip_Of({{u"a.ged", a}, {u"b.ged", b}}));
    ASSERT_TRUE(zip);
    ComPtr<IStream> first, second, clone;
    ASSERT_EQ(zip->OpenStream(u"a.ged", nullptr, STGM_READ, 0, &first), S_OK);
    std::string part(1000, '\0');
    ULONG n = 0;
    ASSERT_EQ(first->Read(part.data(), 1000, &n), S_OK);
    ASSERT_EQ(zip->OpenStream(u"b.ged", nullptr, STGM_READ, 0, &second), S_OK);
    std::string other(500, '\0');
    ASSERT_EQ(second->Read(other.data(), 500, &n), S_OK);
    ASSERT_EQ(first->Clone(&clone), S_OK);  // a clone starts at the start of the entry
    // Continues at byte 1000 although b.ged was opened and read and a clone was made in between.
    // The first part and this rest must join to the whole entry.
    StreamBytes rest = read_Stream(first.Get(), 777);
    EXPECT_EQ(rest.last, kEndOfEntry);
    EXPECT_TRUE(part + rest.data == a);
    EXPECT_TRUE(other + read_Stream(second.Get()).data == b);
    EXPECT_TRUE(read_Stream(clone.Get()).data == a);
    // At the end a Read keeps answering the end value with no bytes.
    EXPECT_EQ(first->Read(part.data(), 10, &n), kEndOfEntry);
    EXPECT_EQ(n, 0u);
}

TEST(ArchiveZipStorage, LookupsRecordsAndEnumeration) {
    const STATSTG march = [] {
        // The third value is the day of the week, which the conversion ignores; 15 is the day of
        // the month.
        SYSTEMTIME time{2009, 3, 0, 15, 10, 20, 30, 0};
        STATSTG stat{};
        SystemTimeToFileTime(&time, &stat.mtime);
        return stat;
    }();
    ComPtr<IStorage> zip = open_Zip(
        zip_Of({{u"b.txt", "b"}, {u"a.txt", "a", &march}, {u"sub/c.txt", "c"}, {u"sub/deeper/d.txt", "d"}}));
    ASSERT_TRUE(zip);
    // One segment at a time, exact case.
    EXPECT_EQ(read_Entry(zip.Get(), u"sub/c.txt").last, STG_E_FILENOTFOUND);
    EXPECT_EQ(read_Entry(zip.Get(), u"A.TXT").last, STG_E_FILENOTFOUND);
    EXPECT_EQ(read_Entry(sub_Of(zip.Get(), u"sub").Get(), u"c.txt").data, "c");
    ComPtr<IStorage> missing;
    // a.txt exists, but as a stream, so it is not found when asked for as a storage.
    EXPECT_EQ(zip->OpenStorage(u"a.txt", nullptr, STGM_READ, nullptr, 0, &missing), STG_E_FILENOTFOUND);
    ComPtr<IStream> created;
    // Creating and deleting are not offered: the archive is read as it is.
    EXPECT_EQ(zip->CreateStream(u"new.txt", STGM_CREATE, 0, 0, &created), E_NOTIMPL);
    EXPECT_EQ(zip->DestroyElement(u"a.txt"), E_NOTIMPL);

    ComPtr<IStream> stream;
    ASSERT_EQ(zip->OpenStream(u"a.txt", nullptr, STGM_READ, 0, &stream), S_OK);
    STATSTG record{};
    ASSERT_EQ(stream->Stat(&record, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(std::u16string(record.pwcsName), u"a.txt");
    EXPECT_EQ(record.type, DWORD(STGTY_STREAM));
    // The unpacked size: the entry holds the single letter "a".
    EXPECT_EQ(record.cbSize.QuadPart, 1u);
    SYSTEMTIME time{};
    ASSERT_TRUE(FileTimeToSystemTime(&record.mtime, &time));
    // The time comes back exact because 30 is an even second; DOS times count in steps of two
    // seconds.
    EXPECT_EQ((std::vector<int>{time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond}),
              (std::vector<int>{2009, 3, 15, 10, 20, 30}));
    CoTaskMemFree(record.pwcsName);
    // Without the name there is nothing to free afterwards.
    ASSERT_EQ(stream->Stat(&record, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(record.pwcsName, nullptr);
    // A storage fills its record and answers E_NOTIMPL.
    ComPtr<IStorage> sub = sub_Of(zip.Get(), u"sub");
    EXPECT_EQ(sub->Stat(&record, STATFLAG_DEFAULT), E_NOTIMPL);
    EXPECT_EQ(std::u16string(record.pwcsName), u"sub");
    EXPECT_EQ(record.type, DWORD(STGTY_STORAGE));
    // The name is allocated although Stat returned a failure code, so the caller has to free it
    // here all the same.
    CoTaskMemFree(record.pwcsName);

    ComPtr<IEnumSTATSTG> elements;
    ASSERT_EQ(zip->EnumElements(0, nullptr, 0, &elements), S_OK);
    STATSTG records[4] = {};
    ULONG fetched = 0;
    EXPECT_EQ(elements->Skip(1), S_OK);
    ComPtr<IEnumSTATSTG> clone;
    // Taken after the Skip, so the clone stands at b.txt. It still returns b.txt further down,
    // when the original has run to its end: each keeps its own position.
    ASSERT_EQ(elements->Clone(&clone), S_OK);
    // Two of the three elements are left, so a request for four fills two records and answers
    // S_FALSE. Those two are valid and their names must be freed, so the count decides and not the
    // code.
    EXPECT_EQ(elements->Next(4, records, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(std::u16string(records[0].pwcsName), u"b.txt");
    EXPECT_EQ(std::u16string(records[1].pwcsName), u"sub");
    for (ULONG i = 0; i < fetched; ++i)
        CoTaskMemFree(records[i].pwcsName);
    EXPECT_EQ(elements->Skip(1), S_FALSE);
    // A new enumerator starts at the first element, even while the earlier one stands at its end.
    EXPECT_EQ(list_Of(zip.Get()), (std::vector<std::u16string>{u"a.txt", u"b.txt", u"sub/"}));
    ASSERT_EQ(clone->Next(1, records, &fetched), S_OK);
    EXPECT_EQ(std::u16string(records[0].pwcsName), u"b.txt");
    CoTaskMemFree(records[0].pwcsName);
    ASSERT_EQ(elements->Reset(), S_OK);
    // After the Reset the element skipped at the beginning comes first again.
    ASSERT_EQ(elements->Next(1, records, nullptr), S_OK);
    EXPECT_EQ(std::u16string(records[0].pwcsName), u"a.txt");
    CoTaskMemFree(records[0].pwcsName);
}

// Offset of the n-th (from 0) central directory record of an archive.
std::size_t central_Record(const Bytes& archive, int n) {
    const BYTE signature[] = {'P', 'K', 1, 2};
    auto at = archive.begin();
    for (int i = 0; i <= n; ++i) {
        // From the second round on the search starts one byte behind the last hit, or it would
        // find the same record again.
        at = std::search(i ? at + 1 : at, archive.end(), std::begin(signature), std::end(signature));
        // 0 can stand for "not found", as an archive with entries begins with a local header and
        // not with a central record.
        if (at == archive.end()) return 0;
    }
    return static_cast<std::size_t>(at - archive.begin());
}

TEST(ArchiveZipStorage, DamagedEntriesFailToRead) {
    const std::string data = text_Data(20000);
    const Bytes good = zip_Of({{u"a.ged", data}, {u"b.ged", "fine"}});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The local header and the central record agree on the damaged CRC and size, so the damage shows only
    // when the data is read.
    Bytes badCrc = good, badData = good, badSize = good;
    // In a local header the CRC is at offset 14 and the unpacked size at 22; in a central record
    // they are at 16 and 24. Adding 2 to the start of the central record lets the same two offsets
    // serve both.
    for (std::size_t header : {std::size_t(0), central_Record(good, 0) + 2}) {
        badCrc[header + 14] ^= 1;
        // The low byte of the size: 20000 is 0x4E20, so 0x20 becomes 0x21 without a carry and the
        // entry claims 20001 bytes.
        badSize[header + 22] += 1;  // one byte more than the data holds
    }
    // A local header has 30 fixed bytes and the name "a.ged" takes 5, so offset 75 is byte 40 of
    // the packed data.
    badData[30 + 5 + 40] ^= 0x55;  // inside the deflated data of a.ged
    for (const auto& c : {Case{"crc", badCrc}, Case{"data", badData}, Case{"size", badSize}}) {
        SCOPED_TRACE(c.what);
        ComPtr<IStorage> zip = open_Zip(c.bytes);
        // The archive still opens, because the directory itself is intact; the damage comes out
        // when the entry is read.
        ASSERT_TRUE(zip);
        StreamBytes read = read_Entry(zip.Get(), u"a.ged");
        EXPECT_EQ(read.last, STG_E_READFAULT);
        // Damage in one entry leaves its neighbour readable.
        EXPECT_EQ(read_Entry(zip.Get(), u"b.ged").data, "fine");
        win::CTempFolder target;
        auto sink = com::make_object<CNaiveFolder>(to_Utf8(target.get_Path()));
        EXPECT_EQ(zip->CopyTo(0, nullptr, nullptr, sink.Get()), STG_E_READFAULT);
    }
}

TEST(ArchiveZipStorage, UnreadableArchivesAreErrors) {
    const Bytes good = zip_Of({{u"a.txt", "a"}});
    // The third case loses ten bytes of the 22-byte end record. The fourth loses the start of the
    // first local header, and the offsets recorded in the directory then point five bytes too far.
    const Bytes cases[] = {{},
                           bytes_Of("not an archive at all, just text"),
                           Bytes(good.begin(), good.end() - 10),
                           Bytes(good.begin() + 5, good.end())};
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        auto source = memory_Stream(bytes);
        ComPtr<IStorage> zip;
        EXPECT_EQ(CreateStorageOnZipStreamW(&zip, source.Get()), STG_E_READFAULT);
        EXPECT_FALSE(zip);
    }
    ComPtr<IStorage> zip;
    // A file that cannot be opened gives E_FAIL, unlike a source that opens but holds no readable
    // archive, which gives STG_E_READFAULT above.
    EXPECT_EQ(CreateStorageOnZipFileW(&zip, u"/no/such/archive.zip"), E_FAIL);
    EXPECT_EQ(CreateStorageOnZipStreamW(&zip, nullptr), E_INVALIDARG);
    // An object that is a storage is no archive, even when it is a stream too.
    ComPtr<IStorage> storage = open_Zip(good);
    EXPECT_EQ(CreateStorageOnZipStorageW(&zip, u"ignored", storage.Get()), STG_E_READFAULT);
    EXPECT_FALSE(zip);
    // An archive without entries is an empty storage.
    zip = open_Zip(zip_Of({}));
    ASSERT_TRUE(zip);
    EXPECT_EQ(list_Of(zip.Get()), std::vector<std::u16string>());
    auto source = memory_Stream(good);
    // The same function that refused a storage object accepts a plain stream over the same archive
    // bytes.
    ASSERT_EQ(CreateStorageOnZipStorageW(&zip, u"ignored", source.Get()), S_OK);
    EXPECT_EQ(read_Entry(zip.Get(), u"a.txt").data, "a");
}

}  // namespace
}  // namespace streams::test
