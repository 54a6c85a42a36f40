// The pages of the options sheet: language, internet and miscellaneous settings (the user page is
// CUserPage).
#pragma once

#include "TavOpt/pages/COptionPage.h"

namespace opt {

struct IUpdateHelper;

// The language of the programs' next start: "BabelLanguage" (0 German, 1 English, 2 French, 3 Danish).
class CLangPage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8851;
    static constexpr int kList = 8483;

    CLangPage() : COptionPage(kTemplate, nullptr) {}

protected:
    void load_Values() override;
    void store_Values() override;
};

// The SMTP server and the update helper's automatic search ("SMTP Server", "Automatic update").
class CInternetPage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8850;
    static constexpr int kAutoUpdate = 8238, kHomepage = 8454, kInternetSettings = 8547, kSmtpServer = 8677,
                         kSearchNow = 8720;

    // Takes the update helper from the class registry.
    CInternetPage();
    ~CInternetPage() override;

    IUpdateHelper* get_Helper() const { return helper_; }

protected:
    void load_Values() override;
    void store_Values() override;

private:
    void search_Now();
    // The desktop's network settings, or a message that there are none.
    void open_NetworkSettings();

    IUpdateHelper* helper_ = nullptr;
};

// "ExportLivingPersons": whether living persons' data go into exports.
class CMiscPage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8854;
    static constexpr int kIgnoreLiving = 8504;

    CMiscPage() : COptionPage(kTemplate, nullptr) {}

protected:
    void load_Values() override;
    void store_Values() override;
};

}  // namespace opt
