// The batched, copyable cursor over component enumerators.
#include "platform/com/EnumCursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct IItem : IUnknown {
    TAV_INTERFACE(IItem, IUnknown, "5B0E7A21-0000-4000-8000-000000000101")
    virtual int get_Number() = 0;
};

class CItem final : public com::ComObject<IItem> {
public:
    explicit CItem(int number) : number_(number) {}
    int get_Number() override { return number_; }

private:
    int number_;
};

int number_Of(IUnknown* unknown) {
    ComPtr<IItem> item;
    return unknown && SUCCEEDED(unknown->QueryInterface(IID_PPV_ARGS(&item))) ? item->get_Number() : -1;
}

// An enumerator over the items of a collection that records each Next it answers; clones share the record.
class CCountingEnum final : public com::ComObject<IEnumUnknown> {
public:
    CCountingEnum(ComPtr<IEnumUnknown> inner, std::vector<ULONG>* fetches, int* failAt)
        : inner_(std::move(inner)), fetches_(fetches), failAt_(failAt) {}
    HRESULT Next(ULONG count, IUnknown** items, ULONG* fetched) override {
        if (*failAt_ == static_cast<int>(fetches_->size())) return E_UNEXPECTED;
        HRESULT hr = inner_->Next(count, items, fetched);
        fetches_->push_back(*fetched);
        return hr;
    }
    HRESULT Skip(ULONG count) override { return inner_->Skip(count); }
    HRESULT Reset() override { return inner_->Reset(); }
    HRESULT Clone(IEnumUnknown** out) override {
        ComPtr<IEnumUnknown> inner;
        HRESULT hr = inner_->Clone(&inner);
        if (FAILED(hr)) return hr;
        return com::create_object<CCountingEnum>(out, inner, fetches_, failAt_);
    }

private:
    ComPtr<IEnumUnknown> inner_;
    std::vector<ULONG>* fetches_;
    int* failAt_;
};

// A collection of numbered items; get_Enum is all the cursor needs of it.
class CNumbers {
public:
    explicit CNumbers(int count) {
        for (int i = 0; i < count; ++i)
            owned_.push_back(com::make_object<CItem>(i));
    }
    HRESULT get_Enum(IEnumUnknown** out) {
        std::vector<IUnknown*> items;
        for (auto& item : owned_)
            items.push_back(item.Get());
        ComPtr<IEnumUnknown> inner;
        HRESULT hr = com::create_Enumerator<IEnumUnknown>(items, inner.GetAddressOf());
        if (FAILED(hr)) return hr;
        return com::create_object<CCountingEnum>(out, inner, &fetches, &failAt);
    }
    std::vector<ULONG> fetches;
    int failAt = -1;  // the Next call (counted from 0) that fails

private:
    std::vector<ComPtr<CItem>> owned_;
};

std::vector<int> walk(com::CursorOf<CNumbers>& cursor) {
    std::vector<int> seen;
    for (; !cursor.at_End(); cursor.advance())
        seen.push_back(number_Of(cursor.get()));
    return seen;
}

std::vector<int> numbers(int from, int to) {
    std::vector<int> all;
    for (int i = from; i < to; ++i)
        all.push_back(i);
    return all;
}

TEST(EnumCursor, WalksInBatchesOfSixteen) {
    struct Case {
        int items;
        std::vector<ULONG> fetches;  // what each Next handed out
    };
    for (const Case& c :
         {Case{0, {0}}, Case{1, {1, 0}}, Case{16, {16, 0}}, Case{17, {16, 1, 0}}, Case{40, {16, 16, 8, 0}}}) {
        CNumbers collection(c.items);
        com::CursorOf<CNumbers> cursor(&collection);
        EXPECT_EQ(cursor.enumerator() != nullptr, true) << c.items;
        EXPECT_EQ(walk(cursor), numbers(0, c.items)) << c.items;
        EXPECT_EQ(collection.fetches, c.fetches) << c.items;
        EXPECT_EQ(cursor.index(), -1);
    }
}

TEST(EnumCursor, ACopyContinuesAtTheSameItem) {
    CNumbers collection(40);
    com::CursorOf<CNumbers> cursor(&collection);
    for (int i = 0; i < 20; ++i)
        cursor.advance();
    ASSERT_EQ(number_Of(cursor.get()), 20);
    com::CursorOf<CNumbers> copy(cursor);
    EXPECT_EQ(copy.index(), 20);
    EXPECT_EQ(number_Of(copy.get()), 20);
    EXPECT_EQ(walk(copy), numbers(20, 40));
    // The original is not moved by its copy.
    EXPECT_EQ(walk(cursor), numbers(20, 40));

    // A copy of a cursor at its end is at its end; a copy of an empty cursor answers S_FALSE.
    com::CursorOf<CNumbers> ended(cursor);
    EXPECT_TRUE(ended.at_End());
    com::CursorOf<CNumbers> empty, other;
    EXPECT_EQ(other.assign(empty), S_FALSE);
    EXPECT_TRUE(other.at_End());
    EXPECT_EQ(other.enumerator(), nullptr);
}

TEST(EnumCursor, AFailingFetchEndsTheWalkAndEmptiesTheCursor) {
    CNumbers collection(40);
    collection.failAt = 1;
    com::CursorOf<CNumbers> cursor(&collection);
    EXPECT_EQ(walk(cursor), numbers(0, 16));
    EXPECT_EQ(cursor.enumerator(), nullptr);
    // No collection: the end at once.
    com::CursorOf<CNumbers> none(static_cast<CNumbers*>(nullptr));
    EXPECT_TRUE(none.at_End());
    EXPECT_EQ(none.get(), nullptr);
}

}  // namespace
