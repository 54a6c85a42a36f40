// The commands every object view handles itself: new views and charts for the selected person, the person
// sets they work on, find, Soundex, plug-ins, persons, attachments, properties, export and send; and the
// message map that routes the rest to the hosted dialog.
#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/views/CObjectView.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "appcontext/CAppContext.h"
#include "model/IAttachments.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IItemCollection.h"
#include "model/IObjectFactory.h"
#include "model/IPerson.h"
#include "model/ISearch.h"
#include "model/ISelectionTarget.h"
#include "model/ISoundEx.h"
#include "model/IValidate.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/ui/WxIds.h"
#include "streams/stringable.h"

namespace quivet {

namespace {

// The last of the seven modes 0 to 6. It means the persons the hosted dialog itself holds, so
// get_PersonManager asks the dialog for them before it turns to the tree.
constexpr int kCurrentPersons = 6;
constexpr GUID kSelectPlugin = com::make_guid("D8935D28-A8EE-483B-9818-2BC185856A7D");
constexpr DWORD kInformationBox = 64;
constexpr UINT kTextNothingImplausible = 4861;

// The person menus: their first command (mode 0) and the view type they open.
struct ViewMenu {
    UINT first;
    int type;
};
constexpr ViewMenu kViewMenus[] = {{16554, 1}, {16522, 2}, {16512, 3}, {16533, 4}, {16544, 5}, {16577, 6}};
// The chart commands in layout order: the distance from the first is the layout, so 16455 asks for
// layout 2.
constexpr UINT kFirstChart = 16453, kLastChart = 16457;
constexpr int kPersonModes = 7;

// The object's display text; empty when it has none.
std::u16string text_Of(IUnknown* object) {
    ComPtr<IStringable> named;
    const char16_t* text = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&named))) || FAILED(named->get_String(&text)) ||
        !text)
        return {};
    return text;
}

}  // namespace

// Success alone is not enough, since a call may succeed and still give no person; both must hold.
// The update handlers call this for every state they work out, so it must stay free of dialogs and
// side effects.
bool CObjectView::person_Selected() {
    ComPtr<IPerson> person;
    return SUCCEEDED(get_ChosenPerson(&person)) && person;
}

