/*
 * Holds the features of one kind by their text and hands them out as counted COM objects.
 * CFeatureTable reaches an entry in two ways: through hashed slots for exact lookups, and through
 * order_ for walks by text, which settle() sorts when an ordered read needs it. CFeatureList works
 * on that table: get_Feature finds or makes a feature, find_Feature falls back to the next text,
 * and rename_Feature moves an entry and then tells the recorder and the listeners. Entries are
 * built in raw blocks that the table owns, so their destructors are called by hand.
 */
#include "TavCore/record/features/CFeatureList.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <string>
#include <string_view>

#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/features/CFeatureCatalog.h"
#include "TavCore/record/features/FeatureTexts.h"
#include "TavCore/record/values/CTextValue.h"
#include "model/IEnumFeatures.h"
#include "model/IFeatureCollection.h"
#include "model/IObjectSequence.h"
#include "model/IText.h"

namespace core {

namespace {
constexpr GUID kFeatureListClass = com::make_guid("A6F5D5F9-B7EB-4DA7-966F-96C3EAFCB317");
// One recorder serves the lists of the whole process; null means that renames are not recorded.
std::atomic<CFeatureList::RenameRecorder> g_renameRecorder{nullptr};

// The item source (foundation/collections/CCollection.h) over a list's entries in text order. An enumerator's
// cursor is the text of the entry it stands on, not the entry: entries that go or come while it walks never
// leave it on a freed one.
struct FeatureItems {
    const CFeatureTable* table;

    struct Cursor {
        std::u16string key;
        // The key alone could not mark the end: an empty key would find the first entry.
        bool end = true;
    };

    LONG count() const { return static_cast<LONG>(table->size()); }
    // A negative index turns into a very large one, for which at() gives null and ask() gives
    // E_FAIL.
    HRESULT get(LONG index, void** out) const { return ask(table->at(static_cast<std::size_t>(index)), out); }
    Cursor first() const { return at(table->at(0)); }
    bool at_End(const Cursor& cursor) const { return cursor.end || !table->lower_bound(cursor.key); }
    // Works even if the cursor's entry has gone: with a, b and c, and b removed after its
    // delivery, the step from b still lands on c.
    void next(Cursor& cursor) const { cursor = at(table->upper_bound(cursor.key)); }
    HRESULT deliver(const Cursor& cursor, void** out) const {
        return ask(table->lower_bound(cursor.key), out);
    }

private:
    static Cursor at(const CFeatureTable::Entry* entry) {
        return entry ? Cursor{std::u16string(entry->text()), false} : Cursor{};
    }
    static HRESULT ask(const CFeatureTable::Entry* entry, void** out) {
        return entry && entry->feature ? entry->feature->QueryInterface(com::iid_of<IFeature>, out) : E_FAIL;
    }
};
}  // namespace

// The table of a list's entries (FeatureTable.h).

CFeatureTable::~CFeatureTable() {
    // The blocks are plain bytes, so without these calls the features' references would not be
    // released. order_ holds each live entry once.
    for (Entry* entry : order_)
        entry->~Entry();
}

// A multiply-and-shift mix over the text's bytes, eight at a time (the last eight overlapping the ones
// before), with a final avalanche: the table's home slot comes from the low bits.
std::size_t CFeatureTable::hash_Of(std::u16string_view text) noexcept {
    constexpr std::uint64_t kMix = 0xbf58476d1ce4e5b9ull;
    const auto mix = [](std::uint64_t hash, std::uint64_t word) {
        hash = (hash ^ word) * kMix;
        return hash ^ (hash >> 29);
    };
    const auto word_At = [](const char16_t* units) {
        std::uint64_t word;
        // The units need not be aligned for a 64-bit read, so the bytes are copied and not read
        // through a cast pointer.
        std::memcpy(&word, units, sizeof word);
        return word;
    };
    const char16_t* units = text.data();
    const std::size_t size = text.size();
    std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ size;
    // For 6 units, last points at unit 2: the loop mixes units 0 to 3 and the closing step units 2
    // to 5, so no tail remains. For exactly 4 units the loop does not run.
    if (size >= 4) {
        const char16_t* last = units + size - 4;
        for (; units < last; units += 4)
            hash = mix(hash, word_At(units));
        hash = mix(hash, word_At(last));
    } else if (size) {
        // One to three units are packed 16 bits apart, the first one lowest, since reading a full
        // word would run past the text.
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < size; ++i)
            word |= static_cast<std::uint64_t>(units[i]) << (16 * i);
        hash = mix(hash, word);
    }
    hash ^= hash >> 32;
    hash *= 0x94d049bb133111ebull;
    hash ^= hash >> 31;
    // The top bit: the table's size never reaches it, so the home slot comes from the hash's own bits.
    return static_cast<std::size_t>(hash) | (std::size_t(1) << (sizeof(std::size_t) * 8 - 1));
}

