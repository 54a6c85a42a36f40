// The settings store over a profile (INI) file: chart configuration files and the settings copy of an
// object through a temporary file. Strings are stored escaped. Its URI manager face resolves nothing and
// encodes paths relative to the profile file.
#pragma once

#include <array>
#include <string>

#include "TavCommon/settings/IUriManager.h"
#include "TavCore/settings/CSettingsStore.h"
#include "platform/com/ComExtension.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

struct IProperties;

class CIniSettings : public com::ComExtension<CSettingsStore, IUriManager, IStringable> {
public:
    explicit CIniSettings(const char16_t* path);
    ~CIniSettings() override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

private:
    // the profile file
    std::u16string path_;
    // string values read
    std::array<char16_t, 1024> text_;
    // path values read
    std::array<char16_t, 260> fullPath_;
};

// The name the core's copy helpers use for the same store.
using CProfileProperties = CIniSettings;

// A store on the path with one reference; null for a null path.
com::ComPtr<IProperties> create_IniSettings(const char16_t* path);
