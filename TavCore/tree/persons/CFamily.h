// A family of the tree: husband, wife and the children they have together, sorted by person id. Families
// belong to their tree and are not counted (AddRef answers 2, Release 1); the faces they hand out for
// information, icons, sources and attachments are counted tear-offs that hold the family's tree.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "TavCore/foundation/base/CPtrVector.h"
#include "TavCore/foundation/base/CTreeLock.h"
#include "TavCore/record/events/CDivorceValue.h"
#include "TavCore/record/events/CEngagementValue.h"
#include "TavCore/record/events/CMarriageValue.h"
#include "TavCore/record/events/EventHolder.h"
#include "TavCore/record/notes/CNoteRecord.h"
#include "model/IFamily.h"
#include "model/IPersonManager.h"
#include "platform/com/MemberFace.h"
#include "platform/com/StaticObject.h"
#include "platform/gdi/icon.h"
#include "streams/stringable.h"

class CInfoRowSink;
struct INote;
struct ISourceable;

namespace core {

class CEventList;
class CFamilyExtra;
class CFamilyTree;
class CPerson;

class CFamily : public com::StaticObject<com::LeanObject<IStringable, IFamily>> {
public:
    // Walk callbacks: false ends the walk.
    using FamilyVisit = bool (*)(LONG level, CFamily* family, void* data);
    using PersonVisit = bool (*)(LONG level, CPerson* person, void* data);

    CFamily(CFamilyTree* tree, CPerson* husband, CPerson* wife);
    // The same partners, children and texts; extras only when the other has them, never its sources.
    CFamily(const CFamily& other);
    CFamily& operator=(const CFamily& other);
    virtual ~CFamily();
    // Families come from the family pool: the families of a large file lie side by side and cost no heap call
    // each.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* object) noexcept;
    static void operator delete(void* object, const std::nothrow_t&) noexcept;
    // Deletes each of the objects (nulls are passed over) in their order, as deleting them one by one would,
    // and gives their slots back to the pool in batches: an owner freeing all it holds takes the pool's lock
    // a few times instead of once an object.
    static void delete_All(CFamily* const* first, CFamily* const* last) noexcept;

    CPerson* husband() const { return husband_; }
    CPerson* wife() const { return wife_; }
    // The two partner pointers lie side by side from here: a walk over many families fetches them ahead.
    const void* partners_Begin() const { return &husband_; }
    static constexpr std::size_t kPartnersSize = 2 * sizeof(CPerson*);
    void set_Partners(CPerson* husband, CPerson* wife) {
        husband_ = husband;
        wife_ = wife;
    }
    CPtrVector<CPerson>& children() { return children_; }
    const CPtrVector<CPerson>& children() const { return children_; }
    CFamilyTree* tree() const { return tree_; }
    void set_Tree(CFamilyTree* tree) { tree_ = tree; }
    CTreeStamp& visit_Stamp() { return stamp_; }
    CMarriageValue& marriage() { return marriage_.value(); }
    CDivorceValue& divorce() { return divorce_.value(); }
    CEngagementValue& engagement() { return engagement_.value(); }
    // The marriage date, for the orders of families.
    const CJulianDate& marriage_Date() const { return const_cast<CFamily*>(this)->marriage().date(); }
    // Made on first need: most families of a file have no note.
    CNoteRecord& note();
    const std::u16string& reference() const { return reference_; }
    void set_Reference(const char16_t* text) { reference_ = text ? text : u""; }
    // The other partner; null when the person is neither.
    CPerson* other_Partner(const CPerson* person) const;
    bool is_Partner(const CPerson* person) const { return person && (person == husband_ || person == wife_); }
    // Inserts the child at its place by id; the listed person when one with the id is there already.
    CPerson* insert_Child(CPerson* child);
    bool has_Child(const CPerson* child) const;
    // Removes the child with the id; the removed person or null.
    CPerson* remove_Child(LONG id);

    // True when the person is a child of the family or descends from one (each family entered once).
    bool is_Descendant(const CPerson* person) const;
    // The child with the earliest complete birth date; the last child when its birth date is not complete.
    CPerson* get_EldestChild() const;
    // Generations from the partners down: 1 for a childless family.
    LONG get_Depth();
    // The family callback, then the person walk of each child at level + 1; persons and families already
    // visited under the current tree stamp are skipped. The caller holds the tree lock.
    bool walk_Descendants(LONG level, FamilyVisit family, PersonVisit person, void* data);
    // The consistency check of the family's links and of its children's; reports its first fault to the
    // message list. Families already checked under the current tree stamp count as sound.
    bool check_Consistency();

