// A person of the family file, owned by its tree (persons are not counted: AddRef and Release answer
// constants). It holds its id, names, life events, sex, religion, reference number, note, three features,
// parents and the families in which it is a partner, sorted by the other partner's id, the cached display
// and search texts, and an extension record for the less common data made on first need.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "TavCore/foundation/base/CPtrVector.h"
#include "TavCore/foundation/base/CTreeLock.h"
#include "TavCore/tree/persons/PersonDetails.h"
#include "model/IPerson.h"
#include "platform/com/StaticObject.h"
#include "platform/gdi/IDisplayImage.h"
#include "streams/stringable.h"

class CImage;
struct IFeatureCatalog;
struct IObjectCollection;

namespace core {

class CFamily;
class CFamilyTree;
class CPersonExtra;

class CPerson : public com::StaticObject<com::LeanObject<IStringable, IPerson, IDisplayImage>> {
public:
    CPerson(CFamilyTree* tree, LONG id);
    // A copy for another tree: the same data, no families and no cached texts; the tree relinks parents
    // and families.
    CPerson(const CPerson& other);
    CPerson& operator=(const CPerson&) = delete;
    virtual ~CPerson();
    // Persons come from the person pool: the persons of a large file lie side by side and cost no heap call
    // each.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* object) noexcept;
    static void operator delete(void* object, const std::nothrow_t&) noexcept;
    // Deletes each of the objects (nulls are passed over) in their order, as deleting them one by one would,
    // and gives their slots back to the pool in batches: an owner freeing all it holds takes the pool's lock
    // a few times instead of once an object.
    static void delete_All(CPerson* const* first, CPerson* const* last) noexcept;

    LONG id() const { return id_; }
    LONG sex() const { return sex_; }
    void set_Sex(LONG sex) {
        sex_ = sex;
        sexTaken_ = false;
    }
    // Whether the sex was taken from the person's place in a family, as no one stated it.
    bool is_SexTaken() const { return sexTaken_; }
    // A partner the read of a family file made for a family that names one parent or none, while it holds
    // nothing but the name the read gave it: no person of the file, so it is written as no record and left
    // out of the tree's lists and counts. Given data of its own, it is a person like any other.
    bool is_Placeholder() const { return placeholder_ && holds_NothingOfItsOwn(); }
    // Marks the person and tells its tree that it holds placeholders.
    void set_Placeholder(bool placeholder);
    CPerson* father() const { return father_; }
    CPerson* mother() const { return mother_; }
    CFamilyTree* tree() const { return tree_; }
    // A marked placeholder tells its new tree.
    void set_Tree(CFamilyTree* tree);
    CPtrVector<CFamily>& families() { return families_; }
    const CPtrVector<CFamily>& families() const { return families_; }
    CTreeStamp& visit_Stamp() { return stamp_; }
    LONG religion() const { return religion_; }
    void set_Religion(LONG religion) { religion_ = religion; }
    PersonDetails& details() { return details_; }
    const PersonDetails& details() const { return details_; }
    CNameParts& name() { return details_.name; }
    const CNameParts& name() const { return details_.name; }
    // The tree's feature lists; null without a tree.
    IFeatureCatalog* feature_Catalog() const;
    // The person's features count as uses of the tree's features, as while it is in its tree, or give their
    // uses back, as while it is deleted (FeatureUse).
    void set_Counted(bool counted);
    // Sets the given name and surname (null leaves a part as it is) from the tree's lists.
    void set_Names(const char16_t* given, const char16_t* surname);
    const char16_t* get_PlaceText() const;
    const char16_t* get_OccupationText() const;
    const char16_t* get_ExtraText() const;
    // The third feature with a reference; null and E_INVALIDARG when there is none.
    HRESULT get_ExtraFeature(IFeature** out);
    // Each stores the feature of its kind's list for the text and answers the list's result.
    HRESULT set_OccupationFeature(const char16_t* text, IFeatureCatalog* catalog);
    HRESULT set_PlaceFeature(const char16_t* text, IFeatureCatalog* catalog);
    HRESULT set_ExtraFeature(const char16_t* text, IFeatureCatalog* catalog);
    // The extension record, made when missing; null when memory runs out.
    CPersonExtra* extra();
    // The extension record if the person has one.
    const CPersonExtra* find_Extra() const { return extra_.get(); }
    // Every child of every family of the person, in family order, as persons.
    HRESULT get_Children(IObjectCollection** out);
    // A new event list over the four fixed events and the further events; the tree is the owner of the
    // events it makes.
    HRESULT new_EventList(IUnknown* ignored, IUnknown* tree, IEventList** out);
    // The packed birth date (0 without one), the key of sibling orders.
    DWORD birth_Key() const { return details_.birth.date().packed(); }
    // Years from birth to today (living), the death or the burial; -1 when not known or 126 and more.
    LONG age() const;
    // The picture list holds a usable picture.
    bool has_Picture() const;
    // The living flag is set and nothing is recorded of the death.
    bool is_Alive() const;
    // Reading a plain-text person record always succeeds.
    bool read_Succeeded() const { return true; }

