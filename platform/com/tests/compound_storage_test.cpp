// Compound files through the storage interfaces: files LibreOffice writes are read, files written here are
// read back by libgsf's tool and by LibreOffice, damaged and foreign files are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/CompoundStorage.h"
#include "platform/com/memory.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kWrite = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// With STGM_CREATE an existing element or file is replaced. kWrite without it gets
// STG_E_FILEALREADYEXISTS, which the tests below use.
constexpr DWORD kCreate = STGM_CREATE | kWrite;
// The escape stops at the S, which is no hexadecimal digit, so the name begins with the single
// character 5 followed by readable text.
const std::u16string kSummary = u"\x0005SummaryInformation";

std::vector<std::u16string> names_Of(IStorage* storage) {
    std::vector<std::u16string> names;
    ComPtr<IEnumSTATSTG> elements;
    EXPECT_EQ(storage->EnumElements(0, nullptr, 0, &elements), S_OK);
    STATSTG stat{};
    // The enumerator may be null here because EXPECT does not end the function. Each name is
    // allocated for the caller, so it is copied and then freed before the next element overwrites
    // the pointer.
    while (elements && elements->Next(1, &stat, nullptr) == S_OK) {
        names.emplace_back(stat.pwcsName);
        CoTaskMemFree(stat.pwcsName);
    }
    return names;
}

std::string read_Stream(IStorage* storage, const std::u16string& name) {
    ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(name.c_str(), nullptr, kRead, 0, &stream))) return "<none>";
    std::string bytes;
    char piece[4096];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(piece, sizeof piece, &got)) && got > 0)
        bytes.append(piece, got);
    return bytes;
}

// Returns void because the ASSERT macros need it. A failing ASSERT ends only this helper, and the
// calling test goes on. The stream is released on return.
void write_Stream(IStorage* storage, const std::u16string& name, const std::string& bytes) {
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->CreateStream(name.c_str(), kCreate, 0, 0, &stream), S_OK);
    ULONG wrote = 0;
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &wrote), S_OK);
    EXPECT_EQ(wrote, bytes.size());
}

// Builds a shell command that converts the file into the folder's "out" directory under the same
// base name. The profile lies in the folder too, which keeps the run apart from a LibreOffice
// already open for the user. Paths stand in single quotes and so must not contain one.
std::string soffice(const tavtest::TempFolder& folder, const std::string& format, const std::string& file) {
    return "timeout 180 soffice -env:UserInstallation=file://" + folder.path("profile") +
           " --headless --convert-to '" + format + "' --outdir '" + folder.path("out") + "' '" + file +
           "' >/dev/null 2>&1";
}

// A Word document and an Excel workbook that LibreOffice wrote, made once for the suite.
class LibreOfficeFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without the tool folder_ stays null, and made() would dereference it; the check in SetUp
        // therefore comes before any test body.
        if (!tavtest::has_Tool("soffice")) return;
        folder_ = std::make_unique<tavtest::TempFolder>("tav-compound");
        const std::string text = folder_->file("letter.txt", "Lieber Onkel Hans\n");
        const std::string table = folder_->file("table.csv", "Name,Born\nAnna,1901\n");
        tavtest::run_Shell(soffice(*folder_, "doc", text));
        tavtest::run_Shell(soffice(*folder_, "xls", table));
    }
    // Frees the folder when the suite ends instead of leaving it to the destruction of static
    // objects.
    static void TearDownTestSuite() { folder_.reset(); }

    void SetUp() override { TAV_NEED_TOOLS("soffice"); }

    static std::u16string made(std::string_view name) { return folder_->wide("out/" + std::string(name)); }

    static std::unique_ptr<tavtest::TempFolder> folder_;
    tavtest::TempFolder own_;
};
std::unique_ptr<tavtest::TempFolder> LibreOfficeFiles::folder_;

