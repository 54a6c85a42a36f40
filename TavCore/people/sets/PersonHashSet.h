// Unordered sets of persons keyed by their IPerson pointer, without references, and the maps of the
// person-set walks.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "TavCore/foundation/PersonFlatMap.h"

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IObjectCollection;
struct IPerson;
namespace core {
class CPerson;
}

using PersonHashSet = std::unordered_set<IPerson*>;
// A set of a whole tree's persons in one flat array; the byte is the walks' own.
using PersonFlatSet = CPersonFlatMap<std::uint8_t>;
// Person to descendant depth (at least 1 once stored).
using PersonDepthMap = std::unordered_map<IPerson*, LONG>;
// Person to the person's closure.
using PersonClosureMap = std::unordered_map<IPerson*, PersonHashSet>;

// The set operations of the walks, all in place.
void unite_Set(PersonHashSet& target, const PersonHashSet& source);
void subtract_Set(PersonHashSet& a, const PersonHashSet& b);
// x becomes its members with all their descendants, plus the partners of all of these.
void extend_WithDescendants(PersonFlatSet& x);
// Inserts the IPerson face of every person of the array.
void add_PersonArray(PersonHashSet& set, core::CPerson* const* persons, int count);
// The persons of a start object: its IPersonManager's collection, or the object itself as a collection.
HRESULT open_Persons(IUnknown* start, IObjectCollection** out);
// The item's IPerson face, without a reference (persons belong to their tree); null for other items.
IPerson* as_Person(IUnknown* item);
// Inserts every person of the start collection's person manager (or of the start collection itself).
void collect_Members(PersonHashSet& set, IUnknown* start);
void collect_Members(PersonFlatSet& set, IUnknown* start);
