/*
 * Shows the contents of a property bag as rows of a grid and writes the edited values back by
 * name. load_Bag drops the old rows, sets the title, makes a working copy and has fill_Properties
 * build the rows, going down into nested bags. Each data row gets an entry in writeBack_ with its
 * bag, name and original type, which row_Value and write_Properties rely on later. The grid owns
 * the rows and the entries only point at them, so both are cleared together. Editing works on the
 * copy where one can be made; commit_To carries it over to a target.
 */
#include "TavDlgX/info/CPropertyDlg.h"

#include <algorithm>

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "general/IGeneral.h"
#include "platform/com/memory.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/ControlClasses.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"
#include "platform/win/registered_names.h"

namespace {

constexpr int kPropertyIcon = 8958, kPropertyIconAway = 8959;

UINT selection_Changed() {
    // Registering the same name gives the same number throughout the session, so sender and
    // receiver agree on it; the static asks for it only once.
    static const UINT message = RegisterWindowMessageW(u"BCGM_SELECTION_CHANGED");
    return message;
}

// The grid of the templates' "BCGPropertyCtrl": a change of the selected row is told to the parent as
// "BCGM_SELECTION_CHANGED" with the control id and the row.
wxWindow* make_Grid(wxWindow* parent, int id, const ui::Item&) {
    // The grid's shared state comes with the toolkit module of the grid library, which a library loaded after
    // the toolkit started may not have had initialised.
    if (!wxPGGlobalVars) wxPGGlobalVars = new wxPGGlobalVarsClass();
    auto* grid = new wxPropertyGrid(parent, id, wxDefaultPosition, wxDefaultSize,
                                    wxPG_DEFAULT_STYLE | wxPG_SPLITTER_AUTO_CENTER | wxBORDER_SUNKEN);
    grid->Bind(wxEVT_PG_SELECTED, [grid, id](wxPropertyGridEvent& event) {
        event.Skip();
        // Sent, not posted: the parent handles the row before this returns, so the bare row
        // pointer is still valid there. It is null when no row is selected.
        ui::SendMessage(ui::hwnd_Of(grid->GetParent()), selection_Changed(), static_cast<WPARAM>(id),
                        reinterpret_cast<LPARAM>(event.GetProperty()));
    });
    return grid;
}
// Registered while the library's static objects are constructed, so the class name is known before
// a dialog template asks for it.
const ui::ControlClassRegistration kGridClass(u"BCGPropertyCtrl", make_Grid);

// The types whose values are tried as a 32-bit signed number. The 64-bit types are not among them
// and get a text row instead.
bool is_Integer(VARTYPE type) {
    switch (type) {
        case VT_I1:
        case VT_I2:
        case VT_I4:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
            return true;
        default:
            return false;
    }
}

// A row for the value, with an editor by its type; a value that is no number or truth value is shown as
// its text. Null when the value has no text.
wxPGProperty* make_Row(const wxString& label, const wxString& name, const VARIANT& value) {
    const VARTYPE type = value.vt;
    if (type == VT_BOOL) return new wxBoolProperty(label, name, value.boolVal != VARIANT_FALSE);
    com::Variant converted;
    // A value too large for VT_I4 fails the conversion and falls through to a text row. A VT_UI4
    // of 4000000000 is thus edited as text, and row_Value turns that text back into VT_UI4.
    if (is_Integer(type) && SUCCEEDED(VariantChangeType(&converted, &value, 0, VT_I4)))
        return new wxIntProperty(label, name, converted.lVal);
    if ((type == VT_R4 || type == VT_R8) && SUCCEEDED(VariantChangeType(&converted, &value, 0, VT_R8)))
        return new wxFloatProperty(label, name, converted.dblVal);
    wxString text;
    if (type != VT_EMPTY && type != VT_NULL) {
        if (FAILED(VariantChangeType(&converted, &value, 0, VT_BSTR))) return nullptr;
        text = ui::to_Wx(text::view(converted.bstrVal));
    }
    return new wxStringProperty(label, name, text);
}

}  // namespace

// ---- construction

CPropertyDlg::Snapshot::~Snapshot() {
    for (PROPBAG2& property : properties)
        CoTaskMemFree(property.pstrName);
    for (VARIANT& value : values)
        VariantClear(&value);
}

CPropertyDlg::CPropertyDlg(IUnknown* context) : CEditDlg(kPropertyTemplate, context, nullptr) {}

