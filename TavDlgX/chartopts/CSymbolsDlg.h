// The event symbols page (template 8902, kind 64): the text a chart prints for each event type, usually a
// character of a symbol font, and that font. The page edits a clone of the chart configuration; only apply
// writes the table into the clone and copies the clone back.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IGraphConfig.h"
#include "model/ISymbolMap.h"
#include "model/IText.h"
#include "platform/gdi/gdi_types.h"

inline constexpr UINT kSymbolsTemplate = 8902;
inline constexpr UINT kSymbolsMenu = 9094;

class CSymbolsDlg : public CEditDlg {
public:
    static constexpr int kFontHeading = 8418, kFontPage = 8417, kMapHeading = 8699, kList = 8369,
                         kSymbol = 8698, kCodeLine = 8309, kMenuButton = 8355;
    // Menu commands.
    static constexpr UINT kCharMap = 16706, kSymbolPreset = 16783, kTextPreset = 16694;

    // Tag to symbol text, in case-sensitive tag order.
    using SymbolTable = std::map<std::u16string, std::u16string>;

    explicit CSymbolsDlg(IUnknown* context);
    ~CSymbolsDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"SymbolsDlg"; }

    // The configuration is the first object's, else the second's; a new working copy is cloned from it.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // The table into the working copy, then the working copy into the configuration.
    HRESULT apply_All(IUnknown* report) override;

    // E_FAIL without a working copy.
    HRESULT show(ISymbolMap* working);
    void set_SampleFont(const std::u16string& face);
    HRESULT fill_List(ISymbolMap* working, int selection = 0);
    HRESULT show_EntryAt(int index, ISymbolMap* working);
    HRESULT show_Entry(const std::u16string& tag, ISymbolMap* working);
    void store_Text(const std::u16string& tag, const std::u16string& text);
    HRESULT store_TextAt(int index, const std::u16string& text, ISymbolMap* working);
    HRESULT font_PageText(IText** out);
    // Overwrites the entries of the tags the map reports and keeps the others.
    static HRESULT read_Table(SymbolTable& table, ISymbolMap* working);
    static HRESULT write_Table(const SymbolTable& table, ISymbolMap* working);
    // 1 the symbol-font preset, 0 the text preset.
    HRESULT preset(int value, ISymbolMap* working);
    // "<text 4707>: " and "&&%04x;" for each UTF-16 unit (the static shows "&&" as one "&").
    static std::u16string code_Line(std::u16string_view text);

    const SymbolTable& table() const { return table_; }
    ISymbolMap* working() const { return working_.Get(); }
    IGraphConfig* config() const { return config_.Get(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;

private:
    class CFontListener;
    void add_Commands();
    void bind_Controls();
    // The font-face page reported a change.
    void on_FontChanged(IUnknown* object, LONG_PTR context);
    // The tag of a list entry; null without one.
    const std::u16string* tag_At(int index) const;
    void show_CodeLine(const std::u16string& text);

    ComPtr<IGraphConfig> config_;
    ComPtr<ISymbolMap> working_;
    SymbolTable table_;
    // Stable addresses: the list box's item data point at these.
    std::deque<std::u16string> tags_;
    LOGFONTW sample_{};
    std::unique_ptr<CFontListener> fontListener_;
};
