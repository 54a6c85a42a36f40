// A typed key and value store with nested sections; every store starts in section "default".
#pragma once

#include <string>
#include <vector>

#include "TavCommon/settings/IProperties.h"
#include "platform/com/ComObject.h"
#include "platform/com/propbag.h"

class CSettingsStore : public com::ComObject<IProperties, IPropertyBag> {
public:
    CSettingsStore();
    ~CSettingsStore() override;

protected:
    // the saved sections, innermost last
    std::vector<std::u16string> sections_;
    // the current section
    std::u16string section_;
};
