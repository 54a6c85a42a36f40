// Soundex codes, the update information with its stream copier, and file-dialog filter texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TavCommon/tests/common_filter_fakes.h"
#include "TavCore/app/services/CRemoteVersion.h"
#include "TavCore/app/services/CStreamCopier.h"
#include "TavCore/app/services/CUpdateInfo.h"
#include "TavCore/app/version/ProductVersion.h"
#include "TavCore/formats/FilterText.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/search/CSoundEx.h"
#include "general/IGeneral.h"
#include "platform/com/IProgressSrc.h"
#include "platform/testing/MemoryStream.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace {

// Tests several small helpers: Soundex codes, the update information with its stream copier,
// filter texts for file dialogs, and the product version with its registry paths. The update tests
// run the real CUpdateInfo between fakes: the creator supplies the copier and records progress,
// and the remote version supplies the source stream. Memory streams at both ends count the reads
// and can fail at a chosen position. This helper turns a null text into a visible marker, so a
// missing result shows up as a mismatch instead of a crash.
std::u16string str(const char16_t* text) {
    return text ? std::u16string(text) : u"(null)";
}

// ---- Soundex ----

struct SoundexCase {
    const char16_t* name;
    const char16_t* code;
};

// Equal digits collapse even across a vowel. In Jackson c, k and s share the digit 2 with J, so
// only n adds a 5, giving J500; in Tymczak the k repeats the 2 of c and z and is dropped, giving
// T520. Ashcraft shows the same across h: s gives 2, c is dropped, r and f give 6 and 1.
TEST(Soundex, CodesOfNames) {
    const SoundexCase cases[] = {
        {u"Robert", u"R163"},
        {u"Rupert", u"R163"},
        {u"Ashcraft", u"A261"},
        {u"Jackson", u"J500"},
        {u"Tymczak", u"T520"},
        {u"Pfister", u"P236"},
        {u"Lee", u"L000"},
        {u"Müller", u"M460"},
        {u"x", u"X000"},
        {u"ßa", u"ß000"},
        // Beyond U+00FF nothing is coded by its low byte (U+0162 ends in 'b', U+0172 in 'r'), and such a
        // character does not end the name (U+0100 ends in 0).
        {u"\u0162ab", u"\u0162100"},
        {u"A\u0162\u0172", u"A000"},
        {u"R\u0100bert", u"R163"},
    };
    ComPtr<ISoundEx> soundex;
    ASSERT_EQ(create_SoundEx(&soundex), S_OK);
    for (const auto& c : cases) {
        // Four code characters and the terminator. The fifth place is filled too, so the
        // comparison below works only if the function writes the terminating zero itself.
        char16_t out[5] = {u'?', u'?', u'?', u'?', u'?'};
        EXPECT_TRUE(get_SoundexCode(out, c.name)) << text::to_Utf8(str(c.name));
        EXPECT_EQ(std::u16string(out), c.code) << text::to_Utf8(str(c.name));
        const char16_t* code = nullptr;
        EXPECT_EQ(soundex->get_Code(&code, c.name), S_OK);
        EXPECT_EQ(str(code), c.code) << text::to_Utf8(str(c.name));
    }
}

TEST(Soundex, NoCodeForNullOrEmptyName) {
    // Here the buffer is terminated from the start, because a refused name must leave it untouched
    // and it is then read as a string.
    char16_t out[5] = {u'?', u'?', u'?', u'?', 0};
    EXPECT_FALSE(get_SoundexCode(out, nullptr));
    EXPECT_FALSE(get_SoundexCode(out, u""));
    EXPECT_EQ(std::u16string(out), u"????");

    ComPtr<ISoundEx> soundex;
    ASSERT_EQ(create_SoundEx(&soundex), S_OK);
    const char16_t* first = nullptr;
    ASSERT_EQ(soundex->get_Code(&first, u"Robert"), S_OK);
    const char16_t* code = nullptr;
    ASSERT_EQ(soundex->get_Code(&code, u""), S_OK);
    // Unlike the plain function, the object accepts an empty name with S_OK and gives an empty
    // code. The explicit length of 5 compares all the places, not just the first zero.
    EXPECT_EQ(std::u16string(code, 5), std::u16string(5, u'\0'));
    // Each code keeps its own ring entry.
    EXPECT_EQ(str(first), u"R163");
}

