// One product's background update over several polls against a local HTTP server: the PAD file, then the
// installer, then the ready update, and the installer dropped once the installed version has caught up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "TavOpt/shell/CShellLink.h"
#include "TavOpt/tests/python_http_server.h"
#include "TavOpt/update/ProductUpdate.h"
#include "TavOpt/update/Versions.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using namespace opt::update;
namespace fs = std::filesystem;

constexpr GUID kProduct = com::make_guid("C68D1DF6-6841-48BD-8B62-ED79D98C8A6A");

using opttest::CPythonHttpServer;

// Counts the jobs' completion callbacks; waits for the next one with a limit.
class CJobCounter {
public:
    JobNotify notify() {
        return [this] {
            std::lock_guard lock(mutex_);
            ++count_;
            changed_.notify_all();
        };
    }
    bool wait_For(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return count_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

ComPtr<IRemoteVersion> installed(int major, int minor) {
    return com::make_object<CVersion>(VersionNumbers{major, minor, 0, false}, u"Graphviz");
}

TEST(ProductUpdate, PadThenInstallerThenReadyThenDroppedWhenInstalled) {
    tavtest::TestRegistry registry;
    tavtest::TempFolder served("tav-served");
    CPythonHttpServer server(served.path());
    TAV_NEED_JUDGE(server.port() > 0, "python3's http.server");
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    std::ofstream(served.path("setup.exe")) << "installer bytes";
    std::ofstream(served.path("graphviz.xml"))
        << "<XML_DIZ_INFO><Program_Info><Program_Name>Graphviz</Program_Name><Program_Version>3.2"
           "</Program_Version></Program_Info><Web_Info><Download_URLs><Primary_Download_URL>"
        << base
        << "files/setup.exe?from=feed</Primary_Download_URL></Download_URLs></Web_Info></XML_DIZ_INFO>";
    fs::create_directory(served.path("files"));
    fs::copy_file(served.path("setup.exe"), served.path("files/setup.exe"));

    net::CDownloadService service({net::kHttp, 0, 0});
    const std::u16string pad = text::from_Utf8(base + "graphviz.xml");
    CUpdateKey key(CUpdateConstants::product_Key(kProduct), true);
    CJobCounter jobs;
    ComPtr<IRemoteVersion> ready;

    // First poll: the PAD download starts.
    EXPECT_FALSE(CUpdateBits(installed(3, 1).Get(), kProduct, pad, 1, &service).Poll(ready, jobs.notify()));
    EXPECT_TRUE(key.read(u"Pad.GUID"));
    EXPECT_EQ(key.read(u"Pad.URL").value_or(u""), pad);
    EXPECT_TRUE(key.read(u"LastDownload"));
    ASSERT_TRUE(jobs.wait_For(1));

    // Second poll: the PAD offers 3.2, newer than 3.1: the installer download starts.
    EXPECT_FALSE(CUpdateBits(installed(3, 1).Get(), kProduct, pad, 1, &service).Poll(ready, jobs.notify()));
    EXPECT_FALSE(key.read(u"Pad.GUID"));
    EXPECT_TRUE(key.read(u"Install.GUID"));
    EXPECT_EQ(key.read(u"Install.Downloading").value_or(u""), u"3.2");
    EXPECT_EQ(key.read(u"Title").value_or(u""), u"Graphviz");
    ASSERT_TRUE(jobs.wait_For(2));

    // Third poll: the installer is ready, named after the address's last part.
    ASSERT_TRUE(CUpdateBits(installed(3, 1).Get(), kProduct, pad, 1, &service).Poll(ready, jobs.notify()));
    const char16_t* location = nullptr;
    ASSERT_EQ(ready->get_Path(&location), S_OK);
    const fs::path file(location);
    EXPECT_EQ(file.filename(), "setup.exe");
    EXPECT_EQ(file.parent_path().filename(), "3.2(0)");
    EXPECT_TRUE(fs::exists(file));
    // Beside it a link to the address it came from, named after the version's title.
    std::vector<fs::path> links;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().extension() == ".desktop") links.push_back(entry.path());
    ASSERT_EQ(links.size(), 1u);
    opt::CShellLink link;
    ASSERT_TRUE(link.load_InternetShortcut(links[0].u16string()));
    EXPECT_EQ(text::to_Utf8(link.targetPath), base + "files/setup.exe?from=feed");
    EXPECT_EQ(link.description + u".desktop", links[0].filename().u16string());
    EXPECT_EQ(fs::path(link.workingFolder), file.parent_path() / "");
    EXPECT_EQ(key.read(u"Install.Downloaded").value_or(u""), u"3.2");
    EXPECT_FALSE(key.read(u"Install.GUID"));

    // The installed version has caught up: the installer and its values are dropped.
    ready.Reset();
    EXPECT_FALSE(CUpdateBits(installed(3, 2).Get(), kProduct, pad, 1, &service).Poll(ready, jobs.notify()));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(key.read(u"Install"));
    EXPECT_FALSE(key.read(u"Install.Downloaded"));

    RegDeleteTreeW(HKEY_CURRENT_USER, CUpdateConstants::product_Key(kProduct).c_str());
    std::error_code ignored;
    fs::remove_all(file.parent_path().parent_path(), ignored);
}

}  // namespace
