// The release steps around the setup programs: the preparation of the release folder, and the publication
// of a release on a pyftpdlib server on 127.0.0.1 with its download page.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TavBabel/release/DownloadPage.h"
#include "TavBabel/release/FtpUpload.h"
#include "TavBabel/release/PrepareInstall.h"
#include "TavBabel/release/RemoteInstall.h"
#include "TavBabel/release/UploadAccount.h"
#include "platform/log/tests/capture.h"
#include "platform/registry/registry.h"
#include "platform/secret/secret.h"
#include "platform/testing/FtpTestServer.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;
using tavtest::CFtpTestServer;
using tavtest::TempFolder;

// The process's current folder for a scope.
class CurrentFolder {
public:
    // The old folder is saved before the change, since members are initialised before the body
    // runs. A folder that does not exist makes fs::current_path throw, and the current folder then
    // stays as it was.
    explicit CurrentFolder(const std::string& folder) : old_(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(old_); }

private:
    fs::path old_;
};

// A shell script that may be run, at the name inside the folder.
void make_Program(const TempFolder& folder, const std::string& name, const std::string& script) {
    ::chmod(folder.file(name, "#!/bin/sh\n" + script).c_str(), 0755);
}

// ---- Preparing the release folder ----

// The project tree: "work" is the current folder, "out" the release folder; the help project is a real one
// that chmcmd compiles.
class PrepareInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAV_NEED_TOOLS("chmcmd", "chmls");
        // Each text contains its own file name, so a test can tell which of them was copied.
        // Partner 1 has no contact text here, and one of the tests depends on that gap.
        for (const char* name : {"contact.txt", "contact_partner3.txt", "contact_nordic.txt"})
            tree.file(std::string("Install/SourceData/") + name, std::string("contact of ") + name);
        tree.file("Install/SourceData/ostrelle_german.url", "[InternetShortcut]\nURL=german");
        tree.file("Install/SourceData/ostrelle_danish.url", "[InternetShortcut]\nURL=danish");
        // The project names its output quivet.chm, which help() expects beside the project file.
        tree.file("homepage/help/quivet.hhp",
                  "[OPTIONS]\nCompiled file=quivet.chm\nDefault topic=index.html\nTitle=Hilfe\n\n"
                  "[FILES]\nindex.html\n");
        tree.file("homepage/help/index.html",
                  "<html><head><title>Start</title></head><body>Start</body></html>");
        // Old contents at both targets show whether a copy really replaced the file or left it
        // alone.
        tree.file("out/contact.txt", "old contact");
        tree.file("Install/SourceData/ostrelle.url", "old shortcut");
        // An otherwise unused file that makes the "work" folder exist, since CurrentFolder must be
        // able to enter it.
        tree.file("work/.keep", "");
    }

    // prepare_Install is told only the release folder and the partner, so the current folder
    // decides where it finds its sources. "work" lies beside Install and homepage for that reason.
    bool prepare(int partner) {
        const CurrentFolder folder(tree.path("work"));
        return release::prepare_Install(tree.wide("out"), partner);
    }

    std::string help() const { return tree.path("homepage/help/quivet.chm"); }

    TempFolder tree{"tav-prepare"};
};

TEST_F(PrepareInstallTest, PartnerFilesGoIntoPlaceAndTheHelpIsCompiled) {
    // Partner 0 takes the plain contact text and partner 3 one of its own, both with the German
    // shortcut. Partner 7 takes the Nordic text and the Danish shortcut.
    struct Case {
        int partner;
        const char* contact;
        const char* shortcut;
    } cases[] = {{0, "contact of contact.txt", "[InternetShortcut]\nURL=german"},
                 {3, "contact of contact_partner3.txt", "[InternetShortcut]\nURL=german"},
                 {7, "contact of contact_nordic.txt", "[InternetShortcut]\nURL=danish"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partner);
        // Without removing the book, the result of the previous round could pass for a fresh one.
        fs::remove(help());
        ASSERT_TRUE(prepare(c.partner));
        EXPECT_EQ(tree.read("out/contact.txt"), c.contact);
        EXPECT_EQ(tree.read("Install/SourceData/ostrelle.url"), c.shortcut);
        // chmls reads the compiled book back and finds the page.
        const auto listing = tavtest::run_Tool({"chmls", help()});
        // A zero status shows that the file is a readable help book and not merely present.
        EXPECT_EQ(listing.status, 0) << listing.err;
        EXPECT_NE(listing.out.find("/index.html"), std::string::npos) << listing.out;
    }
}

