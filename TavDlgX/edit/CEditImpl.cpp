/*
 * Carries out changes to a family tree for a host: persons are made, found or edited, and
 * children, partners and parents are linked, replaced or removed. Linking existing persons runs as
 * a question to the user, then the host's pending edits are applied, then a data checker looks at
 * the persons, and last the model object is changed. A failing step ends the chain and is logged.
 * Calls such as get_Tree, get_Object and get_Context supply the surroundings. The parent and
 * sibling operations are largely built from those for children and partners, so a change to these
 * reaches them too.
 */
#include "TavDlgX/edit/CEditImpl.h"

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/edit/MessageStyles.h"
#include "model/IApply.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IAttachments.h"
#include "model/IBusyEvents.h"
#include "model/IConfigurable.h"
#include "model/IDataChecker.h"
#include "model/IDropDescription.h"
#include "model/IExchangeSexCommand.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IImageManager.h"
#include "model/IImageNotify.h"
#include "model/IItemCollection.h"
#include "model/IMessageEvents.h"
#include "model/IObjectFactory.h"
#include "model/IParentLink.h"
#include "model/IParentsSelection.h"
#include "model/IPerson.h"
#include "model/IPersonCreator.h"
#include "model/ISearch.h"
#include "model/ISelection.h"
#include "model/IUndoManager.h"
#include "model/IValidationResults.h"
#include "platform/com/IBusyNotify.h"
#include "streams/stringable.h"

namespace {

// Tree components: the person creator, the search and the person checker.
constexpr LONG kPersonCreator = 0;
constexpr LONG kSearch = 1;
constexpr LONG kChecker = 2;
constexpr LONG kUndoManager = 5;

// Objects a tree makes by class.
constexpr const IID& kReportClass = IID_IValidationResults;
constexpr const IID& kParentsCreatorClass = IID_IParentsSelection;
constexpr const IID& kSexChangeClass = IID_IExchangeSexCommand;

// Parent links are short chains; a longer one is a loop.
constexpr int kMaxClimb = 64;

constexpr UINT kEditError = 4609;

// Runs the body and logs a failure under the operation's name.
template <class Body>
HRESULT logged(const char* name, Body body) {
    // The failure code travels through log_EditFailure, whose result becomes the operation's.
    // Operations call one another, so one failure can be logged twice, first under the inner name
    // and then under the outer.
    const HRESULT hr = body();
    return FAILED(hr) ? log_EditFailure(name, hr) : hr;
}

// One COM object can have different pointers for IPerson, IFamily and IUnknown, so comparing
// interface pointers with == could miss that two arguments are the same object. The operations use
// this to refuse a person as its own partner, parent or child.
bool same(IUnknown* a, IUnknown* b) {
    return com::is_SameObject(a, b);
}

bool is_Preset(LONG sex) {
    return sex >= 0 && sex <= 2;
}

// A null person and a failed read come out as 0, the same as a sex that is not given, so callers
// treat the three alike.
LONG sex_Of(IPerson* person) {
    LONG sex = 0;
    if (!person || FAILED(person->get_Sex(&sex))) return 0;
    return sex;
}

// S_FALSE is a success code but does not count as a yes here, hence the comparison with S_OK. A
// null person is no placeholder.
bool is_Placeholder(IPerson* person) {
    return person && person->check_State(1) == S_OK;
}

// The tree's recorded edits from the moment it is made: a step the user cancels takes them back, so that
// nothing it made (a new parent and its placeholder partner) stays in the tree.
class CEditsSince {
public:
    // Without an undo manager, or when its count cannot be read, undo_ is emptied and take_Back
    // does nothing. The object has to be made before the first change that may have to go, as what
    // was recorded earlier stays.
    explicit CEditsSince(IUndoManager* undo) : undo_(undo) {
        if (!undo_ || FAILED(undo_->get_UndoCount(&count_))) undo_ = nullptr;
    }
    // With 5 edits at the start and 8 now, the loop runs for 8, 7 and 6 and makes three undo
    // calls. It relies on undo_To with null taking back one edit at a time. The first failure ends
    // it and leaves the remaining edits in the tree.
    void take_Back() {
        LONG now = 0;
        if (!undo_ || FAILED(undo_->get_UndoCount(&now))) return;
        for (; now > count_; --now)
            if (FAILED(undo_->undo_To(nullptr))) return;
    }

private:
    ComPtr<IUndoManager> undo_;
    LONG count_ = 0;
};

}  // namespace

// Null, an object without IStringable and a failed read yield an empty text, which ask_NewChild
// and ask_NewPartner use to choose a question without the second name. The characters are copied
// into the result while the interface is still held, so the text does not depend on the object
// afterwards.
std::u16string stringable_Text(IUnknown* object) {
    ComPtr<IStringable> text;
    const char16_t* value = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&text))) || !text ||
        FAILED(text->get_String(&value)) || !value)
        return {};
    return value;
}

CEditImpl::CEditImpl() = default;

CEditImpl::~CEditImpl() = default;

HWND CEditImpl::owner_Window() {
    HWND owner = nullptr;
    if (FAILED(get_ParentWindow(&owner))) owner = nullptr;
    return owner;
}

// ---- questions

