// The regular-expression object and the growing text stream behind its wildcard conversion.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "general/GrowingTextStream.h"
#include "general/IRegEx.h"

namespace {

// Creates the object and releases it at the end of the scope, so a failed ASSERT doesn't leak it.
// Don't copy it: both copies would release the same object.
struct RegExPtr {
    IRegEx* regex = NewRegEx();
    ~RegExPtr() {
        if (regex) regex->release();
    }
    IRegEx* operator->() const { return regex; }
};

struct WildcardCase {
    const char* name;
    const char16_t* wildcard;
    // Passed to set_Flags: 1 keeps upper and lower case apart, 0 folds them.
    BYTE flag;
    const char16_t* text;
    bool matches;
};

// Makes GoogleTest show the case name for a parameter in its messages.
void PrintTo(const WildcardCase& c, std::ostream* os) {
    *os << c.name;
}

class GeneralWildcards : public testing::TestWithParam<WildcardCase> {};

TEST_P(GeneralWildcards, MatchWholeTexts) {
    const WildcardCase& c = GetParam();
    RegExPtr regex;
    // Must come before the compilation, because the flag is applied when a pattern is compiled and
    // not when it is matched.
    regex->set_Flags(c.flag);
    ASSERT_TRUE(regex->compile_Wildcard(c.wildcard));
    EXPECT_EQ(regex->match(c.text), c.matches)
        << "wildcard and text: " << testing::PrintToString(std::u16string(c.wildcard)) << " "
        << testing::PrintToString(std::u16string(c.text));
}

// The wildcard is turned into a regular expression: "*" and "?" stand for many characters and one,
// the dot and the backslash for themselves. Other characters keep their regex meaning, so "a+"
// accepts "aa" but not the text "a+".
INSTANTIATE_TEST_SUITE_P(
    Table, GeneralWildcards,
    testing::Values(WildcardCase{"ged", u"*.ged", 1, u"family.ged", true},
                    WildcardCase{"ged_bak", u"*.ged", 1, u"family.ged.bak", false},
                    WildcardCase{"dot_is_literal", u"*.ged", 1, u"familyxged", false},
                    WildcardCase{"case_kept", u"*.GED", 1, u"family.ged", false},
                    WildcardCase{"case_folded", u"*.GED", 0, u"family.ged", true},
                    WildcardCase{"one_char", u"?x", 1, u"ax", true},
                    WildcardCase{"one_char_only", u"?x", 1, u"abx", false},
                    WildcardCase{"backslash", u"C:\\*", 1, u"C:\\data", true},
                    WildcardCase{"backslash_needed", u"C:\\*", 1, u"C:data", false},
                    WildcardCase{"umlaut_folded", u"M\u00c4RZ*", 0, u"m\u00e4rz.txt", true},
                    WildcardCase{"umlaut_kept", u"M\u00c4RZ*", 1, u"m\u00e4rz.txt", false},
                    // Regex characters other than * . ? and \ stand as they are.
                    WildcardCase{"bracket", u"[ab]*", 1, u"a.txt", true},
                    WildcardCase{"plus", u"a+", 1, u"aa", true},
                    WildcardCase{"plus_not_literal", u"a+", 1, u"a+", false},
                    WildcardCase{"empty", u"", 1, u"", true},
                    WildcardCase{"empty_only", u"", 1, u"x", false}));

TEST(GeneralRegEx, PatternsUseTheDefaultSyntaxAndMatchWholeTexts) {
    RegExPtr regex;
    // Groups and alternatives are written with a backslash in this syntax, while "+" repeats
    // without one. "abcdc" matches as "ab" followed by c, d and c; "ab" alone fails because the
    // group must occur at least once.
    ASSERT_TRUE(regex->compile(u"ab\\(c\\|d\\)+"));
    EXPECT_TRUE(regex->match(u"abcdc"));
    EXPECT_FALSE(regex->match(u"abcdx"));  // a prefix match is no match
    EXPECT_FALSE(regex->match(u"ab"));
    ASSERT_TRUE(regex->compile(u"(x)"));  // parentheses without backslash are plain characters
    EXPECT_TRUE(regex->match(u"(x)"));
    EXPECT_FALSE(regex->match(u"x"));
}

TEST(GeneralRegEx, UmlautsFoldOnlyWithoutTheCaseFlag) {
    RegExPtr regex;
    ASSERT_TRUE(regex->compile(u"\u00c4rger"));
    // A new object tells cases apart until set_Flags(0) is called and a pattern is compiled again.
    EXPECT_FALSE(regex->match(u"\u00e4rger"));
    regex->set_Flags(0);
    EXPECT_FALSE(regex->match(u"\u00e4rger"));  // the flag counts from the next compilation on
    ASSERT_TRUE(regex->compile(u"\u00c4rger"));
    EXPECT_TRUE(regex->match(u"\u00e4RGER"));
    regex->set_Flags(1);
    ASSERT_TRUE(regex->compile(u"x"));
    EXPECT_FALSE(regex->match(u"X"));
}

TEST(GeneralRegEx, FailuresAnswerFalse) {
    RegExPtr regex;
    EXPECT_FALSE(regex->match(u"anything"));  // nothing compiled yet
    EXPECT_FALSE(regex->compile(nullptr));
    EXPECT_FALSE(regex->compile_Wildcard(nullptr));
    ASSERT_TRUE(regex->compile(u"a*"));
    EXPECT_FALSE(regex->match(nullptr));
    // The failed compilation also discards the earlier pattern: "a*" would have accepted the "a"
    // below, yet the answer is false. Callers must check the result before matching.
    EXPECT_FALSE(regex->compile(u"a\\(b"));  // an unmatched group does not compile
    EXPECT_FALSE(regex->match(u"a"));
    // The object recovers from the failure and can be compiled again without being replaced.
    ASSERT_TRUE(regex->compile(u"a*"));
    EXPECT_TRUE(regex->match(u"aaa"));
}

TEST(GeneralGrowingTextStream, GrowsToTwiceItsCapacityPlusOneAndKeepsItsText) {
    general::CGrowingTextStream stream;
    std::u16string written;
    EXPECT_EQ(stream.get_Capacity(), 16u);
    // Fills the 16 places exactly; growth must wait until a character no longer fits.
    for (int i = 0; i < 16; ++i) {
        stream << static_cast<char16_t>(u'a' + i);
        written += static_cast<char16_t>(u'a' + i);
    }
    EXPECT_EQ(stream.get_Capacity(), 16u);
    stream << u'q';
    written += u'q';
    // The 17th character brings 2 * 16 + 1 = 33 places.
    EXPECT_EQ(stream.get_Capacity(), 33u);
    std::u16string more(17, u'z');
    // Adding 17 characters to the 17 present needs 34 places, one more than there are, so the
    // stream grows once to 2 * 33 + 1 = 67.
    stream << std::u16string_view(more);
    written += more;
    EXPECT_EQ(stream.get_Capacity(), 67u);
    EXPECT_EQ(stream.view(), written);
    // Resetting clears the text but keeps the capacity, so the stream can be filled again without
    // growing; the new text starts at the front.
    stream.reset();
    EXPECT_EQ(stream.get_Length(), 0u);
    EXPECT_EQ(stream.get_Capacity(), 67u);
    stream << u"neu";
    EXPECT_EQ(stream.view(), u"neu");
    EXPECT_EQ(general::CGrowingTextStream(5).get_Capacity(), 5u);
}

}  // namespace