// Fills the command map from the general to the particular. The range 16384 to 16647 also covers
// the view menus, the charts and 16644, so their own entries have to be added after it or the
// hosted dialog would get those commands.
void CObjectView::add_Commands() {
    ui::CommandMap& map = commands();
    // Later entries win: the general forwarding first, the view's own commands after it.
    // A command target reads the command id from the second argument; the first is not read.
    auto forward = [this](UINT id) { OnCommand(0, id, 0); };
    auto state = [this](ui::CmdUI& cmd) { update_CommandUI(cmd.id, cmd); };
    map.on_range(16384, 16647, forward);
    map.on_update(16384, 16647, state);
    map.on_range(ui::commands::kEditClear, ui::commands::kEditSelectAll, forward);
    map.on_update(ui::commands::kEditClear, ui::commands::kEditSelectAll, state);
    // Person editing: the edit handler's commands on the view's edit manager; the rest of the range goes to
    // the hosted dialog. Nothing is edited while the frame is busy.
    map.on_range(kFirstCommand, kLastCommand, [this, forward](UINT id) {
        // False means the edit handler does not know the command, and only then does the dialog
        // get it; forwarding in both cases would carry out one command twice.
        if (!OnCommandRange(id)) forward(id);
    });
    map.on_update(kFirstCommand, kLastCommand, [this, state](ui::CmdUI& cmd) {
        bool enabled = false;
        // A command the edit handler does not know takes its state from the dialog, matching the
        // way the command itself is routed. For the others the handler's answer counts only while
        // the frame is not busy; a missing host counts as not busy.
        if (!OnUpdateCommandRange(cmd.id, &enabled)) return state(cmd);
        ViewHost* host = view_Host();
        cmd.Enable(enabled && !(host && host->is_Busy()));
    });
    add_ViewCommands();

    map.on(ui::commands::kFilePrint, [this] { OnFilePrint(); });
    map.on(ui::commands::kFilePrintPreview, [this] { OnFilePrintPreview(); });
    map.on(ui::commands::kFilePrintSetup, [this] { OnFilePrintSetup(); });
    // Setup has the lowest of the printing ids and preview the highest, 57606 and 57609, so this
    // one range also covers printing itself, 57607.
    map.on_update(ui::commands::kFilePrintSetup, ui::commands::kFilePrintPreview, state);

    // The state shared by the commands that need nothing but an open tree: find, Soundex, plug-ins
    // and the data check. The document is tested before the tree is asked for.
    auto treeState = [this](ui::CmdUI& cmd) {
        ViewHost* host = view_Host();
        ComPtr<IFamilyTree> tree;
        cmd.Enable(!(host && host->is_Busy()) && document() && SUCCEEDED(get_TreeOf(&tree)));
    };
    // The tree serves as the factory that makes the search, and the search runs over the current
    // persons of this view, not over the whole tree. Any step that fails ends the command silently
    // before a dialog appears.
    map.on(ui::commands::kEditFind, [this] {
        CLogMethod method(doc_Logger(), "CObjectView::OnEditFind", __FILE__, __LINE__);
        ComPtr<IFamilyTree> tree;
        ComPtr<IObjectFactory> factory;
        ComPtr<IUnknown> made;
        ComPtr<IConfigurable> search;
        ComPtr<IPersonManager> persons;
        if (FAILED(get_TreeOf(&tree)) || FAILED(tree.As(&factory)) ||
            FAILED(factory->create_Object(com::iid_of<ISearch>, &made)) || !made ||
            FAILED(made.As(&search)) || FAILED(get_CurrentPersons(&persons)))
            return;
        // The service object travels as a plain number, which adds no reference; service_ has to
        // keep it alive for as long as the call runs. False leaves the selection as it was.
        if (!search->Configure(hwnd(), persons.Get(), reinterpret_cast<LONG_PTR>(service_.Get()))) return;
        ComPtr<ISelection> found;
        ComPtr<IPerson> person;
        ComPtr<ISelectionTarget> target;
        // A view that cannot select the person found keeps its selection.
        if (SUCCEEDED(made.As(&found)) && SUCCEEDED(found->get_Selected(IID_PPV_ARGS(&person))) && hosted_ &&
            SUCCEEDED(hosted_.As(&target)))
            (void)target->set_Selected(person.Get());
    });
    map.on_update(ui::commands::kEditFind, treeState);
    // Made by the tree's factory like the search, but given the tree itself in place of the
    // current persons.
    map.on(16782, [this] {
        CLogMethod method(doc_Logger(), "CObjectView::OnSoundEx", __FILE__, __LINE__);
        ComPtr<IFamilyTree> tree;
        HRESULT hr = get_TreeOf(&tree);
        if (FAILED(hr)) {
            method.log_Failure(hr);
            return;
        }
        ComPtr<IObjectFactory> factory;
        ComPtr<IUnknown> made;
        ComPtr<IConfigurable> soundex;
        if (SUCCEEDED(tree.As(&factory)) && SUCCEEDED(factory->create_Object(com::iid_of<ISoundEx>, &made)) &&
            made && SUCCEEDED(made.As(&soundex)))
            soundex->Configure(hwnd(), tree.Get(), reinterpret_cast<LONG_PTR>(service_.Get()));
    });
    map.on_update(16782, treeState);
    map.on(16731, [this] { apply_Plugin(kSelectPlugin); });
    map.on_update(16731, treeState);
    // The plausibility plug-in is not part of this system: the data check is the tree's own.
    map.on(16769, [this] { check_Data(); });
    map.on_update(16769, treeState);

    // The persons commands depend on the list kept in persons_, not on the selection or on a tree
    // being open.
    auto personsState = [this](ui::CmdUI& cmd) { cmd.Enable(persons_ != nullptr); };
    map.on(16644, [this] {
        CLogMethod method(doc_Logger(), "CObjectView::OnViewPersons", __FILE__, __LINE__);
        if (!persons_) {
            method.log_Failed();
            return;
        }
        ComPtr<IFamilyTree> tree;
        HRESULT hr = get_TreeOf(&tree);
        if (FAILED(hr)) {
            method.log_Failure(hr);
            return;
        }
        CAppContext* context = get_AppContext();
        // The list is shown as an object of its interface type, with the tree beside it and this
        // window as the parent. Without an application context the command ends as E_FAIL, which
        // is logged like any other failure.
        hr = context ? context->display_Object(com::iid_of<IPersonManager>, persons_.Get(), tree.Get(),
                                               reinterpret_cast<LONG_PTR>(service_.Get()), hwnd())
                     : E_FAIL;
        if (FAILED(hr)) method.log_Failure(hr);
    });
    map.on_update(16644, personsState);
    map.on(16684, [this] {
        CLogMethod method(doc_Logger(), "CObjectView::OnViewAttachments", __FILE__, __LINE__);
        ComPtr<IAttachments> attachments;
        ComPtr<IFamilyTree> tree;
        // The attachments come from the hosted dialog itself; a dialog without that interface ends
        // the command without a log entry, as does a view without a tree.
        if (!hosted_ || FAILED(hosted_.As(&attachments)) || FAILED(get_TreeOf(&tree))) return;
        CAppContext* context = get_AppContext();
        HRESULT hr = context ? context->display_Object(IID_IAttachments, attachments.Get(), tree.Get(),
                                                       reinterpret_cast<LONG_PTR>(service_.Get()), hwnd())
                             : E_FAIL;
        if (FAILED(hr)) method.log_Failure(hr);
    });
    map.on_update(16684, personsState);
    map.on(16732, [this] {
        if (configurable_)
            configurable_->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(service_.Get()));
    });
    map.on_update(16732, [this](ui::CmdUI& cmd) {
        ViewHost* host = view_Host();
        cmd.Enable(!(host && host->is_Busy()) && configurable_ != nullptr);
    });
    map.on(16743, [this] {
        if (exporter_) {
            // The exporters report what goes wrong themselves.
            (void)exporter_->Export(nullptr, reinterpret_cast<LONG_PTR>(service_.Get()), hwnd());
            return;
        }
        // Without an export of its own the view leaves the command to the document.
        if (CQuivetDoc* doc = document()) {
            // The document's handlers know commands by their wx ids, so the id is translated
            // before the event is sent to it.
            wxCommandEvent command(wxEVT_MENU, ui::WxIds::to_Wx(16743));
            doc->ProcessEvent(command);
        }
    });
    map.on_update(16743, [this](ui::CmdUI& cmd) {
        ViewHost* host = view_Host();
        if (host && host->is_Busy()) {
            cmd.Enable(false);
            return;
        }
        // A document is enough to enable the command, because the handler falls back on it when
        // the view has no exporter.
        cmd.Enable(exporter_ != nullptr || document() != nullptr);
    });
    map.on(ui::commands::kFileSendMail, [this] {
        if (commands_) commands_->OnCommand(0, ui::commands::kFileSendMail, 0);
    });
    map.on_update(ui::commands::kFileSendMail, state);
}

