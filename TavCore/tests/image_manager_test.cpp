// The image list object over a person's and an event's pictures and the one the tree's factory makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/record/events/CEventValue.h"
#include "TavCore/record/images/CImageList.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "model/IAttachment.h"
#include "model/ICopyTo.h"
#include "model/IDisplayImageList.h"
#include "model/IEditCommands.h"
#include "model/IEvent.h"
#include "model/IImageManager.h"
#include "model/IObjectFactory.h"
#include "model/IObjectList.h"
#include "model/IOrderedList.h"
#include "model/IParentLink.h"
#include "platform/gdi/IDisplayImage.h"
#include "streams/stringable.h"

using coretest::new_Tree;
using coretest::tree_Of;

namespace {

using Paths = std::vector<std::u16string>;

// Cuts each stored path to what follows its last slash or backslash. A path without either is kept
// whole: find_last_of then gives npos, and npos + 1 wraps to 0, the start of the string.
Paths paths_Of(const CImageList& list) {
    Paths paths;
    // The stored forms are relative to the tree's folder: the names tell the order.
    for (int i = 0; i < list.count(); ++i) {
        std::u16string path = list.path_At(i);
        paths.push_back(path.substr(path.find_last_of(u"/\\") + 1));
    }
    return paths;
}

// Makes a new picture object from nothing but a path. The moves and removals below are given such
// fresh objects, so an entry has to be found by its path and not by the identity of the object.
ComPtr<IDisplayImage> picture(const char16_t* path) {
    ComPtr<IDisplayImage> image;
    EXPECT_EQ(create_FilePicture(&image, path), S_OK);
    return image;
}

// A list made by the tree's object factory.
ComPtr<IImageManager> new_List(IFamilyTree* tree) {
    // The tree itself answers for the factory interface. The factory hands back a plain IUnknown,
    // so the image interface takes a second query.
    ComPtr<IObjectFactory> factory;
    EXPECT_EQ(tree->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    ComPtr<IUnknown> object;
    EXPECT_EQ(factory->create_Object(IID_IImageManager, &object), S_OK);
    ComPtr<IImageManager> images;
    // A failed EXPECT_EQ does not leave the function, so this check keeps the query off a null
    // pointer. Callers then get a null list and stop at their own ASSERT_TRUE.
    if (object) {
        EXPECT_EQ(object.As(&images), S_OK);
    }
    return images;
}

// Checks the result code and returns the text, since a list without pictures answers S_FALSE and
// still gives a text. The text is copied into the returned string before the local interface
// pointer is released.
std::u16string text_Of(IUnknown* object, HRESULT expected) {
    ComPtr<IStringable> face;
    EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    // Starts as null so that a call which writes nothing shows up as "(null)" in the comparison; a
    // string must not be built from a null pointer.
    const char16_t* text = nullptr;
    EXPECT_EQ(face->get_String(&text), expected);
    return text ? text : u"(null)";
}

// One tree with one person, looked at from two sides: the tests change the pictures through the
// images_ interface and read the outcome from store(), the person's own list. What one side does
// has to be visible on the other.
class ImageManagerTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may use person_ and
    // images_ without checking them.
    void SetUp() override {
        person_ = tree_Of(tree_.Get())->new_Person(1, 1);
        ASSERT_EQ(person_->get_Images(&images_), S_OK);
    }
    CImageList& store() { return person_->extra()->get_Pictures(); }
    // Adds the paths one by one, and each goes to the front, so the list ends up in the reverse of
    // the given order: "a.jpg", "b.jpg" gives b.jpg, a.jpg. A failing ASSERT_EQ ends only this
    // helper, not the test that called it.
    void add(std::initializer_list<const char16_t*> paths) {
        for (const char16_t* path : paths)
            ASSERT_EQ(images_->add_Image(path, nullptr), S_OK);
    }

    // Declared first and therefore released last: person_ is a plain pointer into this tree and is
    // valid only while the tree lives.
    ComPtr<IFamilyTree> tree_ = new_Tree();
    core::CPerson* person_ = nullptr;
    ComPtr<IImageManager> images_;
};

// The rows show how the rotations count. From p0..p4, rotate_Down(2) carries the first two
// pictures to the end, while rotate_Up(3) brings the one at index 3 to the front. rotate_Up with
// all bits set brings the last one forward, and rotate_Down by the full count changes nothing.
TEST_F(ImageManagerTest, PersonListTable) {
    using Step = HRESULT (*)(IImageManager*, IOrderedList*, LONG count);
    // The steps are stored as plain function pointers, so the lambdas must not capture anything.
    // That is why both interfaces and the count come in as arguments, whether a row uses them or
    // not.
    struct Case {
        const char* name;
        Step step;
        // Compared exactly and not just for success: remove_Image answers S_FALSE here although
        // the picture is gone from the list, while the refused steps give E_INVALIDARG or E_FAIL.
        HRESULT result;
        // Checked for refused steps too, which must leave all five pictures in their old order.
        Paths after;
    };
    // Each case starts from p0..p4, added last first.
    const Case cases[] = {
        {"rotate_Down(2)",
         [](IImageManager* m, IOrderedList*, LONG) { return m->rotate_Down(2); },
         S_OK,
         {u"p2", u"p3", u"p4", u"p0", u"p1"}},
        {"rotate_Up(3)",
         [](IImageManager* m, IOrderedList*, LONG) { return m->rotate_Up(3); },
         S_OK,
         {u"p3", u"p0", u"p1", u"p2", u"p4"}},
        {"rotate_Up(-1)",
         [](IImageManager* m, IOrderedList*, LONG) { return m->rotate_Up(0xFFFFFFFF); },
         S_OK,
         {u"p4", u"p0", u"p1", u"p2", u"p3"}},
        {"rotate_Down(count)",
         [](IImageManager* m, IOrderedList*, LONG n) { return m->rotate_Down(ULONG(n)); },
         S_OK,
         {u"p0", u"p1", u"p2", u"p3", u"p4"}},
        {"remove_At(count)",
         [](IImageManager* m, IOrderedList*, LONG n) { return m->remove_At(n); },
         E_INVALIDARG,
         {u"p0", u"p1", u"p2", u"p3", u"p4"}},
        {"remove_At(-1)",
         [](IImageManager* m, IOrderedList*, LONG) { return m->remove_At(-1); },
         E_INVALIDARG,
         {u"p0", u"p1", u"p2", u"p3", u"p4"}},
        {"remove_At(1)",
         [](IImageManager* m, IOrderedList*, LONG) { return m->remove_At(1); },
         S_OK,
         {u"p0", u"p2", u"p3", u"p4"}},
        {"move_Up first",
         [](IImageManager*, IOrderedList* o, LONG) { return o->move_Up(picture(u"P0").Get()); },
         E_FAIL,
         {u"p0", u"p1", u"p2", u"p3", u"p4"}},
        {"move_Down last",
         [](IImageManager*, IOrderedList* o, LONG) { return o->move_Down(picture(u"p4").Get()); },
         E_FAIL,
         {u"p0", u"p1", u"p2", u"p3", u"p4"}},
        {"move_Up p2",
         [](IImageManager*, IOrderedList* o, LONG) { return o->move_Up(picture(u"p2").Get()); },
         S_OK,
         {u"p0", u"p2", u"p1", u"p3", u"p4"}},
        {"move_Down p0",
         [](IImageManager*, IOrderedList* o, LONG) { return o->move_Down(picture(u"p0").Get()); },
         S_OK,
         {u"p1", u"p0", u"p2", u"p3", u"p4"}},
        {"move_Up missing",
         [](IImageManager*, IOrderedList* o, LONG) { return o->move_Up(picture(u"x").Get()); },
         E_FAIL,
         {u"p0", u"p1", u"p2", u"p3", u"p4"}},
        {"move_Before p1 p3",
         [](IImageManager*, IOrderedList* o, LONG) {
             // The first picture is the anchor and the second the one that moves: p3 leaves its
             // place and lands in front of p1. The temporary pictures live until the end of the
             // return statement, so their raw pointers last through the call.
             return o->move_Before(picture(u"p1").Get(), picture(u"p3").Get());
         },
         S_OK,
         {u"p0", u"p3", u"p1", u"p2", u"p4"}},
        {"move_Before behind",
         [](IImageManager*, IOrderedList* o, LONG) {
             // p1 already stands somewhere before p4, so the call succeeds without moving it; it
             // is not brought next to p4, which would give p0, p2, p3, p1, p4.
             return o->move_Before(picture(u"p4").Get(), picture(u"p1").Get());
         },
         S_OK,
         {u"p0", u"p1", u"p2", u"p3", u"p4"}},
        {"remove_Image ignores case",
         [](IImageManager* m, IOrderedList*, LONG) { return m->remove_Image(picture(u"P3").Get()); },
         S_FALSE,
         {u"p0", u"p1", u"p2", u"p4"}},
        {"remove_Item missing",
         [](IImageManager*, IOrderedList* o, LONG) { return o->remove_Item(picture(u"x").Get()); },
         E_FAIL,
         {u"p0", u"p1", u"p2", u"p3", u"p4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows share one person, so what the row before left behind must go first; otherwise a
        // row's result would depend on its place in the table.
        ASSERT_EQ(images_->clear(), S_OK);
        add({u"p4", u"p3", u"p2", u"p1", u"p0"});
        ComPtr<IOrderedList> ordered;
        ASSERT_EQ(images_->QueryInterface(IID_PPV_ARGS(&ordered)), S_OK);
        // The count is read before the step runs and is 5 in each row. remove_At(count) therefore
        // aims one past the last index, 4.
        EXPECT_EQ(c.step(images_.Get(), ordered.Get(), store().count()), c.result);
        EXPECT_EQ(paths_Of(store()), c.after);
    }
}

TEST_F(ImageManagerTest, AddingPutsThePictureFirstAndCountsOnce) {
    // Both questions answer with a result code and not a flag: S_OK means yes and E_FAIL means no.
    // Testing only one of them would miss a pair that disagrees.
    EXPECT_EQ(images_->is_Empty(), S_OK);
    EXPECT_EQ(images_->has_Images(), E_FAIL);
    EXPECT_EQ(images_->rotate_Up(1), E_FAIL);
    // A null path is an invalid argument, whereas the empty path further down gives E_FAIL.
    EXPECT_EQ(images_->add_Image(nullptr, nullptr), E_INVALIDARG);
    add({u"a.jpg", u"b.jpg"});
    EXPECT_EQ(paths_Of(store()), (Paths{u"b.jpg", u"a.jpg"}));
    // An existing entry in another case moves to the front again.
    add({u"A.JPG"});
    // The entry moves but keeps the spelling it was first stored with, a.jpg and not A.JPG, and
    // the list still has two entries.
    EXPECT_EQ(paths_Of(store()), (Paths{u"a.jpg", u"b.jpg"}));
    EXPECT_EQ(images_->is_Empty(), E_FAIL);
    EXPECT_EQ(images_->has_Images(), S_OK);
    EXPECT_EQ(person_->has_Images(), S_OK);
    // Takes a picture object in place of a path and puts it in front just as add_Image does.
    EXPECT_EQ(images_->add_Link(picture(u"c.jpg").Get(), nullptr), S_OK);
    EXPECT_EQ(paths_Of(store()), (Paths{u"c.jpg", u"a.jpg", u"b.jpg"}));
    EXPECT_EQ(images_->add_Image(u"", nullptr), E_FAIL);
    // The refused empty path left no entry behind: a.jpg, b.jpg and c.jpg are all there is.
    EXPECT_EQ(store().count(), 3);
}

TEST_F(ImageManagerTest, TextsTellAnEmptiedListFromNone) {
    // Nothing was added yet, so this is the state without a list, told by S_FALSE together with
    // its own text.
    EXPECT_EQ(text_Of(images_.Get(), S_FALSE), u"Keine Bilder");
    add({u"a.jpg"});
    EXPECT_EQ(text_Of(images_.Get(), S_OK), u"1 Bild");
    add({u"b.jpg"});
    EXPECT_EQ(text_Of(images_.Get(), S_OK), u"2 Bilder");
    // remove_Item leaves an emptied list, remove_At drops it.
    ComPtr<IOrderedList> ordered;
    ASSERT_EQ(images_.As(&ordered), S_OK);
    EXPECT_EQ(ordered->remove_Item(picture(u"a.jpg").Get()), S_OK);
    // Removal ignores case as well: B.jpg takes out the entry stored as b.jpg.
    EXPECT_EQ(ordered->remove_Item(picture(u"B.jpg").Get()), S_OK);
    // Zero entries, but the list still exists, so the answer is S_OK with a counted text. is_Empty
    // does not tell this state from having no list.
    EXPECT_EQ(text_Of(images_.Get(), S_OK), u"0 Bilder");
    EXPECT_EQ(images_->is_Empty(), S_OK);
    add({u"a.jpg"});
    // Takes out the only entry by its index, after which the text goes back to the one for no
    // list.
    EXPECT_EQ(images_->remove_At(0), S_OK);
    EXPECT_EQ(text_Of(images_.Get(), S_FALSE), u"Keine Bilder");
    // With no list at all the call is refused as invalid, unlike remove_Item, which gives E_FAIL
    // for a picture missing from a filled list.
    EXPECT_EQ(images_->remove_Image(picture(u"a.jpg").Get()), E_INVALIDARG);
}

// The list's children: a generic list of the entries taken when asked, untouched by later changes.
TEST_F(ImageManagerTest, ChildrenAreASnapshotOfTheEntries) {
    add({u"a.jpg", u"b.jpg"});
    ComPtr<IParentLink> link;
    ASSERT_EQ(images_.As(&link), S_OK);
    ComPtr<IUnknown> made;
    // Must come before the removal below: the test rests on the children being taken while both
    // pictures were still there.
    ASSERT_EQ(link->get_Members(&made), S_OK);
    ComPtr<IObjectList> children;
    ASSERT_EQ(made.As(&children), S_OK);
    ASSERT_EQ(images_->remove_At(0), S_OK);
    LONG count = 0;
    ASSERT_EQ(children->get_Count(&count), S_OK);
    // Still two, though the person's list is down to one entry by now.
    EXPECT_EQ(count, 2);
    ComPtr<IUnknown> first;
    // Positions in this generic list start at 1, while remove_At above counts from 0. With two
    // children, 3 is the first position that fails.
    ASSERT_EQ(children->get_Item(1, &first), S_OK);
    ComPtr<IDisplayImage> picture;
    EXPECT_EQ(first.As(&picture), S_OK);
    EXPECT_EQ(children->get_Item(3, &first), E_FAIL);
}

TEST_F(ImageManagerTest, CopyKeepsTheOrder) {
    add({u"p2", u"p1", u"p0"});
    ComPtr<IImageManager> target = new_List(tree_.Get());
    ASSERT_TRUE(target);
    // Gives the target an entry of its own, to show that a copy replaces the content and does not
    // add to it.
    ASSERT_EQ(target->add_Image(u"old.jpg", nullptr), S_OK);
    ComPtr<ICopyTo> copy;
    ASSERT_EQ(images_.As(&copy), S_OK);
    // A person is no image list, so it is refused as a target.
    EXPECT_EQ(copy->copy_To(person_->person_Face()), E_INVALIDARG);
    ASSERT_EQ(copy->copy_To(target.Get()), S_OK);
    EXPECT_EQ(text_Of(target.Get(), S_OK), u"3 Bilder");
    // The copy answers the same moves: p0 is first, p2 last.
    ComPtr<IOrderedList> ordered;
    // The target's store is not at hand here, so its order is found by asking: the first picture
    // cannot move up and the last cannot move down, which leaves p1 in the middle.
    ASSERT_EQ(target.As(&ordered), S_OK);
    EXPECT_EQ(ordered->move_Up(picture(u"p0").Get()), E_FAIL);
    EXPECT_EQ(ordered->move_Down(picture(u"p2").Get()), E_FAIL);
    EXPECT_EQ(ordered->remove_Item(picture(u"old.jpg").Get()), E_FAIL);
    // Copied onto itself, nothing is lost.
    ASSERT_EQ(copy->copy_To(images_.Get()), S_OK);
    EXPECT_EQ(paths_Of(store()), (Paths{u"p0", u"p1", u"p2"}));
}

TEST(ImageManagerFactory, NewListIsEmptyAndOwnsItsStore) {
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IImageManager> images = new_List(tree.Get());
    ASSERT_TRUE(images);
    EXPECT_EQ(images->is_Empty(), S_OK);
    EXPECT_EQ(images->has_Images(), E_FAIL);
    EXPECT_EQ(text_Of(images.Get(), S_FALSE), u"Keine Bilder");
    ComPtr<IDisplayImageList> list;
    ASSERT_EQ(images->get_Images(&list), S_OK);
    // Starts at -1 so that the 0 below must have been written by the call.
    LONG count = -1;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    ComPtr<IUnknown> unknown;
    // Asks for an interface the list does not have, and the pointer must still be null afterwards.
    // The cast is needed because the requested interface and the pointer's type differ.
    EXPECT_EQ(images->QueryInterface(IID_IFamilyTree, reinterpret_cast<void**>(unknown.GetAddressOf())),
              E_NOINTERFACE);
    EXPECT_EQ(unknown, nullptr);
}

TEST(ImageManagerOwners, EventListAndAListKeptAfterTheTree) {
    ComPtr<IFamilyTree> tree = new_Tree();
    core::CPerson* person = tree_Of(tree.Get())->new_Person(1, 1);
    // Holds the pictures that the event object works on: a path added through the event's list
    // turns up in birth.images(). It is declared before the event and the list, so it outlives
    // both.
    CEventValue birth;
    ComPtr<IEvent> event;
    ASSERT_EQ(birth.new_EventObject(person->person_Face(), &event), S_OK);
    ComPtr<IImageManager> images;
    ASSERT_EQ(event->get_Images(&images), S_OK);
    ASSERT_EQ(images->add_Image(u"e.jpg", nullptr), S_OK);
    EXPECT_EQ(paths_Of(birth.images()), (Paths{u"e.jpg"}));

    // A person's list holds the tree that owns the person.
    ComPtr<IImageManager> kept;
    ASSERT_EQ(person->get_Images(&kept), S_OK);
    ASSERT_EQ(kept->add_Image(u"a.jpg", nullptr), S_OK);
    ComPtr<IParentLink> link;
    ASSERT_EQ(kept.As(&link), S_OK);
    ComPtr<IFamilyTree> root;
    ASSERT_EQ(link->get_Root(&root), S_OK);
    EXPECT_EQ(root.Get(), tree.Get());
    // Every other pointer that could keep the tree alive is dropped from here on, so that only the
    // kept list is left to hold it. The person pointer belongs to the tree and is not used again.
    root.Reset();
    event.Reset();
    images.Reset();
    tree.Reset();
    EXPECT_EQ(text_Of(kept.Get(), S_OK), u"1 Bild");
    // The list can still be changed, not just read, after the test has let go of the tree.
    ASSERT_EQ(kept->add_Image(u"b.jpg", nullptr), S_OK);
    EXPECT_EQ(kept->has_Images(), S_OK);
}

TEST(ImageManagerClipboard, PasteFailsWhenTheClipboardCannotBeRead) {
    // With a display the outcome would depend on what the clipboard happens to hold, so the test
    // runs only without one.
    if (std::getenv("DISPLAY")) GTEST_SKIP() << "a display is there";
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IImageManager> images = new_List(tree.Get());
    ASSERT_TRUE(images);
    ComPtr<IEditCommands> commands;
    ASSERT_EQ(images.As(&commands), S_OK);
    EXPECT_EQ(commands->paste(), E_FAIL);
    // Nothing to paste is a plain no, S_FALSE, while the attempt itself is an error. The failed
    // paste must also leave the list empty.
    EXPECT_EQ(commands->can_Paste(), S_FALSE);
    EXPECT_EQ(commands->copy(), E_NOTIMPL);
    EXPECT_EQ(images->is_Empty(), S_OK);
}

}  // namespace
