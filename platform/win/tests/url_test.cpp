/*
 * Checks how URLs are made from paths, brought to canonical form, combined with a base and hashed,
 * mainly through tables of inputs and expected results. The Url functions of the Windows API write
 * into a caller's buffer and report through an HRESULT, while the win:: helpers return the string
 * directly.
 */
#include "platform/win/url.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/win/path.h"
#include "platform/win/tests/helpers.h"

namespace {

using wintest::utf8;

TEST(WinUrl, FileUrlsFromPaths) {
    // '#', '%' and '?' have a meaning in a URL, so in a path they are escaped; other characters
    // outside ASCII are escaped byte by byte from their UTF-8 form. Text that already is a URL is
    // copied as it stands and marked with S_FALSE.
    const struct {
        const char16_t* path;
        const char16_t* url;
        HRESULT result;
    } cases[] = {
        {u"/home/u/catalog.xml", u"file:///home/u/catalog.xml", S_OK},
        {u"\\home\\u\\docbook\\fo.xsl", u"file:///home/u/docbook/fo.xsl", S_OK},
        {u"/a b/#1%.xml", u"file:///a%20b/%231%25.xml", S_OK},
        {u"/Stammb\u00e4ume/x?.xml", u"file:///Stammb%C3%A4ume/x%3F.xml", S_OK},
        {u"/a/./b/../c.xml", u"file:///a/c.xml", S_OK},
        {u"http://host/already.xsl", u"http://host/already.xsl", S_FALSE},
    };
    for (const auto& c : cases) {
        char16_t url[MAX_PATH];
        // Goes in as the room in the buffer and comes out as the length without the terminator.
        DWORD size = MAX_PATH;
        EXPECT_EQ(UrlCreateFromPathW(c.path, url, &size, 0), c.result) << utf8(c.path);
        EXPECT_EQ(std::u16string(url), c.url);
        EXPECT_EQ(size, text::length(c.url));
    }
    wintest::CwdGuard cwd(u"/tmp");
    EXPECT_EQ(win::url_FromPath(u"rel/x.xml"), u"file:///tmp/rel/x.xml");
    char16_t small[8];
    DWORD size = 8;
    EXPECT_EQ(UrlCreateFromPathW(u"/home/u/catalog.xml", small, &size, 0), E_POINTER);
    EXPECT_EQ(size, 27u);
}

TEST(WinUrl, CanonicalAndCombined) {
    // The scheme is put in lower case but the host keeps its spelling. An escape already present,
    // such as %20, must not have its '%' escaped again.
    const struct {
        const char16_t* url;
        const char16_t* canonical;
    } canonical[] = {
        {u"HTTP://Host/a/./b/../c d.html", u"http://Host/a/c%20d.html"},
        {u"http://host/a%20b/", u"http://host/a%20b/"},
        {u"http://host/../x?q=1 2#f", u"http://host/x?q=1%202#f"},
    };
    for (const auto& c : canonical)
        EXPECT_EQ(win::canonicalize_Url(c.url), c.canonical) << utf8(c.url);

    // A relative path replaces what follows the base's last '/', so "g" takes the place of
    // "d;p?q". "?y" keeps the path and replaces the query, "#s" keeps both, and surplus ".." steps
    // stop at the root. A base without a path gets the missing '/'.
    const struct {
        const char16_t* base;
        const char16_t* relative;
        const char16_t* combined;
    } combine[] = {
        {u"http://a/b/c/d;p?q", u"g", u"http://a/b/c/g"},
        {u"http://a/b/c/d;p?q", u"./g/", u"http://a/b/c/g/"},
        {u"http://a/b/c/d;p?q", u"/g", u"http://a/g"},
        {u"http://a/b/c/d;p?q", u"//g", u"http://g"},
        {u"http://a/b/c/d;p?q", u"?y", u"http://a/b/c/d;p?y"},
        {u"http://a/b/c/d;p?q", u"#s", u"http://a/b/c/d;p?q#s"},
        {u"http://a/b/c/d;p?q", u"../../g", u"http://a/g"},
        {u"http://a/b/c/d;p?q", u"../../../../g", u"http://a/g"},
        {u"http://a/b/c/d;p?q", u"https://x/y", u"https://x/y"},
        {u"http://example.org/family/", u"a/b.jpg", u"http://example.org/family/a/b.jpg"},
        {u"http://example.org", u"pics/a b.jpg", u"http://example.org/pics/a%20b.jpg"},
    };
    for (const auto& c : combine) {
        char16_t out[MAX_PATH];
        DWORD size = MAX_PATH;
        ASSERT_EQ(UrlCombineW(c.base, c.relative, out, &size, 0), S_OK);
        EXPECT_EQ(std::u16string(out), c.combined) << utf8(c.base) << " + " << utf8(c.relative);
    }
}

TEST(WinUrl, HashesAreStableAndSpread) {
    BYTE a[16], b[16], c[16];
    ASSERT_EQ(UrlHashW(u"/images/person1.jpg", a, 16), S_OK);
    ASSERT_EQ(UrlHashW(u"/images/person1.jpg", b, 16), S_OK);
    ASSERT_EQ(UrlHashW(u"/images/person2.jpg", c, 16), S_OK);
    EXPECT_EQ(std::memcmp(a, b, 16), 0);
    EXPECT_NE(std::memcmp(a, c, 16), 0);
    std::set<std::string> keys;
    for (int i = 0; i < 1000; ++i) {
        std::u16string name = u"/pics/" + wintest::u16(std::to_string(i));
        ASSERT_EQ(UrlHashW(name.c_str(), a, 16), S_OK);
        // The length is given because a digest may contain zero bytes, which would cut the key
        // short.
        keys.insert(std::string(reinterpret_cast<char*>(a), 16));
    }
    // Fewer keys than names would mean that two names share a digest.
    EXPECT_EQ(keys.size(), 1000u);
    // A digest of no length is refused.
    EXPECT_EQ(UrlHashW(u"x", a, 0), E_INVALIDARG);
    // The digest of no bytes is the algorithm's published test vector.
    const BYTE empty[16] = {0xcd, 0xf2, 0x62, 0x13, 0xa1, 0x50, 0xdc, 0x3e,
                            0xcb, 0x61, 0x0f, 0x18, 0xf6, 0xb3, 0x8b, 0x46};
    ASSERT_EQ(UrlHashW(u"", a, 16), S_OK);
    EXPECT_EQ(std::memcmp(a, empty, 16), 0);
}

}  // namespace
