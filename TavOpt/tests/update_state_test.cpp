// The update engine's files and state: PAD files and the feed read from small documents, the names that
// downloads may take, background downloads from a local HTTP server, and the download state in the registry.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "TavOpt/tests/python_http_server.h"
#include "TavOpt/update/PadFile.h"
#include "TavOpt/update/UpdateState.h"
#include "TavOpt/update/Versions.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using namespace opt::update;
using tavtest::TempFolder;

// The English description is deliberately empty and only the German one has text, so a reader of
// the first description has to pass over the empty element. Version and address are pasted in
// unescaped and must not contain characters that are special in XML.
std::u16string pad_Document(const char16_t* version, const char16_t* address) {
    return std::u16string(
               u"<?xml version=\"1.0\"?><XML_DIZ_INFO><Program_Info><Program_Name>Ostrelle"
               u"</Program_Name><Program_Version>") +
           version +
           u"</Program_Version></Program_Info><Program_Descriptions><English><Char_Desc_450/>"
           u"</English><German><Char_Desc_450>Neue Fassung</Char_Desc_450></German>"
           u"</Program_Descriptions><Web_Info><Download_URLs><Primary_Download_URL>" +
           address + u"</Primary_Download_URL></Download_URLs></Web_Info></XML_DIZ_INFO>";
}

TEST(PadFiles, VersionNameAddressAndFirstDescription) {
    // Parts absent from the version text count as 0: "4" reads as 4.0.0 and "4.1" as 4.1.0.
    const struct {
        const char16_t* version;
        int major, minor, build;
    } cases[] = {{u"4.1", 4, 1, 0}, {u"4", 4, 0, 0}, {u"3.2.100", 3, 2, 100}};
    for (const auto& c : cases) {
        auto document = load_XmlText(pad_Document(c.version, u"https://example.invalid/x/setup.exe"));
        ASSERT_TRUE(document);
        auto offered = read_PadVersion(document.Get());
        ASSERT_TRUE(offered);
        VersionNumbers n;
        ASSERT_EQ(offered->get_Version(&n.major, &n.minor, &n.build, &n.test), S_OK);
        EXPECT_EQ(n.major, c.major);
        EXPECT_EQ(n.minor, c.minor);
        EXPECT_EQ(n.build, c.build);
        EXPECT_FALSE(n.test);
        ComPtr<IObjectInfo> info;
        ASSERT_EQ(offered->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
        const char16_t *kind = nullptr, *text = nullptr;
        // The caption carries the program's name first and the description second. Both are
        // wrapped in strings below because comparing the bare pointers would compare addresses
        // instead of text.
        info->get_Caption(&kind, &text);
        EXPECT_EQ(std::u16string(kind), u"Ostrelle");
        EXPECT_EQ(std::u16string(text), u"Neue Fassung");
    }
    // The version is readable here, but without a download address there is nothing to offer, so
    // the result is null.
    EXPECT_FALSE(read_PadVersion(load_XmlText(pad_Document(u"4.1", u"")).Get()));
}

TEST(PadFiles, OfferedVersionIsComparedWithTheInstalledOne) {
    auto offered = read_PadVersion(load_XmlText(pad_Document(u"3.2.100", u"https://e.invalid/s.exe")).Get());
    auto same = com::make_object<CVersion>(VersionNumbers{3, 2, 100, false}, u"");
    auto older = com::make_object<CVersion>(VersionNumbers{3, 1, 0, false}, u"");
    // The sign follows the first argument: negative means that it is older than the second. With
    // the installed version first, a result below 0 therefore means that the offer is newer.
    EXPECT_EQ(compare_Versions(same.Get(), offered.Get()), 0);
    EXPECT_LT(compare_Versions(older.Get(), offered.Get()), 0);
    // CNullVersion sorts below a real version, so an offer counts as newer even where no version
    // is known.
    EXPECT_LT(compare_Versions(com::make_object<CNullVersion>().Get(), offered.Get()), 0);
}

TEST(UpdateFeed, ItemsInDocumentOrderWithMissingElementsEmpty) {
    auto feed = load_XmlText(
        u"<rss version=\"2.0\"><channel><title>Updates</title>"
        u"<item><title>Ostrelle</title><guid>{6C0E09AD-D7D9-48E1-A7A4-69FF92CC2F1F}</guid>"
        u"<link>https://example.invalid/ostrelle.xml</link></item>"
        u"<item><title>Graphviz</title><guid>{C68D1DF6-6841-48BD-8B62-ED79D98C8A6A}</guid></item>"
        u"</channel></rss>");
    // The second item has no link element. It is still returned, with an empty link, so callers
    // must check the link before using it.
    const auto items = read_FeedItems(feed.Get());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].guid, u"{6C0E09AD-D7D9-48E1-A7A4-69FF92CC2F1F}");
    EXPECT_EQ(items[0].link, u"https://example.invalid/ostrelle.xml");
    EXPECT_EQ(items[1].title, u"Graphviz");
    EXPECT_EQ(items[1].link, u"");
    // A null document gives an empty list, not a failure.
    EXPECT_TRUE(read_FeedItems(nullptr).empty());
}