    // Texts (PersonTexts.cpp). The display text "<id> <name>" and the search text "<id> <given> <nickname>
    // <surname> <prefix> <suffix>", each cached until cleared.
    const std::u16string& make_Text();
    const std::u16string& make_SearchText();
    const std::u16string& display_Text();
    const std::u16string& search_Text();
    void clear_DisplayText();
    void clear_SearchText();
    // Drops the cached display and search texts.
    void reset_Cache();
    bool has_CachedTexts() const { return texts_ && (!texts_->display.empty() || !texts_->search.empty()); }

    // The person behind an IPerson face of this library; null for other objects.
    static CPerson* from_Face(IPerson* face);
    // The faces as IUnknown pointers, for collections and notifications.
    IPerson* person_Face() { return this; }

    // Reading
    // A read renumbers a person whose number an earlier record of the file took; the tree sorts afterwards.
    void set_Id(LONG id) { id_ = id; }

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // IParentLink
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override {
        return get_Families(reinterpret_cast<IItemCollection**>(out));
    }

    // IPerson
    HRESULT get_Families(IItemCollection** out) override;
    HRESULT get_Id(LONG* id) override;
    HRESULT get_ParentFamily(IFamily** out) override;
    HRESULT get_Parents(IPerson** father, IPerson** mother) override;
    HRESULT find_Family(IPerson* partner, IFamily** out) override;
    HRESULT has_Images() override;
    HRESULT has_Events() override;
    HRESULT has_Note() override;
    HRESULT has_Families() override { return families_.empty() ? S_FALSE : S_OK; }
    HRESULT check_State(LONG kind) override;
    HRESULT is_Living() override;
    HRESULT get_Age(LONG* years) override;
    HRESULT get_Sex(LONG* sex) override;
    HRESULT get_ReligionText(const char16_t** text) override;
    HRESULT get_Religion(LONG* index) override;
    HRESULT get_Name(IName** out) override;
    HRESULT get_RefNumber(const char16_t** text) override;
    HRESULT get_Place(IFeature** feature, IFeatureList** list) override;
    HRESULT get_PlaceText(const char16_t** text) override;
    HRESULT get_Occupation(IFeature** feature, IFeatureList** list) override;
    HRESULT get_OccupationText(const char16_t** text) override;
    HRESULT get_Note(INote** out) override;
    HRESULT get_Person(IPerson** out) override;
    HRESULT get_Images(IImageManager** out) override;
    HRESULT get_Events(IEventList** out) override;
    HRESULT get_Sources(ISourceable** out) override;
    HRESULT get_Address(IAddressSet** out) override;
    HRESULT get_FamilySource(IFamilyManager** out) override;
    // A fixed event by its tag, else the further event of the tag; E_FAIL for none.
    HRESULT get_Event(const char16_t* tag, IEvent** out) override;
    HRESULT put_Sex(LONG sex) override;
    HRESULT put_Religion(LONG index) override;
    HRESULT put_RefNumber(const char16_t* text) override;
    HRESULT put_Place(const char16_t* text) override;
    HRESULT put_Occupation(const char16_t* text) override;
    HRESULT put_NoteText(const char16_t* text) override;
    HRESULT put_Living(BYTE living) override;
    HRESULT reset_Texts() override;

    // IDisplayImage: the first picture; empty without one.
    HRESULT is_Empty() override;
    // The path resolved against the tree's folder; get_FileName gives it as stored.
    HRESULT get_Path(BSTR* path) override;
    HRESULT get_FileName(BSTR* name) override;
    HRESULT get_Size(int* width, int* height) override;
    HRESULT get_Rows(void** rows) override;
    HRESULT draw(HDC dc, const RECT* bounds) override;
    HRESULT get_Dimensions(int* width, int* height) override;
    HRESULT get_Data(void** rows) override;
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override;
    HRESULT release_Image() override;

