// A titled page on template 8880 that hosts the dialog of one control page's kind and gives it the page's
// objects.
#pragma once

#include "TavDlgX/host/CStyledPage.h"
#include "TavDlgX/pages/IControlPage.h"

inline constexpr UINT kControlPageTemplate = 8880;
inline constexpr int kControlPageTitleId = 8402;
inline constexpr int kControlPageHostId = 8365;

class CControlPage : public CStyledPage {
public:
    CControlPage(IControlPage* source, IUnknown* other, IUnknown* context);

    std::u16string page_Title() override;
    bool OnInitDialog() override;

private:
    ComPtr<IControlPage> source_;
    ComPtr<IUnknown> other_;
    ComPtr<IUnknown> context_;
};