HRESULT CEditImpl::ask(UINT textId, std::initializer_list<IUnknown*> objects) {
    std::vector<std::u16string> texts;
    for (IUnknown* object : objects)
        texts.push_back(stringable_Text(object));
    // The high bits carry whether the answer was remembered.
    const int answer = show_Question(owner_Window(), kQuestionStyle, textId, texts) & 0x00FFFFFF;
    // An answer of 0x01000006 is masked to 6, which is IDYES, and counts as consent. No and Cancel
    // become E_FAIL, so a refusal stops the caller on the same path as an error.
    return answer == IDOK || answer == IDYES ? S_OK : E_FAIL;
}

HRESULT CEditImpl::ask_NewPerson() {
    return ask(4618, {});
}

HRESULT CEditImpl::ask_EditPerson(IUnknown* person) {
    return ask(4619, {person});
}

// A child that does not exist yet is passed as null, has no text and gets question 4623 with the
// family alone. A person whose text is empty gets the same question, as there is no name to put
// in.
HRESULT CEditImpl::ask_NewChild(IUnknown* family, IUnknown* child) {
    return stringable_Text(child).empty() ? ask(4623, {family}) : ask(4622, {family, child});
}

HRESULT CEditImpl::ask_NewPartner(IUnknown* person, IUnknown* partner) {
    return stringable_Text(partner).empty() ? ask(4625, {person}) : ask(4624, {person, partner});
}

HRESULT CEditImpl::ask_DelChild(IUnknown* family, IUnknown* child) {
    return ask(4613, {child, family});
}

HRESULT CEditImpl::ask_Confirm4614(IUnknown* object) {
    return ask(4614, {object});
}

HRESULT CEditImpl::ask_DelPartner(IUnknown* family) {
    return ask(4615, {family});
}

HRESULT CEditImpl::ask_AddAttachments(IUnknown* person, IUnknown* attachments) {
    if (!person || !attachments) return E_FAIL;
    return ask(4626, {person, attachments});
}

HRESULT CEditImpl::ask_NewParents(IUnknown* father, IUnknown* mother, IUnknown* child) {
    return ask(4620, {father, mother, child});
}

HRESULT CEditImpl::ask_Confirm4621(IUnknown* object) {
    return ask(4621, {object});
}

HRESULT CEditImpl::ask_XchPartner(IUnknown* person, IUnknown* oldPartner, IUnknown* newPartner) {
    return ask(4611, {oldPartner, person, newPartner});
}

HRESULT CEditImpl::ask_Confirm4612(IUnknown* first, IUnknown* second, IUnknown* third) {
    return ask(4612, {second, first, third});
}

// ---- host operations with a behaviour of their own

HRESULT CEditImpl::get_TreeOf(IUnknown* object, IFamilyTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IUnknown> current(object);
    // The object itself is tried first and then its parents: either it is the tree, or its link
    // names the root, or the climb goes on to the parent. With a limit of 64 the objects at depth
    // 0 to 63 are looked at, and a loop of parents then ends in E_FAIL. A null object fails
    // without a single round.
    for (int depth = 0; current && depth < kMaxClimb; ++depth) {
        if (SUCCEEDED(current->QueryInterface(IID_PPV_ARGS(out))) && *out) return S_OK;
        ComPtr<IParentLink> link;
        if (FAILED(current->QueryInterface(IID_PPV_ARGS(&link))) || !link) return E_FAIL;
        // The root answers at once; a parent chain is climbed only when it does not.
        ComPtr<IFamilyTree> root;
        if (SUCCEEDED(link->get_Root(&root)) && root) {
            *out = root.Detach();
            return S_OK;
        }
        ComPtr<IUnknown> parent;
        if (FAILED(link->get_Parent(&parent))) return E_FAIL;
        current = parent;
    }
    return E_FAIL;
}

// The host's own checker has precedence over those of the trees. Failing that, the first object's
// tree is tried and then the second's, so it is enough when one of the two trees has a checker. A
// null object is passed over.
HRESULT CEditImpl::get_CheckerOf(IUnknown* first, IUnknown* second, IDataChecker** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IDataChecker> own;
    if (SUCCEEDED(get_Checker(&own)) && own) {
        *out = own.Detach();
        return S_OK;
    }
    HRESULT hr = E_FAIL;
    for (IUnknown* object : {first, second}) {
        ComPtr<IFamilyTree> tree;
        ComPtr<IUnknown> component;
        if (!object || FAILED(hr = get_TreeOf(object, &tree))) continue;
        if (SUCCEEDED(hr = tree->get_Component(kChecker, &component)) && component &&
            SUCCEEDED(hr = component->QueryInterface(IID_PPV_ARGS(out))))
            return S_OK;
    }
    // hr can still be a success here, for instance when a tree answered but had no checker
    // component. E_FAIL keeps such a case from looking like a checker in *out.
    return FAILED(hr) ? hr : E_FAIL;
}

HRESULT CEditImpl::get_CheckerOf(IUnknown* object, IDataChecker** out) {
    return get_CheckerOf(object, nullptr, out);
}

HRESULT CEditImpl::can_XchSex(IPerson*) {
    return S_OK;
}

