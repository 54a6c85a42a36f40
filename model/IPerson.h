// A person of the family file: names, the four built-in events, sex, religion, note, place and occupation,
// parents and the families in which it is a partner. Persons belong to their tree: AddRef and Release are
// constants.
#pragma once

#include "model/IParentLink.h"
#include "platform/com/unknown.h"

struct IAddressSet;
struct IEvent;
struct IEventList;
struct IFamily;
struct IFamilyManager;
struct IFeature;
struct IFeatureList;
struct IImageManager;
struct IItemCollection;
struct IName;
struct INote;
struct ISourceable;

struct IPerson : IParentLink {
    TAV_INTERFACE(IPerson, IParentLink, "FA0F4CBC-2449-4D6E-8189-26ECD52998A5")
    virtual HRESULT get_Id(LONG* id) = 0;
    virtual HRESULT get_ParentFamily(IFamily** out) = 0;
    virtual HRESULT get_Parents(IPerson** father, IPerson** mother) = 0;
    virtual HRESULT find_Family(IPerson* partner, IFamily** out) = 0;
    virtual HRESULT has_Images() = 0;
    virtual HRESULT has_Events() = 0;
    virtual HRESULT has_Note() = 0;
    virtual HRESULT has_Families() = 0;
    // kind: 0 related by family, 1 partner, 2 parent of this person, 3 ancestor, 4 descendant.
    virtual HRESULT is_Related(LONG kind, IPerson* other) = 0;
    // kind 0: living; 1: an empty placeholder.
    virtual HRESULT check_State(LONG kind) = 0;
    virtual HRESULT is_Living() = 0;
    // S_FALSE when the age is not known (-1).
    virtual HRESULT get_Age(LONG* years) = 0;
    virtual HRESULT get_Sex(LONG* sex) = 0;
    virtual HRESULT get_ReligionText(const char16_t** text) = 0;
    virtual HRESULT get_Religion(LONG* index) = 0;
    virtual HRESULT get_Name(IName** out) = 0;
    virtual HRESULT get_RefNumber(const char16_t** text) = 0;
    virtual HRESULT get_Place(IFeature** feature, IFeatureList** list) = 0;
    virtual HRESULT get_PlaceText(const char16_t** text) = 0;
    virtual HRESULT get_Occupation(IFeature** feature, IFeatureList** list) = 0;
    virtual HRESULT get_OccupationText(const char16_t** text) = 0;
    virtual HRESULT get_Note(INote** out) = 0;
    virtual HRESULT get_Person(IPerson** out) = 0;
    virtual HRESULT get_Images(IImageManager** out) = 0;
    virtual HRESULT get_Events(IEventList** out) = 0;
    virtual HRESULT get_Sources(ISourceable** out) = 0;
    virtual HRESULT get_Address(IAddressSet** out) = 0;
    virtual HRESULT get_FamilySource(IFamilyManager** out) = 0;
    virtual HRESULT get_Families(IItemCollection** out) = 0;
    virtual HRESULT get_Event(const char16_t* tag, IEvent** out) = 0;
    [[nodiscard]] virtual HRESULT put_Sex(LONG sex) = 0;
    [[nodiscard]] virtual HRESULT put_Religion(LONG index) = 0;
    [[nodiscard]] virtual HRESULT put_RefNumber(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Place(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Occupation(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_NoteText(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Living(BYTE living) = 0;
    [[nodiscard]] virtual HRESULT add_Partner(IPerson* partner, IFamily** family) = 0;
    virtual HRESULT new_Partner(IFamily** family) = 0;
    [[nodiscard]] virtual HRESULT del_Family(IFamily* family) = 0;
    [[nodiscard]] virtual HRESULT reset_Texts() = 0;
};

inline constexpr const IID& IID_IPerson = IPerson::tav_iid;
// Operation 3, get_Members of IParentLink, hands out the same collection as get_Families (operation 32).