    // Makes the extras when missing; null when memory runs out.
    CFamilyExtra* extras();
    // The extras when they exist; never makes them.
    const CFamilyExtra* find_Extras() const { return extras_.get(); }
    // The fixed events, engagement first, null-terminated, as the event list walks them.
    EventHolder* const* fixed_Events();
    // The further events; null while not made.
    CEventList* further_Events() const;
    // The features of the family's events count as uses, or give their uses back (FeatureUse).
    void set_Counted(bool counted);
    // The face an event object of the family holds: the tree that owns the family, else the family.
    IUnknown* event_Owner();
    HRESULT get_Note(INote** out);
    HRESULT get_Sources(ISourceable** out);
    HRESULT get_ChildFamilies(IUnknown** out);
    virtual HRESULT get_Attachments(IUnknown** out);
    // Whether the note, the sources or an event with pictures or a note may hold files; without any the
    // family's attachment list is empty.
    bool may_HoldFiles();

    // Every query makes the extension record when it is missing.
    HRESULT QueryInterface(REFIID iid, void** out) override;

    // IStringable: "husband × wife", one partner's text, or "???".
    HRESULT get_String(const char16_t** text) override;

    // IFamily
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override {
        return get_Children(reinterpret_cast<IObjectCollection**>(out));
    }
    HRESULT has_Events() override;
    HRESULT get_Partners(IPerson** husband, IPerson** wife) override;
    HRESULT get_Partner(IPerson* person, IPerson** out) override;
    HRESULT has_Children() override { return children_.empty() ? S_FALSE : S_OK; }
    HRESULT get_Children(IObjectCollection** out) override;
    HRESULT get_Events(IUnknown** out) override;
    HRESULT get_Event(const char16_t* tag, IUnknown** out) override;
    HRESULT new_Child(LONG sex, IPerson** out) override;
    HRESULT add_Child(IPerson* person) override;
    HRESULT del_Child(IPerson* person) override;
    HRESULT replace_Partner(IPerson* oldPartner, IPerson* newPartner) override;

    // The information and icon operations (the tear-offs call them).
    HRESULT query_Object(REFIID iid, void** out) { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text);
    HRESULT get_Properties(void** out);
    // The partners, the note, the events and the sources.
    HRESULT describe_Properties(CInfoRowSink& rows);
    HRESULT get_Icon(HICON* icon);
    HRESULT get_IconId(LONG* id);

protected:
    using Lean = com::LeanObject<IStringable, IFamily>;

    // IPersonManager: the children.
    void* query_Face(REFIID iid) override;
    // Information, icon, sources and attachments.
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    // The person-manager face: the children.
    class CChildrenFace final : public com::MemberFace<IPersonManager> {
    public:
        explicit CChildrenFace(CFamily* family)
            : MemberFace(static_cast<IFamily*>(family)), family_(family) {}
        HRESULT get_Persons(IObjectCollection** out) override { return family_->get_Children(out); }

    private:
        CFamily* family_;
    };

    // OnCreateChild or OnDeleteChild at the tree, then the family notification; the last result.
    HRESULT notify_Child(bool added, CPerson* child);

    // The parts that may hold files.
    struct FileParts {
        bool note = false;
        bool sources = false;
        bool events = false;
    };
    FileParts file_Parts();

    // Side by side (partners_Begin).
    CPerson* husband_;
    CPerson* wife_;
    CValueHolder<CMarriageValue> marriage_;
    CValueHolder<CDivorceValue> divorce_;
    CValueHolder<CEngagementValue> engagement_;
    CPtrVector<CPerson> children_{4, false};
    std::u16string reference_;
    // Kept until the family dies once made: note objects hold its address.
    std::unique_ptr<CNoteRecord> note_;
    CFamilyTree* tree_;
    std::unique_ptr<CFamilyExtra> extras_;
    CTreeStamp stamp_;
    std::u16string text_;
    // The icon key: a number of its own per family object.
    LONG iconId_;
    CChildrenFace persons_{this};
    EventHolder* fixed_[4] = {&engagement_, &marriage_, &divorce_, nullptr};
};

inline IUnknown* family_Face(CFamily* family) {
    return family ? static_cast<IFamily*>(family) : nullptr;
}

// The family behind an IFamily face of this library; null for other objects.
CFamily* to_Family(IUnknown* face);

}  // namespace core