TEST_F(PrepareInstallTest, FailedStepsAreLoggedAndTheOthersStillMade) {
    // The values just below and just above the valid range are refused before any work starts,
    // which the absent help book confirms.
    EXPECT_FALSE(prepare(-1));
    EXPECT_FALSE(prepare(release::kPartnerCount));
    EXPECT_FALSE(fs::exists(help()));
    // Partner 1's contact text is not there: the shortcut is still copied and the help compiled.
    EXPECT_TRUE(prepare(1));
    // A copy whose source is missing leaves the old target in place and does not turn the answer
    // to false.
    EXPECT_EQ(tree.read("out/contact.txt"), "old contact");
    EXPECT_EQ(tree.read("Install/SourceData/ostrelle.url"), "[InternetShortcut]\nURL=german");
    EXPECT_TRUE(fs::exists(help()));

    // Without the help compiler the copies are made, and the answer stays true.
    fs::remove(help());
    tree.file("out/contact.txt", "old contact");
    {
        // The search path holds only the "work" folder, where there is no chmcmd. The inner block
        // restores PATH before the compiler is needed again.
        tavtest::ScopedEnv path("PATH", tree.path("work"));
        EXPECT_TRUE(prepare(0));
    }
    EXPECT_EQ(tree.read("out/contact.txt"), "contact of contact.txt");
    EXPECT_FALSE(fs::exists(help()));

    // A project that the compiler refuses: the step fails, the preparation still answers true.
    tree.file("homepage/help/quivet.hhp", "[OPTIONS]\nCompiled file=quivet.chm\n[FILES]\nmissing.html\n");
    EXPECT_TRUE(prepare(0));
    // prepare hides the result of the help step, so compile_Help is called directly to see it
    // fail. It takes no arguments and depends on the current folder, which has to be set here as
    // well.
    const CurrentFolder folder(tree.path("work"));
    EXPECT_FALSE(release::compile_Help());
}

// ---- The download page ----

TEST(DownloadPage, ProgressLine) {
    // The time left is elapsed * (total - sent) / sent, in whole seconds: 1000 ms * 102144 / 256
    // is 399000 ms, shown as 399. The percentage is cut down too, so 256 of 102400 bytes, a
    // quarter of one percent, shows 0. Both numbers are padded to two places and grow when they
    // need more.
    struct Case {
        std::int64_t ms, sent, total;
        const char* line;
    } cases[] = {{2000, 512, 1024, "left:   2 sec (512 bytes) ( 50%)\t\t\t\r"},
                 {100, 1024, 1024, "left:   0 sec (1024 bytes) ( 100%)\t\t\t\r"},
                 {1000, 256, 102400, "left:  399 sec (256 bytes) (  0%)\t\t\t\r"},
                 // 64-bit intermediate: 3,000,000 ms * 3 GB would overflow 32 bits.
                 {3000000, 1000000000, 4000000000, "left:  9000 sec (1000000000 bytes) ( 25%)\t\t\t\r"}};
    for (const Case& c : cases)
        EXPECT_EQ(release::progress_Line(c.ms, c.sent, c.total), c.line) << c.sent;
}

TEST(DownloadPage, MarkerCommentIsReplacedByOneRow) {
    // The marker is a comment that begins with "<!--%1", and all of it up to its "-->" gives way
    // to the row, whatever words stand between. Other comments stay. A template without the
    // marker, or with one that is never closed, gives no page.
    struct Case {
        const char16_t* pageTemplate;
        const char16_t* page;  // null: no page
    } cases[] = {
        {u"<table>\n<!--%1 the newest release goes here -->\n<tr>old</tr></table>",
         u"<table>\nROW\n<tr>old</tr></table>"},
        {u"<!--%1--><!-- other -->", u"ROW<!-- other -->"},
        {u"<table><!-- other --></table>", nullptr},
        {u"<table><!--%1 never closed", nullptr},
    };
    for (const Case& c : cases) {
        // The answer is an optional, so "no page" is distinct from an empty page and the caller
        // can refuse to publish it.
        const std::optional<std::u16string> page = release::fill_DownloadPage(c.pageTemplate, u"ROW");
        if (c.page)
            EXPECT_EQ(page, std::u16string(c.page)) << text::to_Utf8(c.pageTemplate);
        else
            EXPECT_FALSE(page) << text::to_Utf8(c.pageTemplate);
    }
}

