// Persons and families for tests of any library: every operation answers E_NOTIMPL unless a test class
// overrides it.
//
//     class CNamedPerson final : public tavtest::CPersonStub<> {
//         HRESULT get_Name(IName** out) override { ... }
//     };
#pragma once

#include "model/IFamily.h"
#include "model/IPerson.h"
#include "platform/com/ComObject.h"

namespace tavtest {

template <class... Faces>
class CPersonStub : public com::ComObject<IPerson, Faces...> {
public:
    HRESULT get_Parent(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Root(IFamilyTree**) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Id(LONG*) override { return E_NOTIMPL; }
    HRESULT get_ParentFamily(IFamily**) override { return E_NOTIMPL; }
    HRESULT get_Parents(IPerson**, IPerson**) override { return E_NOTIMPL; }
    HRESULT find_Family(IPerson*, IFamily**) override { return E_NOTIMPL; }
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
    HRESULT get_Sources(ISourceable**) override { return E_NOTIMPL; }
    HRESULT get_Address(IAddressSet**) override { return E_NOTIMPL; }
    HRESULT get_FamilySource(IFamilyManager**) override { return E_NOTIMPL; }
    HRESULT get_Families(IItemCollection**) override { return E_NOTIMPL; }
    HRESULT get_Event(const char16_t*, IEvent**) override { return E_NOTIMPL; }
    HRESULT get_Events(IEventList**) override { return E_NOTIMPL; }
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