void* CFeatureTable::allocate(std::size_t length) {
    constexpr std::size_t kAlign = alignof(Entry);
    // Checked before the size is computed, so that the sum on the next line cannot wrap around to
    // a small block.
    if (length > (SIZE_MAX - sizeof(Entry)) / sizeof(char16_t) - kAlign) throw std::bad_alloc();
    // Rounding up keeps free_ aligned for the next Entry. If an Entry takes 24 bytes aligned to 8,
    // a text of 3 units needs 24 + 6 = 30 bytes and gets 32.
    const std::size_t bytes = (sizeof(Entry) + length * sizeof(char16_t) + kAlign - 1) & ~(kAlign - 1);
    if (bytes > room_) {
        // A text too long for a block of its own size gets a block of its own; the current block stays.
        const bool alone = bytes > nextBlock_ / 4;
        const std::size_t size = alone ? bytes : nextBlock_;
        std::unique_ptr<std::byte[]> block(new std::byte[size]);
        std::byte* start = block.get();
        // If push_back throws, block still owns the memory and frees it, and free_ and room_ have
        // not changed yet.
        blocks_.push_back(std::move(block));
        if (alone) return start;
        // What was left of the former block is given up; the entries in it stay where they are,
        // because blocks_ keeps the block.
        free_ = start;
        room_ = size;
        if (nextBlock_ < 64 * 1024) nextBlock_ *= 2;
    }
    void* at = free_;
    // Room is not handed back one entry at a time: what a renamed entry leaves behind stays taken
    // until the table goes.
    free_ += bytes;
    room_ -= bytes;
    return at;
}

CFeatureTable::Entry* CFeatureTable::make_Entry(void* room, std::u16string_view text, std::size_t hash,
                                                ComPtr<IFeature> feature) noexcept {
    auto* entry = new (room) Entry{std::move(feature), hash, text.size()};
    // The text lies directly behind the Entry in the same room, without a terminator; its length
    // is kept in the entry.
    std::copy(text.begin(), text.end(), reinterpret_cast<char16_t*>(entry + 1));
    return entry;
}

void CFeatureTable::place(Entry* entry) noexcept {
    // The slot count starts at 16 and doubles, so it is a power of two and the mask does the work
    // of a remainder.
    const std::size_t mask = slots_.size() - 1;
    std::size_t index = entry->hash & mask;
    // A hash of 0 marks a free slot, which no entry can have because hash_Of sets the top bit.
    // add() keeps at least half of the slots free, so this loop ends.
    while (slots_[index].hash)
        index = (index + 1) & mask;
    slots_[index] = {entry->hash, entry};
    ++count_;
}

// The entries after the freed slot move up, so that no search stops short.
void CFeatureTable::unplace(const Entry* entry) noexcept {
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = entry->hash & mask;
    // The entry must be in the table: the search compares pointers and does not stop at a free
    // slot.
    while (slots_[hole].entry != entry)
        hole = (hole + 1) & mask;
    for (std::size_t next = (hole + 1) & mask; slots_[next].hash; next = (next + 1) & mask) {
        // An entry whose home lies cyclically after the hole, up to its own slot, is found without passing
        // the hole: it stays.
        const std::size_t home = slots_[next].hash & mask;
        // With hole 5 and next 7, an entry with home 6 stays and one with home 5 moves into the
        // hole. Around the end of the table, with hole 14 and next 1, homes 15, 0 and 1 stay,
        // while 13 and 14 move.
        const bool stays = hole < next ? hole < home && home <= next : hole < home || home <= next;
        if (stays) continue;
        slots_[hole] = slots_[next];
        hole = next;
    }
    slots_[hole] = Slot{};
    --count_;
}

void CFeatureTable::grow(std::size_t slots) {
    // The new slots are allocated before anything changes, so a failure leaves the table as it
    // was. place() then counts the entries afresh, using their stored hashes.
    std::vector<Slot> old(slots);
    old.swap(slots_);
    count_ = 0;
    for (const Slot& slot : old)
        if (slot.hash) place(slot.entry);
}

