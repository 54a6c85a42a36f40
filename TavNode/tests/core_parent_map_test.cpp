// The module's parent map: entries by the objects' identities, without references.
#include <gtest/gtest.h>

#include "TavNode/module/ParentMap.h"
#include "TavNode/tests/core_fixtures.h"
#include "model/IParentLink.h"

namespace {

using com::ComPtr;
using nodetest::FakeBox;

// The AddRef and Release pair leaves the count unchanged, and Release answers the count after the
// added reference is gone. The object must be held elsewhere, or this Release would destroy it.
ULONG count_Of(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

class ParentMap : public ::testing::Test {
protected:
    // Runs while the three boxes still live. The map outlasts a test and holds no references, so
    // an entry left behind would name a dead object, and a later box at the same address could
    // find it.
    void TearDown() override {
        for (IUnknown* object : {child(), other(), parent()})
            node::remove_Parent(object);
    }
    // All three helpers hand out the IDrawable face, so the tests can compare their results
    // directly with pointers coming back from the map.
    IUnknown* child() { return static_cast<IDrawable*>(child_.Get()); }
    IUnknown* other() { return static_cast<IDrawable*>(other_.Get()); }
    IUnknown* parent() { return static_cast<IDrawable*>(parent_.Get()); }

    ComPtr<FakeBox> child_ = com::make_object<FakeBox>(1, 1);
    ComPtr<FakeBox> other_ = com::make_object<FakeBox>(1, 1);
    ComPtr<FakeBox> parent_ = com::make_object<FakeBox>(1, 1);
};

TEST_F(ParentMap, MissingAndClearedEntriesGiveNoParent) {
    ComPtr<IUnknown> found;
    EXPECT_EQ(node::get_Parent(&found, child()), E_INVALIDARG);
    EXPECT_EQ(found, nullptr);

    node::set_Parent(child(), parent());
    // A null parent clears the entry: the lookup then fails just as it does for an object that was
    // never set.
    node::set_Parent(child(), nullptr);
    EXPECT_EQ(node::get_Parent(&found, child()), E_INVALIDARG);

    node::set_Parent(child(), parent());
    node::remove_Parent(child());
    EXPECT_EQ(node::get_Parent(&found, child()), E_INVALIDARG);
    EXPECT_EQ(found, nullptr);
}

// The two casts may give different addresses for the same box. A map keyed by the pointer as
// passed could miss the entry, and so could TearDown, which removes it through a third face.
TEST_F(ParentMap, KeysAreTheObjectsIdentity) {
    // Set through one face, found through another.
    node::set_Parent(static_cast<IGeometry*>(child_.Get()), parent());
    ComPtr<IUnknown> found;
    ASSERT_EQ(node::get_Parent(&found, static_cast<IClassInfo*>(child_.Get())), S_OK);
    EXPECT_EQ(found.Get(), parent());
}

TEST_F(ParentMap, TheSecondParentReplacesTheFirstAndOneReferenceIsAdded) {
    node::set_Parent(child(), other());
    node::set_Parent(child(), parent());
    // Taken after both entries are set, so the step to before + 1 can come only from get_Parent.
    const ULONG before = count_Of(parent());
    // A raw pointer instead of a ComPtr, so that the reference is given back at a visible point
    // between the two counts.
    IUnknown* found = nullptr;
    ASSERT_EQ(node::get_Parent(&found, child()), S_OK);
    EXPECT_EQ(found, parent());
    EXPECT_EQ(count_Of(parent()), before + 1);
    found->Release();
    EXPECT_EQ(count_Of(parent()), before);
}

TEST_F(ParentMap, NullObjectsLeaveTheOtherEntries) {
    node::set_Parent(child(), parent());
    EXPECT_EQ(node::set_Parent(nullptr, nullptr), S_OK);
    EXPECT_EQ(node::remove_Parent(nullptr), S_OK);
    ComPtr<IUnknown> found;
    EXPECT_EQ(node::get_Parent(&found, child()), S_OK);
    node::remove_Parent(nullptr);
}

TEST_F(ParentMap, QueryParentAsksTheParentForItsLink) {
    void* link = nullptr;
    EXPECT_EQ(node::query_Parent(&link, child()), E_INVALIDARG);
    node::set_Parent(child(), parent());
    ASSERT_EQ(node::query_Parent(&link, child()), S_OK);
    EXPECT_EQ(link, static_cast<IParentLink*>(parent_.Get()));
    // The caller owns the reference behind the untyped pointer. The cast works because the pointer
    // is an IParentLink, whose layout begins with IUnknown.
    static_cast<IUnknown*>(link)->Release();
}

}  // namespace
