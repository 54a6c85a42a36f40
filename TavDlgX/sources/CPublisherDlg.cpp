/*
 * Edits the person and the comment of a publisher. Two person references carry the state: shown_
 * is the person on display, original_ the one last read from or written to the publisher. The menu
 * commands change shown_ through show_Person, is_Modified compares the two, and apply_All writes
 * shown_ and then makes it the original. The comment is left to its hosted note pane, which is
 * given the publisher's own note object.
 */
#include "TavDlgX/sources/CPublisherDlg.h"

#include <wx/font.h>

#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/services/TextHelpers.h"
#include "TavDlgX/sources/PaneMenu.h"
#include "model/IDialogMode.h"
#include "model/INote.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "streams/stringable.h"

namespace {

constexpr int kPublisherIcon = 8958, kPublisherIconHot = 8959;

}  // namespace

CPublisherDlg::CPublisherDlg(IUnknown* context) : CEditDlg(kPublisherTemplate, context, nullptr) {}

CPublisherDlg::~CPublisherDlg() = default;

HRESULT CPublisherDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    // If the base refuses the objects, the publisher held so far and its person stay as they are.
    if (SUCCEEDED(hr)) {
        publisher_ = nullptr;
        publisher_.Attach(
            static_cast<IPublisher*>(query_ObjectOrOther(com::iid_of<IPublisher>, object, other)));
        shown_ = nullptr;
        show_Publisher(publisher_.Get());
    }
    update_Enable();
    return hr;
}

// Without a window, or without an edit dialog in the control, nothing is passed and the answer is
// S_FALSE; show_Person goes on regardless and still records the person.
HRESULT CPublisherDlg::pass_To(int control, IUnknown* object) {
    ComPtr<IEditDialog> pane;
    if (!IsWindow() ||
        FAILED(query_Control(GetDlgItem(control), com::iid_of<IEditDialog>, com::void_pp(&pane))) || !pane)
        return S_FALSE;
    return pane->set_Objects(object, get_OtherPtr());
}

HRESULT CPublisherDlg::show_Publisher(IPublisher* publisher) {
    if (!publisher) {
        // The hosted panes keep what they show.
        shown_ = nullptr;
        original_ = nullptr;
        return S_OK;
    }
    ComPtr<INote> note;
    publisher->get_Note(&note);
    pass_To(kComment, note.Get());
    ComPtr<IPerson> person;
    publisher->get_Person(&person);
    // The person just read is the state is_Modified compares with; show_Person makes it the shown
    // one as well, so both agree after loading.
    original_ = person;
    return show_Person(person.Get());
}

// Changes the display and shown_ but not the publisher, which hears of the person in apply_All.
// Null is allowed: the information pane is then given null and no name is read.
HRESULT CPublisherDlg::show_Person(IPerson* person) {
    pass_To(kInfo, person);
    shown_ = person;
    ComPtr<IStringable> named;
    const char16_t* name = nullptr;
    if (person && SUCCEEDED(person->QueryInterface(IID_PPV_ARGS(&named)))) named->get_String(&name);
    if (auto* side = dynamic_cast<CBvlStaticText*>(ui::window_Of(GetDlgItem(kName))))
        side->set_Text(ui::to_Wx(text::view(name)));
    return S_OK;
}

HRESULT CPublisherDlg::is_Modified() {
    if (!publisher_) return S_FALSE;
    const HRESULT framework = CEditDlg::is_Modified();
    if (framework == S_OK) return S_OK;
    // Two missing persons count as different: a publisher without a person is always modified.
    if (!tavdlgx::same_Object(shown_.Get(), original_.Get())) return S_OK;
    return framework;
}

