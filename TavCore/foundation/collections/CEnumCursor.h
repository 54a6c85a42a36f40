// Walks a collection through its enumerator, sixteen items at a time:
//
//     for (CEnumCursor<IObjectList> cursor(list); !cursor.at_End(); cursor.advance())
//         use(cursor.get());
//
// Two cursors are equal when their overall indexes are (both -1 at the end).
#pragma once

#include "TavCore/foundation/collections/CCollection.h"

namespace core {

template <class Collection>
class CEnumCursor {
    using Enum = typename detail::EnumOf<decltype(&Collection::get_Enum)>::Type;
    using Item = typename detail::NextItemOf<decltype(&Enum::Next)>::Type;

public:
    explicit CEnumCursor(Collection* collection) {
        if (collection && SUCCEEDED(collection->get_Enum(&enum_)) && enum_) {
            fetch();
            index_ = fetched_ ? 0 : -1;
        }
    }
    ~CEnumCursor() { release_Batch(); }
    CEnumCursor(const CEnumCursor&) = delete;
    CEnumCursor& operator=(const CEnumCursor&) = delete;

    bool at_End() const { return index_ < 0; }
    // The current item, without a new reference; null at the end.
    Item* get() const { return at_End() ? nullptr : buffer_[position_]; }
    // The overall index of the current item; -1 at the end.
    LONG index() const { return index_; }

    void advance() {
        if (at_End()) return;
        ++index_;
        if (++position_ < fetched_) return;
        if (fetched_ < kBatch) {
            end_Walk();
            return;
        }
        fetch();
        if (!fetched_) end_Walk();
    }

    friend bool operator==(const CEnumCursor& a, const CEnumCursor& b) { return a.index_ == b.index_; }

private:
    static constexpr ULONG kBatch = 16;

    void fetch() {
        release_Batch();
        position_ = 0;
        ULONG fetched = 0;
        HRESULT hr = enum_->Next(kBatch, buffer_, &fetched);
        fetched_ = FAILED(hr) ? 0 : fetched;
    }
    void release_Batch() {
        for (ULONG i = 0; i < fetched_; ++i)
            if (buffer_[i]) buffer_[i]->Release();
        fetched_ = 0;
    }
    void end_Walk() {
        release_Batch();
        index_ = -1;
        position_ = 0;
    }

    ComPtr<Enum> enum_;
    Item* buffer_[kBatch] = {};
    ULONG fetched_ = 0;
    ULONG position_ = 0;
    LONG index_ = -1;
};

}  // namespace core