TEST(DownloadPage, LinksAreRelativeToThePage) {
    TempFolder local{"tav-page"};
    // The contents do not matter here, only the length, which must come back as the link's size.
    const std::u16string setup = local.write("Ostrelle.exe", std::string(1234, 'x'));
    const release::DownloadLink link = release::make_DownloadLink(
        u"www/ostrelle/download.html", u"www/ostrelle/download/Ostrelle.exe", setup);
    // The page's folder "www/ostrelle/" is taken off the remote path and "./" put in front, so the
    // link still works when the whole folder is served under another address. The visible text is
    // the last part of the path.
    EXPECT_EQ(link.target, u"./download/Ostrelle.exe");
    EXPECT_EQ(link.text, u"Ostrelle.exe");
    EXPECT_EQ(link.size, 1234);
    // The size is read from the local file. When that file is missing the link is still made, with
    // -1 as its size.
    EXPECT_EQ(
        release::make_DownloadLink(u"/www/download.html", u"/www/download/update.zip", local.wide("gone.zip"))
            .size,
        -1);

    // The date ends with a line break, as ctime writes it, and the row keeps that break before the
    // closing cell tag. The first link is the setup program and the second the update archive.
    const std::u16string row =
        release::make_DownloadRow("Thu Dec 17 17:03:57 2026\n", link, {u"u/x.zip", u"x.zip", 7});
    EXPECT_EQ(
        row.find(
            u"<tr valign=\"TOP\" bgcolor=\"#f1f1FF\">\n<td><b>Version:</b><br>\nThu Dec 17 17:03:57 2026\n"
            u"</td>"),
        0u);
    EXPECT_NE(row.find(u"<a href=\"./download/Ostrelle.exe\" title=\"1234 bytes\">Ostrelle.exe</a>"),
              std::u16string::npos);
    EXPECT_NE(row.find(u"alt=\"download\">&nbsp;<a href=\"u/x.zip\" title=\"7 bytes\">x.zip</a>"),
              std::u16string::npos);
    // The row closes the tables nested inside it and then itself, but not the table of the page,
    // whose end comes from the template.
    EXPECT_TRUE(row.ends_with(u"<b>System</b><hr>---</td></tr></table></td></tr>"));
}

// ---- Publishing on a local FTP server ----

constexpr const char* kPassword = "kqz40517";