// Each range is one id wider than its menu at both ends. The handlers leave these edge ids alone
// and the update handlers disable them, which also keeps them from the general forwarding. For
// first 16522 the range is 16521 to 16529, while only 16522 to 16528 open a view.
void CObjectView::add_ViewCommands() {
    ui::CommandMap& map = commands();
    auto busy = [] {
        ViewHost* host = view_Host();
        return host && host->is_Busy();
    };
    for (const ViewMenu& menu : kViewMenus) {
        const UINT first = menu.first;
        const int type = menu.type;
        map.on_range(first - 1, first + kPersonModes, [this, first, type](UINT id) {
            if (id >= first && id < first + kPersonModes) open_View(type, static_cast<int>(id - first));
        });
        map.on_update(first - 1, first + kPersonModes, [this, first, busy](ui::CmdUI& cmd) {
            // Both sides are made signed before subtracting: the id just below the menu then gives
            // -1 and is refused, where an unsigned difference would wrap to a huge value.
            const int mode = static_cast<int>(cmd.id) - static_cast<int>(first);
            if (busy() || mode < 0 || mode >= kPersonModes) {
                cmd.Enable(false);
                return;
            }
            // Modes 0 to 3 start from a person and need one chosen or selected; modes 4 to 6 are
            // offered without one.
            cmd.Enable(mode >= 4 || person_Selected());
        });
    }
    map.on_range(kFirstChart - 1, kLastChart + 1, [this](UINT id) {
        if (id >= kFirstChart && id <= kLastChart) open_Graphics(static_cast<int>(id - kFirstChart));
    });
    map.on_update(kFirstChart - 1, kLastChart + 1, [this, busy](ui::CmdUI& cmd) {
        cmd.Enable(!busy() && cmd.id >= kFirstChart && cmd.id <= kLastChart && person_Selected());
    });
}

