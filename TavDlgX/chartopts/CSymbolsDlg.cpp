/*
 * Edits the symbol text belonging to each event tag of a chart configuration, and the font the
 * symbols are drawn in. set_Objects clones the configuration into working_, and show fills the
 * font page, the list and table_ from that clone. Typed texts go into table_, while a new font
 * face or a preset goes into working_. apply_All joins the two by writing table_ into working_ and
 * copying that over config_. Font changes come from the hosted font page through CFontListener,
 * which query_Face hands out as the dialog's busy events.
 */
#include "TavDlgX/chartopts/CSymbolsDlg.h"

#include <algorithm>
#include <cwctype>

#include <wx/font.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/foundation/objects/ObjectOperations.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "general/IGeneral.h"
#include "model/ICloneable.h"
#include "model/IDialogMode.h"
#include "model/IEventType.h"
#include "model/IEventTypeMap.h"
#include "platform/com/MemberFace.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"
#include "streams/streams.h"
#include "streams/stringable.h"

namespace {

constexpr int kFontKind = 29, kSymbolFontMode = 1;
constexpr int kSymbolsIcon = 8969, kSymbolsIconAway = 8970;
// The configuration's value of the symbol preset.
constexpr int kSymbolPresetValue = 26;
// "Code" before the code line.
constexpr UINT kCodeText = 4707;

// Null before the window exists, so methods such as show and fill_List can run then and simply
// leave out the controls.
template <class T>
T* control(CSymbolsDlg& dialog, int id) {
    return dialog.IsWindow() ? dynamic_cast<T*>(ui::window_Of(dialog.GetDlgItem(id))) : nullptr;
}

std::u16string trimmed(std::u16string_view text) {
    const auto space = [](char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), space);
    // The backward search ends at first, so a text of nothing but spaces gives an empty string and
    // not a reversed range. Spaces inside the text stay.
    const auto last = std::find_if_not(text.rbegin(), std::make_reverse_iterator(first), space).base();
    return std::u16string(first, last);
}

// The search is bounded by the array size because a name may fill the field without a terminator.
std::u16string face_Of(const LOGFONTW& font) {
    return std::u16string(font.lfFaceName, std::find(font.lfFaceName, font.lfFaceName + LF_FACESIZE, u'\0'));
}

// Copies at most LF_FACESIZE - 1 units over a zeroed field, so the name stays terminated and a
// longer one is cut.
void set_Face(LOGFONTW& font, std::u16string_view face) {
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    std::copy_n(face.data(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), font.lfFaceName);
}

// The first family the system matches for a description, with its metrics.
struct FirstFont {
    LOGFONTW font{};
    TEXTMETRICW metrics{};
    bool found = false;
};

int keep_First(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD, LPARAM data) {
    auto* first = reinterpret_cast<FirstFont*>(data);
    first->font = *font;
    if (metrics) first->metrics = *metrics;
    first->found = true;
    // Returning 0 ends the enumeration, so the first match is the one kept.
    return 0;
}

// found stays false when no font matches the request, because the callback is then not called.
FirstFont first_Font(const LOGFONTW& request) {
    FirstFont first;
    EnumFontFamiliesExW(nullptr, &request, keep_First, reinterpret_cast<LPARAM>(&first), 0);
    return first;
}

}  // namespace

// The font-face page's busy events: its changed face becomes the sample font and the working copy's symbol
// font; every event then goes on to the page's own listeners.
class CSymbolsDlg::CFontListener final : public com::MemberFace<IBusyEvents> {
public:
    explicit CFontListener(CSymbolsDlg* owner)
        : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
    HRESULT begin_Busy(const char16_t* text) override {
        // With no relay there is nobody to tell, and the event counts as handled.
        ComPtr<IBusyEvents> relay = base();
        return relay ? relay->begin_Busy(text) : S_OK;
    }
    HRESULT end_Busy() override {
        ComPtr<IBusyEvents> relay = base();
        return relay ? relay->end_Busy() : S_OK;
    }
    HRESULT set_Progress(IUnknown* object, LONG_PTR context) override {
        // The dialog takes in the new face before its listeners hear of the event, so they already
        // find the changed state.
        owner_->on_FontChanged(object, context);
        ComPtr<IBusyEvents> relay = base();
        return relay ? relay->set_Progress(object, context) : S_OK;
    }

private:
    // The base's relay of busy events to the dialog's own listeners.
    ComPtr<IBusyEvents> base() { return owner_->busy_Events(); }
    CSymbolsDlg* owner_;
};

