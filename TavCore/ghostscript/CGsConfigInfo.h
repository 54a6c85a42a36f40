// The Ghostscript configuration as information: the settings file that was read, the library and every base
// argument of a run, titled "Ghostscript" with the library's product name.
#pragma once

#include <string>
#include <vector>

#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace TavGraph {

class CGsConfigInfo final : public com::ComObject<IObjectInfo, IStringable> {
public:
    // Reads the settings now; the product name only when the library loads.
    CGsConfigInfo();

    // IObjectInfo: caption text 4662 with the object's text; properties 4369 (the settings file, or 4194
    // without one), 4367 (the library) and one row "%n" per argument.
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;
    // "<4662>, <own text>".
    HRESULT get_String(const char16_t** text) override;

private:
    std::u16string iniPath_;
    std::u16string library_;
    std::vector<std::u16string> arguments_;
    std::u16string text_;    // the library's product name, else its file
    std::u16string string_;  // get_String's text
};

HRESULT create_GsConfigInfo(REFIID iid, void** out);

}  // namespace TavGraph