CPropertyDlg::~CPropertyDlg() {
    writeBack_.clear();
    snapshots_.clear();
}

wxPropertyGrid* CPropertyDlg::grid() const {
    return IsWindow() ? ui::control_Of<wxPropertyGrid>(GetDlgItem(kGrid)) : nullptr;
}

// ---- the edit dialog's operations

HRESULT CPropertyDlg::set_Objects(IUnknown* object, IUnknown* other) {
    // A failure of the base class or of loading ends in reset, so no half-built list stays behind.
    // The first failure is what the caller gets; the result of reset itself is dropped.
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (SUCCEEDED(hr)) {
        ComPtr<IPropertyBag2> bag;
        bag.Attach(
            static_cast<IPropertyBag2*>(query_ObjectOrOther(com::iid_of<IPropertyBag2>, object, other)));
        if (!bag) return hr;
        const HRESULT loaded = load_Bag(bag.Get());
        if (SUCCEEDED(loaded)) return hr;
        hr = loaded;
    }
    reset();
    return hr;
}

HRESULT CPropertyDlg::reset() {
    clear_Lists();
    return CEditDlg::reset();
}

HRESULT CPropertyDlg::apply_All(IUnknown* report) {
    // The base class applies first, and if it fails no property is written.
    const HRESULT hr = CEditDlg::apply_All(report);
    return FAILED(hr) ? hr : write_Properties();
}

void CPropertyDlg::clear_Lists() {
    // The rows die here, so the entries pointing at them must follow at once. This is needed
    // before each new bag and before the window goes.
    if (wxPropertyGrid* view = grid()) view->Clear();
    writeBack_.clear();
    snapshots_.clear();
}

// ---- the dialog's own operations

HRESULT CPropertyDlg::create_Copy(IPropertyBag2** out, IUnknown* source) {
    if (!out || !source) return E_POINTER;
    *out = nullptr;
    // The out pointer is already null at this point, so a clone that fails leaves no stale pointer
    // with the caller.
    return call_Clone(com::iid_of<IPropertyBag2>, com::void_pp(out), source);
}

HRESULT CPropertyDlg::copy_Into(IUnknown* target, IUnknown* source) {
    return copy_Object(target, source);
}

HRESULT CPropertyDlg::set_EditObject(IPropertyBag2* bag) {
    given_ = bag;
    edited_ = nullptr;
    // If the bag cannot be cloned, the given one is edited itself, and write_Properties then
    // changes it directly.
    if (!bag || FAILED(create_Copy(&edited_, bag)) || !edited_) edited_ = bag;
    return S_OK;
}

HRESULT CPropertyDlg::commit_To(IUnknown* target) {
    // When target and edited bag are one object, the values are already in place and there is
    // nothing to copy.
    if (com::is_SameObject(target, edited_.Get())) return S_OK;
    return copy_Into(target, edited_.Get());
}

