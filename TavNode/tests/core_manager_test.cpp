// The designer manager: one per process, its categories in class-id order, what find and choose hand out,
// editing a design, and the prototypes' settings through a store.
#include <gtest/gtest.h>

#include <filesystem>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavNode/designers/Designers.h"
#include "TavNode/layouts/CSeqLayout.h"
#include "TavNode/manager/CDesignerManager.h"
#include "TavNode/manager/DesignDialogs.h"
#include "TavNode/tests/core_fixtures.h"
#include "appcontext/CAppContext.h"
#include "platform/com/enum.h"
#include "platform/ui/MessageBox.h"

// Checks the designer manager through the calls its users make. The exported function declared
// here hands out one shared manager, whereas the fixture builds a new one for each test, so
// prototypes added in one test do not reach the next. Prototypes are kept by class id: find looks
// one up directly, choose lets a dialog hook pick one from a cursor, and both hand out the
// designer itself but a copy of a layout. The fixture saves the shared dialog hooks before a test
// and restores them afterwards, so a test may replace them.
extern "C" HRESULT CreateDesignerManagerW(IUnknown** out);

namespace {

using com::ComPtr;
using namespace nodetest;

// The class ids of a category's list, in list order.
std::vector<GUID> classes_Of(IObjectList* list) {
    std::vector<GUID> classes;
    LONG count = 0;
    list->get_Count(&count);
    // The list counts from 1, hence the inclusive upper bound. An item without IClassInfo is left
    // out, so the result can be shorter than the list.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        EXPECT_EQ(list->get_Item(i, &item), S_OK);
        ComPtr<IClassInfo> info;
        if (SUCCEEDED(item.As(&info))) classes.push_back(*info->get_ClassId());
    }
    return classes;
}

class DesignerManager : public ::testing::Test {
protected:
    void SetUp() override { saved_ = node::design_Dialogs(); }
    // Runs even when a failed ASSERT has left the test early, so a replaced hook does not outlive
    // its test.
    void TearDown() override { node::design_Dialogs() = saved_; }

    ComPtr<node::CDesignerManager> manager_ = com::make_object<node::CDesignerManager>();
    node::DesignDialogs saved_;
};

TEST(DesignerManagerExport, HandsOutOneManager) {
    ComPtr<IUnknown> first, second;
    ASSERT_EQ(CreateDesignerManagerW(&first), S_OK);
    ASSERT_EQ(CreateDesignerManagerW(&second), S_OK);
    EXPECT_EQ(first.Get(), second.Get());
    ComPtr<IDesignerManager> manager;
    EXPECT_EQ(first.As(&manager), S_OK);
    EXPECT_EQ(CreateDesignerManagerW(nullptr), E_INVALIDARG);
}

