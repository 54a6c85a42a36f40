// One message of a check: a code, a text, the object it is about and a related object used for its caption,
// icon and dialog.
#pragma once

#include <string>

#include "model/IClipboardCommands.h"
#include "model/IConfigurable.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/ISelection.h"
#include "model/IValidationMessage.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

class CValidationMessage : public com::ComObject<IStringable, IClipboardCommands, IValidationMessage,
                                                 IObjectInfo, IIconSource, ISelection, IConfigurable> {
public:
    CValidationMessage(LONG code, const char16_t* text, IUnknown* object, IUnknown* related);
    ~CValidationMessage() override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // IClipboardCommands
    HRESULT cut() override;
    HRESULT copy() override;
    HRESULT paste() override;
    HRESULT can_Paste() override;

    // IValidationMessage
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT get_Related(REFIID iid, void** out) override;
    HRESULT get_Code(LONG* code) override;

    // IObjectInfo: the related object's caption over the message text
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IIconSource: the related object's
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // ISelection
    HRESULT get_Selected(REFIID iid, void** out) override;

    // IConfigurable: the related object's dialog, else an information box with the text
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* a, LONG_PTR b) override;

private:
    LONG code_;
    std::u16string text_;
    com::ComPtr<IUnknown> object_;
    com::ComPtr<IUnknown> related_;
};