CSymbolsDlg::CSymbolsDlg(IUnknown* context)
    : CEditDlg(kSymbolsTemplate, context, nullptr), fontListener_(std::make_unique<CFontListener>(this)) {}

// The font page's connection holds the font listener.
CSymbolsDlg::~CSymbolsDlg() {
    // Has to happen in the destructor body: the members, fontListener_ among them, are destroyed
    // after it, and a connection still open would point at a listener that is gone.
    drop_Connections();
}

void* CSymbolsDlg::query_Face(REFIID iid) {
    // Returns the listener in place of the base class's own face for this interface, so events
    // sent to the dialog pass on_FontChanged before they reach the base's relay.
    if (iid == com::iid_of<IBusyEvents>) return static_cast<IBusyEvents*>(fontListener_.get());
    return CEditDlg::query_Face(iid);
}

HRESULT CSymbolsDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    config_ = nullptr;
    config_.Attach(static_cast<IGraphConfig*>(query_ObjectOrOther(com::iid_of<IGraphConfig>, object, other)));
    // Stays null when there is no configuration or it can't be cloned. apply_All and the menu
    // commands test for that.
    working_ = nullptr;
    ComPtr<ICloneable> cloneable;
    if (config_ && SUCCEEDED(config_.As(&cloneable)))
        cloneable->clone_Object(com::iid_of<ISymbolMap>, com::void_pp(&working_));
    show(working_.Get());
    return hr;
}

HRESULT CSymbolsDlg::apply_All(IUnknown* report) {
    HRESULT hr = CEditDlg::apply_All(report);
    if (FAILED(hr)) return hr;
    if (!config_ || !working_) return S_OK;
    // Typed texts exist in table_ alone until now, so they must reach the working copy before it
    // is copied over the edited configuration. If a write fails, config_ is left untouched.
    if (FAILED(hr = write_Table(table_, working_.Get()))) return hr;
    ComPtr<IGraphConfig> source;
    if (FAILED(hr = working_.As(&source))) return hr;
    return copy_Object(config_.Get(), source.Get());
}

HRESULT CSymbolsDlg::show(ISymbolMap* working) {
    if (!working) return E_FAIL;
    const char16_t* face = nullptr;
    working->get_SymbolFont(&face);
    // Copies the name, since the pointer comes from the map and further calls follow before the
    // last use.
    const std::u16string name = face ? face : u"";
    ComPtr<IText> page;
    // A page that refuses the face only shows another; the map keeps its own until the user picks one.
    if (SUCCEEDED(font_PageText(&page)) && page) (void)page->put_Text(name.c_str());
    set_SampleFont(name);
    return fill_List(working, 0);
}

// Puts the edit field into the given face, scaled so that its lines stay about as high as before.
// An empty or unknown face leaves the field as it is.
void CSymbolsDlg::set_SampleFont(const std::u16string& face) {
    auto* edit = control<wxTextCtrl>(*this, kSymbol);
    if (!edit || face.empty()) return;
    // Works on a copy: sample_ keeps describing the original font, so trying many faces in a row
    // doesn't add up scaling errors.
    LOGFONTW wanted = sample_;
    set_Face(wanted, face);
    const FirstFont before = first_Font(sample_), after = first_Font(wanted);
    if (!after.found) return;
    LOGFONTW made = after.font;
    made.lfWidth = 0;
    made.lfHeight = sample_.lfHeight;
    // The new face at the same line height (ascent and twice the descent) as the sample font.
    const LONG oldLine = before.metrics.tmHeight + before.metrics.tmDescent;
    const LONG newLine = after.metrics.tmHeight + after.metrics.tmDescent;
    // With sample height -16, an old line of 24 and a new one of 32, the height becomes 24 * -16 /
    // 32 = -12: a face with taller lines gets smaller letters. Without usable metrics the sample
    // height is kept.
    if (before.found && oldLine > 0 && newLine > 0)
        made.lfHeight = MulDiv(oldLine, sample_.lfHeight, newLine);
    // A LOGFONT height may be negative, while wx wants a positive pixel size, so -12 becomes 12.
    // The lower limit of 1 guards against a height rounded down to zero.
    const int pixels = std::max(1, static_cast<int>(made.lfHeight < 0 ? -made.lfHeight : made.lfHeight));
    wxFont font(wxFontInfo(wxSize(0, pixels)).FaceName(ui::to_Wx(face_Of(made))));
    if (!font.IsOk()) return;
    edit->SetFont(font);
    // The face may need a taller field.
    edit->InvalidateBestSize();
    wx()->Layout();
    edit->Refresh();
}

