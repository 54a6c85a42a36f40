// The form of a linked file as the family file names it (GEDCOM's FORM), for the writer: a form the file gave
// that its path does not imply (an e-mail address given as "URL") comes back as read.
#pragma once

#include "platform/com/unknown.h"

struct IFileForm : IUnknown {
    TAV_INTERFACE(IFileForm, IUnknown, "48881708-892E-4A82-8D6E-5DF65B047D92")
    // S_OK with the form the family file gave, pointing into the object; S_FALSE when the path's own form
    // (images::file_Form) holds.
    virtual HRESULT get_KeptForm(const char16_t** form) = 0;
    // Keeps the form the family file gives for the current path; the one the path implies is not kept.
    virtual HRESULT put_KeptForm(const char16_t* form) = 0;
};

inline constexpr const IID& IID_IFileForm = IFileForm::tav_iid;