// Makes the person set for a mode. The caller owns the list returned, and out is null on the
// failures found here. For mode 6 the dialog's answer is final, even a failure; only a view
// without a dialog, or with one that is no edit dialog, falls through to the tree. The person may
// be null.
HRESULT CObjectView::get_PersonManager(int mode, IPerson* person, IPersonManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IEditDialog> edit;
    if (mode == kCurrentPersons && hosted_ && SUCCEEDED(hosted_.As(&edit)))
        return edit->get_Object(com::iid_of<IPersonManager>, reinterpret_cast<void**>(out));
    ComPtr<IFamilyTree> tree;
    HRESULT hr = get_TreeOf(&tree);
    if (FAILED(hr)) return log_Failure("CObjectView::get_PersonManager", hr);
    hr = tree->new_PersonList(mode, person, 1, out);
    if (FAILED(hr)) return log_Failure("CObjectView::get_PersonManager", hr);
    ComPtr<IConfigurable> settings;
    // A list that has settings is configured by the user before anyone sees it; one without them
    // is returned as made. E_ABORT tells a cancel from success, so new_View stops before it
    // creates a view.
    if (*out && SUCCEEDED((*out)->QueryInterface(IID_PPV_ARGS(&settings))) &&
        !settings->Configure(hwnd(), tree.Get(), reinterpret_cast<LONG_PTR>(service_.Get()))) {
        // A cancelled settings dialog: the list goes, so nothing holds it.
        (*out)->Release();
        *out = nullptr;
        return E_ABORT;
    }
    return hr;
}

// Takes the object itself when it is a person list, and otherwise asks it as an edit dialog for
// the list it holds. Only the second attempt's failure is logged, since the first is an ordinary
// case.
HRESULT CObjectView::get_PersonManager(IUnknown* object, IPersonManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!object) return E_INVALIDARG;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(out)))) return S_OK;
    ComPtr<IEditDialog> edit;
    HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&edit));
    if (SUCCEEDED(hr)) hr = edit->get_Object(com::iid_of<IPersonManager>, reinterpret_cast<void**>(out));
    if (FAILED(hr)) return log_Failure("CObjectView::get_PersonManager", hr);
    return hr;
}

HRESULT CObjectView::get_SelectionPersons(int mode, IPersonManager** out) {
    ComPtr<IPerson> person;
    // A failed lookup is no error here: the mode may not need a person, so a null one is passed
    // on.
    if (FAILED(get_SelectedPerson(&person))) person.Reset();
    return get_PersonManager(mode, person.Get(), out);
}

HRESULT CObjectView::get_CurrentPersons(IPersonManager** out) {
    return get_SelectionPersons(kCurrentPersons, out);
}

// Uses the person chosen last, where get_SelectionPersons uses only the view's own selection. The
// mode serves twice, to build the person list and as the new view's mode. The person becomes the
// view's object and the list its other object.
HRESULT CObjectView::new_View(int type, int mode, IUnknown** out) {
    ComPtr<IPerson> person;
    if (FAILED(get_ChosenPerson(&person))) person.Reset();
    ComPtr<IPersonManager> persons;
    HRESULT hr = get_PersonManager(mode, person.Get(), &persons);
    if (FAILED(hr)) return log_Failure("CObjectView::new_View", hr);
    ComPtr<IFamilyTree> tree;
    hr = get_TreeOf(&tree);
    if (FAILED(hr)) return log_Failure("CObjectView::new_View", hr);
    CQuivetDoc* doc = document();
    if (!doc) return E_FAIL;
    return doc->OnNewView(type, mode, person.Get(), persons.Get(), tree.Get(), out);
}

HRESULT CObjectView::open_View(int type, int mode) {
    // Takes the reference new_View hands out and drops it on return; the page stays open because
    // the document manager owns the view, not this reference.
    ComPtr<IUnknown> view;
    return new_View(type, mode, &view);
}

HRESULT CObjectView::get_ChosenPerson(IPerson** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The person the user chose last, wherever, when it is one of this view's tree; else the view's own.
    LONG id = 0;
    const void* identity = nullptr;
    ComPtr<IFamilyTree> tree;
    ComPtr<IPerson> found;
    // An id is unique only within its tree, so the person found must also be the very object
    // chosen. If person 12 was chosen in another file, this tree may have its own person 12; the
    // addresses differ and the view's selection is used. The identity is only compared, never used
    // as a pointer to call through.
    if (ViewHost* host = view_Host();
        host && host->chosen_Person(&id, &identity) && SUCCEEDED(get_TreeOf(&tree)) &&
        SUCCEEDED(tree->find_Person(id, &found)) && found && found.Get() == identity) {
        *out = found.Detach();
        return S_OK;
    }
    return get_SelectedPerson(out);
}

