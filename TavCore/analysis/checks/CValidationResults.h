// The messages of a check in the order of adding, rendered as one text of lines.
#pragma once

#include <list>
#include <string>

#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IIconSource.h"
#include "model/IObjectInfo.h"
#include "model/IValidationResults.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

struct IValidationMessage;

class CValidationResults : public com::ComObject<IValidationResults, IStringable, IConfigurable, IObjectInfo,
                                                 IIconSource, ICloneable> {
public:
    CValidationResults();
    // A results object over the same messages (one more reference each).
    explicit CValidationResults(const std::list<com::ComPtr<IValidationMessage>>& messages);
    ~CValidationResults() override;

    // IValidationResults
    HRESULT add_Message(LONG code, const char16_t* text, IUnknown* object, IUnknown* related) override;
    HRESULT get_Messages(IValidationMessageList** out) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // IConfigurable: the validation dialog
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* other, LONG_PTR context) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

private:
    std::list<com::ComPtr<IValidationMessage>> messages_;
    // the last rendering
    std::u16string text_;
};

// A new, empty results object asked for the iid; E_INVALIDARG and a null out when it cannot be made.
HRESULT create_ValidationResults(REFIID iid, void** out);