HRESULT CSymbolsDlg::fill_List(ISymbolMap* working, int selection) {
    auto* list = control<wxListBox>(*this, kList);
    // The items point into tags_ through their client data, so the list is emptied before the tags
    // go.
    if (list) list->Clear();
    tags_.clear();
    if (!working) return E_FAIL;
    HRESULT hr = read_Table(table_, working);
    ComPtr<IEventTypeMap> types;
    working->get_EventTypes(&types);
    for (const auto& entry : table_) {
        // Each item keeps the address of its tag, so tags_ must be a container whose elements stay
        // put while it grows.
        tags_.push_back(entry.first);
        // The tag itself is shown unless the event type is found and has a name that isn't empty.
        std::u16string shown = entry.first;
        ComPtr<IEventType> type;
        const char16_t* name = nullptr;
        if (types && SUCCEEDED(types->get_EventType(entry.first.c_str(), &type)) && type &&
            SUCCEEDED(type->get_Definition(nullptr, &name, nullptr, nullptr)) && name && *name)
            shown = name;
        // The list sorts by the shown name; the item keeps its tag.
        if (list) list->Append(ui::to_Wx(shown), static_cast<void*>(&tags_.back()));
    }
    // A selection set from code raises no list event, so the entry is shown by a direct call. An
    // index outside the list selects nothing.
    if (list && selection >= 0 && selection < static_cast<int>(list->GetCount())) {
        list->SetSelection(selection);
        show_EntryAt(selection, working);
    }
    return hr;
}

// The list is sorted by shown name, so its index says nothing about the place in table_ or tags_;
// the item's client data leads to the right tag.
const std::u16string* CSymbolsDlg::tag_At(int index) const {
    auto* list = control<wxListBox>(const_cast<CSymbolsDlg&>(*this), kList);
    if (!list || index < 0 || index >= static_cast<int>(list->GetCount())) return nullptr;
    return static_cast<const std::u16string*>(list->GetClientData(static_cast<unsigned>(index)));
}

HRESULT CSymbolsDlg::show_EntryAt(int index, ISymbolMap* working) {
    const std::u16string* tag = tag_At(index);
    return tag ? show_Entry(*tag, working) : E_INVALIDARG;
}

// Reads from table_ and ignores the map, because table_ holds typed texts that the map doesn't
// have yet.
HRESULT CSymbolsDlg::show_Entry(const std::u16string& tag, ISymbolMap*) {
    const std::u16string& text = table_[tag];
    // No change event: showing must not store the text back trimmed.
    if (auto* edit = control<wxTextCtrl>(*this, kSymbol)) edit->ChangeValue(ui::to_Wx(text));
    show_CodeLine(text);
    return S_OK;
}

void CSymbolsDlg::store_Text(const std::u16string& tag, const std::u16string& text) {
    table_[tag] = text;
}

// The map argument is unused: the text stays in table_ until apply_All.
HRESULT CSymbolsDlg::store_TextAt(int index, const std::u16string& text, ISymbolMap*) {
    const std::u16string* tag = tag_At(index);
    if (!tag) return E_INVALIDARG;
    store_Text(*tag, text);
    return S_OK;
}

// The hosted font page offers its face as plain text: show writes it and on_FontChanged reads it
// back. Fails before the window exists.
HRESULT CSymbolsDlg::font_PageText(IText** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsWindow()) return E_FAIL;
    return query_Control(GetDlgItem(kFontPage), com::iid_of<IText>, com::void_pp(out));
}

