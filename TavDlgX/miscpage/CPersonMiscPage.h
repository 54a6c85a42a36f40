// The person dialog's page of the remaining data (kind 17, template 8870): the places and the occupation in
// two auto-complete fields, the sources and the note in their own dialogs, and the reference number. The
// hosted dialogs edit the person's objects themselves; the page writes the three texts back when applied.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IPerson.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kMiscPageTemplate = 8870;

class CPersonMiscPage : public CEditDlg {
public:
    static constexpr int kTitle = 8402, kPlacesLabel = 8584, kPlaces = 8279, kSourcesLabel = 8682,
                         kSources = 8681, kNoteLabel = 8533, kNote = 8532, kRefNumberLabel = 8608,
                         kRefNumber = 8607, kOccupationLabel = 8598, kOccupation = 8597, kMenuButton = 8355;
    static constexpr UINT kMenu = 9016;
    static constexpr UINT kClear = ui::commands::kEditClear, kApply = 12321, kValidate = 16790;
    static constexpr int kPageIcon = 8981;
    // The kinds of the hosted dialogs.
    static constexpr int kFieldKind = 0, kSourcesKind = 33, kNoteKind = 42;

    explicit CPersonMiscPage(IUnknown* context);
    ~CPersonMiscPage() override;

    const char16_t* get_ClassKeyText() const override { return u"PersonMiscPage"; }
    // No menu is announced.
    HRESULT get_MenuId(int* out) override;
    int get_IconResource() override { return kPageIcon; }

    // The person becomes the object's, else the other object's; the controls follow whether there is one.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // The hosted dialogs first; then the reference number, the occupation and the places into the person.
    HRESULT apply_All(IUnknown* report) override;

    // The page's own operations.
    void enable_Fields(bool enable);
    void update_Enable() { enable_Fields(person_ != nullptr); }
    HRESULT show_Person(IPerson* person);
    HRESULT clear_Objects();
    // Whether the reference number shown differs from the person's, regardless of case.
    bool is_RefNumberChanged();

    IPerson* person() const { return person_.Get(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    void add_Commands();
    void fit_Hosts();
    void show_Menu(POINT at);
    // The objects of the dialog hosted in the control; a control without a dialog is skipped (S_FALSE).
    HRESULT set_HostedObjects(int control, IUnknown* object, IUnknown* other);
    // The current text of the dialog hosted in the control.
    HRESULT get_HostedText(int control, const char16_t** text);
    IUnknown* context_Object();

    ComPtr<IPerson> person_;
    ComPtr<IUnknown> context_;
};
