/*
 * Creates persons and exchanges the sex of a person, on request together with everyone linked
 * through partnerships. For the exchange, collect builds the set of persons once, and get_Persons
 * and run both use it, so the caller can see who is affected before running. set_Person discards
 * the set, and the undo command shares it.
 */
#include "TavCore/editing/PersonOperations.h"

#include <vector>

#include "TavCore/editing/ChildOperations.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "model/IFamily.h"
#include "model/IItemCollection.h"

namespace edit {

HRESULT CNewPerson::set_Object(IUnknown* creator) {
    creator_ = as<IPersonCreator>(creator);
    set_Result(nullptr);
    return creator && !creator_ ? E_NOINTERFACE : S_OK;
}

HRESULT CNewPerson::get_Person(IPerson** out) {
    return CEditOperation::query_Result(IID_PPV_ARGS(out), 0);
}

HRESULT CNewPerson::run(IEditCommandImpl**) {
    // Without a creator from set_Object, the tree's component 0 is used and kept for later runs,
    // so a tree is needed only in this case.
    if (!creator_) {
        if (!tree()) return E_INVALIDARG;
        ComPtr<IUnknown> component;
        HRESULT hr = tree()->get_Component(0, &component);
        if (FAILED(hr)) return hr;
        creator_ = as<IPersonCreator>(component.Get());
        if (!creator_) return E_NOINTERFACE;
    }
    ComPtr<IPerson> person;
    HRESULT hr = creator_->create_Person(&person);
    if (FAILED(hr)) return hr;
    set_Result(person.Get());
    return hr;
}

HRESULT CExchangeSex::set_Person(IPerson* person, LONG follow) {
    person_ = person;
    follow_ = follow == 1;
    persons_ = nullptr;
    return S_OK;
}

// Walks from partner to partner with a stack instead of recursion. If A has a family with B, and B
// one with C, following gives A, B and C; without following, the set holds A alone.
HRESULT CExchangeSex::collect() {
    if (persons_) return S_OK;
    if (!person_) return E_INVALIDARG;
    PersonHashSet visited;
    std::vector<IPerson*> pending{person_.Get()};
    while (!pending.empty()) {
        IPerson* person = pending.back();
        pending.pop_back();
        // A person already visited is skipped, which ends the walk although B's families lead back
        // to A.
        if (!visited.insert(person).second || !follow_) continue;
        ComPtr<IItemCollection> families;
        LONG count = 0;
        if (FAILED(person->get_Families(&families)) || !families || FAILED(families->get_Count(&count)))
            continue;
        // The collection counts its items from 1.
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<IUnknown> item;
            if (FAILED(families->get_Item(index, &item))) continue;
            ComPtr<IFamily> family = as<IFamily>(item.Get());
            ComPtr<IPerson> partner;
            if (family && SUCCEEDED(family->get_Partner(person, &partner)) && partner)
                pending.push_back(partner.Get());
        }
    }
    return core::guard_Logged([&] {
        persons_ = com::make_object<CPersonSet>(std::move(visited));
        return S_OK;
    });
}

HRESULT CExchangeSex::get_Persons(IPersonManager** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    HRESULT hr = collect();
    if (FAILED(hr)) return hr;
    *out = ComPtr<IPersonManager>(persons_.Get()).Detach();
    return S_OK;
}

HRESULT CExchangeSex::run(IEditCommandImpl** undo) {
    HRESULT hr = collect();
    if (FAILED(hr)) return hr;
    // Every person is exchanged; the first refusal fails the command, which then leaves no undo.
    HRESULT refused = S_OK;
    for (IPerson* person : persons_->persons()) {
        LONG sex = 0;
        if (FAILED(person->get_Sex(&sex))) continue;
        // Exchanges 1 and 2; any other value becomes 0. A refusal does not end the loop, so later
        // persons are still exchanged, and a person whose sex cannot be read is passed over.
        hr = person->put_Sex(sex == 1 ? 2 : sex == 2 ? 1 : 0);
        keep_Failure(refused, hr);
    }
    if (FAILED(refused)) return refused;
    if (!undo) return S_OK;
    ComPtr<CExchangeSexKind> reverse;
    // The exchange is already done here, so failing to make the undo command does not fail the
    // edit.
    if (FAILED(new_BoundCommand(tree(), reverse))) return S_OK;
    reverse->person_ = person_;
    reverse->follow_ = follow_;
    // With the set handed over, the undo skips the walk and reaches the same persons, even if
    // partnerships have changed since.
    reverse->persons_ = persons_;
    *undo = ComPtr<IEditCommandImpl>(reverse.Get()).Detach();
    return S_OK;
}

HRESULT CExchangeSex::give_Result(REFIID iid, void** out) {
    return static_cast<IExchangeSexCommand*>(this)->QueryInterface(iid, out);
}

}  // namespace edit
