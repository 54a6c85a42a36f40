// The picture frame "Bild(er) anzeigen" (template 8846): the image pane (kind 2) of an image manager above
// OK and Cancel, opened for an IImageManager by the configure entry point.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"

inline constexpr UINT kImageInfoTemplate = 8846;

class CImageInfoDlg : public CEditDlg {
public:
    static constexpr int kPane = 8461;
    static constexpr int kImageKind = 2;

    CImageInfoDlg(IUnknown* images, IUnknown* other, IUnknown* context, HWND parent);
    ~CImageInfoDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"ImageInfoDlg"; }

    // The image manager of the object, else of the other object, shown modally: S_OK for OK, E_FAIL
    // otherwise and without an image manager (nothing shown then).
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    bool OnInitDialog() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    ComPtr<IUnknown> context_;
};
