// Which schemes a transfer may use and where redirects may lead.
#pragma once

namespace net {

// Schemes as bits of a set.
enum Scheme : unsigned {
    kHttp = 1u << 0,
    kHttps = 1u << 1,
    kFtp = 1u << 2,
    kFtps = 1u << 3,
    kFile = 1u << 4,
};

struct Rules {
    unsigned schemes = 0;          // allowed for the request's own URL
    unsigned redirectSchemes = 0;  // allowed as redirect targets; none: redirects are not followed
    long maxRedirects = 0;
};

// Downloads of a URL the user gave: web, FTP and local files, where a redirect may lead to the web or FTP but
// never to a local file.
constexpr Rules download_Rules(long maxRedirects) {
    return {kHttp | kHttps | kFtp | kFtps | kFile, kHttp | kHttps | kFtp | kFtps, maxRedirects};
}

}  // namespace net
