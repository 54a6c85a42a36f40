// Control classes: what makes the control of a template's Custom item (by window class name) or Control
// item (by CLSID). A library registers its classes when it loads; a CLSID nobody registered is looked up in
// our registry under HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32, whose library is loaded so that its load
// registers the creator. A class that still cannot be found fails the dialog that needs it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/com/guid.h"
#include "platform/resources/dialogs.h"

class wxWindow;

namespace ui {

// Makes the item's control as a child of `parent` with the wx id; null when it cannot.
using ControlCreator = std::function<wxWindow*(wxWindow* parent, int wxId, const Item& item)>;

class ControlClasses {
public:
    static ControlClasses& instance();

    // Registers a class over any earlier registration of it and answers the registration's token; names
    // compare without regard to case.
    std::uint64_t add(std::u16string_view className, ControlCreator creator);
    std::uint64_t add(REFCLSID clsid, ControlCreator creator);
    // Ends one registration: a registration it covered answers again. A library that registers a class the
    // program registers too (the same code linked twice) thus leaves the program's when it unloads.
    bool remove(std::u16string_view className, std::uint64_t token);
    bool remove(REFCLSID clsid, std::uint64_t token);

    // The creator of a window class, or an empty function.
    ControlCreator find(std::u16string_view className) const;
    // The creator of a CLSID, loading its registered library on a miss; an empty function with the reason
    // in `why` when there is none.
    ControlCreator find(REFCLSID clsid, std::string* why = nullptr);

private:
    struct Registration {
        std::uint64_t token;
        ControlCreator creator;
    };
    // A class's registrations, the latest last.
    using Registrations = std::vector<Registration>;

    ControlCreator lookup(REFCLSID clsid) const;

    mutable std::mutex mutex_;
    std::uint64_t nextToken_ = 1;
    std::map<std::u16string, Registrations> byName_;  // lower-case names
    std::unordered_map<GUID, Registrations> byClsid_;
};

// Registers a class for as long as the object lives (a static of the library that offers it).
class ControlClassRegistration {
public:
    ControlClassRegistration(std::u16string_view className, ControlCreator creator);
    ControlClassRegistration(REFCLSID clsid, ControlCreator creator);
    ~ControlClassRegistration();
    ControlClassRegistration(const ControlClassRegistration&) = delete;
    ControlClassRegistration& operator=(const ControlClassRegistration&) = delete;

private:
    std::u16string name_;
    GUID clsid_{};
    std::uint64_t token_ = 0;
};

}  // namespace ui