// The text must not be in the table yet; callers search first, as add() does not check. A second
// entry for the same text would break the lookups by position.
CFeatureTable::Entry* CFeatureTable::add(std::u16string_view text, std::size_t hash,
                                         ComPtr<IFeature> feature) {
    // Everything that can fail comes first.
    if (order_.size() == order_.capacity()) order_.reserve(order_.empty() ? 16 : order_.size() * 2);
    // Keeps the slots at most half full: with 16 slots, the ninth entry makes it 32.
    if ((count_ + 1) * 2 > slots_.size()) grow(slots_.empty() ? 16 : slots_.size() * 2);
    // allocate() is the last step that can throw; until then neither the slots nor the order know
    // of the entry, and push_back has its room reserved.
    Entry* entry = make_Entry(allocate(text.size()), text, hash, std::move(feature));
    place(entry);
    order_.push_back(entry);
    // Texts that come in order (a copied list) keep the order settled.
    if (sorted_ + 1 == order_.size() && (sorted_ == 0 || less(order_[sorted_ - 1], entry)))
        ++sorted_;
    else
        settled_.store(false, std::memory_order_relaxed);
    return entry;
}

void CFeatureTable::add_All(const CFeatureTable& other) {
    // Settled first, so that the texts arrive in order and an empty target stays settled while it
    // is filled. A text that is here already is passed over and keeps its feature.
    other.settle();
    for (const Entry* entry : other.order_)
        if (!find(entry->text(), entry->hash)) add(entry->text(), entry->hash, entry->feature);
}

