/*
 * Splits the host text into name and port, rebuilds the remote path from its encoded parts and
 * passes both to the transfer. A bad port or an empty host fails before the transfer is touched.
 */
#include "platform/net/ftpurl.h"

#include <string>

#include "platform/net/transfer.h"
#include "platform/text/text.h"

namespace net {

namespace {

bool is_Separator(char16_t c) {
    return c == u'/' || c == u'\\';
}

// Every byte but the unreserved ones as %XX.
std::string encode_Segment(std::u16string_view segment) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Encoding goes by UTF-8 byte, so "é b" becomes "%C3%A9%20b", and a "%" in a name becomes
    // "%25".
    for (unsigned char c : text::to_Utf8(segment)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// "name", "name:port" or "[address]:port".
bool split_Host(std::u16string_view text, std::string* host, unsigned short* port) {
    std::string all = text::to_Utf8(text);
    *port = 21;
    const auto colon = all.rfind(':');
    const auto bracket = all.rfind(']');
    // A colon starts a port only after the "]" or when it is the only one: "[::1]:2121" gives port
    // 2121, while "[::1]" and "::1" stay whole with port 21.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket) &&
        (bracket != std::string::npos || all.find(':') == colon)) {
        const std::string digits = all.substr(colon + 1);
        // At most five digits reach stoul, so it cannot overflow; 99999 is then refused by the
        // range check.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const unsigned long number = std::stoul(digits);
        if (number == 0 || number > 65535) return false;
        *port = static_cast<unsigned short>(number);
        all.resize(colon);
    }
    *host = all;
    return !host->empty();
}

}  // namespace

bool set_FtpUrl(CTransfer& transfer, std::u16string_view host, std::u16string_view remotePath, bool folder) {
    std::string name;
    unsigned short port = 21;
    if (!split_Host(host, &name, &port)) return false;
    std::string path = "/";
    // Each round skips separators and takes one part, so "/a//b\c/" becomes "/a/b/c" and an empty
    // path stays "/".
    for (std::size_t i = 0; i < remotePath.size();) {
        while (i < remotePath.size() && is_Separator(remotePath[i]))
            ++i;
        const std::size_t start = i;
        while (i < remotePath.size() && !is_Separator(remotePath[i]))
            ++i;
        // Only separators were left at the end, so there is no part to add.
        if (i == start) break;
        if (path.size() > 1) path += '/';
        path += encode_Segment(remotePath.substr(start, i - start));
    }
    // The root already ends in "/" and must not get a second one.
    if (folder && path.back() != '/') path += '/';
    return transfer.set_Url("ftp", name, port, path);
}

}  // namespace net
