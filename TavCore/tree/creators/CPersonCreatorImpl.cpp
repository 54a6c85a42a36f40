/*
 * Gathers the id, sex, names and role of a person to be made and adds the person to a tree only
 * when create_Person is called. The constructor proposes a free id and numbered names, which the
 * put methods can replace. The proposed names are kept beside the current ones, because
 * create_Person compares the two to decide whether a name is stored. create_PersonWithDialog runs
 * the whole course: it sets the values, calls Configure and makes the person unless that returns
 * false.
 */
#include "TavCore/tree/creators/CPersonCreatorImpl.h"

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IPersonListEvents.h"
#include "model/IPersonNotify.h"
#include "platform/text/format.h"

namespace {

constexpr UINT kTextGivenName = 4123;
constexpr UINT kTextSurname = 4125;
constexpr GUID kClassId = com::make_guid("230D0DB5-D381-43AC-8B02-905C920F3466");

core::CFamilyTree* tree_Of(IFamilyTree* tree) {
    return core::CFamilyTree::from_Unknown(tree);
}

}  // namespace

CPersonCreatorImpl::CPersonCreatorImpl(IFamilyTree* tree) : sex_(0), id_(0), tree_(tree) {
    // Without a usable tree the id stays 0, the proposed names end in 0 and create_Person fails
    // later. With 12 as the next id, both end in 12.
    if (core::CFamilyTree* owner = tree_Of(tree)) id_ = owner->next_PersonId();
    givenName_ = proposedGiven_ = text::format(u"%s%d", core::load_String(kTextGivenName), id_);
    surname_ = proposedSurname_ = text::format(u"%s%d", core::load_String(kTextSurname), id_);
}

CPersonCreatorImpl::~CPersonCreatorImpl() = default;

// Takes any number; create_Person replaces one that is not positive or already in use. The
// proposed names keep the number they were built with.
HRESULT CPersonCreatorImpl::put_Id(LONG id) {
    id_ = id;
    return S_OK;
}

HRESULT CPersonCreatorImpl::put_Sex(LONG sex) {
    sex_ = sex;
    return S_OK;
}

// Replaces both names at once, and null counts as empty, so a caller that wants to keep a proposal
// must pass it in again.
HRESULT CPersonCreatorImpl::put_Names(const char16_t* givenName, const char16_t* surname) {
    givenName_ = givenName ? givenName : u"";
    surname_ = surname ? surname : u"";
    return S_OK;
}

// The role can be read back with get_Role and is copied by clone_Object, but create_Person does
// not use it.
HRESULT CPersonCreatorImpl::put_Role(const char16_t* role) {
    role_ = role ? role : u"";
    return S_OK;
}

HRESULT CPersonCreatorImpl::get_Id(LONG* id) {
    if (!id) return E_POINTER;
    *id = id_;
    return S_OK;
}

HRESULT CPersonCreatorImpl::get_Sex(LONG* sex) {
    if (!sex) return E_POINTER;
    *sex = sex_;
    return S_OK;
}

// The pointers lead into the creator's own strings and hold only until the names are set again or
// the creator goes away.
HRESULT CPersonCreatorImpl::get_Names(const char16_t** givenName, const char16_t** surname) {
    if (!givenName || !surname) return E_POINTER;
    *givenName = givenName_.c_str();
    *surname = surname_.c_str();
    return S_OK;
}

HRESULT CPersonCreatorImpl::get_Role(const char16_t** role) {
    if (!role) return E_POINTER;
    *role = role_.c_str();
    return S_OK;
}

