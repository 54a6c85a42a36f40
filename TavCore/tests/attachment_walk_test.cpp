// The object gatherer over a small information tree of its own, and the attachment walk over a family tree.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/record/attachments/CAttachmentWalk.h"
#include "TavCore/record/attachments/CLinkAttachment.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IEvent.h"
#include "model/IImageManager.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/IObjectList.h"
#include "model/IObjectSequence.h"
#include "platform/text/text.h"

namespace {

// A node of an information tree: it answers the ids of its payload (if any) and lists its children.
class CNode final : public com::ComObject<IObjectInfo> {
public:
    // The payload is kept in a counted pointer, so a test may pass the raw pointer of a temporary
    // link: the reference is taken before the temporary goes away.
    CNode(IUnknown* payload, InfoRows children) : payload_(payload), children_(std::move(children)) {}
    // A node matches whatever its payload supports. Without a payload it matches nothing, and the
    // out pointer is null in that case too.
    HRESULT query_Object(REFIID iid, void** out) override {
        *out = nullptr;
        return payload_ ? payload_->QueryInterface(iid, out) : E_NOINTERFACE;
    }
    HRESULT get_Caption(const char16_t**, const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Properties(IUnknown** out) override {
        // Counts how often the children are asked for, which lets a test see whether a node
        // reached twice was also descended twice.
        ++descents;
        return make_InfoCollection(com::iid_of<IObjectSequence>, children_, reinterpret_cast<void**>(out));
    }
    int descents = 0;

private:
    ComPtr<IUnknown> payload_;
    InfoRows children_;
};

// The starting point for a gatherer: it hands out the root nodes, as a newly made list on each
// call.
class CProvider final : public com::ComObject<IObjectProvider> {
public:
    explicit CProvider(InfoRows roots) : roots_(std::move(roots)) {}
    HRESULT get_Objects(IObjectList** out) override {
        return make_InfoCollection(com::iid_of<IObjectList>, roots_, reinterpret_cast<void**>(out));
    }

private:
    InfoRows roots_;
};

// Makes a link attachment for a bare path; the files named in these tests are not created.
ComPtr<IAttachment> link(const char16_t* path) {
    ComPtr<IAttachment> made;
    EXPECT_EQ(create_Link(path, &made), S_OK);
    return made;
}

// Takes a list that was already made, not the object that makes it. Items count from 1, and those
// that fail are skipped.
std::vector<std::u16string> paths(IUnknown* made) {
    ComPtr<IAttachmentList> list;
    EXPECT_EQ(made->QueryInterface(IID_PPV_ARGS(&list)), S_OK);
    std::vector<std::u16string> result;
    LONG count = 0;
    list->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IAttachment> item;
        const char16_t* path = nullptr;
        if (SUCCEEDED(list->get_Item(i, &item)) && SUCCEEDED(item->get_Path(&path)))
            result.emplace_back(path);
    }
    return result;
}

// Nodes take their children in the constructor, so the tree is built from the leaves up. The
// gatherer reaches a through first, then its child b, then c below plain; second leads to a again,
// which adds nothing. The result is a, b, c.
TEST(ObjectGatherer, SharedMatchesAreCollectedAndDescendedOnce) {
    // a is reached from both persons and has a child b; c hangs below a node that matches nothing.
    auto b = com::make_object<CNode>(link(u"b.jpg").Get(), InfoRows{});
    auto a = com::make_object<CNode>(link(u"a.jpg").Get(), InfoRows{b});
    auto c = com::make_object<CNode>(link(u"c.jpg").Get(), InfoRows{});
    auto plain = com::make_object<CNode>(nullptr, InfoRows{c});
    auto first = com::make_object<CNode>(nullptr, InfoRows{a, plain});
    auto second = com::make_object<CNode>(nullptr, InfoRows{a});
    auto provider = com::make_object<CProvider>(InfoRows{first, second});

    ComPtr<IObjectProvider> gatherer;
    ASSERT_EQ(create_Gatherer(&gatherer, com::iid_of<IAttachment>, provider.Get()), S_OK);
    ComPtr<IAttachments> attachments;
    ASSERT_EQ(gatherer.As(&attachments), S_OK);
    ComPtr<IUnknown> list;
    ASSERT_EQ(attachments->get_Attachments(&list), S_OK);
    EXPECT_EQ(paths(list.Get()), (std::vector<std::u16string>{u"a.jpg", u"b.jpg", u"c.jpg"}));
    // Has to be checked before the list is asked for again, because a new gathering starts over
    // and may descend into a once more.
    EXPECT_EQ(a->descents, 1);

    // Each view gathers afresh.
    ASSERT_EQ(attachments->get_Attachments(&list), S_OK);
    // Again three entries: what the first gathering had already seen must not be held against the
    // second.
    EXPECT_EQ(paths(list.Get()).size(), 3u);
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectCollection> none;
    ASSERT_EQ(gatherer.As(&persons), S_OK);
    ASSERT_EQ(persons->get_Persons(&none), S_OK);
    // Starts at -1, so the 0 expected below must have been written by the call. The gatherer
    // answers as a person manager with an empty collection, not with a null pointer.
    LONG count = -1;
    none->get_Count(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(persons->get_Persons(nullptr), E_INVALIDARG);
}

// A gatherer can be made without a provider; the lack is reported only when objects are asked for.
// A null out pointer gives E_INVALIDARG even then, so the argument is checked before the source.
TEST(ObjectGatherer, WithoutSourceAndOnTheImageFace) {
    ComPtr<IObjectProvider> gatherer;
    ASSERT_EQ(create_Gatherer(&gatherer, com::iid_of<IAttachment>, nullptr), S_OK);
    ComPtr<IObjectList> objects;
    EXPECT_EQ(gatherer->get_Objects(&objects), E_POINTER);
    EXPECT_EQ(gatherer->get_Objects(nullptr), E_INVALIDARG);
    ComPtr<IImageManager> images;
    ASSERT_EQ(gatherer.As(&images), S_OK);
    EXPECT_EQ(images->is_Empty(), E_FAIL);
    EXPECT_EQ(images->clear(), E_NOTIMPL);
    EXPECT_EQ(images->get_Images(nullptr), E_INVALIDARG);
}

// Counts the paths of the attachments it visits.
class CCountingWalk final : public CAttachmentWalk {
public:
    using CAttachmentWalk::CAttachmentWalk;
    // Fails on purpose after counting. The test still expects both pictures to be visited and the
    // walk to return S_OK, so a failing visit neither stops the walk nor becomes its result. A
    // null path is counted under the empty name.
    HRESULT visit_Attachment(IAttachment* attachment) override {
        const char16_t* path = nullptr;
        attachment->get_Path(&path);
        ++visits[path ? path : u""];
        return E_FAIL;
    }
    std::map<std::u16string, int> visits;
};

TEST(AttachmentWalk, VisitsEachAttachmentOfTheTreeOnce) {
    ComPtr<IFamilyTree> tree = coretest::new_Tree();
    core::CFamilyTree& data = *coretest::tree_Of(tree.Get());
    coretest::add_Persons(data, {{1, 1}, {2, 2}});
    // Each person gets one picture of a different name, so the two can be told apart in the visit
    // counts.
    for (LONG id : {1, 2}) {
        ComPtr<IImageManager> images;
        ASSERT_EQ(data.find_PersonById(id)->get_Images(&images), S_OK);
        ASSERT_EQ(images->add_Image(id == 1 ? u"one.jpg" : u"two.jpg", nullptr), S_OK);
    }
    auto walk = com::make_object<CCountingWalk>(tree.Get());
    ComPtr<IObjectList> objects;
    // Asking for the objects first must not use anything up: the walk that follows on the same
    // object still has to visit both pictures.
    ASSERT_EQ(walk->get_Objects(&objects), S_OK);
    LONG count = 0;
    objects->get_Count(&count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(walk->walk_Attachments(), S_OK);
    // The number of names alone would miss a picture visited twice, so the loop also checks each
    // count.
    EXPECT_EQ(walk->visits.size(), 2u);
    for (const auto& [path, visits] : walk->visits)
        EXPECT_EQ(visits, 1) << text::to_Utf8(path);

    // The tree's factory makes the base walk.
    ComPtr<IObjectFactory> factory;
    ComPtr<IUnknown> made;
    ComPtr<IAttachmentWalk> base;
    ASSERT_EQ(tree.As(&factory), S_OK);
    ASSERT_EQ(factory->create_Object(IID_IAttachmentWalk, &made), S_OK);
    ASSERT_EQ(made.As(&base), S_OK);
    EXPECT_EQ(base->walk_Attachments(), S_OK);
}

}  // namespace