TEST_F(DesignerManager, ListsTheDesignersInClassIdOrder) {
    ComPtr<IObjectList> list;
    ASSERT_EQ(manager_->get_Designers(&list), S_OK);
    EXPECT_EQ(classes_Of(list.Get()),
              (std::vector<GUID>{CLSID_PictureDesigner, CLSID_PlainDesigner, CLSID_FramedDesigner}));
    ComPtr<IUnknown> item;
    // Valid indices run from 1 to 3; 0 and 4 are the nearest ones outside.
    EXPECT_EQ(list->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(list->get_Item(4, &item), E_FAIL);

    // The enumerator walks the same order.
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(list->get_Enum(&unknown), S_OK);
    ComPtr<IEnumUnknown> items;
    ASSERT_EQ(unknown.As(&items), S_OK);
    // Room for four while the list has three, so fetched has to tell how many slots were filled.
    // The plain array receives counted references, which the loop below must release.
    IUnknown* batch[4] = {};
    ULONG fetched = 0;
    items->Next(4, batch, &fetched);
    EXPECT_EQ(fetched, 3u);
    for (ULONG i = 0; i < fetched; ++i)
        batch[i]->Release();
}

TEST_F(DesignerManager, KeepsTheFirstPrototypeOfAClass) {
    ComPtr<IObjectList> layouts;
    manager_->get_Layouts(&layouts);
    LONG before = 0;
    layouts->get_Count(&before);
    EXPECT_EQ(before, 3);
    // Same class as the prototype already there but mode 10 instead of 42, so the mode found later
    // tells which one was kept. The add still returns S_OK: a duplicate is dropped without an
    // error.
    auto second = com::make_object<node::CSeqLayout>(10);
    EXPECT_EQ(manager_->add_Layout(static_cast<ILayout*>(second.Get())), S_OK);
    LONG after = 0;
    layouts->get_Count(&after);
    EXPECT_EQ(after, before);
    ComPtr<ILayout> found;
    ASSERT_EQ(manager_->find_Layout(&found, &CLSID_SeqLayout), S_OK);
    EXPECT_EQ(static_cast<node::CSeqLayout*>(found.Get())->mode(), 42);
}

TEST_F(DesignerManager, FindsDesignersThemselvesAndCopiesOfTheRest) {
    ComPtr<IDesigner> plain, again;
    ASSERT_EQ(manager_->find_Designer(&plain, &CLSID_PlainDesigner), S_OK);
    ASSERT_EQ(manager_->find_Designer(&again, &CLSID_PlainDesigner), S_OK);
    // Designers are shared, so a change made through one pointer shows for everyone who looked up
    // that class. Layouts come as a new copy for each call.
    EXPECT_EQ(plain.Get(), again.Get());

    ComPtr<ILayout> a, b;
    ASSERT_EQ(manager_->find_Layout(&a, &CLSID_GridLayout), S_OK);
    ASSERT_EQ(manager_->find_Layout(&b, &CLSID_GridLayout), S_OK);
    EXPECT_NE(a.Get(), b.Get());

    ComPtr<IDrawable> pane;
    ASSERT_EQ(manager_->find_Object(&pane, &CLSID_StdPane), S_OK);
    EXPECT_NE(pane, nullptr);
}

TEST_F(DesignerManager, HandsOutPrototypesThatCannotBeCopied) {
    auto background = com::make_object<FakeBackground>();
    ASSERT_EQ(manager_->add_Background(static_cast<IBackground*>(background.Get())), S_OK);
    ComPtr<IBackground> found;
    ASSERT_EQ(manager_->find_Background(&found, &kBackgroundClass), S_OK);
    // The lookup returns the very object that was added, where a layout would come back as a copy.
    EXPECT_EQ(found.Get(), static_cast<IBackground*>(background.Get()));
}

TEST_F(DesignerManager, MissingClassesFail) {
    const GUID unknown = kBoxClass;
    // The marker shows whether the call wrote to the out pointer. It has to be a plain pointer,
    // since a ComPtr would try to release an address that is no object.
    IBackground* background = reinterpret_cast<IBackground*>(0x1);
    EXPECT_EQ(manager_->find_Background(&background, &unknown), E_FAIL);
    EXPECT_EQ(background, nullptr);
    ILayout* layout = reinterpret_cast<ILayout*>(0x1);
    EXPECT_EQ(manager_->find_Layout(&layout, &unknown), E_FAIL);
    EXPECT_EQ(layout, nullptr);
    // Designers and objects leave the out pointer as it was.
    IDesigner* designer = reinterpret_cast<IDesigner*>(0x1);
    // Callers of these two lookups cannot read a failure from the pointer; they must test the
    // result or start from null.
    EXPECT_EQ(manager_->find_Designer(&designer, &unknown), E_FAIL);
    EXPECT_EQ(designer, reinterpret_cast<IDesigner*>(0x1));
    IDrawable* object = reinterpret_cast<IDrawable*>(0x1);
    EXPECT_EQ(manager_->find_Object(&object, &unknown), E_FAIL);
    EXPECT_EQ(object, reinterpret_cast<IDrawable*>(0x1));
    EXPECT_EQ(manager_->add_Object(nullptr), E_INVALIDARG);
}

TEST_F(DesignerManager, ACancelledChooserGivesNothing) {
    // Answers with something other than IDOK and leaves the chosen entry unset.
    node::design_Dialogs().choose_Object = [](IIterator*, UINT, IUnknown*, HWND, IClassInfo**) { return 2; };
    ComPtr<IDesigner> designer;
    // For designers a cancelled choice is S_OK with a null pointer, while layouts and, below,
    // backgrounds answer E_FAIL. Code that calls choose_Designer therefore has to test the
    // pointer, not just the result.
    EXPECT_EQ(manager_->choose_Designer(&designer, nullptr, nullptr), S_OK);
    EXPECT_EQ(designer, nullptr);
    ComPtr<ILayout> layout;
    EXPECT_EQ(manager_->choose_Layout(&layout, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(layout, nullptr);

    // Without a chooser linked it is the same.
    node::design_Dialogs().choose_Object = nullptr;
    EXPECT_EQ(manager_->choose_Designer(&designer, nullptr, nullptr), S_OK);
    EXPECT_EQ(designer, nullptr);
    ComPtr<IBackground> background;
    EXPECT_EQ(manager_->choose_Background(&background, nullptr, nullptr), E_FAIL);
}

TEST_F(DesignerManager, TheChosenEntryIsHandedOutAsFindDoes) {
    // Static, so the lambda can write to it without a capture.
    static UINT caption = 0;
    node::design_Dialogs().choose_Object = [](IIterator* entries, UINT captionId, IUnknown*, HWND,
                                              IClassInfo** chosen) {
        caption = captionId;
        // The last entry of the category.
        ComPtr<IUnknown> last;
        // next hands over a reference, and each Attach releases the entry before it, so after the
        // loop only the last one is held.
        while (entries->has_More())
            last.Attach(entries->next(nullptr));
        // Gives the manager a reference of its own, taken before last releases the one it holds.
        last->QueryInterface(IID_IClassInfo, reinterpret_cast<void**>(chosen));
        return IDOK;
    };
    ComPtr<ILayout> layout;
    ASSERT_EQ(manager_->choose_Layout(&layout, nullptr, nullptr), S_OK);
    // The caption id depends on the category: 4560 for layouts here, 4558 for designers below.
    EXPECT_EQ(caption, 4560u);
    ComPtr<IClassInfo> info;
    ASSERT_EQ(layout.As(&info), S_OK);
    EXPECT_EQ(*info->get_ClassId(), CLSID_StackesLayout);
    ComPtr<ILayout> prototype;
    // This is itself a copy, so the comparison shows that choose and find do not share an object.
    manager_->find_Layout(&prototype, &CLSID_StackesLayout);
    EXPECT_NE(layout.Get(), prototype.Get());

    ComPtr<IDesigner> designer, framed;
    ASSERT_EQ(manager_->choose_Designer(&designer, nullptr, nullptr), S_OK);
    EXPECT_EQ(caption, 4558u);
    // The framed designer is last in class-id order, so the same chooser picks it, and both routes
    // must give the one shared object.
    manager_->find_Designer(&framed, &CLSID_FramedDesigner);
    EXPECT_EQ(designer.Get(), framed.Get());
}

TEST_F(DesignerManager, EditsOnlyADesign) {
    static int runs = 0;
    node::design_Dialogs().configure_Design = [](IDrawable*, IUnknown*, IUnknown*, HWND) {
        ++runs;
        return IDOK;
    };
    // A null design is refused before the hook runs, which the count of 0 confirms.
    EXPECT_FALSE(manager_->edit_Design(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(runs, 0);
    auto pane = com::make_object<FakeBox>(1, 1);
    EXPECT_TRUE(manager_->edit_Design(static_cast<IDrawable*>(pane.Get()), nullptr, nullptr, nullptr));
    EXPECT_EQ(runs, 1);
    // Without a hook a valid design gets the same false as a null one, so the result alone does
    // not tell the two apart.
    node::design_Dialogs().configure_Design = nullptr;
    EXPECT_FALSE(manager_->edit_Design(static_cast<IDrawable*>(pane.Get()), nullptr, nullptr, nullptr));
    EXPECT_FALSE(manager_->Configure(nullptr, nullptr, 0));
}

TEST_F(DesignerManager, CursorsWalkACategoryOnce) {
    ComPtr<IIterator> cursor;
    ASSERT_EQ(manager_->new_DesignerIterator(&cursor), S_OK);
    int count = 0;
    while (cursor->has_More()) {
        // Starts at -1 to show that next really writes the tag.
        int tag = -1;
        ComPtr<IUnknown> item;
        // Attach takes over the reference that next returns; assigning it would add a second one
        // and leak the item.
        item.Attach(cursor->next(&tag));
        EXPECT_EQ(tag, 0);
        ++count;
    }
    EXPECT_EQ(count, 3);
}

TEST_F(DesignerManager, KeepsItsSectionsInTheStore) {
    auto store = create_KeySettings(nullptr, u"Software\\Velmor Morav\\ManagerTest");
    ASSERT_TRUE(store);
    EXPECT_TRUE(manager_->save_Settings(store.Get()));
    // Saving and loading must close each section they open. The pop_Section below returns false
    // because none is left to pop.
    EXPECT_TRUE(manager_->load_Settings(store.Get()));
    // The walk leaves the store where it was.
    EXPECT_FALSE(store->pop_Section());
}

// The manager through an application context, which loads the library as the programs do.
TEST(DesignerManagerContext, TheContextHandsOutTheLibrarysOneManager) {
    // Declared first and so destroyed last: the interface pointers below are released before the
    // context goes.
    CAppContext context;
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
    ComPtr<IUnknown> first, second;
    const HRESULT hr = context.create_DesignerManager(&first);
    // Put back before the assertion, because a failing ASSERT_EQ returns at once and would leave
    // the changed directory to later tests. The second call runs from the old directory.
    std::filesystem::current_path(old);
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(context.create_DesignerManager(&second), S_OK);
    EXPECT_EQ(first.Get(), second.Get());
    ComPtr<IDesignerManager> manager;
    ASSERT_EQ(first.As(&manager), S_OK);
    ComPtr<IDesigner> plain;
    EXPECT_EQ(manager->find_Designer(&plain, &CLSID_PlainDesigner), S_OK);
}

}  // namespace
