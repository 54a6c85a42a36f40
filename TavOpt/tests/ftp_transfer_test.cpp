// The FTP transfers against a pyftpdlib server on 127.0.0.1: trees with folders and empty files, downloads,
// refused logins and refused files, the retry question and its loop, and the options object's one service.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavOpt/COptions.h"
#include "TavOpt/ftp/FtpConnection.h"
#include "TavOpt/ftp/FtpRetry.h"
#include "TavOpt/ftp/FtpTransfers.h"
#include "platform/com/ComPtr.h"
#include "platform/testing/FtpTestServer.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

// Each test uploads or downloads through the ftp_ functions or the options object, then judges the
// result by reading the served folder straight from disk and by counting "stored" events. The
// fixture starts the server and puts its own answer in place of the retry question, so a test
// scripts the user through `retry` and reads the questions back from `errors`. Both lists carry
// over between the steps of one test, so a step that counts questions clears `errors` first. The
// last test reaches the same transfers through COM, where success and failure become HRESULTs.
extern "C" HRESULT CreateTavOptionsW(IUnknown** out, IUnknown* owner);

namespace {

namespace fs = std::filesystem;
using opt::FtpServer;
using tavtest::CFtpTestServer;
using tavtest::TempFolder;

class FtpTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAV_NEED_JUDGE(CFtpTestServer::is_Available(), CFtpTestServer::kJudge);
        fs::create_directories(work.path("site"));
        // The server's root is work/site and its event log lies beside it in work/events.log, so
        // the log is not among the served files. The root has to exist before the server is made.
        server =
            std::make_unique<CFtpTestServer>(work.path("site"), work.path("events.log"), 0,
                                             std::vector<CFtpTestServer::User>{{"writer", "pa55", true}});
        ASSERT_NE(server->get_Port(), 0);
        // No window asks here: the question is answered by the test's script, No unless a test says else.
        shown = opt::replace_RetryQuestion([this](FtpServer& settings, const std::u16string& error) {
            // The error is recorded before the answer is chosen, so `errors` also counts the
            // questions answered No.
            errors.push_back(error);
            if (retry.empty()) return false;
            // The answer is taken off the list before it runs, so each one serves a single
            // question and the next question gets the one after it.
            auto next = std::move(retry.front());
            retry.erase(retry.begin());
            next(settings);
            return true;
        });
    }
    // The replacement captures this fixture, so the previous question has to be back before the
    // fixture is destroyed.
    void TearDown() override { opt::replace_RetryQuestion(std::move(shown)); }

    FtpServer login(const char16_t* user = u"writer", const char16_t* password = u"pa55") const {
        return {text::from_Utf8("127.0.0.1:" + std::to_string(server->get_Port())), user, password};
    }
    // Names are relative to the server's root. A tree put into the remote folder "site" therefore
    // lands in work/site/site, and remote("site/index.html") finds it there.
    std::string remote(const std::string& name) const { return work.path("site/" + name); }
    bool remote_Exists(const std::string& name) const { return fs::exists(remote(name)); }

    TempFolder work{"tav-ftp"};
    TempFolder local{"tav-ftp-local"};
    // Members are destroyed in reverse order, so declaring the server after `work` makes it go
    // before the folder it serves.
    std::unique_ptr<CFtpTestServer> server;
    opt::RetryQuestion shown;
    // The error texts the question was asked with, and the Yes answers still to give (each changes the
    // settings); once they are used up the answer is No.
    std::vector<std::u16string> errors;
    std::vector<std::function<void(FtpServer&)>> retry;
};

// The folder a is shared by a/b and a/c, and a/b by several files, so the upload meets folders it
// has already made and must still succeed. The blank, & and # in one name must reach the server
// unchanged.
TEST_F(FtpTransferTest, TreeMakesEachFolderOnceAndSkipsEmptyFiles) {
    const std::vector<std::u16string> files = {
        local.write("index.html", "<p>home</p>"), local.write("a/b/one.html", "one"),
        local.write("a/c/two.html", "two"), local.write("a/b/empty.html", ""),
        local.write("a/b/with blank & #.html", "odd name")};
    ASSERT_TRUE(opt::ftp_PutTree(u"site/", local.wide(), login(), files, nullptr));
    EXPECT_EQ(TempFolder::read_File(remote("site/index.html")), "<p>home</p>");
    EXPECT_EQ(TempFolder::read_File(remote("site/a/b/one.html")), "one");
    EXPECT_EQ(TempFolder::read_File(remote("site/a/c/two.html")), "two");
    EXPECT_EQ(TempFolder::read_File(remote("site/a/b/with blank & #.html")), "odd name");
    EXPECT_FALSE(remote_Exists("site/a/b/empty.html"));
    // Five files are given and four arrive: the empty one is not sent, and the tree still counts
    // as a success.
    EXPECT_EQ(server->events_With("stored").size(), 4u);
}

