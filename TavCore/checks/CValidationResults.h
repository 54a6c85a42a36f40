// The messages of a check in the order of adding, rendered as one text of lines.
#pragma once

#include <list>
#include <string>

#include "TavCore/model/ICloneable.h"
#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/IValidationResults.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

struct IValidationMessage;

class CValidationResults : public com::ComObject<IValidationResults, IStringable, IConfigurable, IObjectInfo,
                                                 IIconSource, ICloneable> {
public:
    CValidationResults();
    ~CValidationResults() override;

    // IValidationResults
    HRESULT add_Message(LONG code, const char16_t* text, IUnknown* object, IUnknown* related) override;
    HRESULT get_Messages(IValidationMessageList** out) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

private:
    std::list<com::ComPtr<IValidationMessage>> messages_;
    // the last rendering
    std::u16string text_;
};
