// A citation of a kind with a text: what a source needs of its citations until the typed citation classes
// (pictures, publication, person) are built. It answers ICitation, IStringable and IText.
#pragma once

#include <string>

#include "model/ICitation.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

class CPlainCitation final : public com::ComObject<ICitation, IStringable, IText> {
public:
    explicit CPlainCitation(LONG kind) : kind_(kind) {}

    // ICitation; get_Source is not built (the citation keeps no link to its source).
    HRESULT get_Source(ISource** source) override;
    HRESULT get_Text(const char16_t** text) override;
    HRESULT get_Kind(LONG* kind) override;
    // IStringable
    HRESULT get_String(const char16_t** text) override;
    // IText
    HRESULT put_Text(const char16_t* text) override;

private:
    LONG kind_;
    std::u16string text_;
};

// A new citation of the kind with one reference; null and E_INVALIDARG when it cannot be made.
HRESULT new_PlainCitation(LONG kind, ICitation** out);
