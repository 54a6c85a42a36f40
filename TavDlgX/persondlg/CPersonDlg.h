// The person dialog (kind 12, template 8865): one person edited as a whole on five pages (name, partners,
// parents, addresses, miscellaneous), each an embedded dialog in a hosting control, one shown at a time
// beside the list of pages. A header shows the person's name and sex icon, a context menu offers the person
// commands, a person dropped on the dialog is edited next. The dialog answers IPerson itself over the pages'
// current state, so that validation sees the person as edited, before anything is applied.
#pragma once

#include <memory>

#include <wx/imaglist.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/IFamilyManager.h"
#include "model/IFeatureEvents.h"
#include "model/IFieldEvents.h"
#include "model/IPerson.h"
#include "platform/com/MemberFace.h"
#include "platform/com/StaticObject.h"
#include "platform/ui/StandardCommands.h"

class wxListCtrl;

inline constexpr UINT kPersonDlgTemplate = 8865;

// The library's icon of a sex code: not given (and anything else), male, female.
int sex_IconId(LONG sex);

class CPersonDlg : public CEditDlg {
public:
    static constexpr int kPageList = 8551, kSexIcon = 8519, kHeader = 8518, kUnused = 8402,
                         kSecondHeader = 8309, kMenuButton = 8355, kNamePage = 8767, kPartnerPage = 8768,
                         kParentsPage = 8769, kMiscPage = 8770, kAddressPage = 8771, kPrevious = 8772,
                         kNext = 8773;
    static constexpr UINT kMenu = 9067;
    // The commands of the context menu.
    static constexpr UINT kSave = ui::commands::kFileSave, kSaveAs = ui::commands::kFileSaveAs,
                          kExchangeSex = 16442, kValidate = 16790, kAttachments = 16684,
                          kHelp = ui::commands::kHelp;
    // Controls inside the pages that the dialog's IPerson face reads and writes.
    static constexpr int kParentsList = 8555, kAddressList = 8224, kRefNumber = 8607, kPlaces = 8279,
                         kSources = 8681, kNote = 8532;

    // A row of the page table: the page's list icon, its kind, its list text and its hosting control.
    struct PersonPageEntry {
        int icon;
        int kind;
        UINT textId;
        int control;
    };
    // The table ends at the row of kind 70.
    static const PersonPageEntry kPages[];

    explicit CPersonDlg(IUnknown* context);
    ~CPersonDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"PersonDlg"; }
    HRESULT get_MenuId(int* out) override;
    // The person from the object, else the other object; E_INVALIDARG without one.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // The person checker over the dialog's own IPerson (the person as the pages hold it).
    HRESULT Validate(IUnknown* report, LONG* flags) override;
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT get_DropFormats(const CLIPFORMAT** out) override;

    // The edit manager: editing another person switches the dialog to it; an exchange of sex shows the new
    // sex at once.
    HRESULT edit_Person(IPerson* person) override;
    HRESULT xch_Sex(IPerson* person, LONG_PTR argument) override;
    HRESULT get_Person(IPerson** out) override;
    // A partner's role follows the person's sex: the sex chosen in the name page goes to the person before a
    // partner is linked, so that the partner takes the other role and the choice stays (the edit session
    // takes it back on Cancel).
    HRESULT new_Partner(IPerson* person, IPerson* partner, IFamily** out) override;
    HRESULT new_Partner(IPerson* person, IFamily** out) override;
    // Applying goes through the edit manager's apply with a report.
    using CEditDlgBase::apply_All;
    HRESULT apply_All() override { return CEditImpl::apply_All(); }

    // The dialog's own operations.
    HRESULT fill_PageList();
    HRESULT add_Page(const PersonPageEntry& entry);
    HRESULT connect_NamePage();
    void release_Connections();
    HRESULT exchange_Sex(IPerson* person);
    // Gives the pages the person in table order; the first failure stops and is answered.
    HRESULT set_Person(IPerson* person);
    HRESULT show_Focus();
    HRESULT set_SexIcon(LONG sex);
    HRESULT set_HeaderText(const std::u16string& text);
    HRESULT show_ObjectText(IUnknown* object);
    HRESULT show_Person(IPerson* person);
    HRESULT show_Page(int controlId);
    HRESULT step_Page(int delta);
    HRESULT select_PageByControl(int controlId);
    void update_StepButtons(long index);

    IPerson* person() const { return person_.Get(); }
    // The icon id the sex icon shows (0 before the first), and the control id of the page shown.
    int sex_Icon() const { return sexIcon_; }
    int shown_Page() const { return shownPage_; }
    wxListCtrl* page_List() const;
    // The interface of the dialog a hosting control holds; and of a control inside the page in a control.
    HRESULT page_Interface(int control, REFIID iid, void** out);
    HRESULT inner_Interface(int page, int control, REFIID iid, void** out);
    HWND inner_Window(int page, int control);
    // The object of the dialog in a hosting control (its IEditDialog get_Object).
    HRESULT page_Object(int control, REFIID iid, void** out);

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CPersonFace;
    // A listener of field changes that answers only IUnknown and IFieldEvents.
    class CFieldListener final : public com::StaticObject<com::ComObject<IFieldEvents>> {
    public:
        using Handler = HRESULT (CPersonDlg::*)(IUnknown* sender);
        CFieldListener(CPersonDlg* dialog, Handler handler) : dialog_(dialog), handler_(handler) {}
        HRESULT changed(IUnknown* sender) override;

    private:
        CPersonDlg* dialog_;
        Handler handler_;
    };
    class CRefreshFace final : public com::MemberFace<IFeatureEvents> {
    public:
        explicit CRefreshFace(CPersonDlg* dialog);
        HRESULT OnFeatureChanged(LONG_PTR, LONG_PTR, IUnknown*) override;
        HRESULT OnFeaturesReset(IUnknown*) override;

    private:
        CPersonDlg* dialog_;
    };
    class CFamiliesFace final : public com::MemberFace<IFamilyManager> {
    public:
        explicit CFamiliesFace(CPersonDlg* dialog);
        HRESULT get_Families(IItemCollection** out) override;

    private:
        CPersonDlg* dialog_;
    };

    HRESULT on_NameChanged(IUnknown* sender);
    HRESULT on_SexChanged(IUnknown* sender);
    void add_Commands();
    void show_Menu(POINT at);
    void build_Layout();
    HRESULT show_Attachments();
    HRESULT run_Validation();
    IPerson* own_Person();
    // Gives the edited person the sex chosen in the name page; S_FALSE when it is the stored one or the
    // person is another.
    HRESULT store_ChosenSex(IPerson* person);
    IUnknown* context_Object();

    std::unique_ptr<CPersonFace> personFace_;
    CRefreshFace refreshFace_{this};
    CFamiliesFace familiesFace_{this};
    CFieldListener headerListener_{this, &CPersonDlg::on_NameChanged};
    CFieldListener sexListener_{this, &CPersonDlg::on_SexChanged};
    ComPtr<IPerson> person_;
    ComPtr<IUnknown> context_;
    ComPtr<common::IAdviseList> stateConnections_, nameConnections_, refreshConnections_;
    std::unique_ptr<wxImageList> images_;
    int sexIcon_ = 0;
    int shownPage_ = 0;
};
