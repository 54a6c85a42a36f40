// The object list: collection and indexed sources, the bounded display cache, the one column as wide as the
// control.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavDlgX/lists/TavListCtrl.h"
#include "model/IObjectCollection.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"

namespace {

// An object with a text that counts how often the text was asked for, which lets a test tell a
// cached answer from a fresh one.
class CItem final : public com::ComObject<IStringable> {
public:
    explicit CItem(std::u16string text) : text_(std::move(text)) {}
    HRESULT get_String(const char16_t** text) override {
        ++asked;
        *text = text_.c_str();
        return S_OK;
    }
    // Release returns the count that is left, so adding one and taking it away reads the current
    // number. With two holders it goes to 3 and back to 2.
    ULONG references() {
        AddRef();
        return Release();
    }
    int asked = 0;

private:
    std::u16string text_;
};

using Items = std::vector<ComPtr<CItem>>;
// Widening the number char by char works because digits are plain ASCII. Three items with the
// prefix "c" are named c0, c1 and c2.
Items make_Items(int count, const char16_t* prefix) {
    Items items;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        items.push_back(com::make_object<CItem>(prefix + std::u16string(number.begin(), number.end())));
    }
    return items;
}

// Holds only a pointer to the items, so their owner must outlive it. Indexes start at 0 and get
// does not check them; CSnapshot tests the range before it calls.
struct VectorItems {
    const Items* items;
    LONG count() const { return static_cast<LONG>(items->size()); }
    HRESULT get(LONG index, void** out) const {
        IUnknown* item = static_cast<IStringable*>((*items)[static_cast<size_t>(index)].Get());
        item->AddRef();
        *out = item;
        return S_OK;
    }
};

class CSource final : public com::ComObject<ICollectionSource> {
public:
    explicit CSource(Items items) : items(std::move(items)) {}
    HRESULT get_Collection(IUnknown** out) override {
        using Collection = core::CCollection<IObjectCollection, VectorItems>;
        IObjectCollection* collection = nullptr;
        // The source passes itself along with the items because the vector lives inside it and the
        // collection reads from there.
        const HRESULT hr = com::create_object<Collection>(&collection, static_cast<ICollectionSource*>(this),
                                                          VectorItems{&items});
        *out = collection;
        return hr;
    }
    Items items;
};

class CSnapshot final : public com::ComObject<IObjectSnapshot> {
public:
    explicit CSnapshot(Items items) : items(std::move(items)) {}
    HRESULT get_Collection(IObjectList**) override { return E_NOTIMPL; }
    HRESULT get_Count(LONG* count) override {
        *count = static_cast<LONG>(items.size());
        return S_OK;
    }
    HRESULT get_Item(IUnknown** item, LONG index) override {
        if (index < 0 || static_cast<size_t>(index) >= items.size()) return E_INVALIDARG;
        return VectorItems{&items}.get(index, reinterpret_cast<void**>(item));
    }
    Items items;
};

class ObjectListTest : public ::testing::Test {
protected:
    ObjectListTest() : frame_(new wxFrame(nullptr, wxID_ANY, "Liste", wxPoint(40, 40), wxSize(260, 300))) {
        list_.Create(frame_, 8283);
        frame_->Show();
        ui::testing::pump();
    }
    ~ObjectListTest() override { frame_->Destroy(); }
    // Asking for a display also fills the list's cache, which the cache test relies on. The marker
    // stands for an index without a display and matches no item text.
    std::u16string text_At(long index) {
        const TavListCtrl::Display* display = list_.display_Of(index);
        return display ? display->text : u"<none>";
    }
    wxFrame* frame_;
    TavListCtrl list_;
};

TEST_F(ObjectListTest, CollectionShowsItsObjectsInOrderAndIndexedSourceReplacesThem) {
    ComPtr<CSource> source = com::make_object<CSource>(make_Items(3, u"c"));
    ASSERT_EQ(list_.set_List(source.Get()), S_OK);
    EXPECT_EQ(list_.list()->GetItemCount(), 3);
    EXPECT_EQ(text_At(0), u"c0");
    EXPECT_EQ(text_At(2), u"c2");
    EXPECT_EQ(text_At(3), u"<none>");
    EXPECT_EQ(source->items[1]->references(), 2u);  // the source's and the list's

    ComPtr<CSnapshot> snapshot = com::make_object<CSnapshot>(make_Items(7, u"s"));
    ASSERT_EQ(list_.set_Object(static_cast<IObjectSnapshot*>(snapshot.Get())), S_OK);
    EXPECT_EQ(list_.list()->GetItemCount(), 7);
    EXPECT_EQ(text_At(6), u"s6");
    EXPECT_EQ(source->items[1]->references(), 1u);  // the collection's objects were let go
    ui::testing::screenshot(frame_, "object_list");
}

TEST_F(ObjectListTest, ObjectsWithoutSourceOrNullSourcesChangeNothing) {
    ComPtr<CSnapshot> snapshot = com::make_object<CSnapshot>(make_Items(2, u"s"));
    list_.set_IndexedList(snapshot.Get());
    ComPtr<CItem> plain = com::make_object<CItem>(u"x");
    EXPECT_EQ(list_.set_Object(plain.Get()), E_NOINTERFACE);
    EXPECT_EQ(list_.list()->GetItemCount(), 2);
    // Unlike the object without a source, which left both items in place, null given to these
    // setters fails and the list ends up empty.
    EXPECT_EQ(list_.set_IndexedList(nullptr), E_INVALIDARG);
    EXPECT_EQ(list_.set_List(nullptr), E_INVALIDARG);
    EXPECT_EQ(list_.list()->GetItemCount(), 0);
}

TEST_F(ObjectListTest, CacheKeepsTextsOfTheLast500Objects) {
    ComPtr<CSnapshot> snapshot = com::make_object<CSnapshot>(make_Items(600, u"p"));
    list_.set_IndexedList(snapshot.Get());
    CItem& first = *snapshot->items[0].Get();
    text_At(0);
    // Taken after the first use as the starting point, so the test does not depend on how often
    // one display asks for the text.
    const int asked = first.asked;
    // Items 1 to 399 and item 0 make 400 objects, which still fit into the 500.
    for (long i = 1; i < 400; ++i)
        text_At(i);
    text_At(0);  // still cached: not asked again
    EXPECT_EQ(first.asked, asked);
    // Items 1 to 500 are 500 others used after item 0, so item 0 has to drop out and asking for it
    // again costs one more call.
    for (long i = 1; i < 501; ++i)
        text_At(i);  // 500 others used since
    EXPECT_LE(list_.cached(), TavListCtrl::kCacheSize);
    text_At(0);
    EXPECT_EQ(first.asked, asked + 1);
}

TEST_F(ObjectListTest, ColumnIsAsWideAsTheClientArea) {
    // The frame starts 260 wide, so the list is tried both narrower and wider than that.
    for (int width : {180, 320}) {
        frame_->SetClientSize(width, 200);
        list_.list()->SetSize(width, 200);
        ui::testing::pump();
        // Compared with the client width and not the width set above, since borders or a scroll
        // bar can take part of it.
        EXPECT_EQ(list_.list()->GetColumnWidth(0), list_.list()->GetClientSize().GetWidth()) << width;
    }
}

}  // namespace
