// Persons and families for tests of any library: every operation answers E_NOTIMPL unless a test class
// overrides it.
//
//     class CNamedPerson final : public tavtest::CPersonStub<> {
//         HRESULT get_Name(IName** out) override { ... }
//     };
#pragma once

#include "model/IFamily.h"
#include "model/IPerson.h"
#include "model/PersonNotImplemented.h"
#include "platform/com/ComObject.h"

namespace tavtest {

template <class... Faces>
class CPersonStub : public PersonNotImplemented<com::ComObject<IPerson, Faces...>> {};

template <class... Faces>
class CFamilyStub : public com::ComObject<IFamily, Faces...> {
public:
    HRESULT get_Parent(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Root(IFamilyTree**) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown**) override { return E_NOTIMPL; }
    HRESULT has_Events() override { return E_NOTIMPL; }
    HRESULT get_Partners(IPerson**, IPerson**) override { return E_NOTIMPL; }
    HRESULT get_Partner(IPerson*, IPerson**) override { return E_NOTIMPL; }
    HRESULT has_Children() override { return E_NOTIMPL; }
    HRESULT get_Children(IObjectCollection**) override { return E_NOTIMPL; }
    HRESULT get_Events(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Event(const char16_t*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT new_Child(LONG, IPerson**) override { return E_NOTIMPL; }
    HRESULT add_Child(IPerson*) override { return E_NOTIMPL; }
    HRESULT del_Child(IPerson*) override { return E_NOTIMPL; }
    HRESULT replace_Partner(IPerson*, IPerson*) override { return E_NOTIMPL; }
};

}  // namespace tavtest