// A server with the maker's account, a release tree with the built package, the update batch and the page's
// files, and everything the step logs, prints and reports.
class PublishTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAV_NEED_JUDGE(CFtpTestServer::is_Available(), CFtpTestServer::kJudge);
        // The remote folders exist before the server starts, and its files can then be read
        // straight from the disk.
        fs::create_directories(work.path("site/www/download"));
        server =
            std::make_unique<CFtpTestServer>(work.path("site"), work.path("events.log"), 0,
                                             std::vector<CFtpTestServer::User>{{"maker", kPassword, true}});
        // account() builds the address from this port. A fatal failure here keeps the test body
        // from running against a server that is not there.
        ASSERT_NE(server->get_Port(), 0);
        tree.file("release/distribute/Ostrelle.exe", "setup program");
        // The byte E4 stands alone and is not valid UTF-8, so it would be damaged if the template
        // were read or written as UTF-8 on its way to the server.
        tree.file("Stemvale/Homepage/download_template.html",
                  "<html><table>\n<!--%1 new row -->\n<tr><td>5.1</td></tr></table>\xE4</html>");
        tree.file("Stemvale/Homepage/download/ostrelle.pad.xml", "<XML_DIZ_INFO/>");
        // The batch is a shell script here. It writes into its current folder, so the archive is
        // found only if the step runs it in the folder where it lies.
        make_Program(tree, "Stemvale/MakeUpdate.bat", "printf 'update archive' > update.zip\n");
        oldLevel_ = log_->getLevel();
        // The lowest level lets even the finest messages through, so the search for the password
        // covers everything that is logged.
        log_->setLevel(log4cxx::Level::getTrace());
        log_->addAppender(appender_);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Set only once the appender and both captures are in place, because TearDown undoes them
        // on the strength of this flag.
        capturing_ = true;
    }
    // Nothing of the password in the log, on the console or in the reports.
    void TearDown() override {
        // TearDown also runs when SetUp stopped early. In that case nothing was captured and there
        // is nothing to undo.
        if (!capturing_) return;
        std::fflush(stdout);
        // Both streams, the appender and the log level are put back before the first check, so
        // that a failure is printed on the real console and later tests find the log as it was.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        log_->removeAppender(appender_);
        log_->setLevel(oldLevel_);
        // Searches for the password the test really used, not the constant, so the refused login
        // is covered as well.
        EXPECT_EQ(out.find(password), std::string::npos) << out;
        EXPECT_EQ(err.find(password), std::string::npos) << err;
        for (const tavtest::Event& event : appender_->events())
            EXPECT_EQ(event.message.find(password), std::string::npos) << event;
        for (const std::string& report : reports)
            EXPECT_EQ(report.find(password), std::string::npos) << report;
    }

    // Reads the member at the time of the call, so a test that wants another password has to set
    // it before calling this.
    release::UploadAccount account() const {
        return {text::from_Utf8("127.0.0.1:" + std::to_string(server->get_Port())), u"maker",
                text::from_Utf8(password)};
    }
    // The current folder is restored after the call, so a change made during the publication does
    // not reach the next test. Messages are collected in reports in the order they arrive.
    bool publish(const release::UploadAccount& login) {
        const fs::path old = fs::current_path();
        const bool done = release::remote_Install(tree.wide("release"), u"www", u"Ostrelle", login,
                                                  [&](const std::string& text) { reports.push_back(text); });
        fs::current_path(old);
        return done;
    }
    // Reads the server's own folder instead of downloading, so the check does not depend on the
    // FTP code under test.
    std::string remote(const std::string& name) const {
        return TempFolder::read_File(work.path("site/" + name));
    }

    TempFolder work{"tav-publish"};
    TempFolder tree{"tav-release"};
    std::unique_ptr<CFtpTestServer> server;
    std::vector<std::string> reports;
    // The password the account uses.
    std::string password = kPassword;
    bool capturing_ = false;
    log4cxx::LoggerPtr log_ = tavtest::root_Logger();
    log4cxx::LevelPtr oldLevel_;
    std::shared_ptr<tavtest::CapturingAppender> appender_ = std::make_shared<tavtest::CapturingAppender>();
};

TEST_F(PublishTest, PutsTheReleaseAndItsPageOnTheServer) {
    // The page is written to a temporary file that goes after its upload.
    fs::create_directories(work.path("tmp"));
    // Temporary files go to a folder that starts empty, so one left behind would show in the check
    // below.
    const tavtest::ScopedEnv temp("TMPDIR", work.path("tmp"));
    ASSERT_TRUE(publish(account()));
    EXPECT_TRUE(fs::is_empty(work.path("tmp")));
    // Reports are for failures: a complete run sends none.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(remote("www/download/Ostrelle.exe"), "setup program");
    // The batch made the archive in its own folder before the upload.
    EXPECT_EQ(remote("www/download/update.zip"), "update archive");
    EXPECT_EQ(remote("www/download/ostrelle.pad.xml"), "<XML_DIZ_INFO/>");
    const std::string page = remote("www/download.html");
    // Position 0 means that the start of the template is unchanged and the row stands exactly
    // where the marker was.
    EXPECT_EQ(page.find("<html><table>\n<tr valign=\"TOP\""), 0u) << page;
    // The sizes are those of the files made for the test: "setup program" has 13 bytes and "update
    // archive" has 14.
    EXPECT_NE(page.find("<a href=\"./download/Ostrelle.exe\" title=\"13 bytes\">Ostrelle.exe</a>"),
              std::string::npos);
    EXPECT_NE(page.find("<a href=\"./download/update.zip\" title=\"14 bytes\">update.zip</a>"),
              std::string::npos);
    // The rest of the template follows the row, in the ANSI code page as it came.
    EXPECT_TRUE(page.ends_with("</td></tr></table></td></tr>\n<tr><td>5.1</td></tr></table>\xE4</html>"))
        << page;
    EXPECT_EQ(page.find("<!--%1"), std::string::npos);
    // Four files are stored: the setup program, the update archive, the description file and the
    // page. Each upload logs in on its own, hence four logins as well.
    EXPECT_EQ(server->events_With("stored").size(), 4u);
    EXPECT_EQ(server->count("login maker"), 4);
}

