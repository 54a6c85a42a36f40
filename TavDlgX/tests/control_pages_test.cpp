// Control-page sources and their list: titles, kinds, objects, the collection and its enumerator, and the
// export that builds and drops them.
#include <gtest/gtest.h>

#include "TavDlgX/pages/ControlPageSource.h"

namespace {

// Counts its references, so a test sees what the pages keep.
class CCounted final : public com::ComObject<IStringable> {
public:
    HRESULT get_String(const char16_t** text) override {
        *text = u"counted";
        return S_OK;
    }
    // AddRef and Release cancel out, so the call changes nothing and returns the references still
    // held, the caller's own included. Comparing two readings shows whether something kept a
    // reference in between.
    ULONG count() {
        AddRef();
        return Release();
    }
};

TEST(ControlPages, SourcesAnswerKindTitleObjectsAndTheirFaces) {
    ComPtr<CCounted> object = com::make_object<CCounted>();
    ComPtr<IControlPage> page = com::make_object<tavdlgx::CControlPageSource>(24, object.Get(), nullptr);
    int kind = 0;
    ASSERT_EQ(page->get_Kind(&kind), S_OK);
    EXPECT_EQ(kind, 24);
    const char16_t* title = nullptr;
    ASSERT_EQ(page->get_Title(&title), S_OK);
    EXPECT_EQ(std::u16string(title), u"Control: 24");
    ComPtr<IStringable> text;
    ASSERT_EQ(page.As(&text), S_OK);
    const char16_t* same = nullptr;
    text->get_String(&same);
    EXPECT_EQ(std::u16string(same), u"Control: 24");
    ComPtr<IUnknown> gotObject, gotOther;
    ASSERT_EQ(page->get_Objects(&gotObject, &gotOther, nullptr), S_OK);
    EXPECT_EQ(gotObject.Get(), static_cast<IUnknown*>(object.Get()));
    EXPECT_EQ(gotOther.Get(), nullptr);
    // A source is a single page, not a list, so asking it for the list interface has to be
    // refused.
    ComPtr<IControlPageList> wrong;
    EXPECT_EQ(page->QueryInterface(IID_PPV_ARGS(&wrong)), E_NOINTERFACE);
}

TEST(ControlPages, ListHandsOutItsSourcesFromOneAndByEnumerator) {
    // The 0 ends the array and makes no page of its own, so these four entries give three pages.
    const int kinds[] = {3, 11, 24, 0};
    ComPtr<tavdlgx::CControlPageList> list = tavdlgx::make_ControlPageList(kinds, nullptr, nullptr);
    ComPtr<IControlPages> pages;
    ASSERT_EQ(list->get_Pages(&pages), S_OK);
    LONG count = 0;
    pages->get_Count(&count);
    EXPECT_EQ(count, 3);
    // Items count from one: with three pages, 0 and 4 are the nearest positions outside the valid
    // range 1 to 3.
    for (LONG bad : {0L, 4L}) {
        ComPtr<IControlPage> none;
        EXPECT_EQ(pages->get_Item(bad, &none), E_FAIL) << bad;
    }
    ComPtr<IControlPage> second;
    ASSERT_EQ(pages->get_Item(2, &second), S_OK);
    int kind = 0;
    second->get_Kind(&kind);
    EXPECT_EQ(kind, 11);

    ComPtr<IEnumControlPages> walk;
    ASSERT_EQ(pages->get_Enum(&walk), S_OK);
    IControlPage* batch[4] = {};
    ULONG fetched = 0;
    // Asking for four when three are left gives S_FALSE, yet the three are delivered; fetched, not
    // the return value, says how many slots are filled.
    EXPECT_EQ(walk->Next(4, batch, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i) {
        batch[i]->get_Kind(&kind);
        EXPECT_EQ(kind, kinds[i]);
        // The batch holds raw pointers whose references belong to the caller, so each one fetched
        // must be released by hand or its page would stay alive.
        batch[i]->Release();
    }
    ComPtr<IUnknown> plain;
    EXPECT_EQ(pages->QueryInterface(IID_PPV_ARGS(&plain)), S_OK);
}

TEST(ControlPages, ListLetsGoOfEveryObjectWithItsLastReference) {
    ComPtr<CCounted> object = com::make_object<CCounted>();
    const ULONG before = object->count();
    const int none[] = {0};
    const int several[] = {3, 24, 0};
    // A leading 0 and a null array both mean an empty list; {3, 24, 0} gives two pages.
    for (const int* kinds : {none, several, static_cast<const int*>(nullptr)}) {
        {
            ComPtr<tavdlgx::CControlPageList> list =
                tavdlgx::make_ControlPageList(kinds, object.Get(), object.Get());
            ComPtr<IControlPages> pages;
            list->get_Pages(&pages);
            LONG count = -1;
            pages->get_Count(&count);
            EXPECT_EQ(count, kinds && kinds[0] ? 2 : 0);
        }
        // The inner block has ended, so the list and its collection are already released; a higher
        // count here would mean a page still holds the object.
        EXPECT_EQ(object->count(), before);
    }
}

}  // namespace