// Adds one bag's rows below the parent, or at the top level when the parent is null, and calls
// itself for nested bags. An unreadable or empty bag counts as success without rows; a value with
// no text form gives DISP_E_TYPEMISMATCH, and the rows added before it remain until the caller
// clears them.
HRESULT CPropertyDlg::fill_Properties(wxPGProperty* parent, IPropertyBag2* bag) {
    if (!bag) return E_POINTER;
    wxPropertyGrid* view = grid();
    auto snapshot = std::make_unique<Snapshot>();
    snapshot->bag = bag;
    // The reference stays good although nested calls add to snapshots_ and may move its elements:
    // each snapshot lives on the heap and only its pointer moves. Storing it before reading means
    // that every early return leaves the clean-up to its destructor.
    Snapshot& read = *snapshot;
    snapshots_.push_back(std::move(snapshot));
    ULONG count = 0;
    if (FAILED(bag->CountProperties(&count)) || count == 0) return S_OK;
    read.properties.assign(count, PROPBAG2{});
    read.values.resize(count);
    // Read and VariantClear both need initialised variants, so this comes before any call that can
    // fail.
    for (VARIANT& value : read.values)
        VariantInit(&value);
    ULONG fetched = 0;
    std::vector<HRESULT> results(count, S_OK);
    if (FAILED(bag->GetPropertyInfo(0, count, read.properties.data(), &fetched)) ||
        FAILED(bag->Read(count, read.properties.data(), nullptr, read.values.data(), results.data()))) {
        // Nothing of a bag that cannot be read.
        for (PROPBAG2& property : read.properties)
            CoTaskMemFree(property.pstrName);
        // The arrays are emptied after their contents are freed; otherwise the destructor of the
        // snapshot would free the same names and values again.
        read.properties.clear();
        for (VARIANT& value : read.values)
            VariantClear(&value);
        read.values.clear();
        return S_OK;
    }
    if (!view) return S_OK;
    for (ULONG index = 0; index < count; ++index) {
        const PROPBAG2& property = read.properties[index];
        const VARIANT& value = read.values[index];
        const wxString label = ui::to_Wx(text::view(property.pstrName));
        // Grid names are numbered rather than taken from the bag, because two nested objects may
        // both have a property of the same name. The real name is shown as the label and kept in
        // the write-back entry.
        const wxString name = wxString::Format("p%d", ++rows_);
        wxPGProperty* row = nullptr;
        if (property.dwType == PROPBAG2_TYPE_DATA) {
            if (!(row = make_Row(label, name, value))) return DISP_E_TYPEMISMATCH;
        } else if (property.dwType == PROPBAG2_TYPE_OBJECT)
            row = new wxPropertyCategory(label, name);
        else
            continue;
        // The row joins the grid before its nested bag is read, so the children find their group
        // in place. From here on the grid owns the row.
        if (parent)
            parent->AppendChild(row);
        else
            view->Append(row);
        if (property.dwType == PROPBAG2_TYPE_DATA) {
            // The entry holds its own reference to the bag, so a nested bag is still there when
            // its values are written.
            writeBack_.push_back(WriteBack{ComPtr<IPropertyBag2>(bag), row,
                                           std::u16string(text::view(property.pstrName)), value.vt});
            continue;
        }
        // A nested object: its own properties in the group, written back into it.
        ComPtr<IPropertyBag2> nested;
        // The result of the nested call is not passed on: a nested bag that fails ends its own
        // group early, and the rows after it are still added.
        if (value.vt == VT_UNKNOWN && value.punkVal &&
            SUCCEEDED(value.punkVal->QueryInterface(IID_PPV_ARGS(&nested))) && nested)
            fill_Properties(row, nested.Get());
    }
    view->FitColumns();
    return S_OK;
}

void CPropertyDlg::show_Status(const std::u16string& text) {
    if (!IsWindow()) return;
    if (auto* status = dynamic_cast<CBvlStaticText*>(ui::window_Of(GetDlgItem(kStatus))))
        status->set_Text(ui::to_Wx(text));
}

// Turns what the grid holds back into the type the bag first gave. A VT_UI1 property edited to 200
// arrives as a VT_I4 and becomes a VT_UI1 again, while 300 does not fit and the conversion fails.
HRESULT CPropertyDlg::row_Value(wxPGProperty* row, VARIANT* out) const {
    if (!row || !out) return E_POINTER;
    // Sets the variant up without releasing anything, so the caller must pass one that holds
    // nothing.
    VariantInit(out);
    const auto entry = std::find_if(writeBack_.begin(), writeBack_.end(),
                                    [row](const WriteBack& written) { return written.row == row; });
    // A row without an entry, such as the heading of a nested object, is treated as text.
    const VARTYPE type = entry == writeBack_.end() ? VARTYPE{VT_BSTR} : entry->type;
    const wxVariant value = row->GetValue();
    com::Variant made;
    if (value.GetType() == "bool")
        made = com::Variant(value.GetBool());
    else if (value.GetType() == "long")
        made = com::Variant(static_cast<LONG>(value.GetLong()));
    else if (value.GetType() == "double")
        made = com::Variant(value.GetDouble());
    else
        made = com::Variant(std::u16string_view(ui::from_Wx(value.GetString())));
    // Back in the type the bag gave; an empty value stays text.
    if (type == VT_EMPTY || type == VT_NULL || type == made.vt) return made.Detach(out);
    return VariantChangeType(out, &made, 0, type);
}