HRESULT CEditImpl::show_EditError(IPerson* person) {
    ComPtr<IPerson> current;
    if (FAILED(get_Person(&current))) current = nullptr;
    show_Box(owner_Window(), kErrorStyle, kEditError,
             {stringable_Text(person), stringable_Text(current.Get())});
    return S_OK;
}

HRESULT CEditImpl::show_Report(IUnknown* report) {
    ComPtr<IConfigurable> dialog;
    if (report && SUCCEEDED(report->QueryInterface(IID_PPV_ARGS(&dialog))) && dialog) {
        ComPtr<IUnknown> object, context;
        get_Object(&object);
        get_Context(&context);
        dialog->Configure(owner_Window(), object.Get(), reinterpret_cast<LONG_PTR>(context.Get()));
    }
    return E_FAIL;
}

HRESULT CEditImpl::create_TreeObject(REFCLSID clsid, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IUnknown> tree;
    HRESULT hr = get_Tree(&tree);
    if (FAILED(hr)) return hr;
    ComPtr<IObjectFactory> factory;
    if (!tree || FAILED(hr = tree->QueryInterface(IID_PPV_ARGS(&factory)))) return FAILED(hr) ? hr : E_FAIL;
    return factory->create_Object(clsid, out);
}

HRESULT CEditImpl::create_Report(IUnknown** out) {
    return create_TreeObject(kReportClass, out);
}

HRESULT CEditImpl::create_ConnectionList(common::IAdviseList** out) {
    return common::CreateAdviseList(out);
}

HRESULT CEditImpl::apply_Host(bool forValidation) {
    ComPtr<IApply> apply;
    if (FAILED(host_Unknown()->QueryInterface(IID_PPV_ARGS(&apply))) || !apply) return S_OK;
    ComPtr<IUnknown> report;
    HRESULT hr = create_Report(&report);
    if (FAILED(hr)) return hr;
    hr = forValidation ? apply->apply_for_Validation(report.Get()) : apply->apply_All(report.Get());
    // S_FALSE also opens the report and is returned as it is. Callers that test with FAILED then
    // go on after the user has seen the problems.
    if (hr != S_OK) show_Report(report.Get());
    return hr;
}

HRESULT CEditImpl::apply_All() {
    return apply_Host(false);
}

HRESULT CEditImpl::apply_ForValidation() {
    return apply_Host(true);
}

// ---- shared steps

