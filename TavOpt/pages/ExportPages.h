// The pages of the GEDCOM export wizard, the first two shared with the HTML export wizard: the persons to
// export (the dialog library's person list over a person set), the data written for each event type and
// whether living persons are left out, and the character encoding of the file.
#pragma once

#include "TavOpt/pages/COptionPage.h"
#include "model/IExportSelection.h"
#include "model/IFileEncoding.h"
#include "model/IPersonManager.h"

namespace opt {

inline constexpr int kExportPicture = 9091;

class CPersonListPage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8841;
    static constexpr int kList = 8577, kChoose = 8650;
    // The dialog library's embedded person list.
    static constexpr int kPersonListKind = 11;

    CPersonListPage(IPersonManager* persons, IUnknown* tree, IUnknown* owner);

    bool OnSetActive() override;

protected:
    void load_Values() override;

private:
    void show_Persons();

    ComPtr<IPersonManager> persons_;
    ComPtr<IUnknown> tree_;
};

// The export mode of each event type of the selection's map, pushed into the selection while the user works.
class CFieldSelectionPage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8837;
    static constexpr int kIgnoreLiving = 8504, kEventTypes = 8371, kAlways = 8233, kIfDeceased = 8321,
                         kNever = 8522, kAllData = 8232, kPrivacy = 8649;

    CFieldSelectionPage(IExportSelection* selection, IUnknown* owner);

protected:
    void load_Values() override;
    void store_Values() override;

private:
    // The mode the three buttons show, and the buttons set from a mode.
    LONG shown_Mode() const;
    void show_Mode(LONG mode);
    void show_CurrentMode();
    void store_CurrentMode();
    void select_Type();
    void configure_Type(int index);
    void set_AllModes(LONG mode);
    void enable_Modes();

    ComPtr<IExportSelection> selection_;
    std::u16string current_;  // the key of the selected event type
};

class CEncodingPage : public COptionPage {
public:
    static constexpr UINT kTemplate = 8940;
    static constexpr int kEncodings = 8350, kInformation = 8351;
    static constexpr int kEncodingPicture = 3028;

    // A null encoding gives an empty list.
    CEncodingPage(IFileEncoding* encoding, IUnknown* owner);

    bool OnKillActive() override;

protected:
    void load_Values() override;
    void store_Values() override;

private:
    ComPtr<IFileEncoding> encoding_;
    std::u16string chosen_;
};

}  // namespace opt
