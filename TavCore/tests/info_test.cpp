// Information rows: text rows from texts, numbers and flags, object rows, and the collections they go into.
#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <string>
#include <vector>

#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "model/IEnumObjectInfo.h"
#include "model/IObjectSequence.h"
#include "platform/text/text.h"

namespace {

// Both pointers start at "unset", so a call that answers S_OK without writing them shows up as
// "unset", while a written null comes back as "(null)". The texts are copied into the pair, so the
// result stays valid after the row is gone.
std::pair<std::u16string, std::u16string> caption(IObjectInfo* row) {
    const char16_t* kind = u"unset";
    const char16_t* text = u"unset";
    EXPECT_EQ(row->get_Caption(&kind, &text), S_OK);
    return {kind ? kind : u"(null)", text ? text : u"(null)"};
}

// Answers get_Caption with S_OK but leaves both pointers as they were, and has no IStringable
// face. A row around it therefore has no text to find.
class CNoText final : public com::ComObject<IObjectInfo> {
public:
    HRESULT query_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT get_Caption(const char16_t**, const char16_t**) override { return S_OK; }
    HRESULT get_Properties(IUnknown**) override { return S_OK; }
};

}  // namespace

TEST(InfoItems, RowsShowTheirLabelAndValue) {
    InfoRows rows;
    // A null label is accepted and reads back as an empty string, not as null.
    add_InfoItem(rows, nullptr, u"text");
    add_InfoValue(rows, u"number", -12);
    add_InfoFlag(rows, u"set", true);
    add_InfoFlag(rows, u"clear", false);
    auto object = com::make_object<core::CStringItem>(u"Berlin");
    add_InfoObject(rows, u"place", static_cast<IStringable*>(object.Get()));
    auto silent = com::make_object<CNoText>();
    add_InfoObject(rows, u"silent", silent.Get());
    // Stops the test here on a wrong count, because the indexes 0 to 5 below would otherwise run
    // past the end.
    ASSERT_EQ(rows.size(), 6u);

    using Caption = std::pair<std::u16string, std::u16string>;
    EXPECT_EQ(caption(rows[0].Get()), (Caption{u"", u"text"}));
    EXPECT_EQ(caption(rows[1].Get()), (Caption{u"number", u"-12"}));
    EXPECT_EQ(caption(rows[2].Get()), (Caption{u"set", core::load_String(4107)}));
    EXPECT_EQ(caption(rows[3].Get()), (Caption{u"clear", core::load_String(4108)}));
    // The two checks before this would also pass if both numbers loaded the same text, so the
    // flags are compared with each other too.
    EXPECT_NE(caption(rows[2].Get()).second, caption(rows[3].Get()).second);
    EXPECT_EQ(caption(rows[4].Get()), (Caption{u"place", u"Berlin"}));
    // An object without a text shows none, and the row still answers S_OK.
    EXPECT_EQ(caption(rows[5].Get()), (Caption{u"silent", u"(null)"}));

    ComPtr<IStringable> text;
    ASSERT_EQ(rows[5]->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    // Starts non-null, so the null expected below must have been written by the failing call.
    const char16_t* value = u"unset";
    EXPECT_EQ(text->get_String(&value), E_FAIL);
    EXPECT_EQ(value, nullptr);
    void* found = nullptr;
    // A plain text row has no object behind it to hand out.
    EXPECT_EQ(rows[0]->query_Object(IID_IUnknown, &found), E_FAIL);
}

TEST(InfoItems, CollectionHandsOutTheRowsFromOne) {
    InfoRows rows;
    add_InfoItem(rows, u"a", u"1");
    add_InfoItem(rows, u"b", u"2");
    ComPtr<IObjectSequence> sequence;
    // A null result pointer is refused before anything is made, and the same rows serve the next
    // call.
    EXPECT_EQ(make_InfoCollection(com::iid_of<IObjectSequence>, rows, nullptr), E_INVALIDARG);
    ASSERT_EQ(make_InfoCollection(com::iid_of<IObjectSequence>, rows, &sequence), S_OK);
    // Emptying the maker's rows must not reach the collection, which keeps its own hold on them.
    rows.clear();
    ComPtr<IObjectInfo> row;
    // Positions run from 1 to the count: with two rows, 0 and 3 both lie outside.
    EXPECT_EQ(sequence->get_Item(0, &row), E_FAIL);
    EXPECT_EQ(sequence->get_Item(3, &row), E_FAIL);
    ASSERT_EQ(sequence->get_Item(1, &row), S_OK);
    EXPECT_EQ(caption(row.Get()).first, u"a");
}

// Rows keep their own label and text, however long; a collection of more rows than are held in place, moved
// in or copied from a vector, hands them out in order through an enumerator that outlives it.
TEST(InfoItems, CollectionsKeepTheirRowsPastTheirMakers) {
    InfoRows rows;
    std::vector<std::u16string> labels;
    for (int i = 0; i < 20; ++i) {
        labels.push_back(u"a rather long label number " + text::from_Utf8(std::to_string(i)));
        std::u16string value(static_cast<std::size_t>(i) * 3, u'x');
        add_InfoItem(rows, labels.back().c_str(), value.c_str());
        // Changes the label after the row was made, and the value's string ends with this pass, so
        // a row that had kept either pointer would show wrong text.
        labels.back() += u" (changed)";
    }
    add_InfoValue(rows, u"min", std::numeric_limits<LONG>::min());
    // Taken before the loop, since its first pass moves the rows away.
    const std::vector<ComPtr<IObjectInfo>> copied(rows.begin(), rows.end());
    for (bool moved : {true, false}) {
        ComPtr<IEnumObjectInfo> walk;
        {
            ComPtr<IObjectSequence> sequence;
            ASSERT_EQ(moved ? make_InfoCollection(com::iid_of<IObjectSequence>, std::move(rows), &sequence)
                            : make_InfoCollection(com::iid_of<IObjectSequence>, std::span(copied), &sequence),
                      S_OK);
            LONG count = 0;
            ASSERT_EQ(sequence->get_Count(&count), S_OK);
            EXPECT_EQ(count, 21);
            ASSERT_EQ(sequence->get_Enum(&walk), S_OK);
        }
        IObjectInfo* items[32] = {};
        ULONG fetched = 0;
        // Asking for 32 of 21 rows yields S_FALSE, with the true number in fetched.
        EXPECT_EQ(walk->Next(32, items, &fetched), S_FALSE);
        ASSERT_EQ(fetched, 21u);
        for (ULONG i = 0; i < fetched; ++i) {
            ComPtr<IObjectInfo> row;
            // Takes over the reference that Next handed out, without adding another.
            row.Attach(items[i]);
            const auto [kind, value] = caption(row.Get());
            if (i == 20) {
                EXPECT_EQ(value, u"-2147483648");
                continue;
            }
            EXPECT_EQ(kind, u"a rather long label number " + text::from_Utf8(std::to_string(i)));
            EXPECT_EQ(value, std::u16string(i * 3, u'x'));
        }
    }
}