HRESULT CEditImpl::tree_Component(LONG kind, REFIID iid, void** out) {
    ComPtr<IUnknown> treeObject;
    HRESULT hr = get_Tree(&treeObject);
    if (FAILED(hr)) return hr;
    ComPtr<IFamilyTree> tree;
    if (!treeObject || FAILED(hr = treeObject->QueryInterface(IID_PPV_ARGS(&tree))))
        return FAILED(hr) ? hr : E_FAIL;
    ComPtr<IUnknown> component;
    if (FAILED(hr = tree->get_Component(kind, &component))) return hr;
    // A tree may succeed without having such a component, and the null becomes E_NOINTERFACE here.
    // Callers for whom the component is optional take the failure to mean that it is not there.
    return component ? component->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT CEditImpl::prepare_Check(IUnknown* first, IUnknown* second, ComPtr<IDataChecker>& checker,
                                 ComPtr<IValidationResults>& report) {
    // A missing checker or report ends the operation before the host is made to apply its edits.
    // The edits in turn are applied before the caller runs its check, so that the check does not
    // look at data the host is still holding back.
    HRESULT hr = get_CheckerOf(first, second, &checker);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> made;
    if (FAILED(hr = create_Report(&made))) return hr;
    if (!made || FAILED(hr = made->QueryInterface(IID_PPV_ARGS(&report)))) return FAILED(hr) ? hr : E_FAIL;
    // Problems of the pending edits are shown; only a failed apply stops the change.
    hr = apply_ForValidation();
    return FAILED(hr) ? hr : S_OK;
}

// ---- operations

HRESULT CEditImpl::find_Person(IPerson** out) {
    if (!out) return E_INVALIDARG;
    return logged("CEditImpl::find_Person", [&]() -> HRESULT {
        ComPtr<IUnknown> current;
        HRESULT hr = get_Object(&current);
        if (FAILED(hr)) return hr;
        ComPtr<ISearch> search;
        // The current object may be able to search by itself; otherwise the search component of
        // its tree is used. A tree that cannot be found is logged but its code is not returned,
        // since the missing search then ends in E_NOTIMPL.
        if (!current || FAILED(current->QueryInterface(IID_PPV_ARGS(&search))) || !search) {
            ComPtr<IFamilyTree> tree;
            ComPtr<IUnknown> component;
            if (FAILED(hr = get_TreeOf(current.Get(), &tree)))
                log_EditFailure("CEditImpl::find_Person", hr);
            else if (SUCCEEDED(tree->get_Component(kSearch, &component)) && component)
                component->QueryInterface(IID_PPV_ARGS(&search));
        }
        if (!search) return E_NOTIMPL;
        ComPtr<IUnknown> context;
        if (FAILED(hr = get_Context(&context))) return hr;
        ComPtr<IConfigurable> dialog;
        if (FAILED(hr = search->QueryInterface(IID_PPV_ARGS(&dialog)))) return hr;
        // A cancelled search ends in S_OK without writing *out. A caller has to start with a null
        // pointer and look at it, because success alone does not say that a person was found.
        if (!dialog->Configure(owner_Window(), current.Get(), reinterpret_cast<LONG_PTR>(context.Get())))
            return S_OK;
        ComPtr<ISelection> selection;
        if (FAILED(hr = search->QueryInterface(IID_PPV_ARGS(&selection)))) return hr;
        return selection->get_Selected(IID_PPV_ARGS(out));
    });
}

// Cancel in the dialog counts as success: the changes are taken back and S_OK is returned. A
// failure before the dialog opens goes to edit_Person, which logs and shows it. S_FALSE from
// apply_All lets the editor open.
HRESULT CEditImpl::run_EditPerson(IPerson* person) {
    HRESULT hr = ask_EditPerson(person);
    if (FAILED(hr) || FAILED(hr = apply_All())) return hr;
    ComPtr<IUnknown> current, context;
    ComPtr<IFamilyTree> tree;
    if (FAILED(hr = get_Object(&current)) || FAILED(hr = get_TreeOf(current.Get(), &tree)) ||
        FAILED(hr = get_Context(&context)))
        return hr;
    ComPtr<IConfigurable> dialog;
    if (FAILED(tree->QueryInterface(IID_PPV_ARGS(&dialog))) || !dialog) return S_OK;
    ComPtr<IBusyNotify> busy;
    if (FAILED(host_Unknown()->QueryInterface(IID_PPV_ARGS(&busy)))) busy = nullptr;
    if (busy) busy->begin_Busy(u"");
    {
        // Progress and messages of the person dialog reach the host while it is open.
        ComPtr<common::IAdviseList> connections;
        ComPtr<IUnknown> listener;
        if (SUCCEEDED(create_ConnectionList(&connections)) &&
            SUCCEEDED(host_Unknown()->QueryInterface(IID_PPV_ARGS(&listener)))) {
            connections->advise(dialog.Get(), listener.Get(), IID_IBusyEvents);
            connections->advise(dialog.Get(), listener.Get(), IID_IMessageEvents);
        }
        // Cancel changes nothing: what the editor's pages changed in the tree goes again.
        ComPtr<IUndoManager> undo;
        if (FAILED(tree_Component(kUndoManager, IID_PPV_ARGS(&undo)))) undo = nullptr;
        // The mark is set after apply_All, so a cancel takes back what was recorded while the
        // editor was open and leaves the host's own applied edits in the tree. Without an undo
        // manager the changes stay.
        CEditsSince edits(undo.Get());
        if (!dialog->Configure(owner_Window(), person, reinterpret_cast<LONG_PTR>(context.Get())))
            edits.take_Back();
    }
    if (busy) busy->end_Busy();
    return S_OK;
}

HRESULT CEditImpl::edit_Person(IPerson* person) {
    if (!person) return E_INVALIDARG;
    const HRESULT hr = run_EditPerson(person);
    if (FAILED(hr)) {
        log_EditFailure("CEditImpl::edit_Person", hr);
        show_EditError(person);
    }
    return hr;
}

HRESULT CEditImpl::configure_Object(IUnknown* object) {
    if (!object) return E_INVALIDARG;
    ComPtr<IUnknown> context;
    get_Context(&context);
    ComPtr<IConfigurable> dialog;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&dialog))) && dialog)
        dialog->Configure(owner_Window(), nullptr, reinterpret_cast<LONG_PTR>(context.Get()));
    return S_OK;
}

HRESULT CEditImpl::new_Person(LONG sex, IPerson** out) {
    if (!out) return E_INVALIDARG;
    return logged("CEditImpl::new_Person", [&]() -> HRESULT {
        HRESULT hr = ask_NewPerson();
        *out = nullptr;
        if (FAILED(hr)) return hr;
        ComPtr<IUnknown> tree;
        if (FAILED(hr = get_Tree(&tree))) return hr;
        ComPtr<IPersonCreator> creator;
        // A tree without a person creator is no error: the result is S_OK with *out null, so a
        // caller has to check the pointer as well.
        if (FAILED(tree_Component(kPersonCreator, IID_PPV_ARGS(&creator))) || !creator) return S_OK;
        ComPtr<IUnknown> context;
        if (FAILED(hr = get_Context(&context))) return hr;
        // A creator that refuses the preset leaves the sex to the user in its dialog.
        if (is_Preset(sex)) (void)creator->put_Sex(sex);
        // The same creator object shows the dialog and then makes the person, so create_Person
        // must wait until the user has confirmed. A cancel or a missing dialog returns E_FAIL with
        // no person made.
        ComPtr<IConfigurable> dialog;
        if (FAILED(creator->QueryInterface(IID_PPV_ARGS(&dialog))) || !dialog ||
            !dialog->Configure(owner_Window(), tree.Get(), reinterpret_cast<LONG_PTR>(context.Get())))
            return E_FAIL;
        return creator->create_Person(out);
    });
}

HRESULT CEditImpl::new_PersonDefault(IPerson** out) {
    return new_Person(kNoSex, out);
}

