// The settings store on a registry key: the user's settings under "Software\Velmor Morav".
#pragma once

#include <array>
#include <string>

#include "TavCore/settings/CSettingsStore.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

struct IProperties;

class CRegistrySettings : public CSettingsStore {
public:
    CRegistrySettings(HKEY root, const char16_t* baseKey);
    ~CRegistrySettings() override;

private:
    HKEY root_;
    std::u16string baseKey_;
    // the current section's key, open or null
    HKEY key_;
    std::array<char16_t, 1024> value_;
};

com::ComPtr<IProperties> create_RegistrySettings();
// Root 0 means the current user; a null base key an empty path.
com::ComPtr<IProperties> create_KeySettings(HKEY root, const char16_t* baseKey);
com::ComPtr<IProperties> new_UserSettings();