// Returns S_OK only with a family in out. S_FALSE, with out null, means that there was nothing to
// choose from or that the user chose nothing; as it passes SUCCEEDED, callers must test for it or
// for null.
HRESULT CObjectView::choose_Family(IPerson* person, IUnknown* families, IFamily** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IItemCollection> items;
    if (!person || !families || FAILED(families->QueryInterface(IID_PPV_ARGS(&items)))) return E_INVALIDARG;
    // Each family by the partner it is with, under the person's name.
    std::vector<ComPtr<IFamily>> shown;
    std::vector<std::u16string> partners;
    LONG count = 0;
    items->get_Count(&count);
    // The collection counts from 1. Items that are no families are skipped, and both vectors grow
    // together, so a position in the list shown is a position in shown and not in the collection:
    // with the second of three items skipped, choice 1 is item 3.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IUnknown> item;
        ComPtr<IFamily> family;
        if (FAILED(items->get_Item(index, &item)) || !item || FAILED(item.As(&family)) || !family) continue;
        ComPtr<IPerson> partner;
        family->get_Partner(person, &partner);
        partners.push_back(partner ? text_Of(partner.Get()) : std::u16string(u"?"));
        shown.push_back(family);
    }
    if (shown.empty()) return S_FALSE;
    const int chosen = ui::choose_One(text_Of(person), u"", partners, hwnd());
    if (chosen < 0 || chosen >= static_cast<int>(shown.size())) return S_FALSE;
    *out = shown[static_cast<std::size_t>(chosen)].Detach();
    return S_OK;
}

// A chart is view type 0 with the layout in place of the mode. It gets the tree's own person list
// if the tree offers one, so no settings dialog comes up as it can in new_View.
HRESULT CObjectView::new_Graphics(int layout, IUnknown** out) {
    ComPtr<IPerson> person;
    if (FAILED(get_ChosenPerson(&person))) person.Reset();
    ComPtr<IFamilyTree> tree;
    HRESULT hr = get_TreeOf(&tree);
    if (FAILED(hr)) return log_Failure("CObjectView::new_Graphics", hr);
    ComPtr<IPersonManager> persons;
    if (FAILED(tree.As(&persons))) persons.Reset();
    CQuivetDoc* doc = document();
    if (!doc) return E_FAIL;
    return doc->OnNewView(0, layout, person.Get(), persons.Get(), tree.Get(), out);
}

HRESULT CObjectView::open_Graphics(int layout) {
    ComPtr<IUnknown> view;
    return new_Graphics(layout, &view);
}

// Each step runs only if the one before succeeded, so a single test at the end catches the first
// failure. The check writes its findings into the report, and flags other than 0 mean there is
// something to show.
HRESULT CObjectView::check_Data() {
    CLogMethod method(doc_Logger(), "CObjectView::check_Data", __FILE__, __LINE__);
    ComPtr<IFamilyTree> tree;
    ComPtr<IValidate> check;
    ComPtr<IUnknown> report;
    HRESULT hr = get_TreeOf(&tree);
    if (SUCCEEDED(hr)) hr = tree.As(&check);
    if (SUCCEEDED(hr)) hr = create_Report(&report);
    LONG flags = 0;
    if (SUCCEEDED(hr)) hr = check->Validate(report.Get(), &flags);
    if (FAILED(hr)) return log_Failure("CObjectView::check_Data", hr);
    // The findings in the report dialog; without any the user is told so.
    if (flags) return show_Report(report.Get());
    TavMessageBoxW(nullptr, hwnd(), kInformationBox, kTextNothingImplausible);
    return S_OK;
}

// The plug-in works on the view's current persons, so a failure to get them, or a cancelled
// settings dialog, ends here before the document is asked to run anything.
HRESULT CObjectView::apply_Plugin(REFGUID classId) {
    ComPtr<IPersonManager> persons;
    HRESULT hr = get_CurrentPersons(&persons);
    if (FAILED(hr)) return log_Failure("CObjectView::apply_Plugin", hr);
    CQuivetDoc* doc = document();
    if (!doc) return E_FAIL;
    return doc->apply_Plugin(classId, persons.Get(), reinterpret_cast<LONG_PTR>(service_.Get()), hwnd());
}

}  // namespace quivet
