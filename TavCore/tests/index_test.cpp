// The person index: the keys of each kind, the order and sharing of entries, filtering and the search kind.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/search/index/CIndex.h"
#include "TavCore/search/index/IndexKeys.h"
#include "TavCore/search/index/PersonLineCache.h"
#include "TavCore/search/index/WildcardMatch.h"
#include "TavCore/tests/search_fixtures.h"
#include "platform/text/text.h"

namespace {

using core::CIndex;
using core::CPerson;
using searchtest::Tree;

// Anna Maria (the second name marked) von dem Busch, born 1850, died 1910; BUSCH without dates; van de Velde.
const char* const kRecords =
    "0 @I1@ INDI\n1 NAME Anna *Maria /von dem Busch/\n1 BIRT\n2 DATE 1850\n2 PLAC Bonn\n1 DEAT\n2 DATE 1910\n"
    "0 @I2@ INDI\n1 NAME Karl /BUSCH/\n"
    "0 @I3@ INDI\n1 NAME Jan /van de Velde/\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE 1950\n"
    "0 @I4@ INDI\n1 NAME Eva /von dem busch/\n";

// An index entry reduced to plain values that can be written into a table. The defaulted
// comparison makes the order of the person numbers count too: {1, 4} is not equal to {4, 1}.
struct Entry {
    std::string text;
    std::vector<LONG> ids;
    bool operator==(const Entry&) const = default;
};

// Copies texts and numbers out of the index, so the result stays usable after the index is gone.
// build below depends on this, as its index is a local variable.
std::vector<Entry> entries_Of(const CIndex& index) {
    std::vector<Entry> entries;
    for (int i = 0; i < index.count(); ++i) {
        Entry entry{text::to_Utf8(index.entry(i).text), {}};
        for (CPerson* person : index.entry(i).persons)
            entry.ids.push_back(person->id());
        entries.push_back(entry);
    }
    return entries;
}

class IndexTest : public ::testing::Test {
protected:
    void SetUp() override { searchtest::read_Records(*tree_, kRecords); }
    IUnknown* source() { return tree_.face.Get(); }
    // A failed build is reported with its kind, but the function goes on and returns whatever
    // entries there are.
    std::vector<Entry> build(LONG kind) {
        CIndex index;
        EXPECT_TRUE(index.build(kind, source(), nullptr)) << kind;
        return entries_Of(index);
    }
    Tree tree_;
};

TEST_F(IndexTest, KindsGiveTheirKeysInKeyOrder) {
    // Loaded through the same string table as the program's texts and not spelled out. It is the
    // key expected in kind 14 for persons 2 and 4, who have no dates.
    const std::string unknown = text::to_Utf8(core::load_String(4256));
    struct Case {
        LONG kind;
        std::vector<Entry> expected;
    };
    // In kind 14 Anna, 1850 to 1910, falls under "060 Jahre" and Jan, 1900 to 1950, under "050
    // Jahre"; the leading zeros let the texts sort like numbers. Kind 13 finds nothing in these
    // records, and its build still has to succeed.
    const Case cases[] = {
        {1, {{"Anna Maria", {1}}, {"Eva", {4}}, {"Jan", {3}}, {"Karl", {2}}}},
        // Surnames that differ in case share an entry named by the last person of the tree; the prefixes
        // "von " and "van " are skipped for the order.
        {3, {{"BUSCH", {2}}, {"van de Velde", {3}}, {"von dem busch", {1, 4}}}},
        {7, {{"Bonn", {1}}}},
        {8, {{"1850", {1}}, {"1900", {3}}, {"1910", {1}}, {"1950", {3}}}},
        {11, {{"1850", {1}}, {"1900", {3}}}},
        {12, {{"1910", {1}}, {"1950", {3}}}},
        {14, {{"050 Jahre", {3}}, {"060 Jahre", {1}}, {unknown, {2, 4}}}},
        {13, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build(c.kind), c.expected) << "kind " << c.kind;
}

// The persons are read in the order of their memory: a tree read in the opposite order of its numbers gives
// the same entries, each named by the same key.
TEST(IndexKeys, EntriesDoNotDependOnTheOrderPersonsWereRead) {
    std::vector<std::string> records;
    for (std::string_view rest = kRecords; !rest.empty();) {
        // The search starts at 1 to step over the "0 @" that the rest itself begins with. For the
        // last record it gives npos: substr then takes everything left, and the line after next
        // empties the rest, which ends the loop.
        const std::size_t next = rest.find("0 @", 1);
        records.emplace_back(rest.substr(0, next));
        rest.remove_prefix(next == std::string_view::npos ? rest.size() : next);
    }
    // Makes sure the text was really cut into its four records; a single piece would reverse to
    // itself and the test would compare equal trees.
    ASSERT_EQ(records.size(), 4u);
    Tree forward, backward;
    searchtest::read_Records(*forward, kRecords);
    std::string reversed;
    for (auto record = records.rbegin(); record != records.rend(); ++record)
        reversed += *record;
    searchtest::read_Records(*backward, reversed);
    for (LONG kind : {1, 3, 4, 7, 8, 14, 16}) {
        CIndex read, readBackward;
        // Each kind gets two new indices, one per tree, and the results are compared by text and
        // person number, as the person objects of the two trees are different ones.
        ASSERT_TRUE(read.build(kind, forward.face.Get(), nullptr)) << kind;
        ASSERT_TRUE(readBackward.build(kind, backward.face.Get(), nullptr)) << kind;
        EXPECT_EQ(entries_Of(readBackward), entries_Of(read)) << "kind " << kind;
    }
}

// One person's keys that differ only in case share an entry named by the key given first (the given name
// before the surname).
TEST(IndexKeys, APersonsEqualKeysAreNamedByTheFirstGiven) {
    Tree tree;
    // Given name and surname are the same word in different case, so both of the person's keys
    // fall into one entry.
    searchtest::read_Records(*tree, "0 @I1@ INDI\n1 NAME Busch /BUSCH/\n");
    CIndex index;
    ASSERT_TRUE(index.build(4, tree.face.Get(), nullptr));
    const std::vector<Entry> entries = entries_Of(index);
    // Has to stop the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(entries.empty());
    // The person is listed once in the shared entry although two of the keys lead there.
    EXPECT_EQ(entries.front(), (Entry{"Busch", {1}}));
}

TEST_F(IndexTest, NamesIndexListsAPersonUnderEachNamePart) {
    std::vector<Entry> entries = build(4);
    std::set<std::string> keys;
    for (const Entry& entry : entries)
        keys.insert(entry.text);
    // Checks only that these three name parts have entries of their own; other keys in this index
    // are neither listed nor refused.
    EXPECT_TRUE(keys.count("Karl") && keys.count("BUSCH") && keys.count("van de Velde")) << entries.size();
}

TEST_F(IndexTest, BuildFailsWithoutSourceAndForTheSearchKinds) {
    CIndex empty;
    EXPECT_FALSE(empty.build(3, nullptr, nullptr));
    // These two kinds cannot be built from persons alone: build answers false and leaves no
    // entries.
    for (LONG kind : {21, 22}) {
        CIndex index;
        EXPECT_FALSE(index.build(kind, source(), nullptr)) << kind;
        EXPECT_EQ(index.count(), 0);
        EXPECT_EQ(index.persons().count(), 4) << "the source's persons are read all the same";
    }
}

TEST_F(IndexTest, FilterMarksMatchingEntriesAndKeepsMarksOnEmptyPattern) {
    CIndex index;
    ASSERT_TRUE(index.build(3, source(), nullptr));
    // The entries are BUSCH at 0, van de Velde at 1 and von dem busch at 2. The last argument 0
    // ignores case, so 0 and 2 match; with 1 the lower-case pattern matches only 2.
    ASSERT_TRUE(index.filter(u"*BUSCH*", 0));
    std::vector<std::string> matched;
    // next_Match looks for a match after the given position, so -1 begins at the first entry. It
    // returns -1 when there are no more, which ends the loop.
    for (int i = index.next_Match(-1); i >= 0; i = index.next_Match(i))
        matched.push_back(text::to_Utf8(index.entry(i).text));
    EXPECT_EQ(matched, (std::vector<std::string>{"BUSCH", "von dem busch"}));
    ASSERT_TRUE(index.filter(u"*busch*", 1));
    EXPECT_EQ(index.next_Match(-1), 2);
    EXPECT_EQ(index.next_Match(2), -1);
    ASSERT_TRUE(index.filter(u"", 1));
    // The empty pattern is accepted, and the first match is then entry 0, which the pattern before
    // it had not matched.
    EXPECT_EQ(index.next_Match(-1), 0);
}

TEST_F(IndexTest, SearchMakesOneEntryOfMatchingDisplayTexts) {
    CIndex index;
    ASSERT_TRUE(index.search(u"*busch*", source(), 0, nullptr));
    EXPECT_EQ(index.kind(), core::kIndexSearchKind);
    // However many persons match, there is one entry, and it is named by the pattern itself. Jan
    // van de Velde is the only one left out.
    EXPECT_EQ(entries_Of(index), (std::vector<Entry>{{"*busch*", {1, 2, 4}}}));
    CIndex none;
    // Source and pattern are both required: a null for either makes the search fail.
    EXPECT_FALSE(none.search(u"*", nullptr, 0, nullptr));
    EXPECT_FALSE(index.search(nullptr, source(), 0, nullptr));
}

TEST_F(IndexTest, ACopyTakesEntriesAndKindButNoPersons) {
    CIndex index;
    ASSERT_TRUE(index.build(3, source(), nullptr));
    CIndex copy(index);
    EXPECT_EQ(entries_Of(copy), entries_Of(index));
    // The copied entries still name their persons, but the copy's own list of persons is empty.
    EXPECT_EQ(copy.persons().count(), 0);
    EXPECT_EQ(copy.kind(), 3);
    // A rebuild reads the held source once only.
    ASSERT_TRUE(index.rebuild());
    // Still four and not eight: a rebuild replaces the persons read before and does not append to
    // them.
    EXPECT_EQ(index.persons().count(), 4);
    EXPECT_EQ(entries_Of(index), entries_Of(copy));
}

TEST(IndexKeys, GivenNamesAndSurnamePrefixes) {
    // The marks *, + and ?, the comma, the semicolon and the tab act as separators. A run of them
    // becomes one space, and nothing is left at either end.
    EXPECT_EQ(core::given_NamesWithoutMarkers(u" Anna*Maria,+Luise;\t?Eva! "), u"Anna Maria Luise Eva");
    EXPECT_EQ(core::given_NamesWithoutMarkers(nullptr), u"");
    // The number is the index where sorting begins. Only the first prefix is skipped, so "von dem
    // Busch" sorts from 4, at "dem Busch". "Vondel" gives 0 because its "Von" is not a word of its
    // own.
    const std::pair<const char16_t*, std::size_t> surnames[] = {
        {u"von dem Busch", 4}, {u"van de Velde", 4}, {u"de la Cruz", 3}, {u"d'Este", 2},
        {u"V.Tann", 2},        {u"Vondel", 0},       {u"Müller", 0},
    };
    for (const auto& [surname, start] : surnames)
        EXPECT_EQ(core::surname_SortStart(surname), start) << text::to_Utf8(surname);
}

TEST(IndexKeys, ManyDistinctKeysMakeOneSortedEntryEach) {
    Tree tree;
    std::string records;
    // 7919 and 2000 have no common factor, so the products modulo 2000 run through 0 to 1999 once
    // each in a scattered order: 0, 1919, 1838 and so on. The input is unsorted and free of
    // duplicates.
    for (int i = 0; i < 2000; ++i)
        records += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME A /S" +
                   std::to_string((i * 7919) % 2000) + "/\n";
    searchtest::read_Records(*tree, records);
    CIndex index;
    ASSERT_TRUE(index.build(3, tree.face.Get(), nullptr));
    ASSERT_EQ(index.count(), 2000);
    // Strictly smaller, so this proves both the order and that no two entries share a key.
    for (int i = 1; i < index.count(); ++i)
        ASSERT_LT(text::compare_NoCase(index.entry(i - 1).text, index.entry(i).text), 0) << i;
}

// Keys alike in their first letters sort by the rest. Letters beyond ASCII differ in the high byte of their
// unit too: the order is the folded units', and the key that names an entry is the first the backward visit
// gives.
TEST(IndexKeys, SortByTheWholeFoldedKey) {
    struct Case {
        const char* records;
        std::vector<Entry> expected;
    };
    // In the first row Abcd stands before the longer keys that begin with it, and abcdY comes last
    // because y follows x once case is folded. ABCDX is named after person 3, whom the backward
    // visit meets before person 1.
    const Case cases[] = {
        {"0 @I1@ INDI\n1 NAME A /Abcdx/\n0 @I2@ INDI\n1 NAME B /Abc/\n"
         "0 @I3@ INDI\n1 NAME C /ABCDX/\n0 @I4@ INDI\n1 NAME D /abcdY/\n"
         "0 @I5@ INDI\n1 NAME E /Abcd/\n0 @I6@ INDI\n1 NAME F /Abcdxa/\n",
         {{"Abc", {2}}, {"Abcd", {5}}, {"ABCDX", {1, 3}}, {"Abcdxa", {6}}, {"abcdY", {4}}}},
        {"0 @I1@ INDI\n1 NAME A /\xC5\x81ukasz/\n0 @I2@ INDI\n1 NAME B /\xC3\x84rger/\n"
         "0 @I3@ INDI\n1 NAME C /Zoe/\n0 @I4@ INDI\n1 NAME D /\xC3\xA4rger/\n"
         "0 @I5@ INDI\n1 NAME E /\xC3\x96lberg/\n0 @I6@ INDI\n1 NAME F /\xC5\x82ukasz/\n",
         {{"Zoe", {3}}, {"\xC3\xA4rger", {2, 4}}, {"\xC3\x96lberg", {5}}, {"\xC5\x82ukasz", {1, 6}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        // A new tree for each row, as the person numbers start from 1 again.
        Tree tree;
        searchtest::read_Records(*tree, c.records);
        CIndex index;
        ASSERT_TRUE(index.build(3, tree.face.Get(), nullptr));
        EXPECT_EQ(entries_Of(index), c.expected);
    }
}

TEST(WildcardMatch, OnlyStarAndQuestionMarkAreWild) {
    struct Case {
        const char16_t* pattern;
        const char16_t* text;
        BYTE matchCase;
        bool matches;
    };
    // A pattern must cover the whole text: "a|b" matches only itself and not "a". The question
    // mark stands for exactly one character, so "a?c" refuses "ac". Signs that are special in
    // regular expressions, such as +, ., | and brackets, are ordinary characters here.
    const Case cases[] = {
        {u"*a?c*", u"xxabcxx", 1, true},  {u"a?c", u"ac", 1, false},   {u"müller", u"MÜLLER", 0, true},
        {u"müller", u"MÜLLER", 1, false}, {u"*[a*", u"x[a", 1, true},  {u"a]", u"a]", 1, true},
        {u"a+", u"aa", 1, false},         {u"a+", u"a+", 1, true},     {u"^a", u"^a", 1, true},
        {u"a$", u"a$", 1, true},          {u"a|b", u"a|b", 1, true},   {u"a|b", u"a", 1, false},
        {u"a.c", u"abc", 1, false},       {u"a\\c", u"a\\c", 1, true}, {u"(a){2}", u"(a){2}", 1, true},
    };
    for (const Case& c : cases) {
        // Each row compiles its own matcher, so nothing carries over from the pattern before.
        core::CWildcardMatch matcher;
        ASSERT_TRUE(matcher.compile(c.pattern, c.matchCase)) << text::to_Utf8(c.pattern);
        EXPECT_EQ(matcher.match(c.text), c.matches)
            << text::to_Utf8(c.pattern) << " / " << text::to_Utf8(c.text);
    }
    // Even the empty text is refused, so a matcher without a pattern cannot be mistaken for one
    // with an empty pattern.
    core::CWildcardMatch unused;
    EXPECT_FALSE(unused.match(u"")) << "nothing compiled matches nothing";
}

TEST(ReportTexts, EveryKindHasAStableName) {
    for (LONG kind = 0; kind < core::kIndexKinds; ++kind) {
        // Must stop the test on null, since the next line reads the first character.
        ASSERT_NE(core::report_Text(kind), nullptr) << kind;
        EXPECT_NE(core::report_Text(kind)[0], u'\0') << kind;
        // Compares the pointers and not the characters: asking twice has to give the same address.
        EXPECT_EQ(core::report_Text(kind), core::report_Text(kind));
    }
    // kIndexKinds is one past the last kind, and the answer there is null.
    EXPECT_EQ(core::report_Text(core::kIndexKinds), nullptr);
}

// Each person's line is made once, whether its room was reserved or the table grew past its first size, and
// every later request hands back the same text.
TEST(PersonLineCache, MakesEachLineOnceAndKeepsItThroughGrowth) {
    // The cache only compares the addresses of its persons.
    std::vector<char> places(5000);
    // The addresses of 5000 separate bytes serve as distinct keys. There is no person behind them,
    // so these pointers must never be followed.
    auto person = [&](std::size_t i) { return reinterpret_cast<const CPerson*>(&places[i]); };
    // Run once with no room reserved, so that the table has to grow while filling, and once with
    // room for all 5000.
    for (const std::size_t reserved : {std::size_t{0}, places.size()}) {
        core::CPersonLineCache<std::string> cache;
        cache.reserve(reserved);
        int made = 0;
        // The first pass makes the lines and the second asks for the same ones again, after any
        // growth has taken place.
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t i = 0; i < places.size(); ++i) {
                // The text is appended to the string handed in, and the returned view must cover
                // just this person's line, whatever else that string holds.
                const std::string_view line = cache.line(person(i), [&](std::string& out) {
                    ++made;
                    out += "- " + std::to_string(i) + "\n";
                });
                ASSERT_EQ(line, "- " + std::to_string(i) + "\n") << reserved;
            }
        // 5000 and not 10000: in the second pass the function that makes a line must not be called
        // at all.
        EXPECT_EQ(made, static_cast<int>(places.size())) << reserved;
    }
}

}  // namespace