HRESULT CPublisherDlg::apply_All(IUnknown* report) {
    const HRESULT hr = CEditDlg::apply_All(report);
    if (SUCCEEDED(hr) && publisher_) {
        // A publisher that refuses the person keeps the dialog modified.
        const HRESULT stored = publisher_->put_Person(shown_.Get());
        if (FAILED(stored)) return stored;
        // After person P was replaced by Q and stored, both references hold Q, and the comparison
        // in is_Modified no longer reports a change.
        original_ = shown_;
    }
    return hr;
}

HRESULT CPublisherDlg::enable_Pane(bool enable) {
    return enable_Controls(enable, {kMenuButton, kCommentLabel, kName});
}

HRESULT CPublisherDlg::update_Enable() {
    return IsWindow() ? enable_Pane(publisher_ != nullptr) : S_FALSE;
}

void CPublisherDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    tavdlgx::make_MenuButton(builder, kMenuButton);
    // The name control is made by this function instead of as a plain static, since OnInitDialog
    // and show_Person look for a CBvlStaticText at that id.
    builder.custom(kName, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        return new CTavStatic(parent, id, ui::to_Wx(item.text), kBevelCenter);
    });
}

bool CPublisherDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    tavdlgx::attach_PaneMenu(*this, kMenuButton, kMenu, kPublisherIcon, kPublisherIconHot);
    if (auto* side = dynamic_cast<CBvlStaticText*>(ui::window_Of(GetDlgItem(kName))))
        side->set_Vertical(true);
    wxFont bold;
    if (wxWindow* label = ui::window_Of(GetDlgItem(kCommentLabel));
        label && create_DerivedFont(bold, hwnd(), true, false, false, 1, 1))
        label->SetFont(bold);
    IUnknown* context = nullptr;
    get_Context(&context);
    ComPtr<IUnknown> held;
    held.Attach(context);
    host_Dialog(*this, kInfo, kInfoKind, context);
    host_Dialog(*this, kComment, kNoteKind, context);
    OnInit_Ids({kInfo, kComment, 0});
    ui::apply_Panes(wx(),
                    ui::vpane(5) << (ui::hpane(5) << ui::item(kInfo, ui::grow)
                                                  << (ui::vpane(5) << ui::item(kMenuButton)
                                                                   << ui::item(kName, ui::grow_v)))
                                 << ui::item(kCommentLabel, ui::grow_h) << ui::item(kComment, ui::grow_h),
                    5);
    add_Commands();
    update_Enable();
    ComPtr<IDialogMode> mode;
    // The mode goes to the hosted information pane itself, so this can come only after host_Dialog
    // has put it there.
    if (SUCCEEDED(query_Control(GetDlgItem(kInfo), com::iid_of<IDialogMode>, com::void_pp(&mode))) && mode)
        (void)mode->change_Mode(0, kInfoMode);  // an information pane that refuses it shows all the same
    return true;
}

// New and find need a publisher to receive the person; information and remove need a person on
// display. The handlers capture this, so the command map must not be used after the dialog is
// gone.
void CPublisherDlg::add_Commands() {
    ui::CommandMap& map = commands();
    const auto held = [this](ui::CmdUI& state) { state.Enable(publisher_ != nullptr); };
    const auto shown = [this](ui::CmdUI& state) { state.Enable(shown_ != nullptr); };
    map.on(kNewPerson, [this] {
        ComPtr<IPerson> person;
        if (SUCCEEDED(new_PersonDefault(&person)) && person) show_Person(person.Get());
    });
    map.on_update(kNewPerson, held);
    map.on(kFind, [this] {
        ComPtr<IPerson> person;
        // A search that fails or yields no person leaves the shown one untouched.
        if (SUCCEEDED(find_Person(&person)) && person) show_Person(person.Get());
    });
    map.on_update(kFind, held);
    map.on(kInformation, [this] { configure_Object(shown_.Get()); });
    map.on_update(kInformation, shown);
    // The display is emptied at once, but the publisher loses its person when apply_All passes
    // null to put_Person.
    map.on(kRemovePerson, [this] { show_Person(nullptr); });
    map.on_update(kRemovePerson, shown);
}
