#include "platform/secret/secret.h"

#include <libsecret/secret.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/text/text.h"

namespace secret {

namespace {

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

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

struct PasswordFree {
    void operator()(gchar* text) const { secret_password_free(text); }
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

std::atomic<bool> memoryOnly{false};

bool has_SessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address;
}

Key key_Of(std::u16string_view host, std::u16string_view login) {
    return {text::to_Utf8(host), text::to_Utf8(login)};
}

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
    return memoryOnly || !has_SessionBus() ? Store::Memory : Store::Service;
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
        const bool stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       text.c_str(), nullptr, &raw, "host", key.first.c_str(),
                                                       "login", key.second.c_str(), nullptr);
        Error error(raw);
        if (stored) {
            keep_InMemory(key, {});
            return true;
        }
    }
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
    Password password(secret_password_lookup_sync(schema(), nullptr, &raw, "host", key.first.c_str(), "login",
                                                  key.second.c_str(), nullptr));
    Error error(raw);
    if (!password) return std::nullopt;
    return text::from_Utf8(password.get());
}

bool clear_Password(std::u16string_view host, std::u16string_view login) {
    const Key key = key_Of(host, login);
    keep_InMemory(key, {});
    if (get_Store() != Store::Service) return true;
    GError* raw = nullptr;
    secret_password_clear_sync(schema(), nullptr, &raw, "host", key.first.c_str(), "login",
                               key.second.c_str(), nullptr);
    Error error(raw);
    return !error;
}

}  // namespace secret
