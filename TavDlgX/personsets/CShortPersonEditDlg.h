// The new person dialog (template 8801): number, first name, surname and sex of a person about to be made,
// filled from a person creator of the core. Its launcher writes what was entered back into the creator; who
// holds the creator makes the person.
#pragma once

#include "TavDlgX/fading/CFaderDlg.h"
#include "model/IFeature.h"
#include "model/IFeatureCatalog.h"
#include "model/IPersonCreator.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kNewPersonTemplate = 8801;

class wxBitmapComboBox;

class CShortPersonEditDlg : public CFaderDlg {
public:
    static constexpr int kNumberLabel = 8457, kNumber = 8456, kFirstNameLabel = 8427, kFirstName = 8426,
                         kSurnameLabel = 8382, kSurname = 8381, kSexLabel = 8661, kSexList = 8660,
                         kSexIcon = 8659, kMenuButton = 8355;
    static constexpr UINT kMenu = 9082, kAutomatic = 16711, kReset = ui::commands::kEditClear,
                          kFind = ui::commands::kEditFind, kPaste = ui::commands::kEditPaste;
    // The name fields: auto-complete fields over the tree's first names (list 0) and surnames (list 1).
    static constexpr int kNameKind = 0;

    CShortPersonEditDlg(IPersonCreator* creator, IFeatureCatalog* names, IUnknown* context, HWND parent);
    ~CShortPersonEditDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"ShortPersonEditDlg"; }

    // What OK took: the two names (with a reference; null before OK), the number and the sex.
    virtual HRESULT get_FirstName(IFeature** out);
    virtual HRESULT get_LastName(IFeature** out);
    virtual HRESULT get_Number(LONG* out);
    virtual HRESULT get_Sex(LONG* out);
    virtual HRESULT enable_SexControls(bool enable);
    // Shows the icon of the sex (unknown for any other value).
    virtual HRESULT set_SexIcon(LONG sex);
    // The icon, then the list entry of the sex; no entry for a value that is none of the three.
    virtual HRESULT set_Sex(LONG sex);
    virtual HRESULT fill_SexList();
    // A found or pasted person does not fill the fields: E_NOTIMPL.
    virtual HRESULT take_Person(IUnknown* object);
    // Fills the dialog from the creator: caption, number, names and sex; the first failing step's code.
    HRESULT load_FromCreator();

    // The sex of the selected entry, 0 when none is selected.
    LONG selected_Sex() const;
    int shown_SexIcon() const { return sexIcon_; }
    wxBitmapComboBox* sex_List() const;

    // ConfigureObjectW's entry for a person creator: the creator and the tree's name lists from the object,
    // else the other object (E_INVALIDARG without both); after OK the names, the number and the sex go into
    // the creator. E_FAIL for any other end; the first failing call of the creator otherwise.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void DoDataExchange(ui::Exchange& exchange) override;
    void OnOK() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    void add_Commands();
    // The name field's object as a feature.
    HRESULT name_Feature(int control, IFeature** out);
    HRESULT give_Name(int control, const char16_t* text, LONG list);

    ComPtr<IPersonCreator> creator_;
    ComPtr<IFeatureCatalog> names_;
    ComPtr<IFeature> firstName_;
    ComPtr<IFeature> lastName_;
    int number_ = -1;
    LONG sex_ = 0;
    int sexIcon_ = 0;
};
