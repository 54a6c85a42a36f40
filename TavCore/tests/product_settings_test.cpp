// Product settings in a private registry, the escaping of setting texts and the hook lists.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "TavCore/foundation/settings/ProductSettings.h"
#include "TavCore/foundation/settings/SettingEscapes.h"
#include "TavCore/foundation/settings/SettingHooks.h"
#include "platform/registry/registry.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

namespace {

// Tests open this key directly, past the accessors. It has to name the same key the accessors use,
// or put_Dword would write where no getter looks.
constexpr const char16_t* kKey = u"Software\\Velmor Morav\\Ostrelle";

// Reads a setting back as text. A missing value gives nullopt, so it stays distinct from a stored
// empty text. Expected texts have to fit 256 units with their terminator.
std::optional<std::u16string> stored(const char16_t* name) {
    char16_t buffer[256];
    if (!read_Setting(name, buffer, std::size(buffer))) return std::nullopt;
    return std::u16string(buffer);
}

class ProductSettings : public testing::Test {
protected:
    // A value of another type, written past the accessors.
    void put_Dword(const char16_t* name, DWORD value) {
        HKEY key = nullptr;
        // Opens the key when it is there and creates it otherwise, so the helper works before any
        // accessor has written. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        // EXPECT instead of ASSERT, so the key is closed after a failure too.
        EXPECT_EQ(
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // gtest builds a new fixture for each test, so values written by one test are not there in the
    // next.
    tavtest::TestRegistry registry_;
};

// Switches LC_NUMERIC to a locale with a decimal comma for the scope, compiled into the folder when none is
// installed; stays "C" when that fails too.
class CommaLocale {
public:
    // A null locale only asks for the current name. The answer is copied because a later setlocale
    // may overwrite the returned string.
    CommaLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
        std::string source = folder_.file("comma",
                                          "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                          "grouping 3\nEND LC_NUMERIC\n");
        // With -c localedef writes its output despite warnings. The last part of the output path,
        // comma.ASCII, is the name setlocale asks for below, and LOCPATH points to the folder that
        // holds it.
        std::string command = "localedef -c -i '" + source + "' -f ANSI_X3.4-1968 '" +
                              folder_.path("comma.ASCII") + "' >/dev/null 2>&1";
        // localedef warns about the categories it was not given; setlocale tells whether the locale works.
        [[maybe_unused]] const int status = tavtest::run_System(command.c_str());
        ::setenv("LOCPATH", folder_.path().c_str(), 1);
        // On failure setlocale returns null and leaves the locale as it was, so the result is not
        // needed here; active() finds out by formatting a number.
        std::setlocale(LC_NUMERIC, "comma.ASCII");
    }
    // The body runs before the members are destroyed, so the process has left the locale while its
    // folder still exists.
    ~CommaLocale() {
        std::setlocale(LC_NUMERIC, saved_.c_str());
        ::unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Asks the C library itself: 1.5 prints as "1,5" under the comma locale and as "1.5" under
    // "C".
    static bool active() {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
        return std::string(buffer) == "1,5";
    }

private:
    tavtest::TempFolder folder_{"tav-locale"};
    std::string saved_;
};

TEST_F(ProductSettings, TextsRoundTripUnderTheProductKey) {
    const std::u16string texts[] = {u"Blau",
                                    u"",
                                    u"Tab\there",
                                    u"two\nlines\r\n",
                                    u"\"quoted\" and 'single'",
                                    u"C:\\Daten\\Familie.ged",
                                    u"\bbackspace",
                                    u"Jörg Müller €"};
    for (const auto& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_TRUE(write_Setting(u"Text", text.c_str()));
        EXPECT_EQ(stored(u"Text"), text);
        // The same text escaped onto one line comes back whole.
        std::vector<char16_t> escaped(2 * text.size() + 1), unescaped(escaped.size());
        // Escaping turns a unit into at most two, so 2 * n + 1 units hold the worst case with its
        // terminator. The call returns the escaped text, which lets it be passed straight on.
        ASSERT_TRUE(write_Setting(u"Escaped", escape_CString(escaped.data(), text.c_str())));
        // A missing value falls back on a newline, which the search finds, so the check fails
        // instead of passing on an empty text.
        EXPECT_EQ(stored(u"Escaped").value_or(u"\n").find_first_of(u"\b\t\n\r"), std::u16string::npos);
        EXPECT_EQ(unescape_CString(stored(u"Escaped").value_or(u"").c_str(), unescaped.data()), text);
    }
    // The values are strings of the current user's product key.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    DWORD type = 0;
    // Null data and size pointers ask for the type alone.
    EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    RegCloseKey(key);

    // A buffer too small gets what fits.
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    ASSERT_TRUE(write_Setting(u"Text", u"abcdef"));
    // The size counts the terminator: four units take "abc" and the closing zero of "abcdef", and
    // the getter still answers true.
    EXPECT_TRUE(get_TextSetting(u"Text", small, std::size(small)));
    EXPECT_EQ(std::u16string(small), u"abc");
}

TEST_F(ProductSettings, TypedValuesAreStoredAsTexts) {
    const BYTE bytes[] = {1, 0, 2, 255};
    struct Case {
        const char* what;
        // A plain function pointer, which only lambdas without captures convert to; the bytes
        // therefore come in as a parameter.
        bool (*put)(const BYTE*);
        const char16_t* text;
    };
    // Floats get six decimals, so -0.0000004 rounds to zero but keeps its sign. Every byte is
    // followed by a tab, the last one too, and a count of zero stores an empty text.
    const Case cases[] = {
        {"true", [](const BYTE*) { return put_BoolSetting(u"V", true); }, u"1"},
        {"false", [](const BYTE*) { return put_BoolSetting(u"V", false); }, u"0"},
        {"int", [](const BYTE*) { return put_IntSetting(u"V", -42); }, u"-42"},
        {"int max", [](const BYTE*) { return put_IntSetting(u"V", 2147483647); }, u"2147483647"},
        {"float", [](const BYTE*) { return put_FloatSetting(u"V", 1.5); }, u"1.500000"},
        {"float small", [](const BYTE*) { return put_FloatSetting(u"V", -0.0000004); }, u"-0.000000"},
        {"bytes", [](const BYTE* b) { return put_ByteArraySetting(u"V", b, 3); }, u"1\t0\t2\t"},
        {"byte 255", [](const BYTE* b) { return put_ByteArraySetting(u"V", b + 3, 1); }, u"255\t"},
        {"no bytes", [](const BYTE* b) { return put_ByteArraySetting(u"V", b, 0); }, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.put(bytes));
        EXPECT_EQ(stored(u"V"), c.text);
    }
}

TEST_F(ProductSettings, StoredTextsReadAsTypedValues) {
    // What each getter makes of a stored text; nullopt: it counts as missing and the out value stays.
    struct Case {
        const char16_t* text;
        bool flag;
        std::optional<LONG> number;
        std::optional<double> real;
    };
    // In these cases the flag is true just where the text begins with '1': "12abc" is true, "2.75"
    // and " -7 " are false. Numbers are read from the leading part, so "2,75" ends at the comma as
    // 2. A whole number too large stops at 2147483647, while the real keeps its size.
    const Case cases[] = {
        {u"1", true, 1, 1.0},
        {u"0", false, 0, 0.0},
        {u"10", true, 10, 10.0},
        {u"yes", false, std::nullopt, std::nullopt},
        {u"abc", false, std::nullopt, std::nullopt},
        {u"", false, std::nullopt, std::nullopt},
        {u" -7 ", false, -7, -7.0},
        {u"12abc", true, 12, 12.0},
        {u"2.75", false, 2, 2.75},
        {u"2,75", false, 2, 2.0},
        {u"99999999999", false, 2147483647, 99999999999.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        ASSERT_TRUE(write_Setting(u"V", c.text));
        // Starts as the opposite of the expected flag, so a getter that answers true without
        // writing is noticed.
        bool flag = !c.flag;
        EXPECT_TRUE(get_BoolSetting(u"V", &flag));
        EXPECT_EQ(flag, c.flag);
        // No case expects -1, so finding it afterwards shows that the getter left the value alone.
        LONG number = -1;
        EXPECT_EQ(get_IntSetting(u"V", &number), c.number.has_value());
        EXPECT_EQ(number, c.number.value_or(-1));
        double real = -1;
        EXPECT_EQ(get_FloatSetting(u"V", &real), c.real.has_value());
        EXPECT_EQ(real, c.real.value_or(-1));
    }
}

TEST_F(ProductSettings, BoolArraysReadTheStoredNumbers) {
    const BYTE bytes[] = {1, 0, 2};
    ASSERT_TRUE(put_ByteArraySetting(u"Columns", bytes, 3));
    // Each flag starts as the opposite of what is expected, so all three have to be written. The
    // stored 2 reads as true like any number but zero.
    bool flags[3] = {false, true, false};
    EXPECT_TRUE(get_BoolArraySetting(u"Columns", flags, 3));
    EXPECT_EQ(std::vector<bool>(flags, flags + 3), (std::vector<bool>{true, false, true}));

    // Flags beyond the stored numbers keep their values; numbers beyond the count are not read.
    struct Case {
        const char16_t* text;
        std::vector<bool> flags;
    };
    // Spaces, tabs and newlines all separate numbers, and -1 counts as true. Reading ends at the
    // first text that is no number: in "1 x 0" the 0 is never reached, so the third flag stays
    // true.
    const Case cases[] = {
        {u"0 1", {false, true, true, true}},
        {u" 7\n0\t-1 0 1 1", {true, false, true, false}},
        {u"1 x 0", {true, true, true, true}},
        {u"", {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        ASSERT_TRUE(write_Setting(u"Columns", c.text));
        bool read[4] = {true, true, true, true};
        EXPECT_TRUE(get_BoolArraySetting(u"Columns", read, 4));
        EXPECT_EQ(std::vector<bool>(read, read + 4), c.flags);
    }
}

TEST_F(ProductSettings, MissingValuesLeaveTheDefaults) {
    // Runs five getters on one name; each has to answer false and leave its preset value as it
    // was.
    auto expect_Defaults = [](const char16_t* name) {
        bool flag = true, flags[2] = {true, false};
        LONG number = 5;
        double real = 2.5;
        char16_t text[8] = u"Vorgabe";
        EXPECT_FALSE(get_BoolSetting(name, &flag));
        EXPECT_FALSE(get_IntSetting(name, &number));
        EXPECT_FALSE(get_FloatSetting(name, &real));
        EXPECT_FALSE(get_BoolArraySetting(name, flags, 2));
        EXPECT_FALSE(get_TextSetting(name, text, std::size(text)));
        EXPECT_TRUE(flag && flags[0] && !flags[1]);
        EXPECT_EQ(number, 5);
        EXPECT_EQ(real, 2.5);
        EXPECT_EQ(std::u16string(text), u"Vorgabe");
    };
    {
        // Has to come first: the write below creates the key, and after that only the value is
        // missing.
        SCOPED_TRACE("no key");
        expect_Defaults(u"Value");
    }
    ASSERT_TRUE(write_Setting(u"Other", u"1"));
    {
        SCOPED_TRACE("no value");
        expect_Defaults(u"Value");
    }
    // A value of type REG_DWORD counts as missing for every getter, even though 1 would make a
    // valid flag or number.
    put_Dword(u"Value", 1);
    {
        SCOPED_TRACE("a number value");
        expect_Defaults(u"Value");
    }
}

TEST_F(ProductSettings, LivingPersonsAreExportedUnlessTheValueSaysOtherwise) {
    EXPECT_TRUE(get_ExportLivingPersons());
    const struct {
        const char16_t* text;
        bool exported;
    } cases[] = {{u"1", true},    {u"1 (ja)", true}, {u"0", false},
                 {u"yes", false}, {u"", false},      {u" 1", false}};
    // Only a '1' as the very first character exports. " 1" does not, as the space is not skipped,
    // and a stored empty text means no, unlike a missing value.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        ASSERT_TRUE(write_Setting(u"ExportLivingPersons", c.text));
        EXPECT_EQ(get_ExportLivingPersons(), c.exported);
    }
    // Replaces the text " 1" left by the last case, which read as false. A value that is no text
    // counts as missing, so the answer goes back to true.
    put_Dword(u"ExportLivingPersons", 0);
    EXPECT_TRUE(get_ExportLivingPersons());
}

TEST_F(ProductSettings, NumbersUseThePointWhateverTheProcessLocale) {
    CommaLocale locale;
    if (!CommaLocale::active()) std::fprintf(stderr, "no decimal-comma locale; checking in \"C\" only\n");
    // Formatting by the process locale would store "1,250000" here, and reading "0.5" by it below
    // would stop at the point and give 0.
    ASSERT_TRUE(put_FloatSetting(u"Zoom", 1.25));
    EXPECT_EQ(stored(u"Zoom"), u"1.250000");
    ASSERT_TRUE(put_IntSetting(u"Width", 1234567));
    EXPECT_EQ(stored(u"Width"), u"1234567");
    ASSERT_TRUE(write_Setting(u"Zoom", u"0.5"));
    double zoom = 0;
    EXPECT_TRUE(get_FloatSetting(u"Zoom", &zoom));
    EXPECT_EQ(zoom, 0.5);
}

TEST(SettingEscapes, EscapeAndUnescape) {
    // Text, its escaped form, and whether unescaping the form gives the text back.
    const struct {
        const char16_t* text;
        const char16_t* escaped;
    } escapes[] = {
        {u"Vor\tName", u"Vor\\tName"},
        {u"\b\t\n\r\"'\\", u"\\b\\t\\n\\r\\\"\\'\\\\"},
        {u"C:\\new", u"C:\\\\new"},
        {u"Jörg", u"Jörg"},
        {u"", u""},
    };
    for (const auto& c : escapes) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        std::vector<char16_t> escaped(2 * std::u16string(c.text).size() + 1);
        EXPECT_EQ(std::u16string(escape_CString(escaped.data(), c.text)), c.escaped);
        std::vector<char16_t> text(escaped.size());
        // Unescapes the expected form, not the output of escape_CString, so a mistake made alike
        // in both directions cannot cancel out.
        EXPECT_EQ(std::u16string(unescape_CString(c.escaped, text.data())), c.text);
    }
    // Stored forms that no escape wrote: a backslash before another character or at the end stays.
    const struct {
        const char16_t* stored;
        const char16_t* text;
    } unescapes[] = {
        {u"abc\\", u"abc\\"},  {u"\\x", u"\\x"},      {u"\\\\n", u"\\n"},
        {u"\\\\\\n", u"\\\n"}, {u"\\q\\t", u"\\q\t"}, {u"\\", u"\\"},
    };
    // Pairs are taken from left to right: in \\n the two backslashes become one and the n stays a
    // letter, while in \\\n the third backslash is left to form a line feed with the n.
    for (const auto& c : unescapes) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.stored)));
        char16_t text[16];
        EXPECT_EQ(std::u16string(unescape_CString(c.stored, text)), c.text);
    }
    // In place: the output never outgrows the text.
    char16_t same[] = u"a\\tb\\\\";
    EXPECT_EQ(std::u16string(unescape_CString(same, same)), u"a\tb\\");
}

// The user data of one hook: the code it answers, its text, and a counter that several hooks share
// through the pointer. Hooks reach it by address, so it has to live as long as they are
// registered.
struct Answer {
    DWORD code;
    const char16_t* text;
    int* calls;
};

bool answer_Text(void* user, DWORD code, void* value) {
    auto* answer = static_cast<Answer*>(user);
    // Counted before the code is compared, so hooks that decline are counted as well.
    ++*answer->calls;
    // Declining leaves the value untouched, and the next hook is asked.
    if (code != answer->code) return false;
    *static_cast<const char16_t**>(value) = answer->text;
    return true;
}

// Sets the size either way: 4 for its own code, 0 when it declines. The value pointer is not used,
// so callers may pass null.
bool answer_Size(void* user, DWORD code, void*, std::size_t* size) {
    *size = static_cast<Answer*>(user)->code == code ? 4 : 0;
    return *size != 0;
}

TEST(SettingHooks, FirstHookThatAnswersWins) {
    // The first letter goes into the highest byte: C, O, R, R are 43, 4F, 52, 52 in hex.
    EXPECT_EQ(setting_Code("CORR"), DWORD(0x434F5252));
    const DWORD read = setting_Code("CORR"), write = setting_Code("CORW");
    EXPECT_FALSE(run_Hooks(read, nullptr));
    EXPECT_EQ(std::u16string(get_HookText(read)), u"");

    int calls = 0;
    Answer first{write, u"first", &calls}, second{read, u"second", &calls}, third{read, u"third", &calls};
    add_Hook(answer_Text, &first);
    add_Hook(answer_Text, &second);
    add_Hook(answer_Text, &third);
    EXPECT_EQ(std::u16string(get_HookText(read)), u"second");
    // Hooks are asked in the order they were added: the first declines the read code, the second
    // answers, and the third is never called.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(std::u16string(get_HookText(write)), u"first");
    // When no hook answers, the text is empty, not null.
    EXPECT_EQ(std::u16string(get_HookText(setting_Code("NONE"))), u"");

    // The sized list is a list of its own.
    std::size_t size = 0;
    // Three text hooks are registered by now, yet the sized run finds none. The signature of the
    // function given to add_Hook decides which list it joins.
    EXPECT_FALSE(run_Hooks(read, nullptr, &size));
    add_Hook(answer_Size, &second);
    EXPECT_TRUE(run_Hooks(read, nullptr, &size));
    EXPECT_EQ(size, 4u);

    // Empties both lists, as the two checks below show. The hooks hold addresses of this test's
    // locals, so they must be gone before it returns.
    clear_Hooks();
    EXPECT_FALSE(run_Hooks(read, nullptr, &size));
    EXPECT_EQ(std::u16string(get_HookText(read)), u"");
}

}  // namespace
