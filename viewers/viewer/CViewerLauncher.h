// What CreateViewerW hands out: the launcher over a picture object. Its Configure resolves the picture's
// path, runs the viewer on it until the user closes it, and keeps the path the user ended with as its text.
#pragma once

#include <string>

#include "model/IConfigurable.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace viewers {

class CViewerLauncher final : public com::ComObject<IStringable, IText, IConfigurable> {
public:
    explicit CViewerLauncher(IUnknown* picture) : picture_(picture) {}

    // Only the three faces answer; IUnknown too is refused.
    HRESULT QueryInterface(REFIID iid, void** out) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;
    // IText
    HRESULT get_Text(const char16_t** text) override { return get_String(text); }
    HRESULT put_Text(const char16_t* text) override;
    // IConfigurable
    bool load_Settings(IProperties*) override { return true; }
    bool save_Settings(IProperties*) override { return false; }
    // context: the family tree of the calling document, for the base folder of a relative link.
    bool Configure(HWND owner, IUnknown* context, LONG_PTR reserved) override;

private:
    std::u16string path_;
    ComPtr<IUnknown> picture_;
};

}  // namespace viewers
