// What the GEDCOM writer keeps to be fast, apart from what it writes: the objects queued per interface id,
// the numbers it gives objects, the order a group of records is written in, and the look-ahead that brings
// the next records' memory into the cache while one is written (a large tree is spread over far more memory
// than the cache holds). Every pointer it keys by is held with a reference until it is destroyed, so no
// address it knows can be taken by another object meanwhile.
//
// Objects are one when their IUnknown is. This library's persons and families are recognised by their class
// and known by their IPerson or IFamily face without a query; other objects are asked for their IUnknown.
#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <vector>

#include "TavCore/formats/gedcom/PointerTable.h"
#include "TavCore/formats/gedcom/emitters/CoupleFamilies.h"
#include "TavCore/foundation/objects/KnownCast.h"
#include "platform/com/unknown.h"
#include "platform/win/types.h"

class CExportFilter;
class CGedcomEmitter;
struct IExportSelection;
struct IGedcomEmitter;
struct IPerson;

namespace core {
class CFamily;
class CFamilyTree;
class CPerson;
}  // namespace core

// Maps keyed by interface id order the ids by their 16 bytes as stored.
struct GuidBytesLess {
    bool operator()(const IID& a, const IID& b) const;
};

// The objects of each id, each once, in the order they were added; a group is ordered before it is written.
using GedcomObjectSets = std::map<IID, std::vector<IUnknown*>, GuidBytesLess>;

namespace gedcom {

class WriteAhead {
public:
    WriteAhead() = default;
    ~WriteAhead();
    WriteAhead(const WriteAhead&) = delete;
    WriteAhead& operator=(const WriteAhead&) = delete;

    // ---- The queue
    // Queues the object's face of the id (the object itself when it has none) unless the object was queued
    // under the id before, through any face.
    void add(REFIID iid, IUnknown* object);
    // Makes room for that many objects of the id, about to be added.
    void expect(REFIID iid, std::size_t count);
    // Moves the objects queued since the last take into batch; false when there were none.
    bool take_Queued(GedcomObjectSets& batch);

    // ---- Numbers
    // 1, 2, 3 ... in the order objects are first asked for; one number per object, whichever face asks.
    LONG number(IUnknown* object);
    // Whether the object was given a number through this pointer.
    bool is_Numbered(const IUnknown* object) const { return numbers_.contains(object); }

    // ---- Writing a group
    // Calls write with each object of the group in a fixed order (persons and sources by their numbers,
    // families by the writer's, those without a number last, by address) until it returns false. While an
    // object is written its number needs no lookup, and the emitter prepares the objects after it.
    template <class Write>
    void write_Group(REFIID iid, const std::vector<IUnknown*>& objects, IGedcomEmitter* emitter, Write write);

    // ---- Event types: a type the section met before by the same pointer needs no query
    bool has_Met(REFIID section, IUnknown* type) const;
    // Remembers a type that is its own IEventType face; the caller keeps it alive.
    void met(REFIID section, IUnknown* type);

    // ---- The export selection, whose verdicts are fetched ahead when it is this library's; null for none
    void use_Selection(IExportSelection* selection);

    // ---- The tree's records
    // The index of the couples' further families, which the tree's emitter makes while it numbers the
    // families and the persons' emitter reads.
    CoupleFamilies& couples() { return couples_; }
    // Told that every person of the tree was queued under IID_IPerson; whether that was so. Such a person
    // queued again needs not be.
    void queued_AllPersonsOf(const core::CFamilyTree* tree) { allPersonsOf_ = tree; }
    bool has_AllPersonsOf(const core::CFamilyTree* tree) const { return tree && tree == allPersonsOf_; }

