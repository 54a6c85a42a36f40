// A file that belongs to an object of the family file: a file link with the file to open.
#pragma once

#include "model/IFileLink.h"

struct IAttachment : IFileLink {
    TAV_INTERFACE(IAttachment, IFileLink, "7760572D-561E-4C2E-BD5B-3F1900881875")
    // The file name to open the file with.
    virtual HRESULT get_File(const char16_t** file) = 0;
    virtual HRESULT file_Exists() = 0;
};

inline constexpr const IID& IID_IAttachment = IAttachment::tav_iid;