HRESULT CEditImpl::reserved_Operation(IUnknown*) {
    return E_NOTIMPL;
}

HRESULT CEditImpl::xch_Sex(IPerson* person, LONG_PTR argument) {
    if (!person) return E_INVALIDARG;
    return logged("CEditImpl::xch_Sex", [&]() -> HRESULT {
        ComPtr<IUnknown> made;
        HRESULT hr = create_TreeObject(kSexChangeClass, &made);
        if (FAILED(hr)) return hr;
        ComPtr<IExchangeSexCommand> change;
        if (!made || FAILED(hr = made->QueryInterface(IID_PPV_ARGS(&change))))
            return FAILED(hr) ? hr : E_FAIL;
        if (FAILED(hr = can_XchSex(person))) return hr;
        // The partners change with the person, so every couple keeps partners of both sexes.
        if (FAILED(hr = change->set_Person(person, 1))) return hr;
        return change->Execute(argument);
    });
}

// A failure at one of the steps before add_Child leaves the family untouched. The checker comes
// from the host or from the person's tree; the family's tree is not asked for one, because
// prepare_Check gets the person alone.
HRESULT CEditImpl::link_Child(IFamily* family, IPerson* person) {
    HRESULT hr = ask_NewChild(family, person);
    if (FAILED(hr)) return hr;
    ComPtr<IDataChecker> checker;
    ComPtr<IValidationResults> report;
    if (FAILED(hr = prepare_Check(person, nullptr, checker, report))) return hr;
    LONG flags = 0;
    // Problems found (S_FALSE) do not stop a child; only a failed check does.
    if (FAILED(checker->check_Family(family, person, &flags, report.Get()))) {
        show_Report(report.Get());
        return E_FAIL;
    }
    return family->add_Child(person);
}

HRESULT CEditImpl::new_Child(IFamily* family, IPerson* person) {
    if (!family || !person || same(family, person)) return E_INVALIDARG;
    return logged("CEditImpl::new_Child", [&] { return link_Child(family, person); });
}

HRESULT CEditImpl::new_Child(IFamily* family, LONG sex, IPerson** out) {
    if (!family || !out) return E_INVALIDARG;
    return logged("CEditImpl::new_Child", [&]() -> HRESULT {
        // No checker runs here: the child does not exist yet, so there is no person to compare
        // with the family. Passing null picks the question without a child's name.
        const HRESULT hr = ask_NewChild(family, nullptr);
        if (FAILED(hr)) return hr;
        return family->new_Child(sex, out);
    });
}

HRESULT CEditImpl::del_Child(IFamily* family, IPerson* child) {
    if (!family || !child || same(family, child)) return E_INVALIDARG;
    return logged("CEditImpl::del_Child", [&]() -> HRESULT {
        const HRESULT hr = ask_DelChild(family, child);
        if (FAILED(hr)) return hr;
        return family->del_Child(child);
    });
}

HRESULT CEditImpl::xch_Child(IFamily* family, IPerson* oldChild, IPerson* newChild, IUnknown* extra) {
    if (!family || !oldChild || !newChild || !extra) return E_INVALIDARG;
    return E_NOTIMPL;
}

// find_Family can succeed without a family, so both its result and *out are looked at. *out is
// then cleared, in case the lookup left something in it, and stays null unless add_Partner fills
// it.
HRESULT CEditImpl::link_Partner(IPerson* person, IPerson* partner, IFamily** out) {
    // Partners already: their family, without a question.
    if (SUCCEEDED(person->find_Family(partner, out)) && *out) return S_OK;
    *out = nullptr;
    HRESULT hr = ask_NewPartner(person, partner);
    if (FAILED(hr)) return hr;
    ComPtr<IDataChecker> checker;
    ComPtr<IValidationResults> report;
    if (FAILED(hr = prepare_Check(person, partner, checker, report))) return hr;
    LONG flags = 0;
    // Any finding is enough to stop a partnership. The check puts the male partner first.
    if (checker->check_Couple(person, partner, &flags, report.Get()) != S_OK) {
        // S_FALSE, which is 1, leads here too: it is not S_OK, although FAILED(1) is false.
        // link_Child tests with FAILED and lets the same answer pass.
        show_Report(report.Get());
        return E_FAIL;
    }
    return person->add_Partner(partner, out);
}

HRESULT CEditImpl::new_Partner(IPerson* person, IPerson* partner, IFamily** out) {
    if (!person || !partner || !out || same(person, partner)) return E_INVALIDARG;
    return logged("CEditImpl::new_Partner", [&] { return link_Partner(person, partner, out); });
}

HRESULT CEditImpl::new_Partner(IPerson* person, IFamily** out) {
    if (!person || !out) return E_INVALIDARG;
    return logged("CEditImpl::new_Partner", [&]() -> HRESULT {
        *out = nullptr;
        const HRESULT hr = ask_NewPartner(person, nullptr);
        if (FAILED(hr)) return hr;
        return person->new_Partner(out);
    });
}