void CFeatureTable::settle() const noexcept {
    // Readers on several threads may arrive together. This acquire pairs with the release at the
    // end, so a thread that sees true also sees the sorted order. The second look, under the lock,
    // serves a thread that waited while another one sorted. The lock does not cover changes made
    // by add().
    if (settled_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(settling_);
    if (settled_.load(std::memory_order_relaxed)) return;
    // The first sorted_ entries are in order already, so sorting the tail and merging it in is
    // enough. With a, c, e settled and d, b added, the tail becomes b, d; b is less than e, so the
    // merge runs and gives a, b, c, d, e.
    const auto middle = order_.begin() + static_cast<std::ptrdiff_t>(sorted_);
    std::sort(middle, order_.end(), less);
    // Without room for a buffer the merge works in place.
    if (middle != order_.begin() && middle != order_.end() && less(*middle, *(middle - 1)))
        std::inplace_merge(order_.begin(), middle, order_.end(), less);
    sorted_ = order_.size();
    settled_.store(true, std::memory_order_release);
}

const CFeatureTable::Entry* CFeatureTable::at(std::size_t index) const noexcept {
    settle();
    return index < order_.size() ? order_[index] : nullptr;
}

// Gives the first entry whose text is not less than the key, or null past the last. With a, b and
// d, the key b gives b here and d from upper_bound; the key c gives d from both.
const CFeatureTable::Entry* CFeatureTable::lower_bound(std::u16string_view text) const noexcept {
    settle();
    auto found =
        std::lower_bound(order_.begin(), order_.end(), text,
                         [](const Entry* entry, std::u16string_view key) { return entry->text() < key; });
    return found == order_.end() ? nullptr : *found;
}

const CFeatureTable::Entry* CFeatureTable::upper_bound(std::u16string_view text) const noexcept {
    settle();
    auto found =
        std::upper_bound(order_.begin(), order_.end(), text,
                         [](std::u16string_view key, const Entry* entry) { return key < entry->text(); });
    return found == order_.end() ? nullptr : *found;
}

// Finds the place by text, which is exact because texts are unique in the table. For an entry that
// is not in the order yet, it gives the place to insert it.
std::vector<CFeatureTable::Entry*>::iterator CFeatureTable::position_Of(const Entry* entry) noexcept {
    settle();
    return std::lower_bound(order_.begin(), order_.end(), entry, less);
}

// Does the work that can throw ahead of time, so that rename() can be noexcept. If the rename is
// given up after this, just the unused room remains taken.
void* CFeatureTable::prepare_Rename(std::u16string_view to) {
    settle();
    return allocate(to.size());
}

// The order is settled (prepare_Rename) and stays so.
void CFeatureTable::rename(Entry* entry, std::u16string_view to, void* room) noexcept {
    // Both removals need the entry's old text and hash, so they come before it is destroyed. Until
    // sorted_ is set again at the end it is out of step with order_, which does no harm because
    // settled_ stays true and settle() returns at once.
    order_.erase(position_Of(entry));
    unplace(entry);
    const std::size_t hash = hash_Of(to);
    if (Entry* held = find(to, hash)) {
        // The entry already filed under the new text takes over the feature and releases its
        // former one; the prepared room goes unused.
        held->feature = std::move(entry->feature);
        entry->~Entry();
    } else {
        // One entry left the order and the slots: the new one fits in both without growing.
        Entry* moved = make_Entry(room, to, hash, std::move(entry->feature));
        entry->~Entry();
        place(moved);
        order_.insert(position_Of(moved), moved);
    }
    sorted_ = order_.size();
}

void CFeatureList::set_RenameRecorder(RenameRecorder recorder) {
    g_renameRecorder.store(recorder);
}

CFeatureList::CFeatureList(LONG kind, ComPtr<CCatalogLink> parent, ComPtr<CListenerCollection> listeners)
    : listeners_(std::move(listeners)), kind_(kind), parent_(std::move(parent)) {}

CFeatureList::~CFeatureList() = default;

// Shares the other list's features and tells no listener.
void CFeatureList::add_Entries(const CFeatureList& other) {
    features_.add_All(other.features_);
}

HRESULT CFeatureList::notify_Changed(LONG_PTR first, LONG_PTR second) {
    return notify_.OnFeatureChanged(first, second, get_Unknown());
}

HRESULT CFeatureList::notify_Reset() {
    return notify_.OnFeaturesReset(get_Unknown());
}

void* CFeatureList::query_Face(REFIID iid) {
    return iid == com::iid_of<IFeatureNotify> ? static_cast<IFeatureNotify*>(&notify_) : nullptr;
}

HRESULT CFeatureList::get_Parent(IFeatureCatalog** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The catalog is null once it has cut the link, and parent_ itself is null in a list from
    // new_Object; both end in E_INVALIDARG.
    CFeatureCatalog* catalog = parent_ ? parent_->catalog() : nullptr;
    if (!catalog) return E_INVALIDARG;
    *out = catalog;
    catalog->AddRef();
    return S_OK;
}

HRESULT CFeatureList::get_Features(IFeatureCollection** out) {
    // The item source points at features_ itself, not at a copy.
    return make_Collection(out, get_Unknown(), FeatureItems{&features_});
}

HRESULT CFeatureList::get_Feature(const char16_t* tag, IFeature** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // A null or empty text gives the shared empty feature and files no entry.
    if (!tag || !*tag) {
        *out = get_EmptyFeature();
        (*out)->AddRef();
        return S_OK;
    }
    const std::u16string_view text(tag);
    // Computed once, for the search and for add().
    const std::size_t hash = CFeatureTable::hash_Of(text);
    CFeatureTable::Entry* entry = features_.find(text, hash);
    if (!entry) {
        const HRESULT done = core::guard_Logged([&] {
            ComPtr<IFeature> made;
            HRESULT hr = create_TextValue(text, &made);
            if (FAILED(hr)) return hr;
            // Filed last, so a feature that could not be made leaves the table unchanged, and past
            // the guard entry is not null.
            entry = features_.add(text, hash, std::move(made));
            return S_OK;
        });
        if (FAILED(done)) return done;
    }
    *out = entry->feature.Get();
    (*out)->AddRef();
    return S_OK;
}

HRESULT CFeatureList::find_Feature(const char16_t* tag, IFeature** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // S_OK means an exact match, S_FALSE the next text in order, E_FAIL that none follows. With
    // "blue" and "green", "gr" gives green with S_FALSE and "h" fails. A null tag counts as the
    // empty text, so a success code alone does not prove a match.
    const std::u16string_view text(tag ? tag : u"");
    if (const CFeatureTable::Entry* entry = features_.find(text)) {
        *out = entry->feature.Get();
        (*out)->AddRef();
        return S_OK;
    }
    const CFeatureTable::Entry* next = features_.lower_bound(text);
    if (!next) return E_FAIL;
    *out = next->feature.Get();
    (*out)->AddRef();
    return S_FALSE;
}

// Only a feature that this list holds under its current text is renamed: moving another object's entry would
// drop a reference the list does not hold, and the shared empty feature stands for every empty text.
HRESULT CFeatureList::rename_Feature(const char16_t* tag, IFeature* feature) {
    if (!tag || !feature) return E_INVALIDARG;
    const char16_t* current = nullptr;
    if (FAILED(feature->get_Text(&current)) || !current) return E_INVALIDARG;
    // The same text again changes nothing, so neither the recorder nor the listeners are called.
    if (std::u16string_view(current) == tag) return S_OK;
    CFeatureTable::Entry* entry = features_.find(std::u16string_view(current));
    if (!entry || !com::is_SameObject(entry->feature.Get(), feature)) return E_INVALIDARG;
    ComPtr<IText> text;
    if (FAILED(feature->QueryInterface(IID_PPV_ARGS(&text))) || !text) return E_INVALIDARG;
    // Copied because put_Text may replace the text that current points at, while the recorder
    // still needs the old one.
    const std::u16string before(current);
    const HRESULT done = core::guard_Logged([&] {
        const std::u16string_view to(tag);
        // Must come before put_Text: once the feature has its new text, the move in the table can
        // no longer fail, so the key and the feature's text stay in step.
        void* room = features_.prepare_Rename(to);
        HRESULT hr = text->put_Text(tag);
        if (FAILED(hr)) return hr;
        // The entry moves to its new text; a feature filed under that text before leaves the list.
        features_.rename(entry, to, room);
        return S_OK;
    });
    if (FAILED(done)) return done;
    // Loaded once, so the test and the call see the same pointer even if the recorder is exchanged
    // meanwhile. It runs before the listeners hear of the rename.
    if (RenameRecorder recorder = g_renameRecorder.load()) recorder(this, feature, before, tag);
    // Listeners get the feature's address as both values, with no reference added for it.
    auto value = reinterpret_cast<LONG_PTR>(feature);
    return notify_Changed(value, value);
}

HRESULT CFeatureList::get_String(const char16_t** text) {
    if (!text) return E_INVALIDARG;
    *text = feature_Caption(kind_);
    return S_OK;
}

HRESULT CFeatureList::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged([&] {
        // The copy has a table of its own but shares the features, the link to the catalog and the
        // listeners. It is not filed in the catalog.
        auto copy = com::make_object<CFeatureList>(kind_, parent_, listeners_);
        copy->features_.add_All(features_);
        return copy->QueryInterface(iid, out);
    });
}

