/*
 * Builds the upload login in two steps, server and account from the current user's registry
 * settings and then the password from the secret store under those two, where a missing part ends
 * the load with nothing and, if the caller passed a string for it, a reason.
 */
#include "TavBabel/release/UploadAccount.h"

#include "platform/registry/registry.h"
#include "platform/secret/secret.h"
#include "platform/text/text.h"

namespace release {

namespace {

constexpr const char16_t* kReleaseKey = u"Software\\Velmor Morav\\Release";

std::u16string read_Setting(const char16_t* name) {
    char16_t buffer[512] = {};
    // One unit is held back so that the zeroed buffer stays terminated; a value that needs more
    // than these 1022 bytes fails and reads like an unset one.
    DWORD size = sizeof(buffer) - sizeof(char16_t);
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kReleaseKey, name, RRF_RT_REG_SZ, &type, buffer, &size) !=
        ERROR_SUCCESS)
        return {};
    return std::u16string(buffer);
}

}  // namespace

std::optional<UploadAccount> load_UploadAccount(std::string* reason) {
    UploadAccount account{read_Setting(u"Server"), read_Setting(u"Account"), {}};
    if (account.server.empty() || account.account.empty()) {
        if (reason)
            *reason =
                "The upload server and account are not set (values \"Server\" and \"Account\" of "
                "HKEY_CURRENT_USER\\Software\\Velmor Morav\\Release).";
        return std::nullopt;
    }
    std::optional<std::u16string> password = secret::find_Password(account.server, account.account);
    if (!password || password->empty()) {
        if (reason)
            *reason = "No password is kept in the secret store for " + text::to_Utf8(account.account) +
                      " on " + text::to_Utf8(account.server) + ".";
        return std::nullopt;
    }
    account.password = std::move(*password);
    return account;
}

}  // namespace release
