// The date field: one date of an event or another record typed as text, embedded in other dialogs. It reads
// the bound date's text, lets the user edit it, checks it and writes it back as text; its menu picks a day in
// the calendar, resets and validates. To its host the field is itself a date (IDate, IText) over its text.
#pragma once

#include <string>

#include "TavDlgX/controls/CHintEdit.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/fields/DateText.h"
#include "model/IDate.h"
#include "model/IObjectInfo.h"
#include "model/IText.h"
#include "platform/com/MemberFace.h"

class wxTextCtrl;

inline constexpr UINT kDateTemplate = 8791;

class CDateDlg : public CEditDlg {
public:
    static constexpr int kEdit = 8352, kMenuButton = 8355;
    static constexpr UINT kMenu = 9029;
    static constexpr UINT kPick = 16772, kReset = 16672, kCheck = 16790;

    explicit CDateDlg(IUnknown* context);
    ~CDateDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"DateDlg"; }
    HRESULT get_MenuId(int* out) override;

    // The object's date (else the other object's): E_FAIL, cleared and disabled without one.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // S_OK without an object.
    HRESULT get_Object(REFIID iid, void** out) override;
    // The text's date differs from the bound one, or the text is no date while the bound one was a full day.
    HRESULT is_Modified() override;
    // S_OK when the field holds no date (empty or not one), else E_FAIL.
    HRESULT validate() override;
    // Empties the field.
    HRESULT reset() override;
    // The family file's checker when there is one, else the field's own test: a text that is no date or no
    // real day sets flag 1 and reports text 4200. S_FALSE for warning bits, E_FAIL for others.
    HRESULT Validate(IUnknown* report, LONG* flags) override;
    using CEditDlg::Validate;
    // Validates, then writes the text into the bound date (also a text that only warns); modified stays
    // set when the date refused it.
    HRESULT apply_All(IUnknown* report) override;
    // The calendar for the field's own date face.
    bool Configure(HWND window, IUnknown* flags, LONG_PTR context) override;
    // The field's text.
    HRESULT get_String(const char16_t** text) override;
    // The bound date's icon, else the dialog's.
    HRESULT get_Icon(HICON* icon) override;
    // Focuses the edit with its whole text selected; the edit's window.
    HRESULT set_Focus(HWND* out) override;

    // The calendar on the field's day (today when it holds no full real day); OK shows the chosen day
    // without qualifier.
    void pick_Day();
    // The field's text and its date; false when the text is no date.
    std::u16string field_Text() const;
    bool field_Date(CJulianDate* date) const;
    // Shows a text and reports the state.
    void show_Text(const std::u16string& text);
    IDate* bound_Date() const { return boundDate_.Get(); }
    const CHintEdit& hint_Edit() const { return hint_; }

protected:
    bool OnInitDialog() override;
    void prepare(ui::DialogBuilder& builder) override;
    // Enter goes to the focused control; Esc does nothing.
    void OnOK() override { forward_Enter(); }
    void OnCancel() override {}

private:
    // The field's text as a date; setters rewrite the text.
    class CDateFace final : public com::MemberFace<IDate> {
    public:
        explicit CDateFace(CDateDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT is_Empty() override;
        HRESULT get_Qualifier(SHORT* qualifier) override;
        HRESULT get_Packed(LONG* packed) override;
        HRESULT get_Parts(SHORT* day, SHORT* month, LONG* year) override;
        HRESULT put_Qualifier(LONG) override { return S_OK; }
        HRESULT put_Packed(LONG packed) override;
        HRESULT put_Parts(LONG day, LONG month, LONG year) override;
        HRESULT get_Text(const char16_t** text) override;
        HRESULT put_Text(const char16_t* text) override;
        HRESULT assign_Text(IUnknown*, LONG*) override { return E_NOTIMPL; }
        HRESULT query_Text(IUnknown*, void**) override { return E_NOTIMPL; }
        BOOL load_Settings(IProperties*) override { return FALSE; }
        BOOL save_Settings(IProperties*) override { return FALSE; }
        BOOL Configure(HWND parent, LONG_PTR, LONG_PTR context) override {
            return owner_->Configure(parent, nullptr, context);
        }

    private:
        CDateDlg* owner_;
    };
    class CTextFace final : public com::MemberFace<IText> {
    public:
        explicit CTextFace(CDateDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Text(const char16_t** text) override;
        HRESULT put_Text(const char16_t* text) override;

    private:
        CDateDlg* owner_;
    };
    class CInfoFace final : public com::MemberFace<IObjectInfo> {
    public:
        explicit CInfoFace(CDateDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT query_Object(REFIID, void** out) override;
        HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
        HRESULT get_Properties(IUnknown** collection) override;

    private:
        CDateDlg* owner_;
    };

    wxTextCtrl* edit() const;
    // Validates the edit and reports its empty and modified states.
    void report_State();
    void add_Commands();
    void bind_Edit();
    void enable_Fields();
    void check_Field();
    // The text of the returned-text buffer: valid until the next call.
    const char16_t* buffer_Text();

    ComPtr<IDate> boundDate_;
    CJulianDate originalDate_;
    std::u16string textBuffer_;
    CHintEdit hint_;
    CDateFace date_{this};
    CTextFace text_{this};
    CInfoFace info_{this};
};