HRESULT CEditImpl::del_Partner(IPerson* person, IPerson* partner) {
    if (!person || !partner || same(person, partner)) return E_INVALIDARG;
    return logged("CEditImpl::del_Partner", [&]() -> HRESULT {
        ComPtr<IFamily> family;
        // The family is looked up before the question because the question names it. Two persons
        // who are not partners end in a failure without the user being asked.
        HRESULT hr = person->find_Family(partner, &family);
        if (FAILED(hr)) return hr;
        if (!family) return E_FAIL;
        if (FAILED(hr = ask_DelPartner(family.Get()))) return hr;
        return person->del_Family(family.Get());
    });
}

HRESULT CEditImpl::run_XchPartner(IPerson* person, IPerson* oldPartner, IPerson* newPartner, IFamily** out) {
    *out = nullptr;
    HRESULT hr = ask_XchPartner(person, oldPartner, newPartner);
    if (FAILED(hr)) return hr;
    ComPtr<IDataChecker> checker;
    ComPtr<IValidationResults> report;
    if (FAILED(hr = prepare_Check(person, newPartner, checker, report))) return hr;
    // The couple as husband and wife; a person without a sex is checked with the new partner as it stands.
    IPerson* husband = person;
    IPerson* wife = newPartner;
    // check_PartnerPair takes the husband first. For a person of sex 2 the swap makes the new
    // partner the husband and the person the wife; for sex 0 or 1 the person stays first. The new
    // partner's own sex is not read here.
    if (sex_Of(person) == 2) std::swap(husband, wife);
    LONG flags = 0;
    if (FAILED(checker->check_PartnerPair(husband, wife, &flags, report.Get()))) {
        show_Report(report.Get());
        return E_FAIL;
    }
    ComPtr<IFamily> family;
    // The old couple's family is changed in place, so *out is that same family with one partner
    // exchanged and not a new one. It is handed out after replace_Partner has succeeded; until
    // then *out is null.
    if (FAILED(hr = person->find_Family(oldPartner, &family))) return hr;
    if (!family) return E_FAIL;
    if (FAILED(hr = family->replace_Partner(oldPartner, newPartner))) return hr;
    *out = family.Detach();
    return hr;
}

HRESULT CEditImpl::xch_Partner(IPerson* person, IPerson* oldPartner, IPerson* newPartner, IFamily** out) {
    if (!person || !oldPartner || !newPartner || !out || same(person, oldPartner) ||
        same(person, newPartner) || same(oldPartner, newPartner))
        return E_INVALIDARG;
    return logged("CEditImpl::xch_Partner",
                  [&] { return run_XchPartner(person, oldPartner, newPartner, out); });
}

HRESULT CEditImpl::new_Sibling(IFamily* family, IPerson* person) {
    return new_Child(family, person);
}

HRESULT CEditImpl::new_Sibling(IFamily* family, LONG sex, IPerson** out) {
    return new_Child(family, sex, out);
}

// When the host names no current person, this protection does not apply and the removal goes on as
// for a child.
HRESULT CEditImpl::del_Sibling(IFamily* family, IPerson* person) {
    ComPtr<IPerson> own;
    // The host's own person stays in its family.
    if (SUCCEEDED(get_Person(&own)) && same(own.Get(), person)) return E_FAIL;
    return del_Child(family, person);
}

HRESULT CEditImpl::xch_Sibling(IFamily* family, IPerson* oldChild, IPerson* newChild, IUnknown* extra) {
    return xch_Child(family, oldChild, newChild, extra);
}

HRESULT CEditImpl::new_Parent(IPerson* parent, IPerson* child, IFamily** out) {
    if (!parent || !child || !out || same(parent, child)) return E_INVALIDARG;
    return logged("CEditImpl::new_Parent", [&]() -> HRESULT {
        *out = nullptr;
        ComPtr<IPerson> father, mother;
        child->get_Parents(&father, &mother);
        // A person who is a parent already counts as success with *out left null, so a caller
        // cannot rely on having a family after S_OK.
        if (same(parent, father.Get()) || same(parent, mother.Get())) return S_OK;
        ComPtr<IFamily> parents;
        if (SUCCEEDED(child->get_ParentFamily(&parents)) && parents)
            return xch_Parent(parents.Get(), nullptr, parent, out);
        // A family of the parent: a new one with a new partner when it has none, else its first.
        ComPtr<IFamily> family;
        HRESULT hr = S_OK;
        // An answer other than S_OK counts as no family. new_Partner then changes the tree before
        // new_Parents has asked the user, which is why run_NewParent sets its undo mark beforehand
        // and takes the edits back when the link fails.
        if (parent->has_Families() != S_OK) {
            if (FAILED(hr = parent->new_Partner(&family))) return hr;
        } else {
            ComPtr<IItemCollection> families;
            ComPtr<IUnknown> first;
            if (FAILED(hr = parent->get_Families(&families)) || FAILED(hr = families->get_Item(1, &first)) ||
                !first || FAILED(hr = first->QueryInterface(IID_PPV_ARGS(&family))))
                return FAILED(hr) ? hr : E_FAIL;
        }
        if (!family) return E_FAIL;
        ComPtr<IPerson> husband, wife;
        if (FAILED(hr = family->get_Partners(&husband, &wife))) return hr;
        return new_Parents(husband.Get(), wife.Get(), child, out);
    });
}

