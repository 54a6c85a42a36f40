/*
 * Keeps a father and a mother for one child in a parents set and shows them in a hosted persons
 * page. set_Objects takes the child and the proposed parents from a creator and builds the set.
 * Adding and removing change the set first and then hand it to the page again, so the page follows
 * the set; selection queries run the other way, from the page outwards. A creator is taken up only
 * once the dialog is initialised, and adding or removing needs a set. Sets may outlive the dialog,
 * so they reach it through a shared anchor.
 */
#include "TavDlgX/parentsdlg/CParentsDlg.h"

#include <utility>

#include <wx/utils.h>
#include <wx/window.h>

#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/IDataChecker.h"
#include "model/IFamily.h"
#include "model/IObjectCollection.h"
#include "model/IValidationResults.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/Commands.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

// The persons page's kind, and the menu button's images.
constexpr int kPersonsPageKind = 11;
constexpr int kParentsIcon = 8958, kParentsIconAway = 8959;

// Gives 0 for a null person, and also when get_Sex writes nothing. As 0 is neither kMale nor
// kFemale, Validate treats such a person as having no known sex.
LONG sex_Of(IPerson* person) {
    LONG sex = 0;
    if (person) person->get_Sex(&sex);
    return sex;
}

}  // namespace

// ISelection: the persons page's selection.
class CParentsDlg::Selection final : public com::MemberFace<ISelection> {
public:
    explicit Selection(CParentsDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
    HRESULT get_Selected(REFIID iid, void** out) override { return owner_->get_Selected(iid, out); }

private:
    // A plain pointer is enough, because the dialog owns this face through selection_ and so
    // outlives it.
    CParentsDlg* owner_;
};

CParentsDlg::CParentsDlg(IUnknown* context)
    : CEditDlg(kParentsTemplate, context, nullptr),
      anchor_(std::make_shared<CEditDlg*>(this)),
      selection_(std::make_unique<Selection>(this)) {}

CParentsDlg::~CParentsDlg() {
    // Sets the host still holds keep their persons but lose the dialog's host operations.
    *anchor_ = nullptr;
}

void* CParentsDlg::query_Face(REFIID iid) {
    // Asked before the base, so that a request for ISelection reaches the persons page's selection
    // whatever faces the base offers.
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(selection_.get());
    return CEditDlg::query_Face(iid);
}

// The reference stays in context_, which keeps the returned raw pointer valid until the next call
// or the end of the dialog. The caller must not release it.
IUnknown* CParentsDlg::context_Object() {
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

// ---- window

void CParentsDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CParentsDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    // The page has to be hosted before anything queries the kPersons control for IEditDialog or
    // ISelection, as the methods below do.
    host_Dialog(*this, kPersons, kPersonsPageKind, context_Object());
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kParentsIcon, kParentsIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    ui::apply_Panes(wx(),
                    ui::vpane(4) << (ui::hpane(4) << ui::item(kLabel, ui::grow_h | ui::centre)
                                                  << ui::item(kMenuButton, ui::right))
                                 << ui::item(kPersons, ui::grow),
                    0);
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard carries wxDefaultPosition instead of a point;
        // the mouse position then serves as the place for the menu.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    OnInit_Ids({kPersons, 0});
    return false;
}

void CParentsDlg::add_Commands() {
    ui::CommandMap& map = commands();
    map.on(kNewFather, [this] {
        ComPtr<IPerson> person;
        add_Made(new_Person(CParentsSet::kMale, &person), person.Get());
    });
    map.on(kNewMother, [this] {
        ComPtr<IPerson> person;
        add_Made(new_Person(CParentsSet::kFemale, &person), person.Get());
    });
    map.on(kNewParent, [this] {
        ComPtr<IPerson> person;
        add_Made(new_PersonDefault(&person), person.Get());
    });
    map.on(kFindParent, [this] {
        ComPtr<IPerson> person;
        add_Made(find_Person(&person), person.Get());
    });
    map.on(kRemoveParent, [this] {
        ComPtr<IPersonManager> selected;
        if (SUCCEEDED(get_Selected(IID_PPV_ARGS(&selected))) && selected) remove_Parents(selected.Get());
    });
    // The entry is enabled while the selection yields an IPerson. The handler above asks the same
    // selection for an IPersonManager and does nothing when it gets none.
    map.on_update(kRemoveParent, [this](ui::CmdUI& state) {
        ComPtr<IPerson> person;
        state.Enable(SUCCEEDED(get_Selected(IID_PPV_ARGS(&person))) && person);
    });
}

void CParentsDlg::add_Made(HRESULT made, IPerson* person) {
    if (SUCCEEDED(made) && person) add_Parent(person);
}

// ---- objects

HRESULT CParentsDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    // Before initialisation there is no page to fill, so the objects go no further than the base.
    if (FAILED(hr) || !is_Initialised()) return hr;
    if (!object && !other) {
        clear_Dialog();
        return hr;
    }
    ComPtr<IParentsSelection> creator;
    // Only the first object is asked for the creator. When it is none, the child and the parents
    // set stay as they were and the base's result is returned.
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&creator))) || !creator) return hr;
    // Cleared first, so that a creator that delivers no person does not leave the child of the
    // previous one behind.
    child_ = nullptr;
    creator->get_Person(&child_);
    return set_Parents(creator.Get());
}

