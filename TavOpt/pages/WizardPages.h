// The pages of the first-run wizard (the user page is CUserPage): welcome, screen layout, assistant, file
// types, Explorer integration and finish.
#pragma once

#include <vector>

#include <string>

#include "TavOpt/pages/COptionPage.h"
#include "model/IAgentManager.h"
#include "model/IDlgBarHost.h"

namespace opt {

inline constexpr int kWizardPicture = 9078;

class CWelcomePage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8922;
    static constexpr int kHeader = 8439, kInformation = 8401;

    CWelcomePage();

protected:
    void load_Values() override;
};

// Shows or hides the main window's parts: "Klassisch" hides all, "Modern" shows all, "Wie bisher" gives
// each the visibility it had when the page was made.
class CScreenPage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8852;
    static constexpr int kClassic = 8281, kAsBefore = 8323, kModern = 8515, kInformation = 8378;

    // The frame's screen parts are taken now.
    explicit CScreenPage(IUnknown* frame);

protected:
    void load_Values() override;
    void store_Values() override;

private:
    void apply_Choice();

    ComPtr<IUnknown> frame_;
    struct Part {
        ComPtr<IDlgBarItem> item;
        bool shown;
    };
    std::vector<Part> parts_;
};

// The assistant character: on or off, sounds, reading aloud ("MSAgents", "MSAgents Sound", "MSAgents
// Speaks"); the page's owner is the assistant manager.
class CAgentPage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8779;
    static constexpr int kUse = 8725, kSounds = 8678, kSpeaks = 8684, kTestText = 8702, kRead = 8604,
                         kChoose = 8650, kHomepage = 8454, kMore = 8262;

    explicit CAgentPage(IAgentManager* manager);

protected:
    void load_Values() override;
    void store_Values() override;

private:
    void update_Controls();
    bool checked(int id) const;

    IAgentManager* manager_;
};

// Registers the family, settings and filter files with the system.
class CFileTypePage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8885;
    static constexpr int kRegister = 8611, kInformation = 8612;

    CFileTypePage();

protected:
    void load_Values() override;
    void store_Values() override;
};

// Switches the file manager's thumbnails of family files on or off for the user.
class CExplorerPage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8886;
    static constexpr int kIntegrate = 9105, kInformation = 9106;

    CExplorerPage();

protected:
    void store_Values() override;
};

class CFinishPage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8826;
    static constexpr int kHeader = 9107, kInformation = 9108;

    CFinishPage();
    // Every page applies, from the last to the first.
    bool OnWizardFinish() override { return apply_Pages(); }
};

// The file types of the installed programs made the user's defaults on the desktop, with the install's own
// MIME types and desktop entries; nothing when the main program or its desktop forms are not found.
void register_FileTypes();
// The installed main program's path; empty when it is not found (the user is asked when `ask` is set).
std::u16string find_MainProgram(bool ask);

}  // namespace opt
