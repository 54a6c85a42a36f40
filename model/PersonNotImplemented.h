// Every operation of a person answering E_NOTIMPL: the base of faces and stubs that serve only a few of them.
// Base is the class that brings IPerson and the counting (com::ComObject<IPerson>, com::MemberFace<IPerson>);
// its constructors are passed on.
//
//     class CSexOnly final : public PersonNotImplemented<com::MemberFace<IPerson>> {
//         using PersonNotImplemented::PersonNotImplemented;
//         HRESULT get_Sex(LONG* sex) override { ... }
//     };
#pragma once

#include "model/IPerson.h"

// Gives a class that brings the person interface a body for its operations, so that a derived
// class writes only those it serves. A call goes to the most derived override and ends here when
// there is none, with E_NOTIMPL as its whole effect. The class holds no state; identity, counting
// and construction stay with Base. Because of the override marks, a signature changed in the
// interface stops the build here, and an operation added there leaves the derived classes abstract
// until it gets a body too.
template <class Base>
class PersonNotImplemented : public Base {
public:
    using Base::Base;

    // The out argument is not set to null, here and in the getters below, so a caller has to test
    // the result before it reads its variable.
    HRESULT get_Parent(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Root(IFamilyTree**) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Id(LONG*) override { return E_NOTIMPL; }
    HRESULT get_ParentFamily(IFamily**) override { return E_NOTIMPL; }
    HRESULT get_Parents(IPerson**, IPerson**) override { return E_NOTIMPL; }
    HRESULT find_Family(IPerson*, IFamily**) override { return E_NOTIMPL; }
    // These questions have no out argument, so the result itself is the answer. E_NOTIMPL is a
    // failure code, neither S_OK nor S_FALSE: a caller that compares only with S_FALSE would take
    // it for a yes.
    HRESULT has_Images() override { return E_NOTIMPL; }
    HRESULT has_Events() override { return E_NOTIMPL; }
    HRESULT has_Note() override { return E_NOTIMPL; }
    HRESULT has_Families() override { return E_NOTIMPL; }
    HRESULT is_Related(LONG, IPerson*) override { return E_NOTIMPL; }
    HRESULT check_State(LONG) override { return E_NOTIMPL; }
    HRESULT is_Living() override { return E_NOTIMPL; }
    HRESULT get_Age(LONG*) override { return E_NOTIMPL; }
    HRESULT get_Sex(LONG*) override { return E_NOTIMPL; }
    HRESULT get_ReligionText(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Religion(LONG*) override { return E_NOTIMPL; }
    HRESULT get_Name(IName**) override { return E_NOTIMPL; }
    HRESULT get_RefNumber(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Place(IFeature**, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT get_PlaceText(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Occupation(IFeature**, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT get_OccupationText(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Note(INote**) override { return E_NOTIMPL; }
    HRESULT get_Person(IPerson**) override { return E_NOTIMPL; }
    HRESULT get_Images(IImageManager**) override { return E_NOTIMPL; }
    HRESULT get_Events(IEventList**) override { return E_NOTIMPL; }
    HRESULT get_Sources(ISourceable**) override { return E_NOTIMPL; }
    HRESULT get_Address(IAddressSet**) override { return E_NOTIMPL; }
    HRESULT get_FamilySource(IFamilyManager**) override { return E_NOTIMPL; }
    HRESULT get_Families(IItemCollection**) override { return E_NOTIMPL; }
    HRESULT get_Event(const char16_t*, IEvent**) override { return E_NOTIMPL; }
    // A setter fails without storing anything, so a stub that overrides get_Sex alone keeps
    // answering its own value after a put_Sex.
    HRESULT put_Sex(LONG) override { return E_NOTIMPL; }
    HRESULT put_Religion(LONG) override { return E_NOTIMPL; }
    HRESULT put_RefNumber(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Place(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Occupation(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_NoteText(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Living(BYTE) override { return E_NOTIMPL; }
    HRESULT add_Partner(IPerson*, IFamily**) override { return E_NOTIMPL; }
    HRESULT new_Partner(IFamily**) override { return E_NOTIMPL; }
    HRESULT del_Family(IFamily*) override { return E_NOTIMPL; }
    HRESULT reset_Texts() override { return E_NOTIMPL; }
};
