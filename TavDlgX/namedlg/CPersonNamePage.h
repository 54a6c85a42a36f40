// The person name page (kind 13, template 8871), the first page of the person dialog: the person's name (the
// name dialog, kind 4), sex, religion and living flag, the person's pictures (kind 2) and events (kind 8).
// Sex, religion and the living flag are the page's own controls, written to the person when the page is
// applied; the hosted dialogs edit the name, pictures and events themselves. The page answers IPerson over
// its controls, so its host reads the sex and the name as they stand before anything is applied.
#pragma once

#include <memory>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IEventList.h"
#include "model/IFamilyEvents.h"
#include "model/IPersonEvents.h"
#include "model/IStateSourceLink.h"

namespace common {
struct IAdviseList;
}
struct IPerson;

inline constexpr UINT kPersonNameTemplate = 8871;

class CPersonNamePage : public CEditDlg {
public:
    static constexpr int kTitle = 8402, kNameHost = 8518, kSexLabel = 8661, kSexList = 8659,
                         kReligionLabel = 8618, kReligionList = 8617, kLiving = 8478, kPictureHost = 8458,
                         kEventsLabel = 8574, kEventsHost = 8369;
    // The page's icon in the person dialog's list.
    static constexpr int kPageIcon = 8982;
    // What the lists read as without a selection.
    static constexpr LONG kNoSex = 3, kNoReligion = 34, kReligionCount = 34;

    explicit CPersonNamePage(IUnknown* context);
    ~CPersonNamePage() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"PersonNamePage"; }
    HRESULT get_MenuId(int* out) override;
    int get_IconResource() override { return kPageIcon; }

    // The person (object's IPerson, else the other's) and the tree's identity (ITreeClass) are both needed:
    // else the page empties and answers E_INVALIDARG.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // IEventList, IName and IDisplayImage from the hosted dialogs; any other interface from the person, after
    // the page was applied.
    using CEditDlg::get_Object;
    HRESULT get_Object(REFIID iid, void** out) override;
    // S_OK when the chosen sex or religion is not the person's; else the base's state.
    HRESULT is_Modified() override;
    HRESULT apply_All(IUnknown* report) override;
    HRESULT apply_for_Validation(IUnknown* report) override;
    // The name dialog's text.
    HRESULT get_String(const char16_t** text) override;
    // The person of the dialog that holds the page (two windows up: the page's control, then that dialog).
    HRESULT get_Person(IPerson** out) override;

    // The page's own operations.
    HRESULT select_SexItem(LONG sex);
    HRESULT show_Sex(IPerson* person);
    HRESULT select_ReligionItem(LONG index);
    HRESULT show_Religion(IPerson* person);
    HRESULT get_EventList(IEventList** out);
    HRESULT fire_PersonChanged();
    bool sex_Unchanged();
    bool religion_Unchanged();
    bool living_Unchanged();
    HRESULT connect_Events();
    // Enables the living flag when the list has no death or burial event with data; true when it has one.
    bool update_LivingEnable(IEventList* events);
    bool update_LivingFromPerson(IPerson* person);
    bool update_LivingFromList();
    HRESULT enable_SexList(IPerson* person);
    HRESULT show_Living(IPerson* person);
    HRESULT report_Modified();
    HRESULT show_Person(IPerson* person);
    HRESULT enable_Fields();
    HRESULT link_StateSource(IStateEvents* source, common::IAdviseList* connections);
    // Clears the living flag when the events list has a death or burial with data.
    HRESULT recheck_Living();

    // The chosen sex (kNoSex without), religion (kNoReligion without) and living flag.
    LONG selected_Sex();
    LONG selected_Religion();
    bool living_Checked();
    IPerson* shown_Person() const { return person_.Get(); }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    // Enter goes to the focused control; Escape closes nothing.
    void OnOK() override { forward_Enter(); }
    void OnCancel() override {}
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    class CFaces;

    HRESULT query_Host(int control, REFIID iid, void** out);
    void fill_SexList();
    void fill_ReligionList();
    HRESULT check_Living(bool checked);

    std::unique_ptr<CFaces> faces_;
    ComPtr<IPerson> person_;
    ComPtr<IUnknown> treeId_;
    ComPtr<common::IAdviseList> connections_;
    // Sex, religion and living show the person's values.
    bool fieldsShown_ = false;
    // Whether the pictures and events panes got their dialogs.
    bool picturesHosted_ = false, eventsHosted_ = false;
};
