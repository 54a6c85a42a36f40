// The internet connection and downloads of the system-services object.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "general/General.h"
#include "platform/net/transfer.h"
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
        // The flags are hexadecimal text and bit 0x1 marks a route that is up, so "0003" passes
        // and a listed route that is down does not count.
        unsigned long up = std::strtoul(flags.c_str(), nullptr, 16) & 0x1;
        if (device != "lo" && destination == "00000000" && mask == "00000000" && up) return true;
    }
    // This table has no header line, so its first line is already a route. It is read when the
    // IPv4 table gave no default route, which includes the case that the IPv4 file could not be
    // opened.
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

// The pointer is never null: it starts as the built-in check, and set_OnlineCheck turns null into
// that check. Being atomic, it can be exchanged while another thread is in is_Online.
std::atomic<OnlineCheck> onlineCheck{&has_DefaultRoute};

// The user's cache folder for downloads, made when missing.
std::string cache_Folder() {
    std::string base;
    // A relative XDG_CACHE_HOME is passed over, since its meaning would change with the current
    // folder. With neither variable usable the result is empty and download_Url gives up.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') {
        base = cache;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.cache";
    } else {
        return {};
    }
    std::string folder = base;
    // mkdir makes one level per call, so the parents come first. Its results are not looked at
    // because an existing folder is the normal case; a folder that could not be made shows up when
    // mkstemp fails in download_Url.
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
    // A URL that ends in a slash leaves no name, and one of dots alone says nothing useful, so
    // both become "download".
    if (name.empty() || name.find_first_not_of('.') == std::string::npos) name = "download";
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(url));
    return std::string(hash) + "-" + name;
}

constexpr long kMaxRedirects = 10;
constexpr long kConnectSeconds = 30;
constexpr long kStallSeconds = 60;

// Downloads the URL into the open file.
bool download_Into(const std::string& url, FILE* file) {
    try {
        net::CTransfer transfer;
        transfer.set_Url(url);
        transfer.set_Rules(net::download_Rules(kMaxRedirects));
        transfer.set_FailOnHttpError(true);
        transfer.set_Limits(kConnectSeconds, kStallSeconds);
        // The sink borrows the file, which the caller closes. A short write, as on a full disk,
        // aborts the transfer instead of leaving a gap.
        transfer.set_Sink([file](std::string_view bytes) {
            bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            return written ? net::CTransfer::Take::Accept : net::CTransfer::Take::Abort;
        });
        return transfer.start() && transfer.run() == net::Outcome::Done;
    } catch (const std::bad_alloc&) {
        // Running out of memory counts as a failed download, so download_Url still reaches its
        // fclose and unlink.
        return false;
    }
}

}  // namespace

OnlineCheck set_OnlineCheck(OnlineCheck check) {
    // The former check is returned so that a caller can put it back later.
    return onlineCheck.exchange(check ? check : &has_DefaultRoute);
}

BOOL CGeneral::is_Online() {
    return onlineCheck.load()() ? TRUE : FALSE;
}

LPCWSTR CGeneral::download_Url(LPCWSTR url) {
    if (!url || !ring_Attached() || !is_Online()) return nullptr;
    std::string address = text::to_Utf8(text::view(url));
    std::string folder = cache_Folder();
    if (folder.empty()) return nullptr;
    std::string target = folder + cache_Name(address);
    // Written beside the target and renamed over it when complete.
    std::string partial = target + ".XXXXXX";
    // mkstemp replaces the X characters inside partial, so the string then holds the real name
    // that rename and unlink need.
    int descriptor = ::mkstemp(partial.data());
    if (descriptor < 0) return nullptr;
    // From here the FILE owns the descriptor and fclose closes both; only when fdopen fails must
    // the descriptor be closed by itself.
    FILE* file = ::fdopen(descriptor, "wb");
    if (!file) {
        ::close(descriptor);
        ::unlink(partial.c_str());
        return nullptr;
    }
    bool downloaded = download_Into(address, file);
    // The file is closed even after a failed download. The result matters because buffered bytes
    // may be written only now, and a failure here must keep the file from being renamed into
    // place.
    bool written = std::fclose(file) == 0;
    if (!downloaded || !written || ::rename(partial.c_str(), target.c_str()) != 0) {
        ::unlink(partial.c_str());
        return nullptr;
    }
    return ring_Put(text::from_Utf8(target));
}

}  // namespace general
