// The kind text of a search hit and its object information.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/search/CFindResult.h"
#include "model/IConfigurable.h"
#include "model/IFindResult.h"
#include "model/IObjectInfo.h"

namespace {

TEST(SearchHit, KindTextNamesTheIndexKindAndNothingOutsideThem) {
    struct Case {
        LONG kind;
        UINT text;  // 0: no name
    };
    // 22 is the last kind with a name; 23 and -1 lie just outside the range on either side. For
    // these the hit must give an empty text, not null.
    const Case cases[] = {{0, 4128}, {3, 4125}, {7, 4131}, {21, 4222}, {22, 4223}, {23, 0}, {-1, 0}};
    // One hit serves the whole table, so a text left over from kind 22 would show up at 23.
    auto hit = com::make_object<CFindResult>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(hit->put_Kind(c.kind), S_OK);
        const char16_t* text = nullptr;
        ASSERT_EQ(hit->get_KindText(&text), S_OK);
        ASSERT_NE(text, nullptr);
        const char16_t* expected = c.text ? core::load_String(c.text) : u"";
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(std::u16string(text), expected);
        if (c.text) {
            EXPECT_FALSE(std::u16string(text).empty());
        }
    }
    // The loop compares the hit with the same string table it reads from; this line pins one text
    // by its wording.
    EXPECT_EQ(std::u16string(core::load_String(4222)), u"Suchmuster");
}

TEST(SearchHit, ObjectInformationLeadsBackToTheHitAndHasNoRows) {
    auto hit = com::make_object<CFindResult>();
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(hit->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    ComPtr<IFindResult> back;
    ASSERT_EQ(info->query_Object(IID_PPV_ARGS(&back)), S_OK);
    EXPECT_EQ(back.Get(), static_cast<IFindResult*>(hit.Get()));
    // Starts as a non-null value to prove that the failing call writes null. The pointer is raw
    // because a ComPtr would try to release address 1.
    IUnknown* none = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(info->query_Object(IID_IConfigurable, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    // Here success and null go together: having no rows is not an error.
    IUnknown* rows = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(info->get_Properties(&rows), S_OK);
    EXPECT_EQ(rows, nullptr);
}

}  // namespace