TEST_F(FtpTransferTest, TrailingSeparatorOfTheSubfolderChangesNoName) {
    const std::vector<std::u16string> files = {local.write("x/page.html", "page")};
    for (const char16_t* folder : {u"site", u"site/", u"\\site\\", u"//site"}) {
        SCOPED_TRACE(text::to_Utf8(folder));
        // The folder is emptied before each spelling; otherwise the page stored in the first round
        // would satisfy the later ones.
        fs::remove_all(remote("site"));
        ASSERT_TRUE(opt::ftp_PutTree(folder, local.wide(), login(), files, nullptr));
        EXPECT_TRUE(remote_Exists("site/x/page.html"));
    }
}

TEST_F(FtpTransferTest, TreeFailsWhenAFileFails) {
    // The reader may log in but store nothing: every file fails, and so does the tree.
    const std::vector<std::u16string> files = {local.write("a.html", "a"), local.write("b.html", "b")};
    // `retry` is empty here, so the question about the failed file is answered No and the upload
    // ends instead of looping.
    EXPECT_FALSE(opt::ftp_PutTree(u"", local.wide(), login(u"reader", u"s3cret"), files, nullptr));
    EXPECT_FALSE(remote_Exists("a.html"));
}

TEST_F(FtpTransferTest, TreeRefusals) {
    TempFolder outside{"tav-ftp-outside"};
    const std::u16string inside = local.write("a.html", "a");
    struct Case {
        const char* what;
        FtpServer server;
        std::vector<std::u16string> files;
    };
    // The fourth case puts a good file before the bad one, and still nothing may be stored, so one
    // file outside the base refuses the whole list. The last case has the base's path as a plain
    // text prefix: for a base /tmp/base the file is /tmp/basex/c.html, which a comparison without
    // the separator would accept.
    const Case cases[] = {
        {"wrong password", login(u"writer", u"wrong"), {inside}},
        {"no password", login(u"writer", u""), {inside}},
        {"no host", {u"", u"writer", u"pa55"}, {inside}},
        {"file outside the base", login(), {inside, outside.write("b.html", "b")}},
        {"base's sibling with a longer name", login(), {local.wide() + u"x/c.html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(opt::ftp_PutTree(u"", local.wide(), c.server, c.files, nullptr));
    }
    EXPECT_TRUE(server->events_With("stored").empty());
}

TEST_F(FtpTransferTest, ARefusedLoginAsksAndTriesAgainWithTheChangedSettings) {
    const std::u16string source = local.write("page.html", "page");
    const std::vector<std::u16string> files = {source, local.write("a/b.html", "b")};
    auto right_Password = [](FtpServer& settings) { settings.password = u"pa55"; };
    auto still_Wrong = [](FtpServer& settings) { settings.password = u"nope"; };

    // Two wrong answers, then the right one: three questions, each with the server's complaint.
    retry = {still_Wrong, still_Wrong, right_Password};
    // The login goes wrong, nope, nope, pa55: each of the three failures asks once and takes one
    // answer, and the fourth attempt succeeds.
    ASSERT_TRUE(opt::ftp_PutTree(u"site", local.wide(), login(u"writer", u"wrong"), files, nullptr));
    EXPECT_EQ(errors.size(), 3u);
    for (const std::u16string& error : errors)
        EXPECT_FALSE(error.empty());
    EXPECT_EQ(TempFolder::read_File(remote("site/a/b.html")), "b");

    errors.clear();
    retry = {right_Password};
    ASSERT_TRUE(opt::ftp_PutFile(source, u"copy.html", login(u"writer", u"wrong"), nullptr));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(TempFolder::read_File(remote("copy.html")), "page");

    errors.clear();
    retry = {right_Password};
    // The local file starts with other content, so finding "page" in it afterwards shows that the
    // download after the retry replaced it. The remote copy.html comes from the upload just
    // before.
    const std::u16string back = local.write("back.html", "old");
    ASSERT_TRUE(opt::ftp_GetFile(back, u"copy.html", login(u"writer", u"wrong"), nullptr));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(local.read("back.html"), "page");

    // The user may also change the host: a closed port first, then the server.
    errors.clear();
    const std::u16string right_Host = login().host;
    retry = {[&](FtpServer& settings) { settings.host = right_Host; }};
    // A failed connection asks the same question as a refused login, and the retry must use the
    // changed host, not only a changed password.
    ASSERT_TRUE(opt::ftp_PutFile(source, u"again.html", {u"127.0.0.1:1", u"writer", u"pa55"}, nullptr));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(remote_Exists("again.html"));
}

// No answers are scripted, so every question is answered No. The `questions` column separates
// failures that ask once from those that end without asking.
TEST_F(FtpTransferTest, NoToTheQuestionEndsWithAFailure) {
    const std::u16string source = local.write("page.html", "page");
    struct Case {
        const char* what;
        std::function<bool()> run;
        size_t questions;
    };
    const Case cases[] = {
        {"tree, wrong password",
         [&] { return opt::ftp_PutTree(u"", local.wide(), login(u"writer", u"wrong"), {source}, nullptr); },
         1},
        // A login that may store nothing: the failed file asks too.
        {"tree, refused file",
         [&] { return opt::ftp_PutTree(u"", local.wide(), login(u"reader", u"s3cret"), {source}, nullptr); },
         1},
        {"put, wrong password",
         [&] { return opt::ftp_PutFile(source, u"x.html", login(u"writer", u"wrong"), nullptr); }, 1},
        // A transfer the server refuses after a good login answers false without a question.
        {"put, refused file",
         [&] { return opt::ftp_PutFile(source, u"x.html", login(u"reader", u"s3cret"), nullptr); }, 0},
        {"get, missing file", [&] { return opt::ftp_GetFile(source, u"missing.html", login(), nullptr); }, 0},
        // Settings that cannot log in at all, and files outside the base, ask nothing.
        {"tree, no password",
         [&] { return opt::ftp_PutTree(u"", local.wide(), login(u"writer", u""), {source}, nullptr); }, 0},
        {"tree, file outside the base",
         [&] { return opt::ftp_PutTree(u"", local.wide(), login(), {u"/etc/hostname"}, nullptr); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(errors.size(), c.questions);
    }
    EXPECT_TRUE(server->events_With("stored").empty());
    // The download of the missing file was aimed at page.html, so this shows that the failed
    // transfer did not empty or remove its target.
    EXPECT_EQ(local.read("page.html"), "page");
}

TEST_F(FtpTransferTest, FileDownAndUp) {
    // The length is given because the text starts with a zero byte and would otherwise end up
    // empty. The line ends and the byte 0x80 would show any text conversion on the way: all 13
    // bytes must come back the same.
    const std::string bytes("\0\r\n\x80 binary\r\n", 13);
    const std::u16string source = local.write("source.bin", bytes);
    ASSERT_TRUE(opt::ftp_PutFile(source, u"copy.bin", login(), nullptr));
    EXPECT_EQ(TempFolder::read_File(remote("copy.bin")), bytes);
    const std::u16string back = local.write("back.bin", "old");
    ASSERT_TRUE(opt::ftp_GetFile(back, u"copy.bin", login(), nullptr));
    EXPECT_EQ(local.read("back.bin"), bytes);
    // A missing remote file leaves the local one as it was.
    EXPECT_FALSE(opt::ftp_GetFile(back, u"missing.bin", login(), nullptr));
    EXPECT_EQ(local.read("back.bin"), bytes);
    EXPECT_FALSE(opt::ftp_PutFile(source, u"copy.bin", login(u"writer", u"wrong"), nullptr));
}

TEST_F(FtpTransferTest, TestLogin) {
    opt::CFtpConnection connection(login());
    EXPECT_TRUE(connection.connect()) << connection.get_ErrorText();
    EXPECT_TRUE(opt::ftp_TestLogin(login()));
    EXPECT_FALSE(opt::ftp_TestLogin(login(u"writer", u"wrong")));
    // 99999 is above 65535, the highest TCP port, so this host text names no port that could be
    // reached.
    EXPECT_FALSE(opt::ftp_TestLogin({u"127.0.0.1:99999", u"writer", u"pa55"}));
}

TEST_F(FtpTransferTest, OptionsObjectAnswersOnlyTheFtpService) {
    ComPtr<IUnknown> object;
    ASSERT_EQ(CreateTavOptionsW(&object, nullptr), S_OK);
    ComPtr<IFtpTransfer> ftp;
    ASSERT_EQ(object.As(&ftp), S_OK);
    ComPtr<IUnknown> other;
    static const IID kOptions = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    // An interface the object does not offer must be refused with E_NOINTERFACE, the answer COM
    // callers rely on when they probe for services.
    EXPECT_EQ(object->QueryInterface(kOptions, reinterpret_cast<void**>(other.GetAddressOf())),
              E_NOINTERFACE);
    EXPECT_EQ(CreateTavOptionsW(nullptr, nullptr), E_INVALIDARG);

    const FtpServer server = login();
    // The array below holds only a pointer into this string, so the string has to outlive both
    // calls.
    const std::u16string file = local.write("p/q.html", "q");
    const char16_t* files[] = {file.c_str()};
    EXPECT_EQ(
        ftp->put_Tree(u"/", local.wide().c_str(), server.host.c_str(), u"writer", u"pa55", files, 1, nullptr),
        S_OK);
    EXPECT_TRUE(remote_Exists("p/q.html"));
    // Through COM the wrong password still asks the fixture's question; with no answer left that
    // means No, and the false result arrives as E_FAIL.
    EXPECT_EQ(
        ftp->put_Tree(u"/", local.wide().c_str(), server.host.c_str(), u"writer", u"bad", files, 1, nullptr),
        E_FAIL);
}

}  // namespace
