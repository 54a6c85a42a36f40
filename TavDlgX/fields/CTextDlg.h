// The text field: a one-line editor of a text object with a menu button, embedded in other dialogs. It writes
// nothing back itself: hosts read the text through the field's IText. The edit is framed while modified.
#pragma once

#include <string>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IText.h"
#include "platform/com/MemberFace.h"

class wxTextCtrl;

inline constexpr UINT kTextFieldTemplate = 8909;

class CTextDlg : public CEditDlg {
public:
    static constexpr int kEdit = 8352, kMenuButton = 8355;
    static constexpr UINT kMenu = 9097;

    explicit CTextDlg(IUnknown* context);

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"TextDlg"; }
    HRESULT get_MenuId(int* out) override;

    // The object's text (else the other object's); E_FAIL and disabled without one.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // The text object asked for the interface; E_POINTER without one.
    HRESULT get_Object(REFIID iid, void** out) override;
    // Put through the field's own text face, or the edit differs from the object's text.
    HRESULT is_Modified() override;
    HRESULT validate() override { return E_FAIL; }
    HRESULT apply() override { return S_OK; }
    // Empties the edit.
    HRESULT reset() override;

    // The own steps.
    virtual HRESULT show_Text(IText* text);
    virtual HRESULT set_Dirty(bool dirty);
    // Frames the edit while the flag is set: S_OK for a set flag, else E_FAIL.
    virtual HRESULT show_Modified(bool modified);
    virtual HRESULT enable_Controls();

    std::u16string field_Text() const;
    bool is_Framed() const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;

private:
    class CTextFace final : public com::MemberFace<IText> {
    public:
        explicit CTextFace(CTextDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Text(const char16_t** text) override;
        HRESULT put_Text(const char16_t* text) override;

    private:
        CTextDlg* owner_;
    };

    wxTextCtrl* edit() const;

    ComPtr<IText> textObject_;
    ComPtr<IUnknown> otherObject_;
    bool dirty_ = false;
    std::u16string textBuffer_;
    CTextFace text_{this};
};