HRESULT CSymbolsDlg::read_Table(SymbolTable& table, ISymbolMap* working) {
    if (!working) return E_POINTER;
    ComPtr<IStringList> tags;
    ComPtr<IEnumStrings> items;
    HRESULT hr = working->get_Tags(&tags);
    // A call that succeeds but hands back no object is turned into E_FAIL, so callers don't take
    // it for an empty list.
    if (FAILED(hr) || !tags || FAILED(hr = tags->get_Enum(&items)) || !items) return FAILED(hr) ? hr : E_FAIL;
    for (;;) {
        ComPtr<IStringable> item;
        ULONG fetched = 0;
        // Anything other than exactly one item ends the reading, a failure included, and what was
        // read so far is kept.
        if (items->Next(1, &item, &fetched) != S_OK || fetched != 1 || !item) break;
        const char16_t* tag = nullptr;
        const char16_t* symbol = nullptr;
        // An item without a tag is skipped, while a tag without a symbol is kept with an empty
        // text so that it still appears in the list.
        if (FAILED(item->get_String(&tag)) || !tag) continue;
        working->get_Symbol(&symbol, tag);
        table[tag] = symbol ? symbol : u"";
    }
    return S_OK;
}

// Stops at the first symbol that is refused; those before it are already in the map.
HRESULT CSymbolsDlg::write_Table(const SymbolTable& table, ISymbolMap* working) {
    if (!working) return E_POINTER;
    for (const auto& [tag, text] : table) {
        const HRESULT hr = working->put_Symbol(text.c_str(), tag.c_str());
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CSymbolsDlg::preset(int value, ISymbolMap* working) {
    if (!working) return E_POINTER;
    // The preset is a value of the configuration, so the same object is asked for its other
    // interface. The menu commands pass 1 for symbols and 0 for text.
    ComPtr<IGraphConfig> config;
    const HRESULT hr = working->QueryInterface(IID_PPV_ARGS(&config));
    return FAILED(hr) ? hr : config->put_Value(kSymbolPresetValue, value, 0);
}

std::u16string CSymbolsDlg::code_Line(std::u16string_view text) {
    const char16_t* label = load_String(kCodeText);
    std::u16string line = std::u16string(label ? label : u"") + u": ";
    // Goes by UTF-16 unit, so a character outside the basic plane gives two codes. "A" becomes
    // &&0041; and the label shows it as &0041; because a single ampersand would be taken as a
    // mnemonic mark.
    for (char16_t unit : text)
        if (const char16_t* code = linked::general().format_String(u"&&%04x;", static_cast<unsigned>(unit)))
            line += code;
    return line;
}

void CSymbolsDlg::show_CodeLine(const std::u16string& text) {
    if (wxWindow* line = control<wxWindow>(*this, kCodeLine)) line->SetLabel(ui::to_Wx(code_Line(text)));
}

void CSymbolsDlg::on_FontChanged(IUnknown* object, LONG_PTR context) {
    ComPtr<IText> text;
    // The new face can come in two ways: from the object itself if it offers text, or from the
    // font page if the context names that page.
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&text))) || !text) {
        // The font page names itself as the context rather than handing an object.
        ComPtr<IEditDialog> page;
        // The context is merely compared with the page's address and not used as an object, since
        // a progress event may carry any number there.
        if (!IsWindow() ||
            FAILED(query_Control(GetDlgItem(kFontPage), com::iid_of<IEditDialog>, com::void_pp(&page))) ||
            !page || reinterpret_cast<IUnknown*>(context) != page.Get() || FAILED(font_PageText(&text)) ||
            !text)
            return;
    }
    const char16_t* face = nullptr;
    if (FAILED(text->get_Text(&face)) || !face) return;
    const std::u16string name = face;
    set_SampleFont(name);
    // The working map takes any face; a notification has nowhere to report.
    if (working_) (void)working_->put_SymbolFont(name.c_str());
}

void CSymbolsDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // The button must be created as this class, or the cast in OnInitDialog would give null and
    // leave it without icon and menu.
    builder.custom(kMenuButton, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, id, ui::to_Wx(item.text));
    });
}

