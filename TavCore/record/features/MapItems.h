// The item source (foundation/collections/CCollection.h) over an ordered map whose values are interface
// pointers, each handed out as Item. An enumerator's cursor is the key of the entry it stands on, not a node:
// entries that go or come while it walks never leave it on a freed node.
#pragma once

#include <iterator>

#include "TavCore/foundation/collections/CCollection.h"

namespace core {

template <class Map, class Item>
struct MapItems {
    const Map* map;

    struct Cursor {
        typename Map::key_type key{};
        bool end = true;
    };

    LONG count() const { return static_cast<LONG>(map->size()); }
    HRESULT get(LONG index, void** out) const { return ask(std::next(map->begin(), index), out); }
    Cursor first() const { return at(map->begin()); }
    bool at_End(const Cursor& cursor) const {
        return cursor.end || map->lower_bound(cursor.key) == map->end();
    }
    void next(Cursor& cursor) const { cursor = at(map->upper_bound(cursor.key)); }
    HRESULT deliver(const Cursor& cursor, void** out) const { return ask(map->lower_bound(cursor.key), out); }

private:
    Cursor at(typename Map::const_iterator entry) const {
        return entry == map->end() ? Cursor{} : Cursor{entry->first, false};
    }
    static HRESULT ask(typename Map::const_iterator entry, void** out) {
        return entry->second ? entry->second->QueryInterface(com::iid_of<Item>, out) : E_FAIL;
    }
};

}  // namespace core
