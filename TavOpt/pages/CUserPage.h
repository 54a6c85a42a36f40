// The user page: the user's name, postal address, e-mail address, home page and copyright line, edited on
// a user object of its own that writes itself to the product's settings when the page goes.
#pragma once

#include "TavCore/html/CUser.h"
#include "TavOpt/pages/COptionPage.h"

namespace opt {

class CUserPage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8915;
    static constexpr int kBrowse = 8251, kName = 8299, kCopyright = 8308, kEmail = 8367, kHomepage = 8454,
                         kAddress = 8509;

    explicit CUserPage(IUnknown* owner);
    ~CUserPage() override;

    core::CUser& get_User() const { return *user_.Get(); }

protected:
    void load_Values() override;
    void store_Values() override;
    void DoDataExchange(ui::Exchange& exchange) override;

private:
    ComPtr<core::CUser> user_;
    core::UserTexts fields_;
};

}  // namespace opt
