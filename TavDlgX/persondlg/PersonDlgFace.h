// The person dialog's IPerson face: the person as the pages hold it now. Names, events and pictures come
// from the name page's object, the parents from the parents page's list, the partner families from the
// partner page, the addresses from the address page, the places, sources, note and reference number from
// the miscellaneous page; the identifier and the refresh go to the edited person. Everything else is not
// answered here (E_NOTIMPL).
#pragma once

#include "TavDlgX/persondlg/CPersonDlg.h"

class CPersonDlg::CPersonFace final : public com::MemberFace<IPerson> {
public:
    explicit CPersonFace(CPersonDlg* dialog);

    // IParentLink
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override;
    // IPerson
    HRESULT get_Id(LONG* id) override;
    HRESULT get_ParentFamily(IFamily** out) override { return none(out); }
    HRESULT get_Parents(IPerson** father, IPerson** mother) override;
    HRESULT find_Family(IPerson*, IFamily** out) override { return none(out); }
    HRESULT has_Images() override { return E_NOTIMPL; }
    HRESULT has_Events() override { return E_NOTIMPL; }
    HRESULT has_Note() override { return E_NOTIMPL; }
    HRESULT has_Families() override { return E_NOTIMPL; }
    HRESULT is_Related(LONG, IPerson*) override { return E_NOTIMPL; }
    HRESULT check_State(LONG) override { return E_NOTIMPL; }
    HRESULT is_Living() override { return E_NOTIMPL; }
    HRESULT get_Age(LONG*) override { return E_NOTIMPL; }
    HRESULT get_Sex(LONG*) override { return E_NOTIMPL; }
    HRESULT get_ReligionText(const char16_t** text) override { return none(text); }
    HRESULT get_Religion(LONG*) override { return E_NOTIMPL; }
    HRESULT get_Name(IName** out) override;
    HRESULT get_RefNumber(const char16_t** text) override;
    HRESULT get_Place(IFeature** feature, IFeatureList** list) override;
    HRESULT get_PlaceText(const char16_t** text) override;
    HRESULT get_Occupation(IFeature** feature, IFeatureList** list) override {
        if (list) *list = nullptr;
        return none(feature);
    }
    HRESULT get_OccupationText(const char16_t** text) override { return none(text); }
    HRESULT get_Note(INote** out) override;
    HRESULT get_Person(IPerson** out) override { return none(out); }
    HRESULT get_Images(IImageManager** out) override;
    HRESULT get_Events(IEventList** out) override;
    HRESULT get_Sources(ISourceable** out) override;
    HRESULT get_Address(IAddressSet** out) override;
    HRESULT get_FamilySource(IFamilyManager** out) override;
    HRESULT get_Families(IItemCollection** out) override;
    HRESULT get_Event(const char16_t* tag, IEvent** out) override;
    HRESULT put_Sex(LONG) override { return E_NOTIMPL; }
    HRESULT put_Religion(LONG) override { return E_NOTIMPL; }
    HRESULT put_RefNumber(const char16_t* text) override;
    HRESULT put_Place(const char16_t* text) override;
    HRESULT put_Occupation(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_NoteText(const char16_t* text) override;
    HRESULT put_Living(BYTE) override { return E_NOTIMPL; }
    HRESULT add_Partner(IPerson*, IFamily** family) override { return none(family); }
    HRESULT new_Partner(IFamily** family) override { return none(family); }
    HRESULT del_Family(IFamily*) override { return E_NOTIMPL; }
    HRESULT reset_Texts() override;

private:
    template <class T>
    static HRESULT none(T** out) {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    // The text of a control's IText put.
    HRESULT put_ControlText(int control, const char16_t* text);

    CPersonDlg* dialog_;
};
