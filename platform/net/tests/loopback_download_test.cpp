// The program's download service over plain http: only to this machine's loopback addresses, and a
// redirect from there may not leave for plain http elsewhere.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/net/downloads.h"
#include "platform/net/tests/http_server.h"
#include "platform/testing/TempFolder.h"

namespace net::test {
namespace {

TEST(LoopbackHttp, OnlyLoopbackHostsWithoutAUserPart) {
    const struct {
        const char* url;
        bool loopback;
    } cases[] = {
        {"http://127.0.0.1:8080/feed.rss", true},
        {"http://127.1.2.3/feed.rss", true},
        {"HTTP://LocalHost/feed.rss", true},
        {"http://[::1]:99/feed.rss", true},
        {"http://127.0.0.1", true},
        {"https://127.0.0.1/feed.rss", false},  // not plain http: the ordinary rules decide
        {"http://128.0.0.1/feed.rss", false},
        {"http://127.0.0.1.example.com/feed.rss", false},
        {"http://127.0.0.1@example.com/feed.rss", false},
        {"http://user@127.0.0.1/feed.rss", false},
        {"http://127.0.0.256/feed.rss", false},
        {"http://127.0.1/feed.rss", false},
        {"http://localhost.example.com/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_LoopbackHttp(c.url), c.loopback) << c.url;
}

std::string answer(const Request& request) {
    if (request.path == "/feed.rss") return CHttpServer::reply("200 OK", "<rss/>");
    if (request.path == "/away")
        return CHttpServer::reply("302 Found", "", "Location: http://example.com/\r\n");
    return CHttpServer::reply("404 Not Found", "");
}

// Runs a job of the service for the URL; the job's state when it ended.
JobState download(CDownloadService& service, const std::string& url, const std::filesystem::path& local) {
    auto job = service.create_Job(u"test");
    if (!job->add_File(url, local)) return JobState::Suspended;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    job->set_Callback([&](CDownloadJob&) {
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    });
    EXPECT_TRUE(job->resume());
    std::unique_lock lock(mutex);
    EXPECT_TRUE(ended.wait_for(lock, std::chrono::seconds(30), [&] { return done; }));
    const JobState state = job->get_State();
    if (state == JobState::Transferred) job->complete();
    service.remove_Job(job->get_Id());
    return state;
}

TEST(LoopbackHttp, TheProgramsServiceFetchesFromThisMachineOnly) {
    CHttpServer server{&answer};
    tavtest::TempFolder folder;
    const std::filesystem::path local = std::filesystem::path(folder.path()) / "feed.rss";
    CDownloadService& service = CDownloadService::instance();
    ASSERT_EQ(download(service, server.url("/feed.rss"), local), JobState::Transferred);
    std::ifstream in(local);
    std::stringstream read;
    read << in.rdbuf();
    EXPECT_EQ(read.str(), "<rss/>");

    // Plain http elsewhere is refused when the file is added, and a redirect there fails the job.
    auto job = service.create_Job(u"elsewhere");
    EXPECT_FALSE(job->add_File("http://example.com/feed.rss", local));
    service.remove_Job(job->get_Id());
    EXPECT_EQ(download(service, server.url("/away"), local), JobState::Error);

    // A service without the loopback rule refuses plain http altogether.
    CDownloadService strict({kHttps, kHttps, 5});
    auto refused = strict.create_Job(u"strict");
    EXPECT_FALSE(refused->add_File(server.url("/feed.rss"), local));
}

}  // namespace
}  // namespace net::test
