/*
 * Tests the enumerators that com::create_Enumerator builds over IUnknown pointers, CONNECTDATA
 * records and STATSTG records. The fixture makes five items numbered 0 to 4, and each one raises a
 * shared counter when made and lowers it when destroyed, so one integer tells whether somebody
 * still holds references. The tests move the cursor, release what they were handed, then drop the
 * fixture's own references and look at that counter again. The STATSTG test works without the
 * fixture, because there the question is who owns the name strings.
 */
#include "platform/com/enum.h"

#include <gtest/gtest.h>

#include "platform/com/connection.h"

namespace {

struct IItem : IUnknown {
    TAV_INTERFACE(IItem, IUnknown, "5B0E7A21-0000-4000-8000-000000000001")
    virtual int get_Number() = 0;
};

class CItem : public com::ComObject<IItem> {
public:
    // The counter is borrowed and must outlive the item, since the destructor writes to it once
    // more.
    CItem(int number, int* alive) : number_(number), alive_(alive) { ++*alive_; }
    ~CItem() override { --*alive_; }
    int get_Number() override { return number_; }

private:
    int number_;
    int* alive_;
};

// The ComPtr gives back the reference this query takes, so the caller's own reference is left as
// it was. A failed query is reported and yields -1, a number no item has.
int number_Of(IUnknown* unknown) {
    ComPtr<IItem> item;
    EXPECT_EQ(unknown->QueryInterface(IID_PPV_ARGS(&item)), S_OK);
    return item ? item->get_Number() : -1;
}

class ComEnum : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 5; ++i) {
            owned_.push_back(com::make_object<CItem>(i, &alive_));
            items_.push_back(owned_.back().Get());
        }
    }
    // Declared before owned_ and so destroyed after it: the items still lower the count while the
    // fixture is torn down.
    int alive_ = 0;
    std::vector<ComPtr<CItem>> owned_;
    // Bare pointers into what owned_ keeps alive; they are good only as long as owned_ or an
    // enumerator holds the items.
    std::vector<IUnknown*> items_;
};

// One step of a walk over five items and what it must answer.
struct Step {
    enum Op { Next, Skip, Reset } op;
    ULONG count;
    HRESULT result;
    std::vector<int> delivered;  // Next: the numbers handed out
};

TEST_F(ComEnum, NextSkipResetFollowTheCursor) {
    // Next 2 moves the cursor from 0 to 2 and Skip 1 to 3, so Next 5 finds only items 3 and 4 and
    // answers S_FALSE. At the end a further Next or Skip of 1 falls short as well, while a Next of
    // 0 is always fulfilled. After a Reset, Skip 4 lands on the last item and Skip 7 overruns the
    // five.
    const Step walk[] = {
        {Step::Next, 2, S_OK, {0, 1}},
        {Step::Skip, 1, S_OK, {}},
        {Step::Next, 5, S_FALSE, {3, 4}},
        {Step::Next, 1, S_FALSE, {}},
        {Step::Skip, 1, S_FALSE, {}},
        {Step::Reset, 0, S_OK, {}},
        {Step::Next, 0, S_OK, {}},
        {Step::Skip, 4, S_OK, {}},
        {Step::Next, 1, S_OK, {4}},
        {Step::Reset, 0, S_OK, {}},
        {Step::Skip, 7, S_FALSE, {}},
        {Step::Reset, 0, S_OK, {}},
        {Step::Next, 5, S_OK, {0, 1, 2, 3, 4}},
    };
    ComPtr<IEnumUnknown> e;
    ASSERT_EQ(com::create_Enumerator<IEnumUnknown>(items_, &e), S_OK);
    int index = 0;
    for (const Step& step : walk) {
        SCOPED_TRACE(index++);
        switch (step.op) {
            case Step::Next: {
                // One slot more than asked for, so that out[fetched] exists even when the full
                // count is delivered.
                std::vector<IUnknown*> out(step.count + 1, nullptr);
                // No step delivers 99, so a Next that leaves the count unwritten is noticed, also
                // where 0 is expected.
                ULONG fetched = 99;
                EXPECT_EQ(e->Next(step.count, out.data(), &fetched), step.result);
                // Must stop here on a wrong count, because the loop indexes both lists by it.
                ASSERT_EQ(fetched, step.delivered.size());
                for (ULONG i = 0; i < fetched; ++i) {
                    EXPECT_EQ(number_Of(out[i]), step.delivered[i]);
                    out[i]->Release();
                }
                EXPECT_EQ(out[fetched], nullptr);  // nothing written past what was fetched
                break;
            }
            case Step::Skip:
                EXPECT_EQ(e->Skip(step.count), step.result);
                break;
            case Step::Reset:
                EXPECT_EQ(e->Reset(), step.result);
                break;
        }
    }
}

