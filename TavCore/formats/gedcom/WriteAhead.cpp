#include "TavCore/formats/gedcom/WriteAhead.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "TavCore/formats/gedcom/CExportFilter.h"
#include "TavCore/formats/gedcom/CGedcomEmitter.h"
#include "TavCore/formats/gedcom/Prefetch.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "model/ISource.h"
#include "platform/com/ComPtr.h"

bool GuidBytesLess::operator()(const IID& a, const IID& b) const {
    return std::memcmp(&a, &b, sizeof(IID)) < 0;
}

namespace gedcom {

namespace {

// How far ahead of the object being written the next objects' memory is fetched, and how much of it; the
// emitter prepares the objects in between in stages. Writing an object takes far longer than fetching
// memory, so a few objects are enough.
constexpr std::size_t kStages = 4;
constexpr std::size_t kFetchAhead = kStages + 1;
constexpr std::size_t kFetchBytes = 512;

// Puts the key into the table with a reference of its own and the value; whether it was new.
template <class Value>
bool hold(PointerTable<IUnknown, Value>& table, IUnknown* key, Value value) {
    const bool made = table.try_emplace(key, value).second;
    if (made && key) key->AddRef();
    return made;
}

template <class Value>
void release_Keys(PointerTable<IUnknown, Value>& table) {
    table.for_Each([](IUnknown* key, const Value&) {
        if (key) key->Release();
    });
}

// The id a person or source gives itself; kUnnumbered for others and on failure.
template <class Item>
LONG id_Of(IUnknown* object, LONG otherwise) {
    com::ComPtr<Item> item;
    LONG id = otherwise;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&item))) || FAILED(item->get_Id(&id))) return otherwise;
    return id;
}

}  // namespace

WriteAhead::~WriteAhead() {
    for (auto& [iid, keys] : queued_)
        release_Keys(keys);
    release_Keys(numbers_);
}

WriteAhead::KnownFace WriteAhead::known_Face(IUnknown* object) {
    if (core::CFamily* family = as_Family_(object)) return {static_cast<IFamily*>(family), &IID_IFamily};
    if (core::CPerson* person = as_Person_(object)) return {person->person_Face(), &IID_IPerson};
    return {nullptr, nullptr};
}

IUnknown* WriteAhead::key_Of(IUnknown* object) {
    if (!object) return nullptr;
    if (IUnknown* known = known_Face(object).face) return known;
    com::ComPtr<IUnknown> unknown;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&unknown))) || !unknown) return object;
    // A tear-off of a person or family of this library answers its owner's IUnknown.
    if (IUnknown* known = known_Face(unknown.Get()).face) return known;
    // The caller's reference to the object keeps its IUnknown alive.
    return unknown.Get();
}

void WriteAhead::add(REFIID iid, IUnknown* object) {
    if (!object) return;
    // Objects come in runs of one kind: the sets of the last id are kept at hand.
    if (!recent_.queued || recent_.iid != iid) recent_ = {iid, &queued_[iid], nullptr};
    Keys& queued = *recent_.queued;
    // Most objects come again through the face they were queued by: they need no query.
    if (queued.contains(object)) return;
    const KnownFace known = known_Face(object);
    IUnknown* key = known.face ? known.face : key_Of(object);
    const bool isNew = hold(queued, key, true);
    // The face it came by is kept too, so that it needs no query the next time.
    if (object != key) hold(queued, object, true);
    if (!isNew) return;
    IUnknown* face = key;
    if (!known.face || *known.iid != iid) {
        com::ComPtr<IUnknown> queried;
        const bool answers =
            SUCCEEDED(object->QueryInterface(iid, reinterpret_cast<void**>(queried.GetAddressOf()))) &&
            queried;
        face = answers ? queried.Get() : object;
        if (face != key && face != object) hold(queued, face, true);
    }
    if (!recent_.pending) recent_.pending = &pending_[iid];
    recent_.pending->push_back(face);
}

void WriteAhead::expect(REFIID iid, std::size_t count) {
    queued_[iid].reserve(count);
}

bool WriteAhead::take_Queued(GedcomObjectSets& batch) {
    batch.clear();
    batch.swap(pending_);
    recent_.pending = nullptr;
    return !batch.empty();
}

