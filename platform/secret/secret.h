// Passwords kept by the desktop's secret service (libsecret: GNOME Keyring, KWallet), one per host and login.
// Without a secret service (no session bus, or a service that fails) a password is kept in the process alone,
// for as long as it runs, and never written anywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win/export.h"

namespace secret {

enum class Store {
    Service,  // the desktop's secret service
    Memory,   // the running process only
};

// Which store the passwords go to now.
TAV_EXPORT Store get_Store();
// From now on the process keeps every password in memory (tests; a session without a keyring).
TAV_EXPORT void use_MemoryStore();

// Keeps the password for the login on the host, replacing an older one; an empty password removes it. False
// when no store took it.
TAV_EXPORT bool store_Password(std::u16string_view host, std::u16string_view login,
                               std::u16string_view password);
// The password kept for the login on the host; nothing when none is.
TAV_EXPORT std::optional<std::u16string> find_Password(std::u16string_view host, std::u16string_view login);
// Forgets the password; true when none is kept afterwards.
TAV_EXPORT bool clear_Password(std::u16string_view host, std::u16string_view login);

}  // namespace secret
