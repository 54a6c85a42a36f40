// What the feed tests share: a local HTTP server over a folder of feed and PAD files, a download service that
// may use its plain http, and the product settings in a registry of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TavOpt/tests/OptTesting.h"
#include "TavOpt/tests/python_http_server.h"
#include "TavOpt/update/UpdateRSS.h"
#include "TavOpt/update/VersionFactory.h"
#include "platform/com/guid.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace opttest {

class FeedServer {
public:
    bool is_Up() const { return server_.port() > 0; }
    std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(server_.port()) + "/" + name;
    }
    // The feed "feed.rss" with one item per product, each pointing at "<n>.xml".
    struct Item {
        GUID product;
        std::string title;
    };
    void write_Feed(std::initializer_list<Item> items, const std::string& guidText = {}) const {
        std::string feed = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Updates</title>";
        int n = 0;
        for (const Item& item : items)
            feed += "<item><title>" + item.title + "</title><guid>" +
                    (guidText.empty() ? text::to_Utf8(com::to_U16String(item.product)) : guidText) +
                    "</guid><link>" + url(std::to_string(n++) + ".xml") + "</link></item>";
        served_.write("feed.rss", feed + "</channel></rss>");
    }
    // The PAD file "<n>.xml" offering the version with the installer "setup.exe" of the server.
    void write_Pad(int n, const opt::update::VersionNumbers& v, const std::string& name = "Ostrelle") const {
        served_.write("setup.exe", "installer bytes");
        served_.write(
            std::to_string(n) + ".xml",
            "<XML_DIZ_INFO><Program_Info><Program_Name>" + name + "</Program_Name><Program_Version>" +
                std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build) +
                "</Program_Version></Program_Info><Program_Descriptions><German><Char_Desc_450>Neu"
                "</Char_Desc_450></German></Program_Descriptions><Web_Info><Download_URLs>"
                "<Primary_Download_URL>" +
                url("setup.exe") + "</Primary_Download_URL></Download_URLs></Web_Info></XML_DIZ_INFO>");
    }
    void write(const std::string& name, const std::string& content) const { served_.write(name, content); }
    opt::update::FeedSource source() { return {text::from_Utf8(url("feed.rss")), &service_}; }
    net::CDownloadService& service() { return service_; }

private:
    tavtest::TempFolder served_{"tav-feed"};
    CPythonHttpServer server_{served_.path()};
    // Plain http only for the local server; the program's own service allows https alone.
    net::CDownloadService service_{{net::kHttp, 0, 0}};
};

// The running program's version with the major number moved.
inline opt::update::VersionNumbers program_Version(int majorStep) {
    auto v = opt::update::running_ProgramVersion();
    v.major += majorStep;
    return v;
}

}  // namespace opttest
