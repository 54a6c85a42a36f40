/*
 * Checks the environment and user-name calls against the Windows rules for buffer sizes and last
 * errors. Those rules differ from call to call, chiefly in whether a returned size counts the
 * terminator, so each call is tried with a buffer that fits and with one that does not.
 */
#include "platform/win/env.h"

#include <gtest/gtest.h>

#include "platform/win/error.h"
#include "platform/win/tests/helpers.h"
#include "platform/win/user.h"

namespace {

TEST(WinEnvironment, GetAndSetWithTheSizeRules) {
    ASSERT_TRUE(SetEnvironmentVariableW(u"TAV_TEST_VAR", u"Wert \u00e4"));
    char16_t buffer[32];
    // Success returns the length without the terminator, 6, while a buffer of 6 is one short and
    // returns the 7 it would need.
    EXPECT_EQ(GetEnvironmentVariableW(u"TAV_TEST_VAR", buffer, 32), 6u);
    EXPECT_EQ(std::u16string(buffer), u"Wert \u00e4");
    // Too small: the size with terminator, and the buffer untouched.
    buffer[0] = u'#';
    EXPECT_EQ(GetEnvironmentVariableW(u"TAV_TEST_VAR", buffer, 6), 7u);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(GetEnvironmentVariableW(u"TAV_TEST_VAR", nullptr, 0), 7u);

    ASSERT_TRUE(SetEnvironmentVariableW(u"TAV_TEST_VAR", u""));
    // An empty value and a missing variable both return 0, so only the last error tells them
    // apart. The 99 shows that the call clears an older error itself.
    SetLastError(99);
    EXPECT_EQ(GetEnvironmentVariableW(u"TAV_TEST_VAR", buffer, 32), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

    // A null value removes the variable, where an empty string keeps it.
    ASSERT_TRUE(SetEnvironmentVariableW(u"TAV_TEST_VAR", nullptr));
    EXPECT_EQ(GetEnvironmentVariableW(u"TAV_TEST_VAR", buffer, 32), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
    EXPECT_FALSE(win::get_Environment(u"TAV_TEST_VAR"));

    EXPECT_FALSE(SetEnvironmentVariableW(u"A=B", u"x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetEnvironmentVariableW(u"", u"x"));
}

TEST(WinEnvironment, ExpandLeavesUnknownNamesAlone) {
    wintest::EnvGuard a("TAV_A", "alpha");
    wintest::EnvGuard b("TAV_B", "");
    wintest::EnvGuard none("TAV_NONE", nullptr);
    // An unknown name keeps its opening percent sign, and the sign after it may open the next
    // name: in "%TAV_NONE%TAV_A%" the second sign starts %TAV_A%, which gives "%TAV_NONEalpha".
    const struct {
        const char16_t* text;
        const char16_t* expanded;
    } cases[] = {
        {u"%TAV_A%", u"alpha"},
        {u"x%TAV_A%y%TAV_A%z", u"xalphayalphaz"},
        {u"%TAV_NONE%", u"%TAV_NONE%"},
        {u"%TAV_NONE%TAV_A%", u"%TAV_NONEalpha"},
        {u"[%TAV_B%]", u"[]"},
        {u"100% sure", u"100% sure"},
        {u"%%", u"%%"},
        {u"%TAV_A", u"%TAV_A"},
        {u"no variables", u"no variables"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(win::expand_Environment(c.text), c.expanded) << wintest::utf8(c.text);
        char16_t buffer[64];
        DWORD n = ExpandEnvironmentStringsW(c.text, buffer, 64);
        // This count includes the terminator, unlike that of GetEnvironmentVariableW.
        EXPECT_EQ(n, text::length(c.expanded) + 1);
        EXPECT_EQ(std::u16string(buffer), c.expanded);
    }
    char16_t small[3] = u"ab";
    // "alpha" needs 6 units, so a buffer of 3 gets the needed size back and keeps its text.
    EXPECT_EQ(ExpandEnvironmentStringsW(u"%TAV_A%", small, 3), 6u);
    EXPECT_EQ(std::u16string(small), u"ab");
}

TEST(WinUser, NamesAndTheirSizeRules) {
    const std::u16string user = win::get_UserName();
    ASSERT_FALSE(user.empty());
    char16_t buffer[300];
    DWORD size = 300;
    ASSERT_TRUE(GetUserNameW(buffer, &size));
    EXPECT_EQ(std::u16string(buffer), user);
    EXPECT_EQ(size, user.size() + 1);  // Windows counts the terminator here
    // One unit has room for the terminator only, and the size comes back as what the name needs.
    size = 1;
    EXPECT_FALSE(GetUserNameW(buffer, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, user.size() + 1);
    EXPECT_FALSE(win::get_LoginName().empty());

    char16_t computer[MAX_COMPUTERNAME_LENGTH + 1];
    size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(computer, &size));
    // On success the computer name is counted without its terminator, unlike the user name.
    EXPECT_EQ(size, text::length(computer));
    EXPECT_LE(size, MAX_COMPUTERNAME_LENGTH);
    // The name is the bare host name, with no domain after a dot.
    EXPECT_EQ(std::u16string(computer).find(u'.'), std::u16string::npos);
    size = 0;
    EXPECT_FALSE(GetComputerNameW(computer, &size));
    // A short buffer has another error code here than in GetUserNameW, though the size again
    // includes the terminator.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(size, win::get_ComputerName().size() + 1);
}

}  // namespace