LONG WriteAhead::number(IUnknown* object) {
    if (object && object == writing_.object) return writing_.number;
    // The pointer an object was asked by is kept beside the object's key, so that asking again through the
    // same face needs no query.
    if (const LONG* known = numbers_.find(object)) return *known;
    IUnknown* key = key_Of(object);
    if (hold(numbers_, key, lastNumber_ + 1)) ++lastNumber_;
    const LONG number = *numbers_.find(key);
    if (object != key) hold(numbers_, object, number);
    return number;
}

bool WriteAhead::has_Met(REFIID section, IUnknown* type) const {
    const std::vector<IUnknown*>& met = metTypes_.types;
    return metTypes_.section == section && std::find(met.begin(), met.end(), type) != met.end();
}

void WriteAhead::met(REFIID section, IUnknown* type) {
    constexpr std::size_t kMetTypes = 32;
    if (metTypes_.section != section) metTypes_ = {section, {}};
    if (metTypes_.types.size() < kMetTypes) metTypes_.types.push_back(type);
}

void WriteAhead::use_Selection(IExportSelection* selection) {
    filter_ = as_Filter_(selection);
}

std::vector<IUnknown*> WriteAhead::ordered(REFIID iid, const std::vector<IUnknown*>& objects,
                                           std::vector<LONG>& numbers) {
    std::vector<std::pair<LONG, IUnknown*>> keyed;
    keyed.reserve(objects.size());
    for (std::size_t at = 0; at < objects.size(); ++at) {
        IUnknown* object = objects[at];
        if (at + kFetchAhead < objects.size()) {
            prefetch_Bytes(objects[at + kFetchAhead], 2 * kCacheLine);
            if (iid == IID_IFamily) prefetch_Number(objects[at + kFetchAhead]);
        }
        LONG key = kUnnumbered;
        if (iid == IID_IFamily) {
            // Most were numbered through the face they are queued by.
            const LONG* number = numbers_.find(object);
            if (!number) number = numbers_.find(key_Of(object));
            if (number) key = *number;
        } else if (const core::CPerson* person = iid == IID_IPerson ? as_Person_(object) : nullptr) {
            // A person of this library is numbered without a query.
            key = person->id();
        } else if (iid == IID_IPerson) {
            key = id_Of<IPerson>(object, kUnnumbered);
        } else if (iid == IID_ISource) {
            key = id_Of<ISource>(object, kUnnumbered);
        }
        keyed.emplace_back(key, object);
    }
    // Objects of one number (those without) by address, as a set of pointers would hold them.
    auto before = [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : std::less<IUnknown*>()(a.second, b.second);
    };
    // A tree's persons mostly come in the order of their numbers already.
    if (!std::is_sorted(keyed.begin(), keyed.end(), before)) std::sort(keyed.begin(), keyed.end(), before);
    std::vector<IUnknown*> order;
    order.reserve(keyed.size());
    for (auto& [key, object] : keyed)
        order.push_back(object);
    if (iid == IID_IFamily) {
        numbers.reserve(keyed.size());
        for (auto& [key, object] : keyed)
            numbers.push_back(key);
    }
    return order;
}

CGedcomEmitter* WriteAhead::preparing(IGedcomEmitter* emitter) {
    return as_Emitter_(emitter);
}

void WriteAhead::look_Ahead(CGedcomEmitter* emitter, const std::vector<IUnknown*>& ordered,
                            std::size_t at) const {
    // The object's own memory first; then, one object nearer each time, what the memory fetched the step
    // before points to.
    if (at + kFetchAhead < ordered.size()) prefetch_Bytes(ordered[at + kFetchAhead], kFetchBytes);
    if (!emitter) return;
    for (std::size_t stage = 1; stage <= kStages; ++stage) {
        const std::size_t ahead = at + kFetchAhead - stage;
        if (ahead < ordered.size()) emitter->prepare(ordered[ahead], static_cast<int>(stage), *this);
    }
}

void WriteAhead::prefetch_Queued(REFIID iid, const IUnknown* object) const {
    if (recent_.queued && recent_.iid == iid) recent_.queued->prefetch(object);
}

void WriteAhead::prefetch_Unqueued(REFIID iid, const IUnknown* object) const {
    if (recent_.queued && recent_.iid == iid && !recent_.queued->contains(object))
        prefetch_Bytes(object, sizeof(void*));
}

void WriteAhead::prefetch_Verdicts(const IPerson* person) const {
    if (filter_) filter_->prefetch_Verdicts(person);
}

}  // namespace gedcom
