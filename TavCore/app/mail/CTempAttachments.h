// Attachments over temporary files, which are deleted when the set goes.
#pragma once

#include <string>
#include <vector>

#include "model/IAttachments.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

struct IAttachment;

class CTempAttachments : public com::ComObject<IAttachments, IStringable> {
public:
    CTempAttachments(IAttachment* attachment, const char16_t* title);
    // Deletes the file of every attachment.
    ~CTempAttachments() override;

    // IAttachments: a list over the set's attachments that holds the set.
    HRESULT get_Attachments(IUnknown** out) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

private:
    std::u16string title_;
    std::vector<com::ComPtr<IAttachment>> attachments_;
};

// A set of the one attachment, asked for IAttachments.
HRESULT create_TempAttachments(IAttachments** out, IAttachment* attachment, const char16_t* title);