// Writes the rows in the order they were added and stops at the first failure; the values written
// before it stay in their bags.
HRESULT CPropertyDlg::write_Properties() {
    for (const WriteBack& entry : writeBack_) {
        PROPBAG2 property{};
        // PROPBAG2 wants a writable name, so the entry's name is copied, terminator included:
        // "Width" takes 6 characters, or 12 bytes.
        property.pstrName = static_cast<LPOLESTR>(CoTaskMemAlloc((entry.name.size() + 1) * sizeof(char16_t)));
        if (!property.pstrName) return E_OUTOFMEMORY;
        std::char_traits<char16_t>::copy(property.pstrName, entry.name.c_str(), entry.name.size() + 1);
        com::Variant value;
        HRESULT hr = row_Value(entry.row, &value);
        if (SUCCEEDED(hr)) hr = entry.bag->Write(1, &property, &value);
        // Freed before the result is checked, so a failed write does not leak the name.
        CoTaskMemFree(property.pstrName);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

void CPropertyDlg::init_PropertyList() {
    wxPropertyGrid* view = grid();
    if (!view) return;
    view->SetFont(wx()->GetFont());
    view->SetColumnCount(2);
}

HRESULT CPropertyDlg::load_Bag(IPropertyBag2* bag) {
    // Must come first: the old rows and entries belong to the previous bag, and fill_Properties
    // only adds to what is there.
    clear_Lists();
    set_TitleOf(bag);
    set_EditObject(bag);
    // The rows are built from edited_, not from the bag passed in, so that later writes go to the
    // working copy.
    return fill_Properties(nullptr, edited_.Get());
}

void CPropertyDlg::set_DefaultTitle() {
    set_Title(std::u16string(text::view(load_String(kDefaultTitle))));
}

void CPropertyDlg::set_Title(const std::u16string& text) {
    if (IsWindow()) ui::SetWindowText(hwnd(), text);
}

void CPropertyDlg::set_TitleFrom(IStringable* stringable) {
    const char16_t* text = nullptr;
    // Only a failure or a null text leads to the default title; an empty text is taken as it is.
    if (stringable && SUCCEEDED(stringable->get_String(&text)) && text)
        set_Title(text);
    else
        set_DefaultTitle();
}

void CPropertyDlg::set_TitleOf(IUnknown* object) {
    ComPtr<IStringable> stringable;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&stringable))) && stringable)
        set_TitleFrom(stringable.Get());
    else
        set_DefaultTitle();
}

// Builds the line for the status control: a row "Width" holding 120 gives "Width (120)". The value
// goes through row_Value, so it is shown as it would be written; if it cannot be converted, the
// brackets stay empty.
std::u16string CPropertyDlg::row_Status(wxPGProperty* row) const {
    if (!row) return {};
    com::Variant value;
    com::Variant text;
    std::u16string shown;
    if (SUCCEEDED(row_Value(row, &value))) {
        if (value.vt == VT_BSTR)
            shown = text::view(value.bstrVal);
        else if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR)))
            shown = text::view(text.bstrVal);
    }
    const std::u16string name = ui::from_Wx(row->GetLabel());
    if (IGeneral* services = tavdlgx::general())
        if (const char16_t* formatted = services->format_String(u"%s (%s)", name.c_str(), shown.c_str()))
            return formatted;
    // Joined by hand to the same form when there is no formatting service or it returns null.
    return name + u" (" + shown + u")";
}

// ---- window

void CPropertyDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, id, ui::to_Wx(item.text));
    });
    builder.custom(kStatus, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        return new CTavStatic(parent, id, ui::to_Wx(item.text), kBevelLeft);
    });
}

bool CPropertyDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton))))
        button->set_IconResource(win::this_Module(), kPropertyIcon, kPropertyIconAway);
    ui::apply_Panes(wx(),
                    ui::hpane(5) << ui::item(kGrid, ui::grow)
                                 << (ui::vpane(5) << ui::item(kMenuButton) << ui::item(kStatus, ui::grow_v)),
                    5);
    init_PropertyList();
    OnInit({});
    return true;
}

void CPropertyDlg::OnDestroy() {
    // The grid must still exist here, since grid() finds it through the window; the base class
    // therefore comes afterwards.
    clear_Lists();
    CEditDlg::OnDestroy();
}

bool CPropertyDlg::WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    if (message == selection_Changed()) {
        // A null row means the selection was cleared, and the last status text then stays. The
        // message counts as handled either way.
        if (auto* row = reinterpret_cast<wxPGProperty*>(l)) show_Status(row_Status(row));
        result = 0;
        return true;
    }
    return CEditDlg::WindowProc(message, w, l, result);
}

bool CPropertyDlg::PreTranslateMessage(ui::KeyMsg& key) {
    // The pane's own keys come first; the base class sees only those that translate_Keys leaves.
    return translate_Keys(key) || CEditDlg::PreTranslateMessage(key);
}