TEST_F(LibreOfficeFiles, OpensTheirStreamsAndSummary) {
    struct Case {
        const char* file;
        const char16_t* mainStream;
    };
    // Each file is checked for the stream in which its application keeps the main content.
    for (const Case& c : {Case{"letter.doc", u"WordDocument"}, Case{"table.xls", u"Workbook"}}) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(StgIsStorageFile(made(c.file).c_str()), S_OK);
        ComPtr<IStorage> storage;
        ASSERT_EQ(StgOpenStorage(made(c.file).c_str(), nullptr, kRead, nullptr, 0, &storage), S_OK);
        const auto names = names_Of(storage.Get());
        EXPECT_NE(std::find(names.begin(), names.end(), c.mainStream), names.end());
        EXPECT_NE(std::find(names.begin(), names.end(), kSummary), names.end());
        EXPECT_GT(read_Stream(storage.Get(), c.mainStream).size(), 512u);
        // A property set: byte order mark FE FF, then the format version 0.
        const std::string summary = read_Stream(storage.Get(), kSummary);
        ASSERT_GE(summary.size(), 48u);
        // The length 4 is given because the expected text contains zero bytes, at which a plain C
        // string would end.
        EXPECT_EQ(summary.substr(0, 4), std::string("\xFE\xFF\x00\x00", 4));
        // Names are found without regard to case, as the format compares them.
        ComPtr<IStream> stream;
        // The same oddly cased name is tried in both files: it must be found in the document and
        // be missing from the workbook.
        EXPECT_EQ(storage->OpenStream(u"wORDdOCUMENT", nullptr, kRead, 0, &stream),
                  c.mainStream == std::u16string(u"WordDocument") ? S_OK : STG_E_FILENOTFOUND);
        // Read-only: nothing can be made or removed.
        EXPECT_EQ(storage->CreateStream(u"x", kCreate, 0, 0, &stream), STG_E_ACCESSDENIED);
        // Names a stream that does exist, so the refusal is due to the read-only mode and not to a
        // missing element.
        EXPECT_EQ(storage->DestroyElement(c.mainStream), STG_E_ACCESSDENIED);
    }
}

// A copy of LibreOffice's document made through the storages is still a document that LibreOffice reads.
TEST_F(LibreOfficeFiles, CopyWrittenHereIsReadByLibreOffice) {
    ComPtr<IStorage> source, target;
    ASSERT_EQ(StgOpenStorage(made("letter.doc").c_str(), nullptr, kRead, nullptr, 0, &source), S_OK);
    const std::u16string copy = own_.wide("copy.doc");
    ASSERT_EQ(StgCreateDocfile(copy.c_str(), kCreate, 0, &target), S_OK);
    // Zero and the two null pointers exclude nothing, so all streams and nested storages are
    // copied.
    ASSERT_EQ(source->CopyTo(0, nullptr, nullptr, target.Get()), S_OK);
    ASSERT_EQ(target->Commit(STGC_DEFAULT), S_OK);
    // The storage was opened for exclusive use, so it is let go before another program opens the
    // file.
    target.Reset();
    tavtest::run_Shell(soffice(own_, "txt:Text (encoded):UTF8", own_.path("copy.doc")));
    EXPECT_NE(own_.read("out/copy.txt").find("Lieber Onkel Hans"), std::string::npos);
}