HRESULT CEditImpl::run_NewParent(IPerson* child, IFamily** out) {
    ComPtr<IPerson> father, mother;
    child->get_Parents(&father, &mother);
    // The preset follows the free place. With a real father and a placeholder mother it is 2, the
    // creator is set to female, and xch_Parent later reads sex 2 from the new person and replaces
    // the wife. A child without parents keeps kNoSex.
    LONG preset = kNoSex;
    if (father || mother) {
        // The new person takes the place of a placeholder parent; two real parents leave no place.
        if (is_Placeholder(father.Get()))
            preset = 1;
        else if (is_Placeholder(mother.Get()))
            preset = 2;
        else
            return E_FAIL;
    }
    ComPtr<IUnknown> tree;
    HRESULT hr = get_Tree(&tree);
    if (FAILED(hr)) return hr;
    ComPtr<IPersonCreator> creator;
    ComPtr<IPerson> person;
    ComPtr<IUndoManager> undo;
    if (FAILED(tree_Component(kUndoManager, IID_PPV_ARGS(&undo)))) undo = nullptr;
    // Set before create_Person, so that the mark covers the new person as well as what new_Parent
    // makes for it.
    CEditsSince edits(undo.Get());
    if (SUCCEEDED(tree_Component(kPersonCreator, IID_PPV_ARGS(&creator))) && creator) {
        // A creator that refuses the preset leaves the sex to the user; the link below checks the place.
        if (is_Preset(preset)) (void)creator->put_Sex(preset);
        ComPtr<IUnknown> context;
        if (FAILED(hr = get_Context(&context))) return hr;
        ComPtr<IConfigurable> dialog;
        if (FAILED(creator->QueryInterface(IID_PPV_ARGS(&dialog))) || !dialog ||
            !dialog->Configure(owner_Window(), tree.Get(), reinterpret_cast<LONG_PTR>(context.Get())))
            return E_FAIL;
        if (FAILED(hr = creator->create_Person(&person))) return hr;
    }
    // A new parent the user does not link (or that the check refuses) leaves no orphan behind.
    hr = new_Parent(person.Get(), child, out);
    // Without a creator the person is null: new_Parent refuses it with E_INVALIDARG, nothing was
    // made, and so there is nothing to take back.
    if (FAILED(hr) && person) edits.take_Back();
    return hr;
}

HRESULT CEditImpl::new_Parent(IPerson* child, IFamily** out) {
    if (!child || !out) return E_INVALIDARG;
    *out = nullptr;
    return logged("CEditImpl::new_Parent", [&] { return run_NewParent(child, out); });
}

HRESULT CEditImpl::run_NewParents(IPerson* father, IPerson* mother, IPerson* child, IFamily** out) {
    *out = nullptr;
    HRESULT hr = ask_NewParents(father, mother, child);
    if (FAILED(hr)) return hr;
    ComPtr<IDataChecker> checker;
    ComPtr<IValidationResults> report;
    if (FAILED(hr = prepare_Check(father, mother, checker, report))) return hr;
    LONG flags = 0;
    if (FAILED(checker->check_Triple(father, mother, child, &flags, report.Get()))) {
        show_Report(report.Get());
        return E_FAIL;
    }
    // An existing family of the two takes the child.
    ComPtr<IFamily> family;
    // add_Partner serves to find the couple's family as well as to make it. *out is written after
    // add_Child has succeeded, so a caller does not get a family that lacks the child.
    if (FAILED(hr = father->add_Partner(mother, &family))) return hr;
    if (!family) return E_FAIL;
    if (FAILED(hr = family->add_Child(child))) return hr;
    *out = family.Detach();
    return hr;
}

HRESULT CEditImpl::new_Parents(IPerson* father, IPerson* mother, IPerson* child, IFamily** out) {
    if (!father || !mother || !child || !out || same(father, mother) || same(father, child) ||
        same(mother, child))
        return E_INVALIDARG;
    return logged("CEditImpl::new_Parents", [&] { return run_NewParents(father, mother, child, out); });
}

HRESULT CEditImpl::new_Parents(IPerson* child, IFamily** out) {
    if (!child || !out) return E_INVALIDARG;
    return logged("CEditImpl::new_Parents", [&]() -> HRESULT {
        *out = nullptr;
        ComPtr<IUnknown> tree, context, made;
        HRESULT hr = get_Tree(&tree);
        if (FAILED(hr) || FAILED(hr = get_Context(&context)) ||
            FAILED(hr = create_TreeObject(kParentsCreatorClass, &made)))
            return hr;
        ComPtr<IParentsSelection> creator;
        ComPtr<IConfigurable> dialog;
        if (!made || FAILED(hr = made->QueryInterface(IID_PPV_ARGS(&creator))) ||
            FAILED(hr = made->QueryInterface(IID_PPV_ARGS(&dialog))))
            return FAILED(hr) ? hr : E_FAIL;
        if (FAILED(hr = creator->set_Person(child))) return hr;
        if (!dialog->Configure(owner_Window(), tree.Get(), reinterpret_cast<LONG_PTR>(context.Get())))
            return E_FAIL;
        ComPtr<IPerson> father, mother;
        if (FAILED(hr = creator->get_Parents(&father, &mother))) return hr;
        // Two chosen parents go through the overload that asks, checks and links. With one or
        // none, the child is taken out of its present family instead, and *out stays null even
        // under S_OK.
        if (father && mother) return new_Parents(father.Get(), mother.Get(), child, out);
        // A parent left empty: the child leaves its parents' family.
        ComPtr<IFamily> parents;
        if (FAILED(child->get_ParentFamily(&parents)) || !parents) return S_OK;
        return del_Parents(parents.Get(), child);
    });
}

