/*
 * Splits help addresses into a file path and a page, builds them again for a browser, and picks
 * the copy of a file that belongs to a language. Parsing cuts the address at its separators first
 * and decodes percent escapes afterwards; building turns backslashes into slashes and then
 * encodes. The language lookups share one helper that probes the disk for a regular file in a
 * language folder and falls back to the path it was given. No state is kept between calls.
 */
#include "platform/com/HelpAddress.h"

#include <sys/stat.h>

#include <array>
#include <initializer_list>

#include "platform/text/text.h"

namespace chm {

namespace {

// The language index of the English book, the first stand-in for a language without its own.
constexpr int kEnglish = 1;

constexpr std::array<std::u16string_view, 3> kSchemes = {u"its:", u"ms-its:", u"mk:@MSITStore:"};

// Folds only ASCII A to Z, which is enough for the schemes and independent of the locale.
bool starts_With_NoCase(std::u16string_view text, std::u16string_view start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        char16_t a = text[i], b = start[i];
        if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
        if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b - u'A' + u'a');
        if (a != b) return false;
    }
    return true;
}

int hex_Value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent escapes stand for UTF-8 bytes.
std::u16string percent_Decoded(std::u16string_view text) {
    std::string bytes = text::to_Utf8(text);
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // An escape needs two hex digits after the percent sign; a cut-off or malformed one such
        // as "%4" or "%zz" is copied through unchanged.
        if (bytes[i] == '%' && i + 2 < bytes.size()) {
            const int high = hex_Value(bytes[i + 1]), low = hex_Value(bytes[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += bytes[i];
    }
    return text::from_Utf8(out);
}

std::u16string percent_Encoded(std::u16string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Works on UTF-8 bytes, so one character may give several escapes: u"ü" is C3 BC and becomes
    // "%C3%BC". The unsigned type keeps the shift below from going negative.
    for (const unsigned char c : text::to_Utf8(text)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return text::from_Utf8(out);
}

bool is_File(const std::u16string& path) {
    struct stat info {};
    return stat(text::to_Utf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::optional<HelpAddress> parse_HelpAddress(std::u16string_view address) {
    std::u16string_view rest;
    for (const std::u16string_view scheme : kSchemes)
        if (starts_With_NoCase(address, scheme)) {
            rest = address.substr(scheme.size());
            break;
        }
    // Empty both when no scheme matched and when nothing follows the scheme.
    if (rest.empty()) return std::nullopt;
    // Searched before decoding, so an escaped "%3A%3A" in the file name does not split the
    // address. Without a separator the whole rest is the file and the page stays empty.
    const std::size_t separator = rest.find(u"::");
    HelpAddress parts;
    parts.file = percent_Decoded(rest.substr(0, separator));
    if (separator != std::u16string_view::npos) {
        std::u16string_view page = rest.substr(separator + 2);
        // Also cut before decoding: "%23" survives as a "#" in the page name, while a bare "#"
        // ends it.
        page = page.substr(0, page.find_first_of(u"#?"));
        parts.page = percent_Decoded(page);
        while (!parts.page.empty() && (parts.page[0] == u'/' || parts.page[0] == u'\\'))
            parts.page.erase(0, 1);
    }
    if (parts.file.empty()) return std::nullopt;
    return parts;
}

std::u16string browser_Address(const HelpAddress& address) {
    std::u16string file = address.file;
    for (char16_t& c : file)
        if (c == u'\\') c = u'/';
    std::u16string page = address.page;
    for (char16_t& c : page)
        if (c == u'\\') c = u'/';
    // Colons in the path are escaped, so the first "::" is the separator: file "C:\a b.chm" with
    // page "x.htm" gives "its:C%3A/a%20b.chm::/x.htm".
    return u"its:" + percent_Encoded(file) + u"::/" + percent_Encoded(page);
}

std::u16string_view language_Folder(int language) {
    static constexpr std::array<std::u16string_view, 5> kFolders = {u"de", u"en", u"fr", u"da", u"sv"};
    return language >= 0 && language < static_cast<int>(kFolders.size())
               ? kFolders[static_cast<std::size_t>(language)]
               : std::u16string_view();
}

namespace {

// The file of the first of the languages whose folder beside it holds one; else the file itself.
std::u16string first_LanguageFile(const std::u16string& file, std::initializer_list<int> languages) {
    // Either slash counts: "help/tips.txt" with language 1 probes "help/en/tips.txt". A bare name
    // probes "en/tips.txt", relative to the working directory.
    const std::size_t slash = file.find_last_of(u"/\\");
    const std::u16string folder =
        slash == std::u16string::npos ? std::u16string() : file.substr(0, slash + 1);
    const std::u16string name = slash == std::u16string::npos ? file : file.substr(slash + 1);
    for (const int language : languages) {
        std::u16string localized = folder + std::u16string(language_Folder(language)) + u"/" + name;
        if (is_File(localized)) return localized;
    }
    return file;
}

}  // namespace

std::u16string language_File(const std::u16string& file, int language) {
    // Index 0 has a folder name but is never probed, because the given file is itself that
    // language's copy.
    if (language <= 0 || language_Folder(language).empty()) return file;
    return first_LanguageFile(file, {language});
}

std::u16string language_HelpFile(const std::u16string& file, int language) {
    if (language <= 0 || language_Folder(language).empty()) return file;
    // A language without its own book reads the English book before the German one.
    return first_LanguageFile(file, {language, kEnglish});
}

}  // namespace chm
