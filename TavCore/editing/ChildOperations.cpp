/*
 * Adds children to a family and takes them out, directly or through composites that first compare
 * their objects by identity. The setters only store arguments and, where there is a result, clear
 * the old one; missing or unsuitable objects are reported by run. The composites make a fresh
 * inner command on their own tree, pass the arguments on and run it without undo. form_ records
 * which setter ran last and so which arguments run uses.
 */
#include "TavCore/editing/ChildOperations.h"

namespace edit {

HRESULT CChildOperation::set_Objects(IUnknown* family, IUnknown* person) {
    // An object that is no family or person becomes null here and the setter still answers S_OK;
    // run then refuses with E_INVALIDARG.
    family_ = as<IFamily>(family);
    person_ = as<IPerson>(person);
    form_ = 2;
    set_Result(nullptr);
    return S_OK;
}

HRESULT CChildOperation::set_Value(IUnknown* family, LONG_PTR sex) {
    family_ = as<IFamily>(family);
    person_ = nullptr;
    sex_ = static_cast<LONG>(sex);
    form_ = 1;
    set_Result(nullptr);
    return S_OK;
}

HRESULT CChildOperation::run(IEditCommandImpl**) {
    if (!family_) return E_INVALIDARG;
    if (form_ == 1) {
        IPerson* child = nullptr;
        HRESULT hr = family_->new_Child(sex_, &child);
        if (FAILED(hr)) return hr;
        set_Result(child);
        return hr;
    }
    if (form_ != 2 || !person_) return E_INVALIDARG;
    // The check comes before add_Child, so a failing check leaves the family as it was. Mere
    // findings come back as S_OK and the child is added.
    HRESULT hr = check_WithLinker([&](IDataChecker* linker, LONG* flags, IValidationResults* record) {
        return linker->check_Family(family_.Get(), person_.Get(), flags, record);
    });
    if (FAILED(hr)) return hr;
    hr = family_->add_Child(person_.Get());
    if (FAILED(hr)) return hr;
    set_Result(person_.Get());
    return hr;
}

HRESULT CChildRemoval::set_Objects(IUnknown* family, IUnknown* person) {
    family_ = as<IFamily>(family);
    person_ = as<IPerson>(person);
    return S_OK;
}

HRESULT CChildRemoval::run(IEditCommandImpl**) {
    if (!family_ || !person_) return E_INVALIDARG;
    return family_->del_Child(person_.Get());
}

void CDelegatingChild::set_Value(IUnknown* object, IUnknown* family, LONG sex) {
    object_ = object;
    family_ = family;
    person_ = nullptr;
    sex_ = sex;
    form_ = 1;
    set_Result(nullptr);
}

void CDelegatingChild::set_Objects(IUnknown* object, IUnknown* family, IUnknown* person) {
    object_ = object;
    family_ = family;
    person_ = person;
    form_ = 2;
    set_Result(nullptr);
}

HRESULT CDelegatingChild::run(IEditCommandImpl**) {
    if (form_ == 0 || !family_) return E_INVALIDARG;
    // same_Object is false for null, so a missing object passes, and in the form with a sex, where
    // person_ is null, only the family comparison can refuse.
    if (same_Object(object_.Get(), family_.Get()) || same_Object(object_.Get(), person_.Get())) return E_FAIL;
    ComPtr<CChildKind> inner;
    // The inner command needs the tree itself: its linker check gets the linker from there.
    HRESULT hr = new_BoundCommand(tree(), inner);
    if (FAILED(hr)) return hr;
    hr =
        form_ == 1 ? inner->set_Value(family_.Get(), sex_) : inner->set_Objects(family_.Get(), person_.Get());
    if (SUCCEEDED(hr)) hr = inner->run(nullptr);
    if (FAILED(hr)) return hr;
    // The inner command is released on return, so its child is fetched now and kept as this
    // command's own result.
    ComPtr<IPerson> child;
    hr = inner->query_Result(IID_PPV_ARGS(&child), 0);
    if (FAILED(hr)) return hr;
    set_Result(child.Get());
    return S_OK;
}

void CCheckedChildRemoval::set_Objects(IUnknown* family, IUnknown* person, IUnknown* object) {
    family_ = family;
    person_ = person;
    object_ = object;
}

HRESULT CCheckedChildRemoval::run(IEditCommandImpl**) {
    if (!family_ || !person_) return E_INVALIDARG;
    // All three pairs are compared, since any two could coincide. A null object_ matches nothing
    // and does not stop the removal.
    if (same_Object(family_.Get(), person_.Get()) || same_Object(family_.Get(), object_.Get()) ||
        same_Object(person_.Get(), object_.Get()))
        return E_FAIL;
    ComPtr<CChildRemovalKind> inner;
    HRESULT hr = new_BoundCommand(tree(), inner);
    if (SUCCEEDED(hr)) hr = inner->set_Objects(family_.Get(), person_.Get());
    return SUCCEEDED(hr) ? inner->run(nullptr) : hr;
}

void CTripleChildRemoval::set_Objects(IUnknown* first, IUnknown* second, IUnknown* third) {
    objects_[0] = first;
    objects_[1] = second;
    objects_[2] = third;
}

HRESULT CTripleChildRemoval::run(IEditCommandImpl**) {
    for (const ComPtr<IUnknown>& object : objects_)
        if (!object) return E_INVALIDARG;
    return E_NOTIMPL;
}

}  // namespace edit
