/*
 * Shows a person filter and the filters nested in it as a tree. set_Objects finds the filter,
 * show_Filter rebuilds the tree, and add_Node descends through the properties of each object,
 * making a node for every nested filter. Tree items carry bare pointers, and the references that
 * keep those objects alive are in nodes_. Whoever empties nodes_ must therefore delete the tree
 * items first or keep the old references until that is done.
 */
#include "TavDlgX/filterdlg/CPersonFilterDlg.h"

#include <string>
#include <utility>

#include <wx/treectrl.h>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "general/IGeneral.h"
#include "model/IEnumObjectInfo.h"
#include "model/IObjectSequence.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/IObjectInfo.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

// The menu button's images.
constexpr int kPersonFilterIcon = 8985, kPersonFilterIconAway = 8986;

// A node's object, not counted: the dialog's node list holds it.
class CNodeItem final : public wxTreeItemData {
public:
    explicit CNodeItem(IUnknown* object) : object_(object) {}
    IUnknown* object() const { return object_; }

private:
    IUnknown* object_;
};

}  // namespace

CPersonFilterDlg::CPersonFilterDlg(IUnknown* context) : CEditDlg(kPersonFilterTemplate, context, nullptr) {}

CPersonFilterDlg::~CPersonFilterDlg() = default;

wxTreeCtrl* CPersonFilterDlg::tree() const {
    return ui::control_Of<wxTreeCtrl>(GetDlgItem(kTree));
}

void CPersonFilterDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // OnInitDialog casts the control to CHoverButton, so a plain button made here would stay
    // without its icon.
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CPersonFilterDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton))))
        button->set_IconResource(win::this_Module(), kPersonFilterIcon, kPersonFilterIconAway);
    // The root carries no object; filters are added below it.
    if (wxTreeCtrl* view = tree()) view->AddRoot(wxString());
    ui::apply_Panes(wx(), ui::vpane(4) << ui::item(kMenuButton, ui::right) << ui::item(kTree, ui::grow), 0);
    OnInit({});
    return false;
}

void CPersonFilterDlg::OnDestroy() {
    // Items go before the references they rely on, and both before the base's own teardown.
    if (wxTreeCtrl* view = tree()) view->DeleteAllItems();
    nodes_.clear();
    root_ = nullptr;
    CEditDlg::OnDestroy();
}

HRESULT CPersonFilterDlg::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    // Before the dialog is initialised there is no tree to fill, so the base's answer is all the
    // caller gets.
    if (FAILED(hr) || !is_Initialised()) return hr;
    if (!object && !other) return clear_Filter();
    ComPtr<IPersonFilter> filter;
    filter.Attach(
        static_cast<IPersonFilter*>(query_ObjectOrOther(com::iid_of<IPersonFilter>, object, other)));
    // Null when neither object is a person filter; show_Filter then clears the tree and still
    // returns S_OK.
    root_ = filter;
    return show_Filter(filter.Get());
}

HRESULT CPersonFilterDlg::clear_Filter() {
    if (wxTreeCtrl* view = tree()) {
        view->DeleteAllItems();
        // Restores the state OnInitDialog leaves: a bare root without nodes.
        view->AddRoot(wxString());
    }
    nodes_.clear();
    root_ = nullptr;
    return S_OK;
}

HRESULT CPersonFilterDlg::show_Filter(IPersonFilter* filter) {
    if (!filter) return clear_Filter();
    wxTreeCtrl* view = tree();
    if (!view) return E_POINTER;
    // The old nodes go once the new tree holds its own.
    std::vector<ComPtr<IUnknown>> old = std::move(nodes_);
    nodes_.clear();
    view->DeleteAllItems();
    const wxTreeItemId top = add_Node(view->AddRoot(wxString()), filter);
    // Only the top filter is opened; deeper levels start collapsed.
    view->Expand(top);
    return S_OK;
}

// Climbs from the item itself up to the root, whose missing item data makes the cast give null.
// Objects are compared by identity, since one object may have a different pointer for each
// interface.
bool CPersonFilterDlg::on_Path(const wxTreeItemId& item, IUnknown* object) const {
    wxTreeCtrl* view = tree();
    for (wxTreeItemId at = item; at.IsOk(); at = view->GetItemParent(at)) {
        auto* node = dynamic_cast<CNodeItem*>(view->GetItemData(at));
        if (node && com::is_SameObject(node->object(), object)) return true;
    }
    return false;
}

// Adds the object and then, depth first, its nested filters. An object without properties that can
// be enumerated stays a leaf, and a null object gives an invalid item.
wxTreeItemId CPersonFilterDlg::add_Node(const wxTreeItemId& parent, IUnknown* object) {
    wxTreeCtrl* view = tree();
    if (!view || !object) return wxTreeItemId();
    // The reference is taken before the tree item stores the bare pointer.
    nodes_.emplace_back(object);
    // The platform's tree takes its texts when the items are made.
    const wxTreeItemId item =
        view->AppendItem(parent, ui::to_Wx(node_Text(object)), -1, -1, new CNodeItem(object));
    ComPtr<IObjectInfo> info;
    ComPtr<IUnknown> properties;
    ComPtr<IObjectSequence> items;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&info))) || !info ||
        FAILED(info->get_Properties(&properties)) || !properties ||
        FAILED(properties->QueryInterface(IID_PPV_ARGS(&items))) || !items)
        return item;
    for (com::CEnumCursor<IEnumObjectInfo> cursor(items.Get()); !cursor.at_End(); cursor.advance()) {
        ComPtr<IPersonFilter> nested;
        IObjectInfo* property = cursor.get();
        // Properties that are no person filters themselves get no node.
        if (!property || FAILED(property->QueryInterface(IID_PPV_ARGS(&nested))) || !nested) continue;
        // A filter that holds itself, at any depth, is shown once on each path.
        if (on_Path(item, nested.Get())) continue;
        // If A holds B and B holds A, the tree shows A and B below it, and the second A is
        // skipped. If A holds B twice, both are shown, because siblings are not on each other's
        // path.
        add_Node(item, property);
    }
    return item;
}

std::u16string CPersonFilterDlg::node_Text(IUnknown* object) {
    ComPtr<IObjectInfo> info;
    const char16_t* kind = nullptr;
    const char16_t* text = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&info))) || !info ||
        FAILED(info->get_Caption(&kind, &text)))
        return {};
    if (!kind) kind = u"";
    if (!text) text = u"";
    // The formatted text is copied into the result on return. Without the service, or when it
    // gives null, the same form is joined by hand: "Name" and "Meier" give "Name (Meier)".
    if (IGeneral* services = tavdlgx::general())
        if (const char16_t* formatted = services->format_String(u"%s (%s)", kind, text)) return formatted;
    return std::u16string(kind) + u" (" + text + u")";
}