// ---- Stream copier and update information ----

// The family tree as the update information sees it: a factory of stream copiers and a progress source that
// records what it is told and can ask to stop.
class CFakeCreator final : public com::ComObject<IObjectFactory, IProgressSrc> {
public:
    // Passes on the reference that create_StreamCopier gives out; other interfaces are refused.
    // This is how CUpdateInfo gets its copier in these tests.
    HRESULT create_Object(REFIID id, IUnknown** out) override {
        if (id != IID_IStreamCopier) return E_NOINTERFACE;
        return create_StreamCopier(reinterpret_cast<IStreamCopier**>(out));
    }
    HRESULT begin(const char16_t* caption) override {
        caption_ = str(caption);
        return S_OK;
    }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t*) override { return S_OK; }
    // Keeps a copy of the last message only, so after a copy the tests see the text for the final
    // piece.
    HRESULT set_Message(const char16_t* text) override {
        message_ = str(text);
        return S_OK;
    }
    HRESULT add_Range(LONG, LONG, LONG, const char16_t*) override { return S_OK; }
    HRESULT end_Range(LONG) override { return S_OK; }
    HRESULT set_Pos(LONG, LONG position) override {
        position_ = position;
        return S_OK;
    }
    // S_FALSE asks for a stop but is a success code, so a caller has to compare the value; testing
    // with FAILED would miss the cancellation.
    HRESULT is_Canceled() override { return cancel_ ? S_FALSE : S_OK; }

    std::u16string caption_, message_;
    // -1 lies outside the reported positions and shows that none has been set yet.
    LONG position_ = -1;
    bool cancel_ = false;
};

// An offered version whose file is a memory stream.
class CFakeRemote final : public com::ComObject<IVersionInfo> {
public:
    explicit CFakeRemote(IStream* file) : file_(file) {}
    HRESULT get_Path(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Version(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Folder(const char16_t**) override { return E_NOTIMPL; }
    // Hands out the same stream each time with another reference and does not rewind it, so a
    // second copy starts wherever the first one left the position.
    HRESULT get_Stream(IStream** stream) override { return file_.CopyTo(stream); }
    HRESULT is_Present() override { return S_OK; }

private:
    ComPtr<IStream> file_;
};

// A source that reports no size, or a stated size that its content need not have.
class CUnsizedStream final : public tavtest::StreamStub<IStream> {
public:
    // With the default of 0 the stream reports no size. Any other value is reported as it stands,
    // even if the content is shorter.
    explicit CUnsizedStream(std::string content, ULONGLONG stated = 0)
        : content_(std::move(content)), stated_(stated) {}
    // The end is not an error here: once the content is used up, the call returns S_OK with a
    // count of 0. position_ never passes the content size, so the subtraction cannot wrap.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        const std::size_t k = std::min<std::size_t>(count, content_.size() - position_);
        std::copy_n(content_.data() + position_, k, static_cast<char*>(buffer));
        position_ += k;
        *read = static_cast<ULONG>(k);
        return S_OK;
    }
    HRESULT Stat(STATSTG* stat, DWORD) override {
        *stat = STATSTG{};
        stat->cbSize.QuadPart = stated_;
        return S_OK;
    }

private:
    std::string content_;
    ULONGLONG stated_;
    std::size_t position_ = 0;
};

struct UpdateFixture : ::testing::Test {
    // There is no local version, because copying needs only the offered one. The fake remote is a
    // temporary that ends with this statement, so the update information must hold its own
    // reference to it.
    ComPtr<CUpdateInfo> update_With(IStream* file) {
        return com::make_object<CUpdateInfo>(creator->get_Unknown(), nullptr,
                                             com::make_object<CFakeRemote>(file).Get());
    }