    // ---- What emitters prepare a record with (CGedcomEmitter::prepare)
    // Brings the entries of the object into the cache: among the objects queued under the id that was added
    // to last, and its number.
    void prefetch_Entries(REFIID iid, const IUnknown* object) const {
        prefetch_Queued(iid, object);
        prefetch_Number(object);
    }
    void prefetch_Queued(REFIID iid, const IUnknown* object) const;
    void prefetch_Number(const IUnknown* object) const { numbers_.prefetch(object); }
    // Brings the object's face into the cache when it is not among the objects of the id that was added to
    // last, whose entry must be in the cache already: queuing it reads its face.
    void prefetch_Unqueued(REFIID iid, const IUnknown* object) const;
    // Brings the family's entry of the index of further families into the cache.
    void prefetch_Couples(const core::CFamily* family) const { couples_.prefetch(family); }
    // Brings the selection's verdicts of the person into the cache.
    void prefetch_Verdicts(const IPerson* person) const;

private:
    // The order's key of objects without a number: they come last.
    static constexpr LONG kUnnumbered = std::numeric_limits<LONG>::max();

    // Every object ever queued under one id: each key is held with one reference.
    using Keys = PointerTable<IUnknown, bool>;
    // The sets of the id that was added to last; pending is null until the id has objects in this pass.
    struct Recent {
        IID iid;
        Keys* queued;
        std::vector<IUnknown*>* pending;
    };

    // The IPerson or IFamily face of a person or family of this library, with the id of that face; null
    // for other objects.
    struct KnownFace {
        IUnknown* face;
        const IID* iid;
    };
    KnownFace known_Face(IUnknown* object);
    // The one pointer the object is known by: its known face, else its IUnknown (or the known face of that).
    // Without a reference; null for null.
    IUnknown* key_Of(IUnknown* object);

    // The objects in the order they are written; numbers receives the writer's numbers of a group of
    // families in that order, else stays empty.
    std::vector<IUnknown*> ordered(REFIID iid, const std::vector<IUnknown*>& objects,
                                   std::vector<LONG>& numbers);
    // Brings the memory of the objects some places after `at` into the cache and lets the emitter prepare
    // them, while the object at `at` is written.
    void look_Ahead(CGedcomEmitter* emitter, const std::vector<IUnknown*>& ordered, std::size_t at) const;
    CGedcomEmitter* preparing(IGedcomEmitter* emitter);

    std::map<IID, Keys, GuidBytesLess> queued_;
    GedcomObjectSets pending_;
    Recent recent_ = {IID_NULL, nullptr, nullptr};
    // Each key held once; the values are the numbers.
    PointerTable<IUnknown, LONG> numbers_;
    LONG lastNumber_ = 0;
    // The object being written and its number, when it has one.
    struct Writing {
        IUnknown* object;
        LONG number;
    } writing_ = {nullptr, 0};
    // The event types the schema of the section has, as they were added: most events are of a few types.
    struct MetTypes {
        IID section;
        std::vector<IUnknown*> types;
    } metTypes_ = {IID_NULL, {}};
    CoupleFamilies couples_;
    const core::CFamilyTree* allPersonsOf_ = nullptr;
    // The selection when it is this library's filter; the writer holds it.
    const CExportFilter* filter_ = nullptr;
    core::KnownCast<core::CPerson> as_Person_;
    core::KnownCast<core::CFamily> as_Family_;
    core::KnownCast<const CExportFilter> as_Filter_;
    core::KnownCast<CGedcomEmitter> as_Emitter_;
};

template <class Write>
void WriteAhead::write_Group(REFIID iid, const std::vector<IUnknown*>& objects, IGedcomEmitter* emitter,
                             Write write) {
    std::vector<LONG> numbers;
    const std::vector<IUnknown*> order = ordered(iid, objects, numbers);
    CGedcomEmitter* prepared = preparing(emitter);
    for (std::size_t at = 0; at < order.size(); ++at) {
        look_Ahead(prepared, order, at);
        if (at < numbers.size() && numbers[at] != kUnnumbered) writing_ = {order[at], numbers[at]};
        const bool goOn = write(order[at]);
        writing_ = {nullptr, 0};
        if (!goOn) return;
    }
}

}  // namespace gedcom
