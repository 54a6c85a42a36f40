// The model's read-only collections over every kind of container: vectors (held copies), linked lists,
// ordered sets and numbers made into items, with the enumerator rules every collection shares.
#include <gtest/gtest.h>

#include <list>
#include <set>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/tests/identity_checks.h"
#include "model/IObjectCollection.h"
#include "platform/text/format.h"

namespace {

using core::CStringItem;

// Runs the same tests over four kinds of container. Each kind's make() builds a collection of
// three items and writes down their texts in container order; SetUp keeps both, and the tests
// compare what comes back by index or enumerator with those texts. The container sits in a counted
// object that is passed to make_Collection together with a way of reaching the items, so it can
// outlast make().
ComPtr<IUnknown> item(const char16_t* text) {
    ComPtr<IUnknown> made;
    // Detach gives up the new object's reference and Attach takes it over without counting again;
    // a plain assignment would add a second reference that nobody releases.
    made.Attach(static_cast<IStringable*>(com::make_object<CStringItem>(text).Detach()));
    return made;
}

// An object without a readable text gives "?", which matches none of the expected texts, so the
// comparison fails instead of the helper.
std::u16string text_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&stringable))) || FAILED(stringable->get_String(&text)))
        return u"?";
    return text;
}

// A counted owner of a container, as the objects that make collections over their members are.
template <class Container>
class COwner final : public com::ComObject<IUnknown> {
public:
    // The collections point straight at this member, so it must not move or go away while one of
    // them is in use.
    Container items;
};

// Orders by address, not by text, so the order of a set's items can differ from run to run.
struct PointerLess {
    bool operator()(const ComPtr<IUnknown>& a, const ComPtr<IUnknown>& b) const { return a.Get() < b.Get(); }
};

// Numbers made into items: a new text item for each.
struct MadeFromNumber {
    // Converts on delivery: the stored number 7 comes out as a text item reading "7".
    static HRESULT deliver(LONG number, void** out) {
        return com::create_object<CStringItem>(reinterpret_cast<IStringable**>(out),
                                               text::format(u"%d", number));
    }
};

// Each kind makes a collection of three items and names their texts in container order.
struct VectorKind {
    static HRESULT make(IObjectCollection** out, std::vector<std::u16string>& texts) {
        std::vector<ComPtr<IUnknown>> items{item(u"a"), item(u"b"), item(u"c")};
        texts = {u"a", u"b", u"c"};
        auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
        // The holder serves as owner and as item source. The local reference ends with this
        // function, so the collection needs the owner to keep the vector alive.
        return core::make_Collection(out, holder.Get(), core::HeldItems<IUnknown>{holder.Get()});
    }
};
struct ListKind {
    static HRESULT make(IObjectCollection** out, std::vector<std::u16string>& texts) {
        auto owner = com::make_object<COwner<std::list<ComPtr<IUnknown>>>>();
        owner->items = {item(u"x"), item(u"y"), item(u"z")};
        texts = {u"x", u"y", u"z"};
        return core::make_Collection(
            out, owner.Get(), core::NodeItems<std::list<ComPtr<IUnknown>>, core::AsStored>{&owner->items});
    }
};
struct SetKind {
    static HRESULT make(IObjectCollection** out, std::vector<std::u16string>& texts) {
        using Set = std::set<ComPtr<IUnknown>, PointerLess>;
        auto owner = com::make_object<COwner<Set>>();
        for (const char16_t* text : {u"p", u"q", u"r"})
            owner->items.insert(item(text));
        // The set sorts by address, so the expected texts are read back from it; the order of
        // insertion p, q, r would not be reliable.
        texts.clear();
        for (const auto& entry : owner->items)
            texts.push_back(text_Of(entry.Get()));
        return core::make_Collection(out, owner.Get(), core::NodeItems<Set, core::AsStored>{&owner->items});
    }
};
struct NumberKind {
    static HRESULT make(IObjectCollection** out, std::vector<std::u16string>& texts) {
        // Holds plain numbers and no objects, which covers items that come into being only when
        // asked for.
        auto owner = com::make_object<COwner<std::vector<LONG>>>();
        owner->items = {7, 8, 9};
        texts = {u"7", u"8", u"9"};
        return core::make_Collection(out, owner.Get(),
                                     core::NodeItems<std::vector<LONG>, MadeFromNumber>{&owner->items});
    }
};

template <class Kind>
class Collections : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Kind::make(&list_, texts_), S_OK); }
    // Fetches up to count items and returns their texts. The count must not exceed 8, the size of
    // the buffer.
    std::vector<std::u16string> next_Texts(IEnumObjects* enumerator, ULONG count, HRESULT expected) {
        IUnknown* items[8] = {};
        ULONG fetched = 99;
        EXPECT_EQ(enumerator->Next(count, items, &fetched), expected);
        std::vector<std::u16string> texts;
        for (ULONG i = 0; i < fetched; ++i) {
            texts.push_back(text_Of(items[i]));
            // Next hands over a reference with each item, so each must be released once its text
            // is copied.
            items[i]->Release();
        }
        return texts;
    }
    ComPtr<IObjectCollection> list_;
    std::vector<std::u16string> texts_;
};

