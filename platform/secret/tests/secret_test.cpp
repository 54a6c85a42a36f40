// Passwords by host and login, in whichever store the session has: the process's memory here, GNOME Keyring
// when the suite runs in a session bus with the keyring (TAV_SECRET_EXPECT_SERVICE=1).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/secret/secret.h"

namespace {

// Unset, empty or starting with anything but 1 means the memory store is expected.
bool expect_Service() {
    const char* flag = std::getenv("TAV_SECRET_EXPECT_SERVICE");
    return flag && *flag == '1';
}

TEST(SecretStore, KeepsOnePasswordPerHostAndLogin) {
    // Checked first, so a session whose store differs from the flag shows up here rather than in
    // the lookups.
    EXPECT_EQ(secret::get_Store(), expect_Service() ? secret::Store::Service : secret::Store::Memory);
    ASSERT_TRUE(secret::store_Password(u"ftp.example.org", u"anna", u"first"));
    // Replaces "first" under the same key. The umlaut, euro sign, space and quote must survive the
    // way to UTF-8 and back.
    ASSERT_TRUE(secret::store_Password(u"ftp.example.org", u"anna", u"p\u00E4ss w\u20AC\"rd"));
    ASSERT_TRUE(secret::store_Password(u"ftp.example.org", u"bert", u"other"));
    struct Case {
        const char16_t* host;
        const char16_t* login;
        std::optional<std::u16string> password;
    };
    // Beside the two stored passwords, a login in other case, another host and an empty key must
    // find nothing.
    const Case cases[] = {
        {u"ftp.example.org", u"anna", u"p\u00E4ss w\u20AC\"rd"},
        {u"ftp.example.org", u"bert", u"other"},
        {u"ftp.example.org", u"Anna", std::nullopt},
        {u"ftp.example.net", u"anna", std::nullopt},
        {u"", u"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(secret::find_Password(c.host, c.login), c.password);

    // An empty password forgets, and so does clearing.
    ASSERT_TRUE(secret::store_Password(u"ftp.example.org", u"anna", u""));
    EXPECT_EQ(secret::find_Password(u"ftp.example.org", u"anna"), std::nullopt);
    // With the check above, both entries are gone at the end, from the keyring too when that is
    // the store.
    ASSERT_TRUE(secret::clear_Password(u"ftp.example.org", u"bert"));
    EXPECT_EQ(secret::find_Password(u"ftp.example.org", u"bert"), std::nullopt);
}

// use_MemoryStore cannot be undone, so tests that run later in the same process would see the
// memory store too; this one is therefore defined after the test that may need the service.
TEST(SecretMemory, ForcedMemoryStoreKeepsPasswordsInTheProcess) {
    secret::use_MemoryStore();
    EXPECT_EQ(secret::get_Store(), secret::Store::Memory);
    ASSERT_TRUE(secret::store_Password(u"host", u"login", u"secret"));
    EXPECT_EQ(secret::find_Password(u"host", u"login"), u"secret");
    ASSERT_TRUE(secret::clear_Password(u"host", u"login"));
    EXPECT_EQ(secret::find_Password(u"host", u"login"), std::nullopt);
}

}  // namespace
