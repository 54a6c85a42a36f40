/*
 * Stores, finds and clears passwords by host and login, in the desktop's secret service when it
 * can be reached and otherwise in a map inside the process. get_Store decides anew at each call,
 * from the forced-memory flag, the session bus variable and whether libsecret loaded. The map also
 * takes passwords the service refused, so find_Password asks it first, and a successful store in
 * the service removes the entry there. Keys are UTF-8 pairs of host and login.
 */
#include "platform/secret/secret.h"

#include <libsecret/secret.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/text/text.h"
#include "platform/win/systemlibrary.h"

namespace secret {

namespace {

// libsecret is opened when a password is first stored or looked up: linked, it mapped GLib's and D-Bus'
// stack into every process that reads a family file.
struct SecretFunctions {
    // The password calls take the attributes as name and value pairs ending with a null.
    using Store = gboolean(const SecretSchema*, const gchar*, const gchar*, const gchar*, GCancellable*,
                           GError**, ...);
    using Lookup = gchar*(const SecretSchema*, GCancellable*, GError**, ...);
    using Clear = gboolean(const SecretSchema*, GCancellable*, GError**, ...);
    Store* store;
    Lookup* lookup;
    Clear* clear;
    void (*free)(gchar*);
    void (*error_free)(GError*);
};

// Null when the library or one of its functions is missing: passwords then stay in the memory store.
const SecretFunctions* secrets() {
    // Runs once, with other threads waiting for it. The outcome is kept for the life of the
    // process, so a failed load is not tried again.
    static const SecretFunctions* functions = [] {
        // Static like the table, because the table's pointers lead into the library.
        static win::CSystemLibrary library("libsecret-1.so.0");
        static const SecretFunctions table{
            library.function<SecretFunctions::Store>("secret_password_store_sync"),
            library.function<SecretFunctions::Lookup>("secret_password_lookup_sync"),
            library.function<SecretFunctions::Clear>("secret_password_clear_sync"),
            library.function<void(gchar*)>("secret_password_free"),
            library.function<void(GError*)>("g_error_free"),
        };
        const bool complete = table.store && table.lookup && table.clear && table.free && table.error_free;
        return complete ? &table : nullptr;
    }();
    return functions;
}

// The service matches items by schema name and attributes, so a change to either would leave
// passwords stored earlier unfound. The entry with a null name ends the attribute list.
const SecretSchema* schema() {
    static const SecretSchema kSchema = {"com.morav.Ostrelle.FtpPassword",
                                         SECRET_SCHEMA_NONE,
                                         {{"host", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"login", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                         0,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};
    return &kSchema;
}

// Runs only for a non-null error. Such an error came from a call through the table, so secrets()
// is not null here.
struct ErrorFree {
    void operator()(GError* error) const { secrets()->error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

struct PasswordFree {
    void operator()(gchar* text) const { secrets()->free(text); }
};
using Password = std::unique_ptr<gchar, PasswordFree>;

using Key = std::pair<std::string, std::string>;

// The passwords the process keeps itself: those of the memory store and those the service did not take.
struct MemoryStore {
    std::mutex lock;
    std::map<Key, std::string> passwords;
};

MemoryStore& memory() {
    static MemoryStore store;
    return store;
}

// Nothing sets this back to false, so the switch to memory lasts until the process ends.
std::atomic<bool> memoryOnly{false};

bool has_SessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address;
}

// Host first, login second: the label and the attributes below rely on that order. The map
// compares exactly, so logins that differ in case are different keys.
Key key_Of(std::u16string_view host, std::u16string_view login) {
    return {text::to_Utf8(host), text::to_Utf8(login)};
}

// An empty password removes the entry. It takes the store's lock itself, so a caller must not
// already hold it.
void keep_InMemory(const Key& key, std::string password) {
    MemoryStore& store = memory();
    std::lock_guard guard(store.lock);
    if (password.empty())
        store.passwords.erase(key);
    else
        store.passwords[key] = std::move(password);
}

}  // namespace

Store get_Store() {
    // The tests run from left to right, so libsecret is opened only when memory is not forced and
    // a session bus is named.
    return memoryOnly || !has_SessionBus() || !secrets() ? Store::Memory : Store::Service;
}

void use_MemoryStore() {
    memoryOnly = true;
}

bool store_Password(std::u16string_view host, std::u16string_view login, std::u16string_view password) {
    const Key key = key_Of(host, login);
    if (password.empty()) return clear_Password(host, login);
    std::string text = text::to_Utf8(password);
    if (get_Store() == Store::Service) {
        GError* raw = nullptr;
        const std::string label = "Ostrelle FTP " + key.second + "@" + key.first;
        const bool stored =
            secrets()->store(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(), nullptr, &raw,
                             "host", key.first.c_str(), "login", key.second.c_str(), nullptr);
        Error error(raw);
        if (stored) {
            // An entry left from an earlier refusal would be found before the service's and hide
            // the new password.
            keep_InMemory(key, {});
            return true;
        }
    }
    // If the service still holds "a" and refused "b", find_Password returns "b" from memory while
    // the process runs.
    keep_InMemory(key, std::move(text));
    return true;
}

std::optional<std::u16string> find_Password(std::u16string_view host, std::u16string_view login) {
    const Key key = key_Of(host, login);
    {
        MemoryStore& store = memory();
        std::lock_guard guard(store.lock);
        const auto found = store.passwords.find(key);
        if (found != store.passwords.end()) return text::from_Utf8(found->second);
    }
    if (get_Store() != Store::Service) return std::nullopt;
    GError* raw = nullptr;
    Password password(secrets()->lookup(schema(), nullptr, &raw, "host", key.first.c_str(), "login",
                                        key.second.c_str(), nullptr));
    Error error(raw);
    // No match and a failed call both give null, and both count as no password.
    if (!password) return std::nullopt;
    return text::from_Utf8(password.get());
}

bool clear_Password(std::u16string_view host, std::u16string_view login) {
    const Key key = key_Of(host, login);
    // The memory entry goes whichever store is in use, since a refused password may lie there
    // beside the service's.
    keep_InMemory(key, {});
    if (get_Store() != Store::Service) return true;
    GError* raw = nullptr;
    secrets()->clear(schema(), nullptr, &raw, "host", key.first.c_str(), "login", key.second.c_str(),
                     nullptr);
    Error error(raw);
    // The call also returns false when nothing matched, so the error decides: clearing a password
    // that was never stored succeeds.
    return !error;
}

}  // namespace secret
