// The ring of texts: placement, wrapping at the limit, one ring per thread, and the text operations on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "general/IGeneral.h"
#include "general/MessageText.h"
#include "platform/resources/resources.h"

// Texts of this program, which load_String reads while no resource module is loaded.
RES_STRINGTABLE({4381, u"Die Datei %1 hat %2!d! Personen.%n"}, {4382, u"Person l\u00f6schen"})

namespace {

IGeneral* general() {
    return NewGeneral();
}

// Runs the body in a new thread, whose ring is fresh: its first text lands at the ring's start.
template <class F>
void in_FreshThread(F body) {
    std::thread(body).join();
}

TEST(GeneralTextRing, TextsFollowEachOtherAndWrapBehindTheLimit) {
    in_FreshThread([] {
        IGeneral* g = general();
        ASSERT_EQ(g->get_TextSize(), 8192);
        LPCWSTR start = g->format_String(u"%s", u"");
        const std::u16string hundred(100, u'x');
        LPCWSTR previous = start;
        std::size_t previousLength = 0;
        int wraps = 0;
        for (int i = 0; i < 200; ++i) {
            LPCWSTR text = g->format_String(u"%s", hundred.c_str());
            LPCWSTR expected = previous + previousLength + 1;
            // The position returns to the start once it lies beyond start + 8192.
            if (expected > start + 8192) {
                expected = start;
                ++wraps;
            }
            ASSERT_EQ(text, expected) << "text " << i;
            previous = text;
            previousLength = hundred.size();
        }
        EXPECT_GE(wraps, 2);
    });
}

TEST(GeneralTextRing, ATextWrittenJustBeforeTheLimitStaysWhole) {
    in_FreshThread([] {
        IGeneral* g = general();
        LPCWSTR start = g->format_String(u"%s", u"");
        // Move the position to one unit before the limit.
        const std::u16string filler(8192 - 3, u'f');
        ASSERT_EQ(g->format_String(u"%s", filler.c_str()), start + 1);
        LPCWSTR last = g->format_String(u"%s", u"");
        ASSERT_EQ(last, start + 8191);
        const std::u16string longest(8191, u'L');
        LPCWSTR text = g->format_String(u"%s", longest.c_str());
        ASSERT_EQ(text, start + 8192);
        EXPECT_EQ(std::u16string(text), longest);
        // It lies beyond the limit: the next text starts the ring again.
        EXPECT_EQ(g->format_String(u"next"), start);
        EXPECT_EQ(std::u16string(text), longest);
    });
}

TEST(GeneralTextRing, LongTextsAreCutToOneEntry) {
    std::u16string huge(20000, u'h');
    LPCWSTR text = general()->format_String(u"%s", huge.c_str());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), huge.substr(0, 8191));
    EXPECT_EQ(std::u16string(general()->escape_Text(huge.c_str())).size(), 8191u);
}

TEST(GeneralTextRing, EachThreadHasItsOwnRing) {
    IGeneral* g = general();
    LPCWSTR mine = g->format_String(u"mine %d", 1);
    in_FreshThread([g] {
        const std::u16string block(1000, u'o');
        for (int i = 0; i < 40; ++i)
            g->format_String(u"%s", block.c_str());
    });
    EXPECT_EQ(std::u16string(mine), u"mine 1");
}

TEST(GeneralTextRing, BufferAndCommitPlaceAnOwnText) {
    IGeneral* g = general();
    LPWSTR buffer = g->get_TextBuffer();
    std::u16string written = u"eigener Text";
    std::char_traits<char16_t>::copy(buffer, written.c_str(), written.size() + 1);
    g->commit_Text();
    LPCWSTR next = g->format_String(u"x");
    EXPECT_TRUE(next == buffer + written.size() + 1 || next < buffer);
    EXPECT_EQ(std::u16string(buffer), written);
}

TEST(GeneralTextRing, FormattingAndMessages) {
    IGeneral* g = general();
    EXPECT_EQ(g->format_String(nullptr), nullptr);
    EXPECT_EQ(std::u16string(g->format_String(u"%s %d %S %5.2f", u"Name", 42, "utf8", 3.14159)),
              u"Name 42 utf8  3.14");
    EXPECT_EQ(std::u16string(g->load_String(65000)), u"");
    EXPECT_EQ(std::u16string(g->format_Message(0xFFFFFF, nullptr)), u"");
    std::u16string notFound = g->format_Message(2, nullptr);  // the system's text of ERROR_FILE_NOT_FOUND
    EXPECT_FALSE(notFound.empty());
    EXPECT_EQ(g->get_ResourceModule(), nullptr);
    EXPECT_FALSE(g->set_Language(9, nullptr));
    EXPECT_EQ(g->get_ResourceModule(), nullptr);
}

TEST(GeneralTextRing, StringsAndLanguageModules) {
    IGeneral* g = general();
    EXPECT_EQ(std::u16string(g->load_String(4382)), u"Person l\u00f6schen");
    // A language module is any library file; without a file there is none.
    HMODULE zlib = g->load_Library(u"libz.so.1", false);
    ASSERT_NE(zlib, nullptr);
    std::u16string zlibPath = g->get_ModuleName(zlib);
    ASSERT_TRUE(g->set_Language(9, zlibPath.c_str()));
    EXPECT_NE(g->get_ResourceModule(), nullptr);
    // A text the language module lacks comes from the program's own tables, not as an empty text.
    EXPECT_EQ(std::u16string(g->load_String(4382)), u"Person l\u00f6schen");
    EXPECT_EQ(std::u16string(g->load_String(65000)), u"");
    EXPECT_FALSE(g->set_Language(7, nullptr));
    EXPECT_EQ(g->get_ResourceModule(), nullptr);
    EXPECT_FALSE(g->set_Language(7, u"no-such-language.dll"));
    EXPECT_EQ(std::u16string(g->load_String(4382)), u"Person l\u00f6schen");
    g->free_Library(zlib);
}

TEST(GeneralTextRing, MessageInserts) {
    const char16_t* file = u"stamm.ged";
    const DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(file), 42};
    EXPECT_EQ(general::expand_Inserts(u"Die Datei %1 hat %2!d! Personen.%n", args),
              u"Die Datei stamm.ged hat 42 Personen.\r\n");
    EXPECT_EQ(general::expand_Inserts(u"%2!04x!|%1!s!|100%%|%.|%!", args), u"002a|stamm.ged|100%|.|!");
    EXPECT_EQ(general::expand_Inserts(u"vorher%0nachher", args), u"vorher");
    // Without arguments the inserts stay as written.
    EXPECT_EQ(general::expand_Inserts(u"Die Datei %1 fehlt%n", nullptr), u"Die Datei %1 fehlt%n");
}

TEST(GeneralTextRing, MemoryBlocksComeFromTheRuntimeHeap) {
    IGeneral* g = general();
    auto* block = static_cast<char*>(g->alloc_Memory(16));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "0123456789abcde", 16);
    block = static_cast<char*>(g->realloc_Memory(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "0123456789abcde");
    g->free_Memory(block);
}

TEST(GeneralTextRingDeathTest, FreeLibrariesDetachesTheRing) {
    EXPECT_EXIT(
        {
            IGeneral* g = general();
            bool ok = g->free_Libraries() && g->format_String(u"x") == nullptr &&
                      g->get_TextBuffer() == nullptr && g->get_TempPath() == nullptr;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
