// Which schemes a transfer may use and where redirects may lead.
#pragma once

#include <string>

#include "platform/win/export.h"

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
    // Plain http also to this machine's loopback addresses (127.0.0.0/8, localhost, [::1]), which no one
    // between the two ends can read or change; redirects still follow redirectSchemes.
    bool loopbackHttp = false;
};

// True for an http URL whose host is a loopback address and that names no user.
TAV_EXPORT bool is_LoopbackHttp(const std::string& url);

// Downloads of a URL the user gave: web, FTP and local files, where a redirect may lead to the web or FTP but
// never to a local file.
constexpr Rules download_Rules(long maxRedirects) {
    return {kHttp | kHttps | kFtp | kFtps | kFile, kHttp | kHttps | kFtp | kFtps, maxRedirects};
}

}  // namespace net
