/*
 * Maps window class names and CLSIDs to the functions that create their controls. Each
 * registration gets a token, and the newest one for a key wins until that token is removed. A
 * CLSID that nobody has registered is looked up in the registry and its library loaded, which is
 * expected to register the class as it loads; the table is then asked again.
 * ControlClassRegistration ties one entry to the lifetime of an object.
 */
#include "platform/ui/dialogs/ControlClasses.h"

#include <algorithm>

#include "platform/registry/registry.h"
#include "platform/text/text.h"
#include "platform/win/module.h"

namespace ui {
namespace {

// Folds only A to Z, so "Button" and "BUTTON" share one key while letters outside ASCII must match
// exactly. Adding, removing and finding by name all have to go through it.
std::u16string lower(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

// The default value of HKCR\CLSID\{...}\InprocServer32, read at whatever length it has.
std::u16string inproc_Server(REFCLSID clsid) {
    const std::u16string key = u"CLSID\\" + com::to_U16String(clsid) + u"\\InprocServer32";
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
            ERROR_SUCCESS ||
        bytes < sizeof(char16_t))
        return {};
    // The size counts bytes and includes the terminator: a path of 9 characters reports 20 bytes,
    // gets 10 units here and is cut back to 9 below. If the value grows between the two reads, the
    // second one fails and the result is empty.
    std::u16string path(bytes / sizeof(char16_t), u'\0');
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path.data(), &bytes) !=
        ERROR_SUCCESS)
        return {};
    path.resize(std::char_traits<char16_t>::length(path.c_str()));
    return path;
}

template <class Map, class Key>
std::uint64_t add_To(Map& map, const Key& key, std::uint64_t token, ControlCreator creator) {
    map[key].push_back({token, std::move(creator)});
    return token;
}

template <class Map, class Key>
bool remove_From(Map& map, const Key& key, std::uint64_t token) {
    const auto found = map.find(key);
    if (found == map.end()) return false;
    auto& registrations = found->second;
    const auto entry =
        std::find_if(registrations.begin(), registrations.end(),
                     [token](const auto& registration) { return registration.token == token; });
    if (entry == registrations.end()) return false;
    registrations.erase(entry);
    // No key may keep an empty list, because latest_In takes the back of whatever list it finds.
    // With tokens 4 and 7 under one key, removing 7 brings 4 back, and removing 4 as well drops
    // the key.
    if (registrations.empty()) map.erase(found);
    return true;
}

// Returns a copy of the creator, so the caller can run it after the lock is released. An unknown
// key gives an empty creator, which tests false.
template <class Map, class Key>
ControlCreator latest_In(const Map& map, const Key& key) {
    const auto found = map.find(key);
    return found == map.end() ? ControlCreator() : found->second.back().creator;
}

}  // namespace

ControlClasses& ControlClasses::instance() {
    // Never destroyed: libraries unregister their classes while they unload at exit.
    static auto* classes = new ControlClasses;
    return *classes;
}

std::uint64_t ControlClasses::add(std::u16string_view className, ControlCreator creator) {
    std::lock_guard lock(mutex_);
    // Both tables draw tokens from the same counter, which is advanced under the lock, so a token
    // is not shared between a name and a CLSID.
    return add_To(byName_, lower(className), nextToken_++, std::move(creator));
}

std::uint64_t ControlClasses::add(REFCLSID clsid, ControlCreator creator) {
    std::lock_guard lock(mutex_);
    return add_To(byClsid_, clsid, nextToken_++, std::move(creator));
}

bool ControlClasses::remove(std::u16string_view className, std::uint64_t token) {
    std::lock_guard lock(mutex_);
    return remove_From(byName_, lower(className), token);
}

bool ControlClasses::remove(REFCLSID clsid, std::uint64_t token) {
    std::lock_guard lock(mutex_);
    return remove_From(byClsid_, clsid, token);
}

ControlCreator ControlClasses::find(std::u16string_view className) const {
    std::lock_guard lock(mutex_);
    return latest_In(byName_, lower(className));
}

ControlCreator ControlClasses::lookup(REFCLSID clsid) const {
    std::lock_guard lock(mutex_);
    return latest_In(byClsid_, clsid);
}

// Takes no lock itself: lookup locks for each query only, so the mutex is free while the library
// loads and calls add.
ControlCreator ControlClasses::find(REFCLSID clsid, std::string* why) {
    if (auto creator = lookup(clsid)) return creator;
    const std::string name = com::to_String(clsid);
    const std::u16string path = inproc_Server(clsid);
    if (path.empty()) {
        if (why) *why = "class " + name + " is not registered";
        return {};
    }
    // The library stays loaded, as an in-process server does: its controls may live as long as the program.
    if (!LoadLibraryW(path.c_str())) {
        if (why) *why = "library " + text::to_Utf8(path) + " of class " + name + " cannot be loaded";
        return {};
    }
    if (auto creator = lookup(clsid)) return creator;
    if (why) *why = "library " + text::to_Utf8(path) + " does not offer class " + name;
    return {};
}

ControlClassRegistration::ControlClassRegistration(std::u16string_view className, ControlCreator creator)
    : name_(className), token_(ControlClasses::instance().add(className, std::move(creator))) {}

ControlClassRegistration::ControlClassRegistration(REFCLSID clsid, ControlCreator creator)
    : clsid_(clsid), token_(ControlClasses::instance().add(clsid, std::move(creator))) {}

ControlClassRegistration::~ControlClassRegistration() {
    // A filled name marks a registration by class name; an empty one means the CLSID constructor
    // was used.
    if (!name_.empty()) {
        ControlClasses::instance().remove(name_, token_);
    } else {
        ControlClasses::instance().remove(clsid_, token_);
    }
}

}  // namespace ui
