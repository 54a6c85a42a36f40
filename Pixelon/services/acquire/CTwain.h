// The acquisition object: chooses the device and acquires one picture through the process-wide kit, and
// hands each picture to its listeners (busy and progress relays over its connection points). It keeps no
// state of its own.
#pragma once

#include "Pixelon/services/acquire/ITwainSource.h"
#include "model/IConfigurable.h"
#include "model/IObjectInfo.h"
#include "model/ISelection.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/ListenerRelays.h"
#include "platform/win/export.h"
#include "streams/stringable.h"

namespace pixelon {

class CTwain
    : public com::ComObject<IConfigurable, IText, IStringable, ITwainSource, IObjectInfo, ISelection> {
public:
    CTwain();

    // IConfigurable
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // IText; the text is the current device's name (a ring text), put sets the application name.
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override { return get_Text(text); }

    // ITwainSource
    HRESULT is_Available() override;
    HRESULT select_Source(HWND owner) override;
    // The listeners' answer to the new picture is the result; the progress listeners may cancel the scan.
    HRESULT acquire(IUnknown** picture, HWND owner) override;

    // IObjectInfo; the image interfaces acquire a picture without an owner window.
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown**) override { return E_FAIL; }

    // ISelection
    HRESULT get_Selected(REFIID iid, void** out) override;

protected:
    void* query_Face(REFIID iid) override;
    IUnknown* get_Inner() const override { return container_.Get(); }

private:
    ComPtr<IUnknown> container_;
    com::CBusyRelay busy_{get_Unknown(), container_};
    com::CProgressRelay progress_{get_Unknown(), container_};
};

}  // namespace pixelon

// Makes an acquisition object and has the kit disable the owner window while a device is open; out null and
// E_INVALIDARG when it cannot be made.
extern "C" TAV_EXPORT HRESULT CreateTWAIN(ITwainSource** out);