using Kinds = ::testing::Types<VectorKind, ListKind, SetKind, NumberKind>;
// Each TYPED_TEST below runs once per kind, so a new container needs only a struct with make() and
// an entry in Kinds.
TYPED_TEST_SUITE(Collections, Kinds);

TYPED_TEST(Collections, CountAndItemsFromOne) {
    LONG count = 0;
    ASSERT_EQ(this->list_->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    ComPtr<IUnknown> item;
    // Indexes run from 1 to 3; 0 and 4 lie just outside and fail.
    EXPECT_EQ(this->list_->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(this->list_->get_Item(4, &item), E_FAIL);
    for (LONG i = 1; i <= 3; ++i) {
        ASSERT_EQ(this->list_->get_Item(i, &item), S_OK);
        // The collection counts from one and the vector from zero, hence i - 1.
        EXPECT_EQ(text_Of(item.Get()), this->texts_[i - 1]);
    }
}

TYPED_TEST(Collections, EnumeratorsWalkSkipCloneAndReset) {
    ComPtr<IEnumObjects> first;
    ASSERT_EQ(this->list_->get_Enum(&first), S_OK);
    // Asking for no items succeeds and leaves the position where it was, as the next line shows by
    // getting the first item.
    EXPECT_TRUE(this->next_Texts(first.Get(), 0, S_OK).empty());
    EXPECT_EQ(this->next_Texts(first.Get(), 1, S_OK), std::vector<std::u16string>{this->texts_[0]});

    // A clone taken in the middle goes on from the same entry; a reset of one does not move the other.
    ComPtr<IEnumObjects> clone;
    ASSERT_EQ(first->Clone(&clone), S_OK);
    EXPECT_EQ(first->Reset(), S_OK);
    // The clone stands after the first item. Asked for 8, it delivers the remaining two and
    // answers S_FALSE because fewer came than were wanted.
    EXPECT_EQ(this->next_Texts(clone.Get(), 8, S_FALSE),
              (std::vector<std::u16string>{this->texts_[1], this->texts_[2]}));
    EXPECT_TRUE(this->next_Texts(clone.Get(), 1, S_FALSE).empty());
    EXPECT_EQ(this->next_Texts(first.Get(), 1, S_OK), std::vector<std::u16string>{this->texts_[0]});

    EXPECT_EQ(first->Skip(0), S_OK);
    // One item has been taken since the reset, so skipping two lands exactly on the end and still
    // succeeds; one more cannot be skipped.
    EXPECT_EQ(first->Skip(2), S_OK);
    EXPECT_EQ(first->Skip(1), S_FALSE);
    EXPECT_EQ(first->Reset(), S_OK);
    // From the start, four is more than the three items there are, so the skip reports S_FALSE.
    EXPECT_EQ(first->Skip(4), S_FALSE);
}

TYPED_TEST(Collections, AnswerTheGenericListAndANewEnumerator) {
    ComPtr<IObjectList> generic;
    ASSERT_EQ(this->list_->QueryInterface(IID_PPV_ARGS(&generic)), S_OK);
    LONG count = 0;
    ASSERT_EQ(generic->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    ComPtr<IUnknown> item;
    // The generic list counts from one as well: index 2 is the second item.
    ASSERT_EQ(generic->get_Item(2, &item), S_OK);
    EXPECT_EQ(text_Of(item.Get()), this->texts_[1]);

    ComPtr<IEnumObjects> enumerator;
    // An enumerator obtained by QueryInterface starts at the first item, just like one from
    // get_Enum.
    ASSERT_EQ(this->list_->QueryInterface(IID_PPV_ARGS(&enumerator)), S_OK);
    EXPECT_EQ(this->next_Texts(enumerator.Get(), 1, S_OK), std::vector<std::u16string>{this->texts_[0]});
    // The enumerator is a tear-off of the collection: it leads back to the collection and keeps it alive.
    coretest::expect_OneIdentity(this->list_.Get(), {{"collection", com::iid_of<IObjectCollection>},
                                                     {"generic list", com::iid_of<IObjectList>},
                                                     {"enumerator", com::iid_of<IEnumObjects>}});
    ComPtr<IObjectCollection> back;
    ASSERT_EQ(enumerator->QueryInterface(IID_PPV_ARGS(&back)), S_OK);
    EXPECT_EQ(back.Get(), this->list_.Get());
}

}  // namespace