HRESULT CFeatureList::new_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged([&] {
        // The new list has kind 0, whatever this list's kind is, with no parent and listeners of
        // its own.
        auto made = com::make_object<CFeatureList>(0, nullptr, com::make_object<CListenerCollection>());
        return made->QueryInterface(iid, out);
    });
}

const char16_t* CFeatureList::get_ClassName() {
    return feature_Caption(kind_);
}

const GUID* CFeatureList::get_ClassId() {
    return &kFeatureListClass;
}

bool CFeatureList::Configure(HWND owner, IUnknown* other, LONG_PTR context) {
    return SUCCEEDED(CCoreModule::get().configure_Object(
        com::iid_of<IFeatureList>, static_cast<IFeatureList*>(this), other, context, owner));
}

HRESULT CFeatureList::get_Parent(IUnknown** out) {
    // The cast reuses the typed overload: a COM interface begins with the methods of IUnknown, so
    // the catalog pointer can serve as one.
    return get_Parent(reinterpret_cast<IFeatureCatalog**>(out));
}

HRESULT CFeatureList::get_Root(IFamilyTree** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CFeatureList::get_Members(IUnknown** out) {
    return get_Features(reinterpret_cast<IFeatureCollection**>(out));
}

HRESULT CFeatureList::query_Object(REFIID iid, void** out) {
    // The list does not answer for IFeatureCatalog itself but passes the question to its catalog,
    // and gives E_NOINTERFACE when there is none.
    if (iid != com::iid_of<IFeatureCatalog>) return QueryInterface(iid, out);
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    CFeatureCatalog* catalog = parent_ ? parent_->catalog() : nullptr;
    return catalog ? catalog->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT CFeatureList::get_Caption(const char16_t** kind, const char16_t** text) {
    // Either pointer may be null when the caller wants just the other text.
    if (kind) *kind = load_String(kTextFeatureList);
    if (text) *text = feature_Caption(kind_);
    return S_OK;
}

HRESULT CFeatureList::get_Properties(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Declared outside the guard, so that the filled rows can be moved into the collection after
    // it.
    InfoRows rows;
    const HRESULT done = core::guard_Logged([&] {
        features_.for_Each(
            [&](const CFeatureTable::Entry& entry) { add_ObjectInfo(rows, entry.feature.Get()); });
        return S_OK;
    });
    if (FAILED(done)) return done;
    return make_InfoCollection(com::iid_of<IObjectSequence>, std::move(rows), reinterpret_cast<void**>(out));
}

HRESULT CFeatureList::get_Collection(IUnknown** out) {
    return get_Features(reinterpret_cast<IFeatureCollection**>(out));
}

}  // namespace core