TEST(CompoundStorage, WrittenFileIsListedByGsfAndReadBack) {
    tavtest::TempFolder folder;
    const std::u16string path = folder.wide("made.cfb");
    const std::string big(5000, 'b');  // beyond the small-block limit of 4096 bytes
    {
        ComPtr<IStorage> root, sub;
        ASSERT_EQ(StgCreateDocfile(path.c_str(), kCreate, 0, &root), S_OK);
        // Five bytes are far below the limit and go into small blocks, while the 5000 bytes of
        // Inner take ordinary sectors. The file thus covers both ways of storing a stream.
        write_Stream(root.Get(), u"Hello", "world");
        ASSERT_EQ(root->CreateStorage(u"Sub", kCreate, 0, 0, &sub), S_OK);
        write_Stream(sub.Get(), u"Inner", big);
        // Made only to be destroyed again; the listing and the names read at the end must not show
        // it.
        write_Stream(root.Get(), u"Gone", "x");
        ASSERT_EQ(root->DestroyElement(u"Gone"), S_OK);
        ComPtr<IStream> stream;
        // kWrite lacks STGM_CREATE, so the existing stream is protected instead of being replaced.
        EXPECT_EQ(root->CreateStream(u"Hello", kWrite, 0, 0, &stream), STG_E_FILEALREADYEXISTS);
        // The name counts 32 characters. The format has room for 32 including the closing zero,
        // which leaves 31 for the name.
        EXPECT_EQ(root->CreateStream(u"a name of thirty-two characters!", kCreate, 0, 0, &stream),
                  STG_E_INVALIDNAME);
        EXPECT_EQ(root->CreateStream(u"a/b", kCreate, 0, 0, &stream), STG_E_INVALIDNAME);
        // No Commit: releasing the last storage writes the file.
    }
    // Only the comparison with gsf depends on the tool; the reading back below runs either way.
    if (tavtest::judge_Present("gsf")) {
        const std::string listing =
            tavtest::run_Checked("timeout 30 gsf list '" + folder.path("made.cfb") + "'");
        EXPECT_NE(listing.find("Hello"), std::string::npos) << listing;
        EXPECT_NE(listing.find("Sub"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("Gone"), std::string::npos) << listing;
        EXPECT_EQ(tavtest::run_Checked("timeout 30 gsf cat '" + folder.path("made.cfb") + "' Sub/Inner"),
                  big);
    }
    ComPtr<IStorage> root, sub;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kWrite, nullptr, 0, &root), S_OK);
    EXPECT_EQ(read_Stream(root.Get(), u"Hello"), "world");
    ASSERT_EQ(root->OpenStorage(u"Sub", nullptr, kWrite, nullptr, 0, &sub), S_OK);
    EXPECT_EQ(read_Stream(sub.Get(), u"Inner"), big);
    // Changed in place and committed.
    ASSERT_EQ(root->RenameElement(u"Hello", u"Hallo"), S_OK);
    // The root is still open when the file is opened a second time, so the new name cannot come
    // from its release; the commit must have written it.
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    ComPtr<IStorage> again;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &again), S_OK);
    auto names = names_Of(again.Get());
    // Sorted so that the test does not depend on the order in which the elements are listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Hallo", u"Sub"}));
}

TEST(CompoundStorage, RefusesWhatIsNoCompoundFile) {
    tavtest::TempFolder folder;
    ComPtr<IStorage> storage;
    EXPECT_EQ(StgIsStorageFile(folder.wide("missing").c_str()), STG_E_FILENOTFOUND);
    EXPECT_EQ(StgOpenStorage(folder.wide("missing").c_str(), nullptr, kRead, nullptr, 0, &storage),
              STG_E_FILENOTFOUND);
    const std::u16string text = folder.write("a.txt", "not a storage");
    // For the yes-or-no question a foreign file is no error and gives S_FALSE; opening the same
    // file fails.
    EXPECT_EQ(StgIsStorageFile(text.c_str()), S_FALSE);
    EXPECT_EQ(StgOpenStorage(text.c_str(), nullptr, kRead, nullptr, 0, &storage), STG_E_INVALIDHEADER);
    // The signature alone, and a header cut short.
    const std::string signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // The inputs are 8, 108 and 608 bytes long. The first two end before the 512-byte header does;
    // the third is long enough, but its fields after the signature are all FF.
    for (const std::string& bytes :
         {signature, signature + std::string(100, '\0'), signature + std::string(600, '\xFF')}) {
        const std::u16string path = folder.write("bad.cfb", bytes);
        // This check accepts all three because the signature matches; the rest of the header
        // counts only on opening.
        EXPECT_EQ(StgIsStorageFile(path.c_str()), S_OK);
        EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, kRead, nullptr, 0, &storage), STG_E_INVALIDHEADER);
        // The same bytes from memory must fail with the same code as from the file.
        EXPECT_EQ(compound::open_Bytes(bytes.data(), bytes.size(), &storage), STG_E_INVALIDHEADER);
    }
    const std::u16string made = folder.wide("made.cfb");
    ASSERT_EQ(StgCreateDocfile(made.c_str(), kCreate, 0, &storage), S_OK);
    // Releasing the storage leaves a finished file behind, which the next call, made without
    // STGM_CREATE, must not overwrite.
    storage.Reset();
    EXPECT_EQ(StgCreateDocfile(made.c_str(), kWrite, 0, &storage), STG_E_FILEALREADYEXISTS);
}

}  // namespace
