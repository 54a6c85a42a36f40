/*
 * Shows one person's caption above a hosted chart dialog and passes that person and the tree on to
 * it. set_Objects sorts out which argument supplies which interface, falls back to the tree's
 * first person, keeps the tree and hands both to show. The chart is looked up through its control
 * each time it is needed, so OnInitDialog must host it before anything can be shown. The kept tree
 * also decides whether the find command is enabled; the command itself is passed to the chart.
 */
#include "TavDlgX/chartpages/CTreeGraphicsDlg.h"

#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/DialogKind.h"
#include "model/ICommandTarget.h"
#include "model/IDialogMode.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr int kTreeGraphicsIcon = 8999, kTreeGraphicsIconAway = 9000;
// The chart dialog counts as read-only with either bit.
constexpr int kReadOnlyBits = 0x300;

// The first object wins if both offer the interface; null objects are skipped, and null comes back
// if neither has it.
template <class Interface>
ComPtr<Interface> query(IUnknown* first, IUnknown* second) {
    ComPtr<Interface> found;
    for (IUnknown* object : {first, second})
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&found))) && found) return found;
    return nullptr;
}

}  // namespace

CTreeGraphicsDlg::CTreeGraphicsDlg(IUnknown* context)
    : CEditDlg(kTreeGraphicsTemplate, context, nullptr), context_(context) {}

CTreeGraphicsDlg::~CTreeGraphicsDlg() {
    tree_ = nullptr;
}

HRESULT CTreeGraphicsDlg::get_MenuId(int* out) {
    return copy_Out(static_cast<int>(kTreeGraphicsMenu), out);
}

HRESULT CTreeGraphicsDlg::chart_Dialog(IEditDialog** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsWindow()) return E_FAIL;
    return query_Control(GetDlgItem(kChart), com::iid_of<IEditDialog>, com::void_pp(out));
}

HRESULT CTreeGraphicsDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    // Person and tree are looked up independently, so the order of the arguments matters only when
    // both offer the same interface. With a tree first and a person second, the person comes from
    // the second and the tree from the first.
    ComPtr<IPerson> person = query<IPerson>(object, other);
    ComPtr<IFamilyTree> tree = query<IFamilyTree>(object, other);
    // A failure here is not reported: the person stays null and the chart is still given the tree.
    if (!person) first_Person(&person, tree.Get());
    keep_Tree(tree.Get());
    return show(person.Get(), tree.Get());
}

// The caption changes only if the person yields a text; otherwise the earlier caption stays. It is
// set before the chart is looked up, so it appears even when that lookup fails.
HRESULT CTreeGraphicsDlg::show(IPerson* person, IFamilyTree* tree) {
    ComPtr<IStringable> text;
    const char16_t* caption = nullptr;
    if (person && SUCCEEDED(person->QueryInterface(IID_PPV_ARGS(&text))) &&
        SUCCEEDED(text->get_String(&caption)) && caption && IsWindow())
        ui::SetWindowText(GetDlgItem(kCaption), caption);
    ComPtr<IEditDialog> chart;
    const HRESULT hr = chart_Dialog(&chart);
    if (FAILED(hr)) return hr;
    return chart->set_Objects(person, tree);
}

HRESULT CTreeGraphicsDlg::keep_Tree(IFamilyTree* tree) {
    // A null tree replaces the kept one as well, which disables the find command.
    tree_ = tree;
    return tree ? S_OK : E_INVALIDARG;
}

HRESULT CTreeGraphicsDlg::first_Person(IPerson** out, IFamilyTree* tree) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IPersonManager> manager;
    if (!tree || FAILED(tree->QueryInterface(IID_PPV_ARGS(&manager))) || !manager) return E_INVALIDARG;
    ComPtr<IObjectCollection> persons;
    HRESULT hr = manager->get_Persons(&persons);
    if (FAILED(hr)) return hr;
    LONG count = 0;
    if (!persons || FAILED(persons->get_Count(&count)) || count < 1) return E_FAIL;
    ComPtr<IUnknown> item;
    // This collection is read from 1, so item 1 is the first person; the count check above makes
    // sure that it exists.
    if (FAILED(hr = persons->get_Item(1, &item))) return hr;
    return item ? item->QueryInterface(com::iid_of<IPerson>, com::void_pp(out)) : E_FAIL;
}

// Registers the factory for the menu button while the dialog is being prepared. OnInitDialog casts
// the control to CHoverButton and would skip its icons and menu if it were of another class.
void CTreeGraphicsDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CTreeGraphicsDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kTreeGraphicsIcon, kTreeGraphicsIconAway);
        button->set_Menu(win::this_Module(), kTreeGraphicsMenu, hwnd());
    }
    // Creates the chart dialog in its control; the mode change below and later calls of
    // chart_Dialog depend on it.
    host_Dialog(*this, kChart, dialogkind::kChart, context_.Get());
    OnInit_Ids({kChart, 0});
    ui::apply_Panes(wx(), ui::vpane(4)
                              << (ui::hpane(4) << ui::item(kCaption, ui::grow_h) << ui::item(kMenuButton))
                              << ui::item(kChart, ui::grow));
    ComPtr<IEditDialog> chart;
    ComPtr<IDialogMode> mode;
    // A chart that refuses the change keeps its read-only bits: the page shows it all the same.
    if (SUCCEEDED(chart_Dialog(&chart)) && SUCCEEDED(chart.As(&mode)))
        (void)mode->change_Mode(kReadOnlyBits, 0);
    // The search is the chart dialog's own: it finds a person among those shown and centres it.
    commands().on(kFind, [this] {
        // Asked for anew at each command, so the handler holds no reference to the chart between
        // commands.
        ComPtr<IEditDialog> shown;
        ComPtr<ICommandTarget> target;
        if (SUCCEEDED(chart_Dialog(&shown)) && SUCCEEDED(shown.As(&target))) target->OnCommand(0, kFind, 0);
    });
    commands().on_update(kFind, [this](ui::CmdUI& state) { state.Enable(tree_ != nullptr); });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard carries wxDefaultPosition; the menu then opens
        // at the mouse pointer.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kTreeGraphicsMenu, &point);
    });
    return true;
}

void CTreeGraphicsDlg::OnDestroy() {
    CEditDlg::OnDestroy();
}