TEST_F(PublishTest, RefusedLoginFailsTheStep) {
    // Must come before account(), which copies the password into the login. TearDown then looks
    // for this wrong password in the output.
    password = "abc99999";
    ASSERT_FALSE(publish(account()));
    EXPECT_TRUE(server->events_With("stored").empty());
    // Each of the four uploads is tried and reported.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_NE(reports[0].find("refused the login"), std::string::npos) << reports[0];
}

TEST_F(PublishTest, FailedBatchSendsNothing) {
    // Replaces the batch from SetUp with one that only fails. Its exit code has to appear in the
    // report.
    make_Program(tree, "Stemvale/MakeUpdate.bat", "exit 3\n");
    EXPECT_FALSE(publish(account()));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("exit code 3"), std::string::npos) << reports[0];
    // No connection at all shows that the batch runs before the first upload, so a failed batch
    // cannot leave a half-updated release on the server.
    EXPECT_EQ(server->count("connect"), 0);
}

TEST_F(PublishTest, TemplateWithoutMarkerLeavesThePublishedPage) {
    // Written directly into the server's folder as the page of an earlier release.
    TempFolder::write_To(work.path("site/www/download.html"), "published page");
    tree.file("Stemvale/Homepage/download_template.html", "<html>no marker</html>");
    EXPECT_FALSE(publish(account()));
    EXPECT_EQ(remote("www/download.html"), "published page");
    // The three files go up although the step answers false: only the page is held back, and the
    // old one stays in place.
    EXPECT_EQ(server->events_With("stored").size(), 3u);
}

TEST(UploadAccount, ComesFromTheSettingsAndTheSecretStore) {
    // The test registry and the memory store take the place of the user's settings and passwords,
    // so the test neither reads nor changes them.
    const tavtest::TestRegistry registry;
    secret::use_MemoryStore();
    std::string reason;
    EXPECT_FALSE(release::load_UploadAccount(&reason));
    // With no settings at all, the reason names the first value that is missing.
    EXPECT_NE(reason.find("Server"), std::string::npos);

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Velmor Morav\\Release", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value is given in bytes and includes the closing zero: "maker" takes (5
    // + 1) * 2 = 12.
    for (const auto& [name, value] :
         {std::pair{u"Server", u"ftp.example.test"}, std::pair{u"Account", u"maker"}})
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>((text::length(value) + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    // No password kept yet: no account, and the reason names the login without a password.
    EXPECT_FALSE(release::load_UploadAccount(&reason));
    // The login is named by account and server, which tells the user which password has to be
    // stored.
    EXPECT_NE(reason.find("maker on ftp.example.test"), std::string::npos) << reason;

    // The password is kept under the pair of server and account, so both must match the values
    // written to the registry for the account to load.
    ASSERT_TRUE(secret::store_Password(u"ftp.example.test", u"maker", u"kqz40517"));
    const std::optional<release::UploadAccount> account = release::load_UploadAccount(&reason);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->server, u"ftp.example.test");
    EXPECT_EQ(account->account, u"maker");
    EXPECT_EQ(account->password, u"kqz40517");
    // The store outlives this test within the process, so the entry is taken out again.
    secret::clear_Password(u"ftp.example.test", u"maker");
}

}  // namespace