    ComPtr<CFakeCreator> creator = com::make_object<CFakeCreator>();
    ComPtr<tavtest::CMemoryStream> target = tavtest::memory_Stream();
};

TEST_F(UpdateFixture, CopiesAKnownSizeInPiecesOf1024) {
    auto source = tavtest::memory_Stream(std::string(2500, 'u'));
    ASSERT_EQ(update_With(source.Get())->copy_Update(target.Get()), S_OK);
    EXPECT_EQ(target->text(), std::string(2500, 'u'));
    // 1024, 1024 and 452 bytes; the used-up size ends the copy without another read.
    EXPECT_EQ(source->reads, 3);
    EXPECT_EQ(source->lastReadRequest, 452u);
    EXPECT_EQ(creator->caption_, u"Aktualisierung laden");
    // The message gives the size of the last piece, not the total: 2500 - 2 * 1024 = 452.
    EXPECT_EQ(creator->message_, u"452 Bytes gelesen");
    // Both the 2500 and the 3000 byte copy end at 100, so the position is a percentage and not a
    // byte count.
    EXPECT_EQ(creator->position_, 100);
}

TEST_F(UpdateFixture, CopiesAnUnsizedSourceUntilItEnds) {
    // Stat reports 0, so the copier cannot count down a remaining size and has to go on until a
    // read delivers nothing.
    auto source = com::make_object<CUnsizedStream>(std::string(3000, 'x'));
    ASSERT_EQ(update_With(source.Get())->copy_Update(target.Get()), S_OK);
    EXPECT_EQ(target->text(), std::string(3000, 'x'));
}

TEST_F(UpdateFixture, CopiesThreeThousandBytesInThreePieces) {
    auto source = tavtest::memory_Stream(std::string(3000, 'c'));
    ASSERT_EQ(update_With(source.Get())->copy_Update(target.Get()), S_OK);
    EXPECT_EQ(source->reads, 3);
    // 3000 - 2 * 1024 = 952: the last request is cut to what is left instead of asking for a full
    // 1024 bytes.
    EXPECT_EQ(source->lastReadRequest, 952u);
    EXPECT_EQ(creator->message_, u"952 Bytes gelesen");
    EXPECT_EQ(creator->position_, 100);
}

// A source that ends before the size it stated is a failed copy, not a cut one reported as done.
TEST_F(UpdateFixture, SourceEndingBeforeItsSizeFailsTheCopy) {
    // The source delivers 2000 of the 3000 bytes it states and then answers S_OK with no data, so
    // the copier itself must turn the empty read into an error.
    auto source = com::make_object<CUnsizedStream>(std::string(2000, 's'), 3000);
    EXPECT_EQ(update_With(source.Get())->copy_Update(target.Get()), STG_E_READFAULT);
}

TEST_F(UpdateFixture, CancelAndFailuresStopTheCopy) {
    auto source = tavtest::memory_Stream(std::string(2500, 'u'));
    creator->cancel_ = true;
    EXPECT_EQ(update_With(source.Get())->copy_Update(target.Get()), E_FAIL);
    // The stop request is looked at before the first piece, so nothing has been read or written.
    EXPECT_EQ(source->reads, 0);
    EXPECT_TRUE(target->data_.empty());

    creator->cancel_ = false;
    source->position_ = 0;
    // Position 1500 lies in the second piece: the first 1024 bytes and 476 of the next arrive
    // before the write fails. What has been written stays in the target.
    target->failWriteAt = 1500;
    EXPECT_EQ(update_With(source.Get())->copy_Update(target.Get()), STG_E_WRITEFAULT);
    EXPECT_EQ(target->text(), std::string(1500, 'u'));

    auto broken = tavtest::memory_Stream(std::string(2500, 'u'));
    // The target still holds 1500 bytes and its write failure, so only the result is compared. The
    // read error shows that the copy ended before it reached the writing.
    broken->failReadAt = 0;
    EXPECT_EQ(update_With(broken.Get())->copy_Update(target.Get()), STG_E_READFAULT);
}

TEST_F(UpdateFixture, SavesTheOfferedFile) {
    tavtest::TempFolder folder;
    // The temporary folder is shared: the file gets a name of its own.
    const std::string name = std::filesystem::path(folder.path()).filename().string() + ".bin";
    ComPtr<IVersionInfo> remote;
    ASSERT_EQ(create_RemoteVersion(&remote, folder.write(name, "new core").c_str(), u"3.2ß0", false), S_OK);
    auto update = com::make_object<CUpdateInfo>(creator->get_Unknown(), nullptr, remote.Get());
    EXPECT_EQ(update->FileSaveAs(folder.wide("saved.bin").c_str(), nullptr), S_OK);
    EXPECT_EQ(folder.read("saved.bin"), "new core");
    EXPECT_TRUE(FAILED(update->FileSaveAs(folder.wide("missing/saved.bin").c_str(), nullptr)));

    // Without a path the file goes to the general temporary folder under the name of the offered
    // file, which is the last part of the path given to create_RemoteVersion.
    ASSERT_EQ(update->FileSave(nullptr), S_OK);
    const auto saved = std::filesystem::path(text::to_Utf8(core::general().get_TempPath())) / name;
    EXPECT_EQ(tavtest::TempFolder::read_File(saved.string()), "new core");
    // The saved file lies in the shared temporary folder and not in the test's own, so the test
    // removes it itself.
    std::filesystem::remove(saved);
}

struct VersionCase {
    const char16_t* local;
    const char16_t* remote;
    bool current;
};

// The number after ß is the beta, and ß0 or no ß means the release, which ranks above its betas.
// So 3.2ß0 is current against 3.2ß5, but 3.2ß4 is not current against 3.2ß0. Major and minor
// decide first: 3.9ß9 is behind 4.0ß1. An empty version counts as 0.0.
TEST(UpdateInfo, ComparesVersions) {
    const VersionCase cases[] = {
        {u"3.1ß0", u"3.2ß0", false}, {u"3.2ß0", u"3.2ß5", true}, {u"3.2ß4", u"3.2ß0", false},
        {u"3.2ß4", u"3.2ß7", false}, {u"3.2ß4", u"3.2ß4", true}, {u"3.2", u"3.2ß0", true},
        {u"3.2", u"3.2ß5", true},    {u"4.0ß0", u"3.9ß0", true}, {u"3.9ß9", u"4.0ß1", false},
        {u"", u"0.0ß0", true},
    };
    auto creator = com::make_object<CFakeCreator>();
    for (const auto& c : cases) {
        ComPtr<IVersionInfo> local, remote;
        ASSERT_EQ(create_RemoteVersion(&local, u"", c.local, false), S_OK);
        ASSERT_EQ(create_RemoteVersion(&remote, u"", c.remote, false), S_OK);
        auto update = com::make_object<CUpdateInfo>(creator->get_Unknown(), local.Get(), remote.Get());
        // The answer is the number 1 or 0 in an HRESULT. Both are success codes, so a caller must
        // compare the value and not use SUCCEEDED.
        EXPECT_EQ(update->is_Current(), c.current ? 1 : 0)
            << text::to_Utf8(str(c.local)) << " " << text::to_Utf8(str(c.remote));
    }
}

TEST(UpdateInfo, BetaAndMissingVersions) {
    auto creator = com::make_object<CFakeCreator>();
    ComPtr<IVersionInfo> release, beta;
    ASSERT_EQ(create_RemoteVersion(&release, u"", u"3.2ß0", false), S_OK);
    ASSERT_EQ(create_RemoteVersion(&beta, u"", u"3.2ß3", true), S_OK);
    EXPECT_EQ(com::make_object<CUpdateInfo>(creator->get_Unknown(), release.Get(), release.Get())->is_Beta(),
              0);
    // One beta on either side is enough for the answer 1; the next line checks the opposite order.
    EXPECT_EQ(com::make_object<CUpdateInfo>(creator->get_Unknown(), release.Get(), beta.Get())->is_Beta(), 1);
    EXPECT_EQ(com::make_object<CUpdateInfo>(creator->get_Unknown(), beta.Get(), release.Get())->is_Beta(), 1);

    // With no offered version is_Beta still answers 1, while calls that need that version return
    // E_POINTER. The local version stays available.
    auto alone = com::make_object<CUpdateInfo>(creator->get_Unknown(), release.Get(), nullptr);
    EXPECT_EQ(alone->is_Beta(), 1);
    EXPECT_EQ(alone->is_Current(), E_POINTER);
    ComPtr<IVersionInfo> version;
    EXPECT_EQ(alone->get_RemoteVersion(&version), E_POINTER);
    EXPECT_EQ(alone->get_LocalVersion(&version), S_OK);
    EXPECT_EQ(version.Get(), release.Get());
    EXPECT_EQ(alone->get_Stream(nullptr), E_POINTER);

    // Without the options library there is no offered version, and no object is handed out.
    ComPtr<IUpdateInfo> made;
    EXPECT_TRUE(FAILED(create_UpdateInfo(&made, creator->get_Unknown())));
    EXPECT_EQ(made.Get(), nullptr);
}

// ---- Filter texts ----

using common_test::CFakeFilters;
using common_test::Pairs;

// The trailing space is part of the text, because the bracketed pattern list follows directly.
constexpr const char16_t* kAllFiles = u"Alle unterstützten Dateien ";

// The filters are pairs of pattern and name, in that order, while the text shows the name first.
struct FilterCase {
    const char* what;
    Pairs filters;
    bool all;
    std::u16string text;
};

// Each filter gives "name (pattern)|pattern|" and one more bar ends the whole text, so no filters
// leave just "|". The combined entry stands first and lists a repeated pattern once, though both
// filters keep their own entries.
TEST(FilterText, EntriesAndTheCombinedEntry) {
    const Pairs two = {{u"*.html;*.htm", u"HTML"}, {u"*.rtf", u"RTF"}};
    const std::u16string entries = u"HTML (*.html;*.htm)|*.html;*.htm|RTF (*.rtf)|*.rtf||";
    const FilterCase cases[] = {
        {"two", two, false, entries},
        {"two with all", two, true,
         kAllFiles + std::u16string(u"(*.html;*.htm;*.rtf)|*.html;*.htm;*.rtf|") + entries},
        {"repeated pattern",
         {{u"*.txt", u"Text"}, {u"*.txt", u"Plain"}},
         true,
         kAllFiles + std::u16string(u"(*.txt)|*.txt|Text (*.txt)|*.txt|Plain (*.txt)|*.txt||")},
        {"empty", {}, false, u"|"},
        {"empty with all", {}, true, kAllFiles + std::u16string(u"()|||")},
    };
    for (const auto& c : cases) {
        auto filters = com::make_object<CFakeFilters>(c.filters);
        EXPECT_EQ(str(make_FilterText(filters.Get(), c.all)), c.text) << c.what;
    }
}

TEST(FilterText, LongTextComesBackWhole) {
    Pairs many;
    // An entry such as "Format number 399 (*.e399)|*.e399|" has 34 characters, so 400 of them give
    // over 13000. That exceeds 8192 even without the combined entry, which the last check of this
    // test relies on.
    for (int i = 0; i < 400; ++i)
        many.emplace_back(u"*.e" + text::format(u"%03d", i), u"Format number " + text::format(u"%d", i));
    auto filters = com::make_object<CFakeFilters>(many);
    const std::u16string text = str(make_FilterText(filters.Get(), true));
    EXPECT_GT(text.size(), 8192u);
    EXPECT_TRUE(text.ends_with(u"Format number 399 (*.e399)|*.e399||"));
    // Short texts still go through the ring and leave the long one alone.
    auto one = com::make_object<CFakeFilters>(Pairs{{u"*.a", u"A"}});
    EXPECT_EQ(str(make_FilterText(one.Get(), false)), u"A (*.a)|*.a||");
    EXPECT_GT(text::length(make_FilterText(filters.Get(), false)), 8192u);
}

TEST(FilterText, StaticTables) {
    // The table has no count and ends with the zero entry. Its names are null, so the checks below
    // compare the patterns and leave the names of the single entries open.
    static const CFileFilter table[] = {{4416, u"*.hml;*.html", nullptr}, {4417, u"*.chm", nullptr}, {0}};
    const std::u16string text = str(get_StaticFilterString(table, true));
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // beginning of the text.
    EXPECT_EQ(text.rfind(kAllFiles + std::u16string(u"(*.hml;*.html;*.chm)|*.hml;*.html;*.chm|"), 0), 0u)
        << text::to_Utf8(text);
    EXPECT_TRUE(text.ends_with(u" (*.chm)|*.chm||"));
    // A missing table gives null, not the "|" of an empty filter list.
    EXPECT_EQ(get_StaticFilterString(nullptr, false), nullptr);
}

}  // namespace