TEST(UpdateFeed, InstallerNamesNeverLeaveTheirFolder) {
    // Query and fragment must be cut off before the last separator is sought: in
    // "get?file=../../x" the last slash lies inside the query and would otherwise yield "x" in
    // place of "get". A backslash separates like a slash. Refused are "..", the empty name after a
    // final slash, and a name with a colon, which Windows could read as a drive.
    const struct {
        const char16_t* location;
        const char16_t* name;  // null: refused
    } cases[] = {
        {u"https://example.invalid/files/setup.exe", u"setup.exe"},
        {u"https://example.invalid/get?file=../../x", u"get"},
        {u"https://example.invalid/a/setup.exe?v=2#top", u"setup.exe"},
        {u"https://example.invalid/a/..", nullptr},
        {u"https://example.invalid/a/", nullptr},
        {u"C:\\Windows\\evil.exe", u"evil.exe"},
        {u"https://example.invalid/c:evil", nullptr},
    };
    for (const auto& c : cases) {
        const auto name = installer_FileName(c.location);
        if (c.name)
            EXPECT_EQ(name.value_or(u"<none>"), c.name);
        else
            EXPECT_FALSE(name) << text::to_Utf8(c.location);
    }
}

using opttest::CPythonHttpServer;

// Waits for a job's completion callback, with a limit.
class CJobSignal {
public:
    // The callback captures this, so the signal must outlive the job it is given to. The flag is
    // set under the lock because the callback may come from another thread than the waiting test.
    JobNotify notify() {
        return [this] {
            std::lock_guard lock(mutex_);
            done_ = true;
            changed_.notify_all();
        };
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping, so a job that finished before wait() was called
        // is not missed. After 20 seconds without a callback the answer is false, and the test
        // fails instead of hanging.
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_ and never set back, so one signal serves one job.
    bool done_ = false;
};

class UpdateDownloads : public ::testing::Test {
protected:
    void SetUp() override {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a test can request it.
        std::ofstream(served_.path("product.pad.xml"))
            << text::to_Utf8(pad_Document(u"3.3", u"https://e.invalid/s.exe"));
        TAV_NEED_JUDGE(server_.port() > 0, "python3's http.server");
        base_ = u"http://127.0.0.1:" + text::from_Utf8(std::to_string(server_.port())) + u"/";
        // The test's own name ends the key path, so an id or a LastDownload left by one test
        // cannot be read by another.
        keyPath_ = u"Software\\Velmor Morav\\UpdateTest\\" +
                   text::from_Utf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, keyPath_.c_str()); }

    tavtest::TestRegistry registry_;
    TempFolder served_{"tav-served"}, local_{"tav-local"};
    // Must stay below served_, whose path it takes while being constructed. Members are destroyed
    // in reverse order, so the server also goes before its folder.
    CPythonHttpServer server_{served_.path()};
    std::u16string base_, keyPath_;
    // Plain http only for the local server; the program's own service allows https alone.
    net::CDownloadService service_{{net::kHttp, 0, 0}};
};