HRESULT CEditImpl::del_Parents(IFamily* family, IPerson* child) {
    return del_Child(family, child);
}

HRESULT CEditImpl::xch_Parent(IFamily* family, IPerson* oldParent, IPerson* newParent, IFamily** out) {
    if (!family || !out) return E_INVALIDARG;
    ComPtr<IPerson> replaced(oldParent);
    if (!replaced && newParent) {
        // The new parent's sex says whose place it takes.
        ComPtr<IPerson> husband, wife;
        family->get_Partners(&husband, &wife);
        // For a new parent of sex 1 the husband is replaced: other becomes the wife, and the call
        // below is xch_Partner with wife, husband and new parent. For sex 0 no place can be
        // chosen, and E_INVALIDARG follows.
        const LONG sex = sex_Of(newParent);
        replaced = sex == 1 ? husband : sex == 2 ? wife : nullptr;
    }
    if (!replaced || !newParent) return E_INVALIDARG;
    ComPtr<IPerson> other;
    const HRESULT hr = family->get_Partner(replaced.Get(), &other);
    if (FAILED(hr)) return hr;
    // Replacing a parent means replacing the partner of the one who stays, so question, check and
    // exchange are those of xch_Partner. It also refuses a family whose other parent is missing,
    // as its first person must not be null.
    return xch_Partner(other.Get(), replaced.Get(), newParent, out);
}

// ---- drops

HRESULT CEditImpl::add_Files(IPerson* person, IUnknown* attachments) {
    // A refusal arrives as E_FAIL and becomes S_OK here, because a drop the user declines is not a
    // failed one. Attachments that cannot be read are passed over in the same way, so S_OK does
    // not prove that a picture was added.
    if (ask_AddAttachments(person, attachments) != S_OK) return S_OK;
    ComPtr<IImageManager> images;
    ComPtr<IAttachments> files;
    ComPtr<IUnknown> listObject;
    ComPtr<IAttachmentList> list;
    LONG count = 0;
    if (FAILED(person->get_Images(&images)) || !images ||
        FAILED(attachments->QueryInterface(IID_PPV_ARGS(&files))) ||
        FAILED(files->get_Attachments(&listObject)) || !listObject ||
        FAILED(listObject->QueryInterface(IID_PPV_ARGS(&list))) || FAILED(list->get_Count(&count)))
        return S_OK;
    // Each file in the list's order; one that cannot be added does not stop the others, but the drop answers
    // the first failure.
    HRESULT result = S_OK;
    // Items are numbered from 1 to count inclusive. With three files of which the second fails,
    // the first and third are still added and the result holds the second's code. A file without a
    // readable path is left out and does not count as a failure.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IAttachment> file;
        const char16_t* path = nullptr;
        if (SUCCEEDED(list->get_Item(index, &file)) && file && SUCCEEDED(file->get_Path(&path)) && path) {
            ComPtr<IAttachment> added;
            const HRESULT hr = images->add_Image(path, &added);
            keep_Failure(result, hr);
        }
    }
    // The tree is told once, after the loop, and also when some files failed, since others may
    // have been added. A tree that does not answer IImageNotify is passed over.
    ComPtr<IFamilyTree> tree;
    ComPtr<IImageNotify> notify;
    if (SUCCEEDED(get_TreeOf(person, &tree)) && SUCCEEDED(tree->QueryInterface(IID_PPV_ARGS(&notify))) &&
        notify)
        notify->OnObjectChanged(images.Get(), 0);
    return result;
}

HRESULT CEditImpl::drop_Objects(IDropDescription* drop) {
    if (!drop) return E_INVALIDARG;
    ComPtr<IFamily> family;
    ComPtr<IPerson> person;
    // Both destinations are read before a choice is made, because a target may answer both
    // interfaces; a person then takes precedence over a family.
    const HRESULT familyFound = drop->get_Destination(IID_PPV_ARGS(&family));
    const HRESULT personFound = drop->get_Destination(IID_PPV_ARGS(&person));
    ComPtr<IPerson> dragged;
    if (FAILED(drop->get_Source(IID_PPV_ARGS(&dragged)))) dragged = nullptr;
    // A person dropped on a family becomes its child.
    if (SUCCEEDED(familyFound) && family && personFound != S_OK) {
        if (dragged) return new_Child(family.Get(), dragged.Get());
        return S_OK;
    }
    if (FAILED(personFound) || !person) return S_OK;
    // On a person: a person becomes its partner, files its pictures.
    if (dragged) {
        ComPtr<IFamily> made;
        return new_Partner(person.Get(), dragged.Get(), &made);
    }
    ComPtr<IAttachments> files;
    if (SUCCEEDED(drop->get_Source(IID_PPV_ARGS(&files))) && files)
        return add_Files(person.Get(), files.Get());
    return S_OK;
}