HRESULT CParentsDlg::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Hands out the live set, not a copy: later commands change what the caller holds, until
    // set_Parents replaces the set with a new one.
    if (iid == com::iid_of<IPersonManager>) return parents_ ? parents_->QueryInterface(iid, out) : E_FAIL;
    if (iid == com::iid_of<IPerson>) return child_ ? child_->QueryInterface(iid, out) : E_FAIL;
    return QueryInterface(iid, out);
}

void CParentsDlg::clear_Dialog() {
    ComPtr<IEditDialog> page;
    // A list that cannot be emptied keeps showing rows that no longer belong to anything stored.
    if (SUCCEEDED(query_Control(GetDlgItem(kPersons), IID_PPV_ARGS(&page))) && page) (void)page->reset();
}

HRESULT CParentsDlg::show_Parents(IPersonManager* set) {
    ComPtr<IEditDialog> page;
    HRESULT hr = query_Control(GetDlgItem(kPersons), IID_PPV_ARGS(&page));
    // A successful query without a page counts as a failure too, so the call below has a valid
    // pointer and the log gets an error code.
    if (SUCCEEDED(hr) && !page) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = page->set_Objects(set, get_OtherPtr());
    return FAILED(hr) ? log_EditFailure("CEditDlgBase::internal_set_Object", hr) : hr;
}

HRESULT CParentsDlg::set_Parents(IParentsSelection* creator) {
    if (!creator) {
        clear_Dialog();
        return E_FAIL;
    }
    ComPtr<IPerson> father, mother;
    // The result is not checked: a parent that was not delivered stays null, and with neither the
    // set is simply empty. A fresh set is built instead of changing the old one, so holders of the
    // old set keep their persons.
    creator->get_Parents(&father, &mother);
    parents_ = com::make_object<CParentsSet>(father.Get(), mother.Get(), anchor_);
    return show_Parents(parents_.Get());
}

HRESULT CParentsDlg::add_Parent(IPerson* person) {
    if (!parents_) return E_FAIL;
    ComPtr<IFamily> family;
    // The set decides by sex which place the person takes. It ignores the child and creates no
    // family, so family stays null. A refused person, for example one with sex 0, leaves both the
    // set and the page unchanged.
    const HRESULT hr = static_cast<IEditManager*>(parents_.Get())->new_Parent(person, child_.Get(), &family);
    if (SUCCEEDED(hr)) show_Parents(parents_.Get());
    return hr;
}

HRESULT CParentsDlg::remove_Parents(IPersonManager* persons) {
    if (!parents_) return E_FAIL;
    ComPtr<IObjectCollection> collection;
    if (!persons || FAILED(persons->get_Persons(&collection)) || !collection) return E_INVALIDARG;
    // Persons that are not in the set make reserved_Operation fail, which is ignored so that the
    // remaining ones are still removed. Passing the dialog's own set works as well, because its
    // get_Persons returns a separate collection that the removals do not touch. The page is
    // refreshed once, after the loop.
    for (com::CEnumCursor<IEnumObjects> cursor(collection.Get()); !cursor.at_End(); cursor.advance())
        parents_->reserved_Operation(cursor.get());
    return show_Parents(parents_.Get());
}

HRESULT CParentsDlg::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<ISelection> selection;
    const HRESULT hr = query_Control(GetDlgItem(kPersons), IID_PPV_ARGS(&selection));
    if (FAILED(hr) || !selection) return FAILED(hr) ? hr : E_FAIL;
    return selection->get_Selected(iid, out);
}

// ---- validation

HRESULT CParentsDlg::Validate(IUnknown* report, LONG* flags) {
    // A failure of the base ends the check at once; any success code goes on to the person
    // checker, whose result is then returned.
    HRESULT hr = CEditDlg::Validate(report, flags);
    if (FAILED(hr)) return hr;
    ComPtr<IDataChecker> checker;
    if (FAILED(hr = get_Checker(&checker))) return hr;
    if (!checker) return E_FAIL;
    IPerson* first = parents_ ? parents_->father() : nullptr;
    IPerson* second = parents_ ? parents_->mother() : nullptr;
    // Moves a lone parent into first, so that one test is enough to find an empty set, for which
    // there is nothing to check.
    if (!first) std::swap(first, second);
    if (!first) return S_OK;
    // Father before mother, whichever way the set holds them.
    const LONG firstSex = sex_Of(first), secondSex = sex_Of(second);
    // Swaps only when the sexes show the order to be wrong; two persons of the same sex keep their
    // places. Example with only a mother: first is she (2) and second is null (0), so the first
    // condition holds and the checker gets (null, mother, child). With sexes 0 and 1 the second
    // condition holds and the man comes first.
    if ((firstSex == CParentsSet::kFemale && secondSex != CParentsSet::kFemale) ||
        (secondSex == CParentsSet::kMale && firstSex != CParentsSet::kMale))
        std::swap(first, second);
    ComPtr<IValidationResults> results;
    if (report) report->QueryInterface(IID_PPV_ARGS(&results));
    LONG found = 0;
    // A caller that wants no flags may pass null; the checker then writes into the local found,
    // which is dropped.
    return checker->check_Triple(first, second, child_.Get(), flags ? flags : &found, results.Get());
}
