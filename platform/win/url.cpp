/*
 * Builds, tidies and joins URLs as UTF-16 text. parse splits a text into its parts, the win
 * functions change those parts, and compose writes them back; the combining function ends by
 * canonicalising its result, so both give the same form. The exported W functions check their
 * pointers, call the win functions and hand the result over through copy_Out, which sets the rules
 * for buffer sizes. Their flags arguments are ignored.
 */
#include "platform/win/url.h"

#include <optional>

#include "platform/text/digest.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace {

// An optional part tells a missing one from an empty one: "a?" has an empty query and "a" has
// none. compose relies on this to restore the delimiter, and combine_Url to decide whether the
// base's query is kept.
struct UrlParts {
    std::u16string scheme;  // without ':'; empty for a relative reference
    std::optional<std::u16string> authority;
    std::u16string path;
    std::optional<std::u16string> query;
    std::optional<std::u16string> fragment;
};

bool is_SchemeChar(char16_t c, bool first) {
    const bool alpha = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    return first ? alpha : alpha || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

UrlParts parse(std::u16string_view text) {
    UrlParts parts;
    std::size_t colon = text.find(u':');
    // One letter before ':' is a drive, not a scheme.
    if (colon != std::u16string_view::npos && colon >= 2) {
        bool scheme = true;
        // Any other character before the colon, such as the '/' in "a/b:c", means that there is no
        // scheme and the colon belongs to the text.
        for (std::size_t i = 0; i < colon && scheme; ++i)
            scheme = is_SchemeChar(text[i], i == 0);
        if (scheme) {
            parts.scheme = text.substr(0, colon);
            text.remove_prefix(colon + 1);
        }
    }
    // The fragment is cut off before the query because it may contain '?', and both go before the
    // authority is sought, so that a '/' inside a query does not end the host.
    if (std::size_t hash = text.find(u'#'); hash != std::u16string_view::npos) {
        parts.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    if (std::size_t question = text.find(u'?'); question != std::u16string_view::npos) {
        parts.query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    if (text.substr(0, 2) == u"//") {
        std::size_t end = text.find(u'/', 2);
        if (end == std::u16string_view::npos) end = text.size();
        parts.authority = text.substr(2, end - 2);
        text.remove_prefix(end);
    }
    parts.path = text;
    return parts;
}

std::u16string compose(const UrlParts& parts) {
    std::u16string out;
    if (!parts.scheme.empty()) out += parts.scheme + u":";
    if (parts.authority) out += u"//" + *parts.authority;
    out += parts.path;
    if (parts.query) out += u"?" + *parts.query;
    if (parts.fragment) out += u"#" + *parts.fragment;
    return out;
}

// RFC 3986, 5.2.4.
std::u16string remove_DotSegments(std::u16string_view input) {
    std::u16string out;
    // Moves whole segments from input to out and drops one again for each "..". "/a/b/../c" puts
    // "/a" and "/b" in out, then "/../c" cuts "/b" and leaves "/c", giving "/a/c".
    while (!input.empty()) {
        if (input.substr(0, 3) == u"../")
            input.remove_prefix(3);
        else if (input.substr(0, 2) == u"./")
            input.remove_prefix(2);
        else if (input.substr(0, 3) == u"/./")
            input.remove_prefix(2);
        else if (input == u"/.")
            input = u"/";
        else if (input.substr(0, 4) == u"/../" || input == u"/..") {
            // A final "/.." leaves "/", so "/a/b/.." becomes "/a/" with its slash.
            input = input.size() == 3 ? std::u16string_view(u"/") : input.substr(3);
            std::size_t cut = out.rfind(u'/');
            // With nothing left to cut, out stays empty, so ".." cannot climb above the root:
            // "/../x" gives "/x".
            out.erase(cut == std::u16string::npos ? 0 : cut);
        } else if (input == u"." || input == u"..") {
            input = {};
        } else {
            // The search starts at 1 because the leading '/' belongs to the segment being moved.
            std::size_t next = input.find(u'/', 1);
            if (next == std::u16string_view::npos) next = input.size();
            out += input.substr(0, next);
            input.remove_prefix(next);
        }
    }
    return out;
}

// Percent-encodes what may not stand in a URL as it is; `extra` lists delimiters that must be encoded too.
std::u16string escape(std::u16string_view text, std::u16string_view extra) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // '%' is not in this list, so existing escapes such as "%20" are kept and not encoded
        // twice. A caller whose text is not yet escaped must name '%' in extra.
        const bool unsafe = c <= 0x20 || c >= 0x7F ||
                            std::u16string_view(u"\"<>\\^`{|}").find(c) != std::u16string_view::npos ||
                            extra.find(c) != std::u16string_view::npos;
        if (!unsafe) {
            out += c;
            continue;
        }
        // Non-ASCII characters are encoded as their UTF-8 bytes; a surrogate pair travels as one character.
        std::size_t units = (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
        // A space gives "%20" and U+00E9 gives "%C3%A9".
        for (unsigned char byte : text::to_Utf8(text.substr(i, units))) {
            out += u'%';
            out += static_cast<char16_t>(kHex[byte >> 4]);
            out += static_cast<char16_t>(kHex[byte & 0xF]);
        }
        // The loop adds the last step itself, so this skips only the second half of a pair.
        i += units - 1;
    }
    return out;
}

// On entry size is the buffer's capacity with the terminator; on success it becomes the length
// without it. For "abc", a size of 3 fails and is set to 4, while 4 succeeds and is set to 3. A
// null buffer asks for the needed size.
HRESULT copy_Out(const std::u16string& text, LPWSTR buffer, LPDWORD size, HRESULT success) {
    if (!size) return E_INVALIDARG;
    if (!buffer || text.size() >= *size) {
        *size = static_cast<DWORD>(text.size() + 1);
        return E_POINTER;
    }
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    *size = static_cast<DWORD>(text.size());
    return success;
}

}  // namespace

namespace win {

std::u16string url_FromPath(std::u16string_view path) {
    // In a path '%', '#' and '?' are ordinary characters, so they are encoded; left alone, they
    // would be read as an escape, a fragment or a query.
    return u"file://" + escape(get_FullPath(path), u"%#?");
}

std::u16string canonicalize_Url(std::u16string_view url) {
    UrlParts parts = parse(url);
    parts.scheme = text::to_Lower(parts.scheme);
    // A plain relative reference keeps its dots: "../x" still needs its ".." when it is later
    // joined to a base.
    if (!parts.scheme.empty() || parts.authority) parts.path = remove_DotSegments(parts.path);
    parts.path = escape(parts.path, {});
    if (parts.query) parts.query = escape(*parts.query, {});
    if (parts.fragment) parts.fragment = escape(*parts.fragment, {});
    return compose(parts);
}

std::u16string combine_Url(std::u16string_view base, std::u16string_view relative) {
    const UrlParts b = parse(base);
    UrlParts r = parse(relative);
    UrlParts t;
    // RFC 3986, 5.2.2.
    if (!r.scheme.empty()) {
        t = r;
        t.path = remove_DotSegments(r.path);
    } else {
        t.scheme = b.scheme;
        if (r.authority) {
            t.authority = r.authority;
            t.path = remove_DotSegments(r.path);
            t.query = r.query;
        } else {
            t.authority = b.authority;
            if (r.path.empty()) {
                t.path = b.path;
                // An empty path refers to the base document itself, so the base's query stays
                // unless the reference brings its own, even an empty one.
                t.query = r.query ? r.query : b.query;
            } else {
                if (r.path[0] == u'/') {
                    t.path = remove_DotSegments(r.path);
                } else {
                    // Keeps the base path up to its last '/'. Without a slash, npos + 1 wraps to 0
                    // and nothing is kept.
                    std::u16string merged =
                        (b.authority && b.path.empty()) ? u"/" : b.path.substr(0, b.path.rfind(u'/') + 1);
                    t.path = remove_DotSegments(merged + r.path);
                }
                t.query = r.query;
            }
        }
        t.fragment = r.fragment;
    }
    return canonicalize_Url(compose(t));
}

}  // namespace win

HRESULT UrlCreateFromPathW(LPCWSTR path, LPWSTR url, LPDWORD size, DWORD) {
    if (!path) return E_INVALIDARG;
    // A text that is already a URL is copied unchanged, neither escaped nor canonicalised, and
    // S_FALSE tells the caller so.
    if (PathIsURLW(path)) return copy_Out(std::u16string(text::view(path)), url, size, S_FALSE);
    return copy_Out(win::url_FromPath(text::view(path)), url, size, S_OK);
}

HRESULT UrlCanonicalizeW(LPCWSTR url, LPWSTR canonical, LPDWORD size, DWORD) {
    if (!url) return E_INVALIDARG;
    // The result is built in a string of its own before the buffer is written, so url and
    // canonical may be the same buffer.
    return copy_Out(win::canonicalize_Url(text::view(url)), canonical, size, S_OK);
}

HRESULT UrlCombineW(LPCWSTR base, LPCWSTR relative, LPWSTR combined, LPDWORD size, DWORD) {
    if (!base || !relative) return E_INVALIDARG;
    return copy_Out(win::combine_Url(text::view(base), text::view(relative)), combined, size, S_OK);
}

HRESULT UrlHashW(LPCWSTR url, BYTE* hash, DWORD size) {
    if (!url || !hash || size == 0 || size > 256) return E_INVALIDARG;
    // The RIPEMD-128 digest of the UTF-16 text; sizes beyond its 16 bytes are zero-filled.
    const text::Digest128 digest = text::ripemd128_Utf16(text::view(url));
    for (DWORD i = 0; i < size; ++i)
        hash[i] = i < digest.size() ? digest[i] : 0;
    return S_OK;
}