TEST_F(ComEnum, CloneKeepsPositionAndMovesApart) {
    ComPtr<IEnumUnknown> e;
    ASSERT_EQ(com::create_Enumerator<IEnumUnknown>(items_, &e), S_OK);
    // With the cursor at 3, a clone that began at the start would deliver item 0 and be found out.
    ASSERT_EQ(e->Skip(3), S_OK);
    ComPtr<IEnumUnknown> clone;
    ASSERT_EQ(e->Clone(&clone), S_OK);
    IUnknown* item = nullptr;
    ASSERT_EQ(clone->Next(1, &item, nullptr), S_OK);
    EXPECT_EQ(number_Of(item), 3);
    item->Release();
    ASSERT_EQ(e->Next(1, &item, nullptr), S_OK);  // the original did not move
    EXPECT_EQ(number_Of(item), 3);
    item->Release();
    // The cursor is at 4 with one item left, so the error comes from the null array and not from
    // reaching the end.
    EXPECT_EQ(e->Next(1, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(e->Clone(nullptr), E_POINTER);
}

TEST_F(ComEnum, HoldsItsOwnReferencesUntilTheLastCloneGoes) {
    ComPtr<IEnumUnknown> clone;
    {
        ComPtr<IEnumUnknown> e;
        ASSERT_EQ(com::create_Enumerator<IEnumUnknown>(items_, &e), S_OK);
        ASSERT_EQ(e->Clone(&clone), S_OK);
    }
    // From here on the clone alone keeps the five items alive.
    owned_.clear();
    items_.clear();
    EXPECT_EQ(alive_, 5);
    IUnknown* out[5] = {};
    ASSERT_EQ(clone->Next(5, out, nullptr), S_OK);
    clone = nullptr;
    EXPECT_EQ(alive_, 5);  // the caller's copies still hold
    for (IUnknown* item : out)
        item->Release();
    EXPECT_EQ(alive_, 0);
}

TEST_F(ComEnum, ConnectionsCarryReferencesAndCookies) {
    std::vector<CONNECTDATA> connections;
    for (DWORD i = 0; i < 3; ++i)
        connections.push_back({items_[i], 100 + i});
    ComPtr<IEnumConnections> e;
    ASSERT_EQ(com::create_Enumerator<IEnumConnections>(connections, &e), S_OK);
    owned_.clear();
    EXPECT_EQ(alive_, 3);  // the two not enumerated are gone
    // Four slots for three connections: Next fills three and answers S_FALSE.
    CONNECTDATA out[4] = {};
    ULONG fetched = 0;
    EXPECT_EQ(e->Next(4, out, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i) {
        EXPECT_EQ(out[i].dwCookie, 100 + i);
        EXPECT_EQ(number_Of(out[i].pUnk), static_cast<int>(i));
        out[i].pUnk->Release();
    }
    e = nullptr;
    EXPECT_EQ(alive_, 0);
}

TEST(ComEnumRecords, StatstgNamesAreCopiedForEveryCaller) {
    std::vector<STATSTG> entries(2);
    std::u16string names[] = {u"first.txt", u"second"};
    for (int i = 0; i < 2; ++i) {
        entries[i] = {};
        // Borrowed from names, so an enumerator that kept this pointer would follow later changes
        // to the string.
        entries[i].pwcsName = names[i].data();
        entries[i].type = STGTY_STREAM;
        entries[i].cbSize.QuadPart = 10 * (i + 1);
    }
    ComPtr<IEnumSTATSTG> e;
    ASSERT_EQ(com::create_Enumerator<IEnumSTATSTG>(entries, &e), S_OK);
    names[0] = u"changed";  // the enumerator holds its own copies
    // The first round frees the names it was given. If Next handed out the enumerator's own
    // strings, the second round would read freed memory, so each call has to allocate new ones.
    for (int round = 0; round < 2; ++round) {
        STATSTG out[2] = {};
        ASSERT_EQ(e->Next(2, out, nullptr), S_OK);
        EXPECT_EQ(std::u16string_view(out[0].pwcsName), u"first.txt");
        EXPECT_EQ(std::u16string_view(out[1].pwcsName), u"second");
        EXPECT_EQ(out[1].cbSize.QuadPart, 20u);
        EXPECT_NE(out[0].pwcsName, entries[0].pwcsName);
        for (auto& s : out)
            CoTaskMemFree(s.pwcsName);
        e->Reset();
    }
}

}  // namespace
