// The preview of an attachment: the picture control showing an attachment's file, or any file by name, as
// the application context loads it.
#pragma once

#include "TavDlgX/images/CImgCtrl.h"

class CNoteCtrl : public CImgCtrl {
public:
    using CImgCtrl::CImgCtrl;

    // Shows the file; the loader's failure is logged and returned.
    virtual HRESULT Display(const char16_t* path);
    // Null clears; an image is shown itself; otherwise the object's file (IAttachment) is shown by name.
    virtual HRESULT Display(IUnknown* object);
};
