// A free text that may also point to one file.
#pragma once

#include "platform/com/unknown.h"

struct IAttachment;
struct IAttachmentList;

struct INote : IUnknown {
    TAV_INTERFACE(INote, IUnknown, "533B3BD5-DCA3-4513-BC14-A8B642C82F45")
    // S_OK when both text and file are empty, else E_FAIL.
    virtual HRESULT is_Empty() = 0;
    // 1 when the note has no file, else 0.
    virtual HRESULT is_TextOnly() = 0;
    virtual HRESULT get_Text(const char16_t** text) = 0;
    // Null stores the empty text.
    [[nodiscard]] virtual HRESULT put_Text(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT add_Attachment(IAttachment* attachment, IAttachment** out) = 0;
    // Stores the path relative to the owner's folder.
    [[nodiscard]] virtual HRESULT add_File(const char16_t* path, IAttachment** out) = 0;
    // Null when the note has no file.
    virtual HRESULT get_Attachments(IAttachmentList** out) = 0;
    [[nodiscard]] virtual HRESULT remove_Attachment(IAttachment* attachment) = 0;
    [[nodiscard]] virtual HRESULT remove_Attachments() = 0;
};

inline constexpr const IID& IID_INote = INote::tav_iid;