// ---- Product version and registry paths ----

TEST(ProductVersion, BuildDatesAsDayNumbers) {
    // Days are counted from Dec 30 1899, which is day 0, so -1 is free to mean an unreadable or
    // null date. The single-digit days carry two spaces, as the compiler's __DATE__ writes them.
    struct Case {
        const char16_t* date;
        LONG days;
    };
    const Case cases[] = {
        {u"Apr  7 2009", 39910}, {u"Dec 30 1899", 0}, {u"Jan  1 2000", 36526},
        {u"no date", -1},        {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(version::day_Number(c.date), c.days) << (c.date ? text::to_Utf8(c.date) : "null");
    EXPECT_GT(version::get_BuildNumber(), 45000);
}

TEST(ProductVersion, VersionTextAndRegistryPaths) {
    // The outputs start at values that are not expected below, so one that the call leaves unset
    // is noticed.
    int major = -1, minor = -1, build = -1;
    bool beta = true;
    ASSERT_TRUE(version::get_VersionInfo(&major, &minor, &build, &beta));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(build, version::get_BuildNumber());
    EXPECT_FALSE(beta);
    EXPECT_EQ(std::u16string(version::get_VersionText()),
              text::format(u"v1.0(%d) (UNICODE)", version::get_BuildNumber()));
    const std::u16string product = version::get_ProductName();
    // An empty name would also pass the path checks below, since both sides would lack the same
    // part.
    ASSERT_FALSE(product.empty());
    EXPECT_EQ(std::u16string(version::get_AppGuidString()), u"{6889DFBA-3F51-485E-AAEE-572884E8B0DB}");
    EXPECT_EQ(std::u16string(version::get_RegistryPath()),
              u"SOFTWARE\\" + product + u"\\1.0\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}");
    // Differs from the path above only in the middle part: "all" replaces the version 1.0, so this
    // key does not change with the version.
    EXPECT_EQ(std::u16string(version::get_SharedRegistryPath()),
              u"SOFTWARE\\" + product + u"\\all\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}");
    GUID guid{};
    // The function returns the pointer it was given. Data1 holds the first eight hex digits of the
    // text form, so the two forms are checked against each other.
    EXPECT_EQ(version::get_AppGuid(&guid), &guid);
    EXPECT_EQ(guid.Data1, 0x6889DFBAu);
}
