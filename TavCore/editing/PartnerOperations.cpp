/*
 * Makes, dissolves and changes partnerships through the persons and families of the tree. The
 * setters store the persons, and run checks that they are complete before it touches anything.
 * Where the linker is consulted, its check comes before the change, so a failure there leaves the
 * tree untouched. The two operations on an existing partnership look up the family through the
 * first person, and only CPartnerFamily leaves a result.
 */
#include "TavCore/editing/PartnerOperations.h"

#include "model/IFamily.h"

namespace edit {

void CPartnerFamily::set_Partners(IPerson* person, IPerson* partner) {
    person_ = person;
    partner_ = partner;
    form_ = 1;
    // Drops the family of an earlier run, so it cannot pass for the result of the new arguments.
    set_Result(nullptr);
}

void CPartnerFamily::set_Person(IPerson* person) {
    person_ = person;
    partner_ = nullptr;
    form_ = 2;
    set_Result(nullptr);
}

HRESULT CPartnerFamily::run(IEditCommandImpl**) {
    if (!person_) return E_INVALIDARG;
    ComPtr<IFamily> family;
    if (form_ == 1) {
        if (!partner_) return E_INVALIDARG;
        HRESULT hr = check_WithLinker([&](IDataChecker* linker, LONG* flags, IValidationResults* record) {
            return linker->check_Couple(person_.Get(), partner_.Get(), flags, record);
        });
        if (FAILED(hr)) return hr;
        // Families belong to the tree: the face comes without a reference of its own.
        IFamily* made = nullptr;
        hr = person_->add_Partner(partner_.Get(), &made);
        if (FAILED(hr)) return hr;
        family = made;
    } else if (form_ == 2) {
        IFamily* made = nullptr;
        HRESULT hr = person_->new_Partner(&made);
        if (FAILED(hr)) return hr;
        family = made;
    } else {
        return E_INVALIDARG;
    }
    // A call that succeeds without giving a family counts as a failure, so S_OK means there is a
    // result.
    if (!family) return E_FAIL;
    set_Result(family.Get());
    return S_OK;
}

void CDissolvePartners::set_Partners(IPerson* person, IPerson* partner) {
    person_ = person;
    partner_ = partner;
}

HRESULT CDissolvePartners::run(IEditCommandImpl**) {
    // Compared by identity, not by pointer, so one person given twice is refused before the family
    // is looked up.
    if (!person_ || !partner_ || same_Object(person_.Get(), partner_.Get())) return E_INVALIDARG;
    IFamily* family = nullptr;
    HRESULT hr = person_->find_Family(partner_.Get(), &family);
    if (FAILED(hr)) return hr;
    if (!family) return E_FAIL;
    return person_->del_Family(family);
}

void CReplacePartner::set_Persons(IPerson* person, IPerson* partner, IPerson* other) {
    person_ = person;
    partner_ = partner;
    other_ = other;
}

HRESULT CReplacePartner::run(IEditCommandImpl**) {
    if (!person_ || !partner_ || !other_ || same_Object(person_.Get(), partner_.Get()) ||
        same_Object(person_.Get(), other_.Get()) || same_Object(partner_.Get(), other_.Get()))
        return E_INVALIDARG;
    LONG sex = 0;
    HRESULT hr = person_->get_Sex(&sex);
    if (FAILED(hr)) return hr;
    // Only the person's own sex decides the order. With sex 2 the pair is (other, person); with 1
    // or 0 it is (person, other), whatever the sex of the other person.
    IPerson* first = sex == 2 ? other_.Get() : person_.Get();
    IPerson* second = sex == 2 ? person_.Get() : other_.Get();
    hr = check_WithLinker([&](IDataChecker* linker, LONG* flags, IValidationResults* record) {
        return linker->check_PartnerPair(first, second, flags, record);
    });
    if (FAILED(hr)) return hr;
    IFamily* family = nullptr;
    // The search uses the partner being replaced, because the other person is not yet in that
    // family. Without a common family the command fails and changes nothing.
    hr = person_->find_Family(partner_.Get(), &family);
    if (FAILED(hr)) return hr;
    if (!family) return E_FAIL;
    return family->replace_Partner(partner_.Get(), other_.Get());
}

}  // namespace edit
