// The internet connection and downloads (libcurl) of the system-services object.
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>

#include "general/General.h"
#include "platform/text/text.h"

namespace general {

namespace {

// A default route through an interface other than the loopback one, in /proc/net/route or ipv6_route.
bool has_DefaultRoute() {
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // the header
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string device, destination, gateway, flags, refs, use, metric, mask;
        fields >> device >> destination >> gateway >> flags >> refs >> use >> metric >> mask;
        unsigned long up = std::strtoul(flags.c_str(), nullptr, 16) & 0x1;
        if (device != "lo" && destination == "00000000" && mask == "00000000" && up) return true;
    }
    std::ifstream routes6("/proc/net/ipv6_route");
    while (std::getline(routes6, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, next, metric, refs, use, flags, device;
        fields >> destination >> prefix >> source >> sourcePrefix >> next >> metric >> refs >> use >> flags >>
            device;
        bool up = std::strtoul(flags.c_str(), nullptr, 16) & 0x1;
        if (device != "lo" && prefix == "00" && destination == std::string(32, '0') && up) return true;
    }
    return false;
}

// The user's cache folder for downloads, made when missing.
std::string cache_Folder() {
    std::string base;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') {
        base = cache;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.cache";
    } else {
        return {};
    }
    std::string folder = base;
    for (const char* part : {"/Ostrelle", "/downloads"}) {
        ::mkdir(base.c_str(), 0700);
        folder += part;
        ::mkdir(folder.c_str(), 0700);
    }
    return folder + "/";
}

// A file name for the URL: a hash that tells URLs apart and the URL's last path segment, reduced to safe
// characters.
std::string cache_Name(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    std::size_t slash = path.rfind('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string name;
    for (char c : last) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') name += c;
        if (name.size() >= 100) break;
    }
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) name = "download";
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(url));
    return std::string(hash) + "-" + name;
}

std::size_t write_File(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

}  // namespace

BOOL CGeneral::is_Online() {
    return has_DefaultRoute();
}

LPCWSTR CGeneral::download_Url(LPCWSTR url) {
    if (!url || !ring_Attached() || !is_Online()) return nullptr;
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::string address = text::to_Utf8(text::view(url));
    std::string folder = cache_Folder();
    if (folder.empty()) return nullptr;
    std::string target = folder + cache_Name(address);
    // Written beside the target and renamed over it when complete.
    std::string partial = target + ".XXXXXX";
    int descriptor = ::mkstemp(partial.data());
    if (descriptor < 0) return nullptr;
    FILE* file = ::fdopen(descriptor, "wb");
    if (!file) {
        ::close(descriptor);
        ::unlink(partial.c_str());
        return nullptr;
    }
    CURL* curl = curl_easy_init();
    CURLcode result = CURLE_FAILED_INIT;
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps,file");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp,ftps");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_File);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
    }
    bool written = std::fclose(file) == 0;
    if (result != CURLE_OK || !written || ::rename(partial.c_str(), target.c_str()) != 0) {
        ::unlink(partial.c_str());
        return nullptr;
    }
    return ring_Put(text::from_Utf8(target));
}

}  // namespace general