    // Links and checks
    // A person of unknown sex first takes the sex opposite to the other partner; the family then goes to its
    // place in the family order (a man's by the wife's id, anyone else's by the husband's id). False when it
    // was not inserted: a family with the same partner id is there, or memory ran out.
    bool add_Family(CFamily* family);
    // add_Family for many families at once, as a read links them: the family is appended (the sex taken as
    // above), and settle_Families then puts them in the family order, keeping of families with the same
    // partner id the first appended, as add_Family would have. A person of thousands of families is sorted
    // once instead of shifted at each of them.
    bool append_Family(CFamily* family);
    void settle_Families();
    // Takes the family out of the families (searched from the end); the family, or null when absent.
    CFamily* drop_Family(CFamily* family);
    bool remove_Family(CFamily* family) { return drop_Family(family) != nullptr; }
    // The last family whose husband or wife is the partner; null for none.
    CFamily* find_FamilyWith(const CPerson* partner) const;
    CFamily* find_Family(const CPerson* partner) const { return find_FamilyWith(partner); }
    // find_FamilyWith for families in the family order, as add_Family keeps them: bisected where the
    // partner's id lies (or the person's own, for a family naming the two the other way round), so that a
    // person with many families finds one without visiting all.
    CFamily* find_OrderedFamily(const CPerson* partner) const;
    bool has_Partner(const CPerson* partner) const;
    // Sorts by the family order; false, with nothing done, for a person of unknown sex.
    bool sort_Families();
    // The female one of the two becomes the mother (b when a is not female), the other the father.
    void set_Parents(CPerson* a, CPerson* b);
    void clear_Parents() { father_ = mother_ = nullptr; }
    // Clears the parent link to parent; parent, or null when it is neither parent.
    CPerson* remove_Parent(CPerson* parent);
    bool is_Parent(const CPerson* parent) const { return parent && (parent == father_ || parent == mother_); }
    bool has_Parents() const { return father_ || mother_; }
    bool is_OppositeSex(const CPerson* other) const;
    // "M" or "m" male, "F", "f", "W" or "w" female, anything else unknown.
    void set_SexLetter(char16_t letter);
    // The children of every family of both parents but this person, half-siblings included, by birth date and
    // id, each once. False, with the list untouched, for a list that owns its entries.
    bool get_Siblings(CPtrVector<CPerson>& list) const;
    // The searches keep their own stack and mark each object once, so long lines and loops end.
    bool is_Ancestor(const CPerson* other) const;
    bool is_Descendant(const CPerson* other) const;
    bool is_RelatedBy(const CPerson* other) const;
    // 1 + the largest depth of the families, a family 1 + the largest depth of its children; an object met
    // again in this visit pass counts 1. Each generation below thus adds 2.
    int get_Depth();
    using PersonVisitor = bool (*)(int level, CPerson* person, void* data);
    using FamilyVisitor = bool (*)(int level, CFamily* family, void* data);
    // Visits the person, then each family at level + 1 and its children at level + 2, depth first, each
    // object once in this visit pass; false as soon as a visitor answers false.
    bool walk(int level, PersonVisitor onPerson, FamilyVisitor onFamily, void* data);
    // The consistency check of the person's links and, through its families, of its descendants; reports
    // the first fault to the module's message list and answers false.
    bool check_Links();
    HRESULT is_Related(LONG kind, IPerson* other) override;
    HRESULT add_Partner(IPerson* partner, IFamily** family) override;
    HRESULT new_Partner(IFamily** family) override;
    HRESULT del_Family(IFamily* family) override;

protected:
    // The faces asked for seldom: configuration, information, icon, families, sources and attachments.
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    // A person of unknown sex takes the sex opposite to the family's other partner.
    void take_SexFor(const CFamily* family);
    // The tree's folder, against which picture paths resolve; null without a tree.
    const char16_t* picture_Base() const;
    // The first picture, loaded now when it is not yet; null without one or when it cannot be read.
    CImage* loaded_Picture();
    // The place, occupation or third feature (a member of the details) from the text.
    HRESULT set_Feature(FeatureUse PersonDetails::*slot, LONG kind, const char16_t* text,
                        IFeatureCatalog* catalog);
    // The feature and, when asked, its kind's list of the tree; S_OK.
    HRESULT hand_Feature(IFeature* feature, LONG kind, IFeature** out, IFeatureList** list);
    // No data beyond a placeholder's given name, no parents and one family at most.
    bool holds_NothingOfItsOwn() const;

    LONG id_;
    LONG religion_ = 0;
    LONG sex_ = 0;
    CPerson* father_ = nullptr;
    CPerson* mother_ = nullptr;
    std::u16string refNumber_;
    PersonDetails details_;
    CPtrVector<CFamily> families_{2, false};
    // The cached search and display texts: empty until first asked, kept apart since most persons of a
    // large file are never shown.
    struct CachedTexts {
        std::u16string search;
        std::u16string display;
    };
    CachedTexts& cached_Texts();
    std::unique_ptr<CachedTexts> texts_;
    CFamilyTree* tree_;
    std::unique_ptr<CPersonExtra> extra_;
    CTreeStamp stamp_;
    // Beside the stamp, in room the object has anyway.
    bool placeholder_ = false;
    bool sexTaken_ = false;
};

// The person's IPerson face as IUnknown, for the vector views of the collections.
inline IUnknown* person_Face(CPerson* person) {
    return person ? static_cast<IPerson*>(person) : nullptr;
}

// The person's id; 0 for none.
inline LONG id_Of(const CPerson* person) {
    return person ? person->id() : 0;
}

// The orders of the person vector and of a person's families.
int compare_PersonIds(const CPerson* a, const CPerson* b);
int compare_PersonToId(const CPerson* person, const LONG& id);
// Sorts the persons by number, equal numbers in their order, as sorting by compare_PersonIds does but with
// each number read once: comparing persons reads both from all over memory.
void sort_ByNumber(CPerson** first, CPerson** last);

template <>
struct PtrVectorOrder<CPerson> {
    static int compare(const CPerson* a, const CPerson* b) { return compare_PersonIds(a, b); }
};

}  // namespace core
