// The font field: a font family chosen by name inside a host dialog. A drop-down list of the installed
// families, each drawn in its own typeface, a button that opens the system's font dialog, and a label with
// the chosen name. To its host the field is a text: IText gives and takes the family name.
#pragma once

#include <string>
#include <vector>

#include <wx/odcombo.h>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IText.h"
#include "platform/com/MemberFace.h"
#include "platform/gdi/gdi_types.h"

inline constexpr UINT kFontTemplate = 8827;

// The list of font families: mode 0 those of the ANSI character set, 1 the symbol fonts, any other value all.
class CFontCombo : public wxOwnerDrawnComboBox {
public:
    CFontCombo(wxWindow* parent, int id);
    ~CFontCombo() override;

    // Stores the mode and refills the list.
    void set_Mode(int mode);
    int get_Mode() const { return mode_; }
    // Chooses the family: the list switches to the symbol fonts for a symbol font and to the ANSI ones for
    // any other, then selects the first entry that begins with the name. Nothing for null or the current
    // name (in any letter case).
    void select_Face(const char16_t* name);
    const std::u16string& face_Name() const { return faceName_; }
    void set_FaceName(std::u16string name) { faceName_ = std::move(name); }
    // Whether the installed family has the symbol character set (a name not installed has not).
    static bool is_SymbolFont(const std::u16string& name);
    const std::vector<LOGFONTW>& fonts() const { return fonts_; }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;

private:
    void fill();

    int mode_ = 0;
    std::u16string faceName_;
    bool filled_ = false;
    // The family of each entry, in list order.
    std::vector<LOGFONTW> fonts_;
};

class CFontDlg : public CEditDlg {
public:
    static constexpr int kList = 8352, kMenuButton = 8355, kLabel = 8518;

    explicit CFontDlg(IUnknown* context);

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"FontDlg"; }
    // The list's mode; the edit base's mode stays.
    HRESULT set_Mode(int mode) override;

    // The system's font dialog on the chosen family; OK puts the family through the text face.
    void choose_Font();
    CFontCombo* list() const;
    std::u16string label_Text() const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnOK() override { forward_Enter(); }
    void OnCancel() override {}

private:
    class CTextFace final : public com::MemberFace<IText> {
    public:
        explicit CTextFace(CFontDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Text(const char16_t** text) override;
        HRESULT put_Text(const char16_t* text) override;

    private:
        CFontDlg* owner_;
    };

    void show_Label(const wxString& text);
    // Tells the busy listeners that the field changed.
    void report_Change();

    std::u16string textBuffer_;
    CTextFace text_{this};
};