bool CSymbolsDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = control<CHoverButton>(*this, kMenuButton)) {
        button->set_IconResource(win::this_Module(), kSymbolsIcon, kSymbolsIconAway);
        button->set_Menu(win::this_Module(), kSymbolsMenu, hwnd());
    }
    ComPtr<IUnknown> context;
    get_Context(&context);
    // The font page is hosted before the layout, which needs its size, and before the mode query
    // further down, which asks it for an interface.
    host_Dialog(*this, kFontPage, kFontKind, context.Get());
    OnInit_Ids({kFontPage, 0});
    if (wxWindow* line = control<wxWindow>(*this, kCodeLine)) {
        wxFont bold;
        if (create_DerivedFont(bold, hwnd(), true, false, false, 1, 1)) line->SetFont(bold);
    }
    emphasize_Labels(hwnd(), {kFontHeading, kMapHeading, 0});
    ui::apply_Panes(wx(), ui::vpane(4)
                              << (ui::hpane(4) << ui::item(kCodeLine, ui::grow_h) << ui::item(kMenuButton))
                              << ui::item(kFontHeading) << ui::item(kFontPage, ui::grow_h)
                              << ui::item(kMapHeading)
                              << (ui::hpane(4) << ui::item(kList, ui::grow) << ui::item(kSymbol)));
    // The sample description: the edit's own font, any width and character set.
    if (auto* edit = control<wxTextCtrl>(*this, kSymbol)) {
        const wxFont font = edit->GetFont();
        sample_ = LOGFONTW{};
        // A negative height means the height of the characters without internal leading, and the
        // limit of 1 avoids zero, which would ask for a default size.
        sample_.lfHeight = -std::max(1, font.GetPixelSize().y);
        sample_.lfWeight = font.GetWeight() >= wxFONTWEIGHT_BOLD ? 700 : 400;
        sample_.lfCharSet = DEFAULT_CHARSET;
        set_Face(sample_, ui::from_Wx(font.GetFaceName()));
    }
    ComPtr<IDialogMode> mode;
    if (IsWindow() &&
        SUCCEEDED(query_Control(GetDlgItem(kFontPage), com::iid_of<IDialogMode>, com::void_pp(&mode))) &&
        mode)
        (void)mode->set_Mode(kSymbolFontMode);  // a font page that refuses it lists every font
    add_Commands();
    bind_Controls();
    return true;
}

void CSymbolsDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // Greys the commands out without a working copy. The handlers test working_ again for
    // themselves.
    const auto withCopy = [this](ui::CmdUI& state) { state.Enable(working_ != nullptr); };
    map.on(kCharMap, [this] {
        if (working_) linked::general().run_Process(u"charmap.exe", nullptr, true);
    });
    map.on(kSymbolPreset, [this] {
        // show rereads the map into table_, so texts typed since the last apply give way to what
        // the map holds after the preset.
        if (working_ && SUCCEEDED(preset(1, working_.Get()))) show(working_.Get());
    });
    map.on(kTextPreset, [this] {
        if (working_ && SUCCEEDED(preset(0, working_.Get()))) show(working_.Get());
    });
    for (UINT id : {kCharMap, kSymbolPreset, kTextPreset})
        map.on_update(id, withCopy);
}

void CSymbolsDlg::bind_Controls() {
    Bind(
        wxEVT_LISTBOX,
        [this](wxCommandEvent&) {
            if (auto* list = control<wxListBox>(*this, kList); list && list->GetSelection() != wxNOT_FOUND)
                show_EntryAt(list->GetSelection(), working_.Get());
        },
        kList);
    Bind(
        wxEVT_TEXT,
        [this](wxCommandEvent&) {
            auto* list = control<wxListBox>(*this, kList);
            auto* edit = control<wxTextCtrl>(*this, kSymbol);
            // Runs on each change of the field. Text typed with no entry selected has no tag to go
            // to and isn't stored.
            if (list && edit && list->GetSelection() != wxNOT_FOUND)
                store_TextAt(list->GetSelection(), trimmed(ui::from_Wx(edit->GetValue())), working_.Get());
        },
        kSymbol);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard carries no position, so the menu then opens at
        // the mouse pointer.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kSymbolsMenu, &point);
    });
}
