/*
 * Turns a mail address and a home page into the targets the shell is to open. mail_Target encodes
 * whatever is not plainly part of an address, while homepage_Target either gives an http or https
 * address or refuses with an empty text, which callers must check for.
 */
#include "TavDlgX/fields/ShellTargets.h"

#include "platform/text/text.h"

namespace {

// Tests ASCII ranges, so the result does not depend on the locale. A percent sign is not plain
// either: "%20" in an address becomes "%2520".
bool plain_MailChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@' ||
           c == '.' || c == '_' || c == '+' || c == '-';
}

// Only the text is lowered, so the prefix must be given in lower case.
bool starts_NoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::u16string mail_Target(std::u16string_view address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded = "mailto:";
    // Works on UTF-8 bytes: "ü" is C3 BC and becomes "%C3%BC". The byte must be unsigned, or the
    // shift below could give a negative index into kHex.
    for (unsigned char c : text::to_Utf8(address)) {
        if (plain_MailChar(static_cast<char>(c))) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return text::from_Utf8(encoded);
}

std::u16string homepage_Target(std::u16string_view text) {
    const std::u16string_view page = trimmed(text);
    if (page.empty()) return {};
    if (starts_NoCase(page, u"http://") || starts_NoCase(page, u"https://")) return std::u16string(page);
    // A scheme of its own ("file:", "javascript:") or a path is not a web address.
    if (page.front() == u'/' || page.front() == u'~' || page.front() == u'.' || page.front() == u'\\')
        return {};
    // The colon is looked for only before the first slash, so "example.org/a:b" passes.
    const std::size_t slash = page.find(u'/');
    const std::size_t colon = page.substr(0, slash).find(u':');
    if (colon != std::u16string_view::npos) {
        // Only a port may follow a colon before the path.
        const std::u16string_view port = page.substr(
            colon + 1, slash == std::u16string_view::npos ? std::u16string_view::npos : slash - colon - 1);
        // "example.org:8080/x" leaves "8080" and passes; "javascript:alert(1)" leaves "alert(1)"
        // and is refused, as is a colon with nothing behind it.
        if (port.empty() || port.find_first_not_of(u"0123456789") != std::u16string_view::npos) return {};
    }
    return u"http://" + std::u16string(page);
}