TEST_F(UpdateDownloads, TransferredJobIsCompletedAndItsIdRemovedWhileTheAddressStays) {
    CUpdateConstants state(1, &service_);
    CUpdateKey key(keyPath_, true);
    ASSERT_TRUE(key.is_Open());
    CJobSignal signal;
    const std::u16string local = local_.wide("pad.xml");
    auto job = state.StartDownload(key, u"PAD Update", u"Pad.GUID", u"Pad.URL", base_ + u"product.pad.xml",
                                   local, signal.notify());
    ASSERT_TRUE(job);
    ASSERT_TRUE(signal.wait());
    // The registry holds the job's id as text; read_Job below has only this value to find the job
    // again.
    EXPECT_EQ(key.read(u"Pad.GUID").value_or(u""), com::to_U16String(job->get_Id()));

    // The handler runs once the transfer is over. It takes the id out of the key and then
    // completes the job, and its return value says whether that worked; a non-empty path leads to
    // Done.
    std::u16string completed;
    const auto status = state.read_Job(key, u"Pad.GUID", [&](net::CDownloadJob& done) {
        key.remove(u"Pad.GUID");
        completed = state.complete_Job(done);
        return !completed.empty();
    });
    EXPECT_EQ(status, JobStatus::Done);
    EXPECT_EQ(completed, local);
    // Reading a version out of the completed file shows that the whole document arrived, not just
    // that a file exists.
    EXPECT_TRUE(read_PadVersion(load_XmlFile(completed).Get()));
    EXPECT_FALSE(key.read(u"Pad.GUID"));
    EXPECT_EQ(key.read(u"Pad.URL").value_or(u""), base_ + u"product.pad.xml");
    // The service has forgotten the job: the key now reads as no download.
    EXPECT_EQ(state.read_Job(key, u"Pad.GUID", [](net::CDownloadJob&) { return true; }), JobStatus::None);
}

TEST_F(UpdateDownloads, MissingFileFailsAndTheJobIsCancelled) {
    CUpdateConstants state(1, &service_);
    CUpdateKey key(keyPath_, true);
    CJobSignal signal;
    auto job = state.StartDownload(key, u"PAD Update", u"Pad.GUID", u"Pad.URL", base_ + u"missing.xml",
                                   local_.wide("missing.xml"), signal.notify());
    ASSERT_TRUE(job);
    // The callback comes for a failed job too, so a waiting caller learns of the end in either
    // case.
    ASSERT_TRUE(signal.wait());
    // The handler would report success, yet the status is Failed: a failed transfer is not left to
    // the handler. It does not remove the id either, so the removal checked next is the work of
    // read_Job.
    EXPECT_EQ(state.read_Job(key, u"Pad.GUID", [](net::CDownloadJob&) { return true; }), JobStatus::Failed);
    EXPECT_FALSE(key.read(u"Pad.GUID"));
    EXPECT_FALSE(std::filesystem::exists(local_.path("missing.xml")));
}

TEST_F(UpdateDownloads, AddressesOutsideTheAllowedSchemesStartNothing) {
    // The program's service: https, plain http only to this machine.
    CUpdateConstants https(1);
    CUpdateKey key(keyPath_, true);
    // Plain http to another machine is refused by the program's own service. The result is null
    // and no id is stored, so a later poll finds no job to follow.
    EXPECT_FALSE(https.StartDownload(key, u"RSS Update", u"RSS.GUID", u"RSS.URL",
                                     u"http://updates.example.com/product.pad.xml", local_.wide("feed.rss"),
                                     nullptr));
    EXPECT_FALSE(key.read(u"RSS.GUID"));
    CUpdateConstants local(1, &service_);
    // Allowing http does not open other schemes: a file address is refused by the test's service
    // as well.
    EXPECT_FALSE(local.StartDownload(key, u"RSS Update", u"RSS.GUID", u"RSS.URL", u"file:///etc/passwd",
                                     local_.wide("feed.rss"), nullptr));
    EXPECT_FALSE(key.read(u"RSS.GUID"));
}

TEST_F(UpdateDownloads, DownloadsAreDueOnceADay) {
    // The first argument is the interval in days; 1 makes the limit 24 hours.
    CUpdateConstants state(1, &service_);
    CUpdateKey key(keyPath_, true);
    // No LastDownload has been written yet, which counts as due.
    EXPECT_TRUE(state.is_DownloadDue(key));
    const std::time_t now = std::time(nullptr);
    // 23 hours are 82800 of the day's 86400 seconds, so not due; a day and one second is due. An
    // unreadable value counts as due, so it cannot block updates for good, while a moment in the
    // future counts as not yet due.
    const struct {
        std::u16string stored;
        bool due;
    } cases[] = {{format_Moment(now - 23 * 3600), false},
                 {format_Moment(now - 24 * 3600 - 1), true},
                 {u"not a date", true},
                 {format_Moment(now + 3600), false}};
    for (const auto& c : cases) {
        key.write(u"LastDownload", c.stored);
        EXPECT_EQ(state.is_DownloadDue(key), c.due) << text::to_Utf8(c.stored);
    }
    state.write_LastDownload(key);
    EXPECT_FALSE(state.is_DownloadDue(key));
    // With an interval of 0 a download is due even right after the one just recorded.
    EXPECT_TRUE(CUpdateConstants(0, &service_).is_DownloadDue(key));
}

}  // namespace