HRESULT CPersonCreatorImpl::create_Person(IPerson** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    core::CFamilyTree* tree = tree_Of(tree_.Get());
    if (!tree) return E_FAIL;
    // The proposal stays as it is: a creator used again takes the next free number then.
    LONG id = id_;
    // A taken id must be replaced, because new_Person would return the person who has it and
    // set_Names would then rename that person. If 12 is taken and the highest id is 15, the new
    // person gets 16.
    if (id <= 0 || tree->find_PersonById(id)) id = tree->next_PersonId();
    core::CPerson* person = tree->new_Person(id, sex_);
    if (!person) return E_FAIL;
    // A proposal the user kept is no name.
    person->set_Names(givenName_ == proposedGiven_ ? u"" : givenName_.c_str(),
                      surname_ == proposedSurname_ ? u"" : surname_.c_str());
    *out = person->person_Face();
    // The person is made whatever the listeners answer.
    ComPtr<IPersonNotify> persons;
    if (SUCCEEDED(tree->QueryInterface(IID_PPV_ARGS(&persons)))) persons->OnNewPerson(person->person_Face());
    ComPtr<IPersonListEvents> lists;
    if (SUCCEEDED(tree->QueryInterface(IID_PPV_ARGS(&lists))))
        lists->OnPersonListChanged(static_cast<IPersonManager*>(tree));
    return S_OK;
}

bool CPersonCreatorImpl::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        com::iid_of<IPersonCreator>, static_cast<IPersonCreator*>(this), object, context, owner));
}

const GUID* CPersonCreatorImpl::get_ClassId() {
    return &kClassId;
}

// The copy works on the same tree and takes over all values, the id included.
HRESULT CPersonCreatorImpl::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged([&] {
        auto copy = com::make_object<CPersonCreatorImpl>(tree_.Get());
        copy->givenName_ = givenName_;
        copy->surname_ = surname_;
        // The constructor has just proposed names of its own. If the tree has moved on from 12 to
        // 13, the copy would hold names ending in 12 beside proposals ending in 13, and
        // create_Person would store the untouched proposals as real names.
        copy->proposedGiven_ = proposedGiven_;
        copy->proposedSurname_ = proposedSurname_;
        copy->role_ = role_;
        copy->sex_ = sex_;
        copy->id_ = id_;
        return copy->QueryInterface(iid, out);
    });
}

// The new creator gets a tree of its own and starts with empty names instead of the proposals.
HRESULT CPersonCreatorImpl::new_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IFamilyTree> tree;
    if (FAILED(core::create_FamilyTree(&tree))) return E_FAIL;
    return core::guard_Logged([&] {
        auto made = com::make_object<CPersonCreatorImpl>(tree.Get());
        made->givenName_.clear();
        made->surname_.clear();
        return made->QueryInterface(iid, out);
    });
}

HRESULT CPersonCreatorImpl::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    // Kept in a member so that the returned pointer outlives the call; the next get_String
    // replaces it.
    display_ = text::format(u"%s %s", givenName_.c_str(), surname_.c_str());
    *text = display_.c_str();
    return S_OK;
}

HRESULT new_PersonCreator(IFamilyTree* tree, IPersonCreator** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!tree) return E_INVALIDARG;
    return com::create_object<CPersonCreatorImpl, com::FailureAs<E_INVALIDARG>>(out, tree);
}

// Returns null when the tree is missing, a value cannot be set, Configure returns false or no
// person was made. Null names become empty ones, so the numbered proposals are not used then.
core::CPerson* create_PersonWithDialog(LONG sex, const char16_t* givenName, const char16_t* surname,
                                       core::CFamilyTree* tree, const char16_t* role, LONG flags) {
    if (!tree) return nullptr;
    IFamilyTree* face = static_cast<IFamilyTree*>(tree);
    ComPtr<IPersonCreator> creator;
    if (FAILED(new_PersonCreator(face, &creator)) || FAILED(creator->put_Sex(sex)) ||
        FAILED(creator->put_Names(givenName, surname)) || FAILED(creator->put_Role(role)))
        return nullptr;
    ComPtr<IConfigurable> dialog;
    // A creator that offers no IConfigurable skips this step, and the person is made from the
    // given values. The flags travel as the context of Configure.
    if (SUCCEEDED(creator.As(&dialog)) && dialog && !dialog->Configure(nullptr, face, flags)) return nullptr;
    ComPtr<IPerson> person;
    creator->create_Person(&person);
    // A person left in the tree is handed back whatever the call answered.
    return person ? core::CPerson::from_Face(person.Get()) : nullptr;
}
