// The addresses of one owner (a person or another object with addresses), one per address type: street,
// postal code, city and country (two embedded auto-complete fields, so they are shared features of the
// family file), phone, mobile phone, fax, e-mail address and home page. Embedded in other dialogs; it
// also presents the values being edited as an address and as an address owner.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IAddress.h"
#include "model/IAddressSet.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/StandardCommands.h"

class wxChoice;
class wxComboBox;

inline constexpr UINT kAddressTemplate = 8778;

class CAddressDlg : public CEditDlg {
public:
    static constexpr int kTypeCaption = 8717, kTypeList = 8223, kAddressCaption = 8221,
                         kContactCaption = 8292;
    static constexpr int kStreet = 8694, kPostCode = 8740, kCity = 8279, kCountry = 8313, kPhone = 8578,
                         kMobile = 8260, kFax = 8383, kEmail = 8367, kHomePage = 8454;
    static constexpr int kSend = 8652, kOpenHomePage = 8737, kMenuButton = 8355;
    static constexpr UINT kMenu = 9016;
    static constexpr UINT kClear = ui::commands::kEditClear, kApply = 12321, kValidate = 16790;
    // The text fields, in the order the modified test and the IAddress face read them.
    static constexpr std::array<int, 7> kTextFields = {kStreet, kPostCode, kPhone,   kMobile,
                                                       kFax,    kEmail,    kHomePage};

    explicit CAddressDlg(IUnknown* context);
    ~CAddressDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"AddressDlg"; }
    HRESULT get_MenuId(int* out) override;

    // The first of the two objects that owns addresses; its addresses fill the type list.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // S_OK when a field differs from the shown address (or a sub-field changed), else E_FAIL.
    HRESULT is_Modified() override;
    // Writes the fields into the shown address after the city and country fields are applied.
    HRESULT apply_All(IUnknown* report) override;
    HRESULT Validate(IUnknown*, LONG*) override { return S_OK; }
    using CEditDlg::Validate;

    // S_OK when all seven text fields are empty, else E_FAIL.
    HRESULT is_Empty();
    // Empties the fields and resets city and country; E_FAIL without a window.
    HRESULT clear();

    HRESULT fill_Types(IAddressOwner* owner);
    HRESULT show_Address(IAddress* address);
    HRESULT enable_Controls(bool enable);
    HRESULT update_Enabling();

    IAddress* shown_Address() const { return shownAddress_.Get(); }
    std::size_t type_Count() const { return heldAddresses_.size(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;
    void OnOK() override { forward_Enter(); }
    void OnCancel() override {}

private:
    // The values as they stand in the dialog.
    class CAddressFace final : public com::MemberFace<IAddress> {
    public:
        explicit CAddressFace(CAddressDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT is_Empty() override { return owner_->is_Empty(); }
        HRESULT get_Kind(LONG* kind) override;
        HRESULT get_KindName(const char16_t** name) override;
        HRESULT get_Street(const char16_t** text) override { return owner_->get_FieldString(kStreet, text); }
        HRESULT get_PostCode(const char16_t** text) override {
            return owner_->get_FieldString(kPostCode, text);
        }
        HRESULT get_City(IFeature** value, IFeatureList** list) override;
        HRESULT get_CityText(const char16_t** text) override { return owner_->get_FieldText(kCity, text); }
        HRESULT get_Country(IFeature** value, IFeatureList** list) override;
        HRESULT get_CountryText(const char16_t** text) override {
            return owner_->get_FieldText(kCountry, text);
        }
        HRESULT get_Phone(const char16_t** text) override { return owner_->get_FieldString(kPhone, text); }
        HRESULT get_Mobile(const char16_t** text) override { return owner_->get_FieldString(kMobile, text); }
        HRESULT get_Fax(const char16_t** text) override { return owner_->get_FieldString(kFax, text); }
        HRESULT get_Email(const char16_t** text) override { return owner_->get_FieldString(kEmail, text); }
        HRESULT get_HomePage(const char16_t** text) override {
            return owner_->get_FieldString(kHomePage, text);
        }
        HRESULT put_Street(const char16_t* text) override { return owner_->set_FieldString(kStreet, text); }
        HRESULT put_City(const char16_t* text) override { return owner_->set_FieldText(kCity, text); }
        HRESULT put_PostCode(const char16_t* text) override {
            return owner_->set_FieldString(kPostCode, text);
        }
        HRESULT put_Country(const char16_t* text) override { return owner_->set_FieldText(kCountry, text); }
        HRESULT put_Phone(const char16_t* text) override { return owner_->set_FieldString(kPhone, text); }
        HRESULT put_Mobile(const char16_t* text) override { return owner_->set_FieldString(kMobile, text); }
        HRESULT put_Fax(const char16_t* text) override { return owner_->set_FieldString(kFax, text); }
        HRESULT put_Email(const char16_t* text) override { return owner_->set_FieldString(kEmail, text); }
        HRESULT put_HomePage(const char16_t* text) override {
            return owner_->set_FieldString(kHomePage, text);
        }
        HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
        HRESULT query_Object(REFIID iid, void** object) override { return QueryInterface(iid, object); }
        HRESULT get_Properties(void** properties) override;
        HRESULT get_Icon(HICON* icon) override;
        HRESULT get_IconId(LONG* id) override;

    private:
        CAddressDlg* owner_;
    };
    // The owner's addresses with the shown one's live values.
    class COwnerFace final : public com::MemberFace<IAddressOwner> {
    public:
        explicit COwnerFace(CAddressDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Address(LONG kind, IAddress** out) override;
        // A list of the addresses in type-list order, the selected one replaced by the live values.
        HRESULT get_Enumerator(IUnknown** out) override;
        HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
        HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
        HRESULT get_Properties(IObjectSequence** out) override;
        HRESULT get_Icon(IDisplayImage** out) override;
        HRESULT get_IconId(LONG_PTR* id) override;

    private:
        CAddressDlg* owner_;
    };

    // The field operations of the IAddress face: texts of edit fields (kept in the dialog's string ring), and
    // the city and country fields' texts and features.
    HRESULT get_FieldString(int id, const char16_t** text);
    HRESULT set_FieldString(int id, const char16_t* text);
    HRESULT get_FieldText(int id, const char16_t** text);
    HRESULT set_FieldText(int id, const char16_t* text);
    HRESULT get_FieldFeature(int id, IFeature** value, IFeatureList** list);
    // The edit-dialog face of the auto-complete field in a host control.
    template <class Face>
    ComPtr<Face> field_Face(int id);
    const char16_t* ring_Text(std::u16string text);
    std::u16string field_String(int id) const;
    // Whether a text field differs from the address shown (always, without a selected entry).
    bool fields_Differ();
    int selected_Index() const;
    void on_TypeChanged();
    void report_State();
    void add_Commands();
    void align_Labels();
    void open_Shell(const std::u16string& target);

    ComPtr<IAddressOwner> owner_;
    ComPtr<IAddress> shownAddress_;
    std::vector<ComPtr<IAddress>> heldAddresses_;
    std::array<std::u16string, 16> ring_;
    std::size_t ringNext_ = 0;
    CAddressFace address_{this};
    COwnerFace ownerFace_{this};
};
