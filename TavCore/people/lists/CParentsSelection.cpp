/*
 * Holds one person and a father and mother beside it, each by reference, and answers as a person
 * list made of those two parents. set_Person fills the parents from what the person already has,
 * which is what validate tests, while set_Objects can instead take a pair from another list and
 * sort it by sex. Nothing here writes to the tree: apply only reports success.
 */
#include "TavCore/people/lists/CParentsSelection.h"

#include <vector>

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/people/sets/PersonHashSet.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"

CParentsSelection::CParentsSelection(core::CFamilyTree* tree) : tree_(tree) {}

CParentsSelection::~CParentsSelection() = default;

HRESULT CParentsSelection::set_Person(IPerson* person) {
    person_ = person;
    // The old parents go first, so a null person never leaves those of the previous one behind.
    father_ = nullptr;
    mother_ = nullptr;
    if (!person) return S_OK;
    IPerson* father = nullptr;
    IPerson* mother = nullptr;
    HRESULT hr = person->get_Parents(&father, &mother);
    father_ = father;
    mother_ = mother;
    return hr;
}

HRESULT CParentsSelection::get_Person(IPerson** out) {
    if (!out) return E_INVALIDARG;
    *out = ComPtr<IPerson>(person_).Detach();
    return *out ? S_OK : E_INVALIDARG;
}

// Either pointer may be null when only one parent is wanted. A missing parent is null with S_OK,
// so callers must test the pointers, not the result.
HRESULT CParentsSelection::get_Parents(IPerson** father, IPerson** mother) {
    if (father) *father = ComPtr<IPerson>(father_).Detach();
    if (mother) *mother = ComPtr<IPerson>(mother_).Detach();
    return S_OK;
}

HRESULT CParentsSelection::get_Persons(IObjectCollection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::vector<ComPtr<IUnknown>> parents;
    for (const ComPtr<IPerson>& parent : {father_, mother_})
        if (parent) parents.emplace_back(parent.Get());
    return core::guard_Logged([&] {
        // The holder takes over the vector, so a collection already handed out does not change
        // when other parents are set.
        auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(parents));
        return core::make_Collection(out, holder.Get(), core::HeldItems<IPerson>{holder.Get()});
    });
}

HRESULT CParentsSelection::set_Objects(IUnknown* object, IUnknown* /*other*/) {
    if (!object) return E_FAIL;
    ComPtr<IPerson> person;
    // A person is tried first; only an object that is not one is read as a list of parents.
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person))) && person) return set_Person(person.Get());
    ComPtr<IPersonManager> selection;
    ComPtr<IObjectCollection> persons;
    LONG count = 0;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&selection))) || !selection ||
        FAILED(selection->get_Persons(&persons)) || !persons || FAILED(persons->get_Count(&count)))
        return E_FAIL;
    // An empty list clears both parents but keeps the person.
    if (count == 0) {
        father_ = nullptr;
        mother_ = nullptr;
        return S_OK;
    }
    if (count != 2) return E_FAIL;
    // Indexed by sex, with slot 0 unused: 1 is the father, 2 the mother. Persons of sex 2 and then
    // 1 therefore make the second one the father.
    ComPtr<IPerson> bySex[3];
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IUnknown> item;
        IPerson* candidate = SUCCEEDED(persons->get_Item(index, &item)) ? as_Person(item.Get()) : nullptr;
        LONG sex = 0;
        // A filled slot means two persons of the same sex. Failing here leaves the current parents
        // untouched, as they are assigned only after the loop.
        if (!candidate || FAILED(candidate->get_Sex(&sex)) || sex < 1 || sex > 2 || bySex[sex]) return E_FAIL;
        bySex[sex] = candidate;
    }
    father_ = bySex[1];
    mother_ = bySex[2];
    return S_OK;
}

HRESULT CParentsSelection::get_Object(REFIID iid, void** out) {
    return get_Selected(iid, out);
}

HRESULT CParentsSelection::is_Modified() {
    return E_FAIL;
}

HRESULT CParentsSelection::validate() {
    // A person that already has parents cannot get new ones.
    return father_ || mother_ ? E_FAIL : S_OK;
}

HRESULT CParentsSelection::apply() {
    return S_OK;
}

HRESULT CParentsSelection::reset() {
    mother_ = nullptr;
    father_ = nullptr;
    person_ = nullptr;
    return S_OK;
}

HRESULT CParentsSelection::get_Selected(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Only a request for IPerson goes to the chosen person; any other interface is asked of this
    // object itself, even when no person is set.
    if (iid != com::iid_of<IPerson>) return QueryInterface(iid, out);
    return person_ ? person_->QueryInterface(iid, out) : E_FAIL;
}

bool CParentsSelection::Configure(HWND owner, IUnknown* /*other*/, LONG_PTR context) {
    IUnknown* tree = tree_ ? static_cast<IFamilyTree*>(tree_) : nullptr;
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        com::iid_of<IParentsSelection>, static_cast<IParentsSelection*>(this), tree, context, owner));
}

HRESULT create_ParentsSelection(core::CFamilyTree* tree, IParentsSelection** out) {
    return com::create_object<CParentsSelection, com::FailureAs<E_INVALIDARG>>(out, tree);
}
