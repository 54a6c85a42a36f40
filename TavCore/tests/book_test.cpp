// The export book over a small tree: the persons and families it collects, information trees filtered by
// event type, the verdict cache, its output files and their archive, its settings and its copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "TavCommon/settings/Properties.h"
#include "TavCore/export/CBook.h"
#include "TavCore/export/VerdictCache.h"
#include "TavCore/formats/gedcom/CExportFilter.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CFamily.h"
#include "model/IAddress.h"
#include "model/IAddressSet.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IExportSelection.h"
#include "model/IFamily.h"
#include "model/IItemCollection.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSequence.h"
#include "model/IPerson.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

// The tree's create_Object makes the book from this class id, which is also what allows the casts
// to CBook below.
const IID kBookClass = com::make_guid("F417F2B9-E34E-4870-92CE-419A2CFD8428");

// An information node: a caption (null texts stay null), children, and the model object it stands for.
class CInfoNode final : public com::ComObject<IObjectInfo> {
public:
    // The texts are kept as bare pointers, so they must outlive the node; the tests pass literals.
    // The model object is held by reference.
    CInfoNode(const char16_t* kind, const char16_t* text, IUnknown* object = nullptr)
        : kind_(kind), text_(text), object_(object) {}
    // Returns the child and not the node, so chained calls go deeper: a->add(b)->add(c) puts c
    // under b. The bare pointer stays valid because the parent now holds the child.
    CInfoNode* add(ComPtr<CInfoNode> child) {
        children_.emplace_back(child.Get());
        return child.Get();
    }
    // A node with a model object lets that object answer. That is how code holding only the node
    // gets to the event, person or family behind it; a node without one answers for itself.
    HRESULT query_Object(REFIID iid, void** out) override {
        *out = nullptr;
        return object_ ? object_->QueryInterface(iid, out) : QueryInterface(iid, out);
    }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        // Either pointer may be null, so a caller can ask for the text alone, as shape_Of does.
        if (kind) *kind = kind_;
        if (text) *text = text_;
        return S_OK;
    }
    HRESULT get_Properties(IUnknown** out) override {
        return make_InfoCollection(com::iid_of<IObjectSequence>, children_, reinterpret_cast<void**>(out));
    }

private:
    const char16_t* kind_;
    const char16_t* text_;
    ComPtr<IUnknown> object_;
    std::vector<ComPtr<IObjectInfo>> children_;
};

ComPtr<CInfoNode> node(const char16_t* kind, const char16_t* text, IUnknown* object = nullptr) {
    return com::make_object<CInfoNode>(kind, text, object);
}

// The display texts of a filtered tree, depth first, children in brackets.
std::string shape_Of(IObjectInfo* info) {
    // A node without children is its text alone. Kept children follow in brackets, separated by a
    // space, so Hans with the single child 1980 gives "Hans[1980]".
    const char16_t* text = nullptr;
    info->get_Caption(nullptr, &text);
    std::string shape = text ? text::to_Utf8(text) : "-";
    ComPtr<IUnknown> properties;
    ComPtr<IObjectSequence> children;
    if (FAILED(info->get_Properties(&properties)) || FAILED(properties.As(&children))) return shape;
    LONG count = 0;
    children->get_Count(&count);
    if (count == 0) return shape;
    shape += "[";
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IObjectInfo> child;
        children->get_Item(index, &child);
        shape += (index > 1 ? " " : "") + shape_Of(child.Get());
    }
    return shape + "]";
}

ComPtr<IEvent> event_Of(IPerson* person, const char16_t* tag) {
    ComPtr<IEventList> events;
    ComPtr<IEvent> event;
    EXPECT_EQ(person->get_Events(&events), S_OK);
    EXPECT_EQ(events->get_EventByTag(tag, &event), S_OK);
    return event;
}

// Answers -1 for a null collection or a count that was not written, so neither is mistaken for an
// empty one. A loop from 1 up to that value simply does not run.
template <class Collection>
LONG count_Of(Collection* collection) {
    LONG count = -1;
    if (collection) collection->get_Count(&count);
    return count;
}

// A node of a walk as "<depth><kind>:<text>", "-" for a null text.
std::string walk_Line(int depth, const char16_t* kind, const char16_t* text) {
    return std::to_string(depth) + (kind ? text::to_Utf8(kind) : "-") + ":" +
           (text ? text::to_Utf8(text) : "-");
}

// Returns its lines through a parameter because ASSERT_EQ may only be used in a function returning
// void. A node that has no child sequence ends the descent as a leaf.
void preorder_Lines(IObjectInfo* info, int depth, std::vector<std::string>& out) {
    const char16_t* kind = nullptr;
    const char16_t* text = nullptr;
    info->get_Caption(&kind, &text);
    out.push_back(walk_Line(depth, kind, text));
    ComPtr<IUnknown> properties;
    ComPtr<IObjectSequence> children;
    if (FAILED(info->get_Properties(&properties)) || !properties || FAILED(properties.As(&children))) return;
    for (LONG index = 1; index <= count_Of(children.Get()); ++index) {
        ComPtr<IObjectInfo> child;
        ASSERT_EQ(children->get_Item(index, &child), S_OK);
        preorder_Lines(child.Get(), depth + 1, out);
    }
}

// The object's filtered information tree, made whole through its property lists, depth first.
std::vector<std::string> filtered_Lines(IExportBook* book, IUnknown* object) {
    // An object whose filtered tree is refused gives no lines at all. walked_Lines does the same,
    // so the two results can be compared directly. A missing information face is reported with
    // ADD_FAILURE, since an assertion cannot leave a function that returns a value.
    std::vector<std::string> lines;
    ComPtr<IObjectInfo> info, filtered;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&info)))) {
        ADD_FAILURE() << "no information";
        return lines;
    }
    if (SUCCEEDED(book->filter_Object(&filtered, info.Get())) && filtered)
        preorder_Lines(filtered.Get(), 0, lines);
    return lines;
}

// What the walk visits of the object, taking the rows as they are handed over.
std::vector<std::string> walked_Lines(CBook& book, IUnknown* object) {
    // Leaves the walk's result unread: where the root is refused the visitor is not called and the
    // lines stay empty.
    std::vector<std::string> lines;
    ComPtr<IObjectInfo> info;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&info)))) return lines;
    book.visit_FilteredCaptions(info.Get(), object,
                                [&](IObjectInfo*, int depth, const char16_t* kind, const char16_t* text) {
                                    lines.push_back(walk_Line(depth, kind, text));
                                    return S_OK;
                                });
    return lines;
}

class BookTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::CFamilyTree& tree = *coretest::tree_Of(tree_.Get());
        wife_ = tree.new_Person(1, 2);
        husband_ = tree.new_Person(2, 1);
        family_ = tree.new_Family(wife_, husband_);
        ASSERT_TRUE(family_);
        ComPtr<IUnknown> made;
        ASSERT_EQ(tree.create_Object(kBookClass, &made), S_OK);
        ASSERT_EQ(made.As(&book_), S_OK);
        // A borrowed pointer to the same object, for members that IExportBook does not offer. It
        // is good only as long as book_ holds the book.
        book_object_ = static_cast<CBook*>(book_.Get());
        // Not the user's setting: both persons live.
        ASSERT_EQ(filter()->put_ExportLiving(TRUE), S_OK);
    }
    LONG persons() {
        ComPtr<IObjectCollection> persons;
        EXPECT_EQ(book_->get_Persons(&persons), S_OK);
        return count_Of(persons.Get());
    }
    // Hands out the filter the book itself uses, so a setting changed through this pointer takes
    // effect in the book's own checks.
    ComPtr<IExportSelection> filter() {
        ComPtr<IExportSelection> filter;
        EXPECT_EQ(book_->get_Filter(&filter), S_OK);
        return filter;
    }

    tavtest::TempFolder folder_;
    // Declared before the book, so it is destroyed after it. The bare person and family pointers
    // below are borrowed from this tree and are valid only while it lives.
    ComPtr<IFamilyTree> tree_ = coretest::new_Tree();
    core::CPerson* wife_ = nullptr;
    core::CPerson* husband_ = nullptr;
    core::CFamily* family_ = nullptr;
    ComPtr<IExportBook> book_;
    CBook* book_object_ = nullptr;
};

TEST_F(BookTest, CollectsTheIncludedPersonsAndEachFamilyOnce) {
    EXPECT_EQ(persons(), 2);
    ComPtr<IUnknown> made;
    ComPtr<IItemCollection> families;
    ASSERT_EQ(book_object_->get_Families(&made), S_OK);
    ASSERT_EQ(made.As(&families), S_OK);
    // Both partners reach the family.
    EXPECT_EQ(count_Of(families.Get()), 1);
    // Starts at 1 so that a call which writes nothing would fail the check. The flag is 0 here
    // because the persons and families have just been collected.
    BYTE needs = 1;
    book_object_->get_NeedsCollect(&needs);
    EXPECT_EQ(needs, 0);

    // Without a filter there is nothing to ask and everyone is collected.
    ASSERT_EQ(book_->put_Filter(nullptr), S_OK);
    ComPtr<IExportSelection> none;
    // Having no filter is answered with a failure and a null pointer.
    EXPECT_EQ(book_->get_Filter(&none), E_FAIL);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(persons(), 2);

    // A book without source persons collects nothing.
    ComPtr<ICloneable> cloneable;
    ASSERT_EQ(book_.As(&cloneable), S_OK);
    ComPtr<IExportBook> empty, copy;
    // new_Object gives a book with no persons to draw from, while clone_Object further down takes
    // over the source and collects the same two persons.
    ASSERT_EQ(cloneable->new_Object(IID_PPV_ARGS(&empty)), S_OK);
    ComPtr<IObjectCollection> collected;
    ASSERT_EQ(empty->get_Persons(&collected), S_OK);
    EXPECT_EQ(count_Of(collected.Get()), 0);
    ASSERT_EQ(cloneable->clone_Object(IID_PPV_ARGS(&copy)), S_OK);
    ComPtr<IExportSelection> fresh;
    ASSERT_EQ(copy->get_Filter(&fresh), S_OK);
    // Set again on the clone's filter, so that the count below does not depend on how living
    // persons are treated there.
    fresh->put_ExportLiving(TRUE);
    ASSERT_EQ(copy->get_Persons(&collected), S_OK);
    EXPECT_EQ(count_Of(collected.Get()), 2);
    EXPECT_EQ(cloneable->clone_Object(com::iid_of<IExportBook>, nullptr), E_INVALIDARG);
}

TEST_F(BookTest, FilteredTreesDropEventsOfANeverExportedType) {
    // The other event types keep their state. In the trees below it is therefore the birth nodes
    // that are refused, while death and marriage pass.
    ASSERT_EQ(filter()->put_EventState(u"BIRT", ExportNever), S_OK);
    ComPtr<IEvent> birth = event_Of(husband_->person_Face(), u"BIRT");
    ComPtr<IEvent> death = event_Of(husband_->person_Face(), u"DEAT");
    ComPtr<IEvent> marriage;
    {
        ComPtr<IUnknown> made;
        ASSERT_EQ(static_cast<IFamily*>(family_)->get_Event(u"MARR", &made), S_OK);
        ASSERT_EQ(made.As(&marriage), S_OK);
    }

    auto person = node(u"Person", u"Hans", husband_->person_Face());
    person->add(node(u"Geburt", u"1900", birth.Get()));
    person->add(node(u"Tod", u"1980", death.Get()));
    // A group without a text of its own lives by its kept children.
    person->add(node(u"Ereignisse", nullptr))->add(node(u"Geburt", u"1900", birth.Get()));
    // The text here is empty, not null, and the filter treats the two differently: a null text
    // marks a group that is kept for its children, an empty one removes the node together with
    // everything under it.
    person->add(node(u"Familie", u"", family_Face(family_)))->add(node(u"Heirat", u"1925", marriage.Get()));

    ComPtr<IObjectInfo> filtered;
    ASSERT_EQ(book_->filter_Object(&filtered, person.Get()), S_OK);
    // The family node has an empty text: no node, though its marriage passes.
    EXPECT_EQ(shape_Of(filtered.Get()), "Hans[1980]");

    // Walking the filter without making the tree visits the same nodes in the same order, groups without a
    // text only once a child is kept, however deeply nested.
    person->add(node(u"Gruppe", nullptr))
        ->add(node(u"Gruppe", nullptr))
        ->add(node(u"Tod", u"1980", death.Get()));
    // The counterpart to the branch above: only a refused birth lies at its end, so both groups
    // around it must vanish from the tree and from the walk.
    person->add(node(u"Leer", nullptr))
        ->add(node(u"Gruppe", nullptr))
        ->add(node(u"Geburt", u"1900", birth.Get()));
    ASSERT_EQ(book_->filter_Object(&filtered, person.Get()), S_OK);
    std::string made;
    // Held in a std::function because a lambda has to be able to name itself to descend into the
    // children.
    const std::function<void(IObjectInfo*, int)> preorder = [&](IObjectInfo* info, int depth) {
        const char16_t* text = nullptr;
        info->get_Caption(nullptr, &text);
        made += std::to_string(depth) + (text ? text::to_Utf8(text) : "-") + " ";
        ComPtr<IUnknown> properties;
        ComPtr<IObjectSequence> children;
        LONG count = 0;
        if (SUCCEEDED(info->get_Properties(&properties)) && SUCCEEDED(properties.As(&children)))
            children->get_Count(&count);
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<IObjectInfo> child;
            children->get_Item(index, &child);
            preorder(child.Get(), depth + 1);
        }
    };
    preorder(filtered.Get(), 0);
    // Each entry is the depth followed by the text: "11980" is 1980 at depth 1. Then come the two
    // groups without a text at depths 1 and 2, kept because of the 1980 at depth 3.
    EXPECT_EQ(made, "0Hans 11980 1- 2- 31980 ");
    std::string visited;
    EXPECT_EQ(book_object_->visit_Filtered(person.Get(), husband_->person_Face(),
                                           [&](IObjectInfo* info, int depth) {
                                               const char16_t* text = nullptr;
                                               info->get_Caption(nullptr, &text);
                                               visited += std::to_string(depth) +
                                                          (text ? text::to_Utf8(text) : "-") + " ";
                                               return S_OK;
                                           }),
              S_OK);
    EXPECT_EQ(visited, made);
    // The captions handed along are the nodes' own, those of nodes kept only for a child among them.
    std::string captioned;
    EXPECT_EQ(book_object_->visit_FilteredCaptions(
                  person.Get(), husband_->person_Face(),
                  [&](IObjectInfo* info, int depth, const char16_t* kind, const char16_t* text) {
                      const char16_t* ownKind = nullptr;
                      const char16_t* ownText = nullptr;
                      info->get_Caption(&ownKind, &ownText);
                      // The pointers are compared, not the characters: the walk passes on the
                      // node's own texts rather than copies. A differing text answers E_FAIL,
                      // which would stop the walk and fail the check on its result.
                      EXPECT_EQ(kind, ownKind);
                      captioned += std::to_string(depth) + (text ? text::to_Utf8(text) : "-") + " ";
                      return text == ownText ? S_OK : E_FAIL;
                  }),
              S_OK);
    EXPECT_EQ(captioned, made);
    // A failing visit stops the walk and is answered; a root that is not kept is S_FALSE.
    int calls = 0;
    // The first call is the root and the second its first kept child. The E_ABORT given there
    // comes back unchanged, and the count of 2 shows that no further node was visited.
    EXPECT_EQ(book_object_->visit_Filtered(person.Get(), husband_->person_Face(),
                                           [&](IObjectInfo*, int) { return ++calls == 2 ? E_ABORT : S_OK; }),
              E_ABORT);
    EXPECT_EQ(calls, 2);
    auto refused = node(u"Geburt", u"1900", birth.Get());
    // The visitor would answer E_FAIL if it were called, so S_FALSE also proves that a refused
    // root is not visited.
    EXPECT_EQ(book_object_->visit_Filtered(refused.Get(), husband_->person_Face(),
                                           [&](IObjectInfo*, int) { return E_FAIL; }),
              S_FALSE);

    ComPtr<IObjectInfo> none;
    auto lone = node(u"Geburt", u"1900", birth.Get());
    // Here a refused root is a failure, where the walk answers the success code S_FALSE; callers
    // of the two must test differently.
    EXPECT_EQ(book_object_->make_FilteredInfo(&none, lone.Get(), husband_->person_Face()), E_FAIL);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(book_->filter_Object(nullptr, person.Get()), E_INVALIDARG);
    EXPECT_EQ(book_->filter_Object(&none, nullptr), E_INVALIDARG);

    // Content: a passing child, or a kind with a display text.
    auto empty = node(u"Familie", u"");
    // An empty text counts as no content until a child passes. This is looser than filter_Object,
    // which drops a node with an empty text even though its marriage would pass.
    EXPECT_EQ(book_object_->has_Content(empty.Get(), nullptr), 0);
    empty->add(node(u"Tod", u"1980", death.Get()));
    EXPECT_EQ(book_object_->has_Content(empty.Get(), husband_->person_Face()), 1);
    EXPECT_EQ(book_object_->has_Content(node(u"Person", u"Hans").Get(), nullptr), 1);
    EXPECT_EQ(book_object_->has_Content(nullptr, nullptr), 0);
}

// Thousands of objects through a small cache: after each one, exactly the most recent ones are known, each
// with its own verdict, however their addresses collide in the table.
TEST(VerdictCache, KnowsExactlyTheMostRecentObjects) {
    struct CThing final : com::ComObject<IUnknown> {};
    for (const std::size_t capacity : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
        core::CVerdictCache cache(capacity);
        // Keeps the objects alive for the whole round. If one were freed, a later object could get
        // the same address and be taken for one already known.
        std::vector<ComPtr<IUnknown>> objects;
        for (int i = 0; i < 600; ++i)
            objects.push_back(com::make_object<CThing>());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            // find answers -1 for an unknown object, 1 for one that passed and 0 for one that was
            // refused.
            ASSERT_EQ(cache.find(objects[i].Get()), -1) << capacity << " " << i;
            cache.remember(objects[i].Get(), i % 3 != 0);
            // The oldest object that must still be known. With a capacity of 7 and i = 9, ten
            // objects have been remembered, so first is 3 and objects 3 to 9 are the seven in the
            // cache.
            const std::size_t first = i + 1 > capacity ? i + 1 - capacity : 0;
            // Also looks at up to three objects that were just pushed out, which must be unknown
            // again. The comparison comes first because the index is unsigned and would wrap below
            // zero.
            for (std::size_t j = first > 3 ? first - 3 : 0; j <= i; ++j)
                ASSERT_EQ(cache.find(objects[j].Get()), j < first    ? -1
                                                        : j % 3 != 0 ? 1
                                                                     : 0)
                    << capacity << " " << i << " " << j;
        }
        cache.clear();
        EXPECT_EQ(cache.find(objects.back().Get()), -1);
    }
}

TEST_F(BookTest, RemembersTheVerdictsOfTheMostRecentEvents) {
    // Each node is an object of its own over the same event.
    const ComPtr<IEvent> death = event_Of(husband_->person_Face(), u"DEAT");
    std::vector<ComPtr<CInfoNode>> nodes;
    // One more node than the number of verdicts the book remembers. Verdicts belong to the node
    // and not to the event behind it, so the first 1024 checks are 1024 evaluations although they
    // share one death.
    for (int i = 0; i < 1025; ++i)
        nodes.push_back(node(u"Tod", u"1980", death.Get()));
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(book_->check_Object(nodes[i].Get(), nullptr), S_OK);
    EXPECT_EQ(book_object_->evaluations_, 1024);
    EXPECT_EQ(book_->check_Object(nodes[0].Get(), nullptr), S_OK);
    EXPECT_EQ(book_object_->hits_, 1);

    // The 1025th object pushes out the oldest verdict, which is computed again.
    EXPECT_EQ(book_->check_Object(nodes[1024].Get(), nullptr), S_OK);
    // nodes[0] was used last, by the hit above, and is pushed out all the same: verdicts leave in
    // the order they were entered, and a hit does not renew them. The evaluations are the first
    // 1024, then nodes[1024], then nodes[0] again.
    EXPECT_EQ(book_->check_Object(nodes[0].Get(), nullptr), S_OK);
    EXPECT_EQ(book_object_->evaluations_, 1026);
    EXPECT_EQ(book_->check_Object(nodes[1024].Get(), nullptr), S_OK);
    EXPECT_EQ(book_object_->hits_, 2);
    EXPECT_EQ(book_->check_Object(nullptr, nullptr), E_FAIL);

    // Any other object passes without being judged or remembered.
    auto note = node(u"Notiz", u"x");
    // No event stands behind this node, so neither counter moves, even at the second check.
    EXPECT_EQ(book_->check_Object(note.Get(), husband_->person_Face()), S_OK);
    EXPECT_EQ(book_->check_Object(note.Get(), husband_->person_Face()), S_OK);
    EXPECT_EQ(book_object_->evaluations_, 1026);
    EXPECT_EQ(book_object_->hits_, 2);

    // A refused event is remembered as refused.
    ASSERT_EQ(filter()->put_EventState(u"BIRT", ExportNever), S_OK);
    // This node is made after the setting was changed, so no earlier verdict can exist for it. The
    // first check evaluates it and the second is the third hit, with the same refusal.
    auto birth = node(u"Geburt", u"1900", event_Of(wife_->person_Face(), u"BIRT").Get());
    EXPECT_NE(book_->check_Object(birth.Get(), wife_->person_Face()), S_OK);
    EXPECT_NE(book_->check_Object(birth.Get(), wife_->person_Face()), S_OK);
    EXPECT_EQ(book_object_->hits_, 3);
}

TEST_F(BookTest, OutputFilesAreListedOnceAndPackedRelativeToTheBaseFolder) {
    book_object_->baseFolder_ = folder_.wide("out/");
    folder_.file("out/index.html", "<html/>");
    folder_.file("out/persons/p1.html", "<p/>");
    // persons/p1.html is added twice and accepted both times with S_OK; the repetition shows only
    // in the list, which has it once.
    for (const char16_t* name : {u"persons/p1.html", u"index.html", u"persons/p1.html"})
        ASSERT_EQ(book_object_->add_File(name), S_OK);

    ComPtr<IAttachments> attachments;
    ComPtr<IUnknown> made;
    ComPtr<IAttachmentList> list;
    ASSERT_EQ(book_.As(&attachments), S_OK);
    ASSERT_EQ(attachments->get_Attachments(&made), S_OK);
    ASSERT_EQ(made.As(&list), S_OK);
    std::vector<std::string> paths;
    for (LONG index = 1; index <= count_Of(list.Get()); ++index) {
        ComPtr<IAttachment> item;
        const char16_t* path = nullptr;
        ASSERT_EQ(list->get_Item(index, &item), S_OK);
        item->get_Path(&path);
        paths.push_back(text::to_Utf8(path));
    }
    // index.html comes first although it was added second, so the list does not follow the order
    // of adding. The names were given relative to baseFolder_ and are listed as full paths.
    EXPECT_EQ(paths, (std::vector<std::string>{folder_.path("out/index.html"),
                                               folder_.path("out/persons/p1.html")}));

    const char16_t* relative = nullptr;
    ASSERT_EQ(book_object_->get_RelativePath(&relative, folder_.wide("out/persons/p1.html").c_str()), S_OK);
    // The general library's relative form.
    EXPECT_EQ(std::u16string(relative), u".\\persons\\p1.html");

    // The archive uses another form of name than get_RelativePath: forward slashes and no leading
    // dot, as the listing read back below shows.
    ASSERT_EQ(book_object_->write_BookPackage(folder_.wide("book.zip").c_str()), S_OK);
    // unzip -t checks the stored data against its checksums and ends with 0 only if the archive is
    // sound. The test needs this tool on the machine.
    const std::string test = "unzip -tq '" + folder_.path("book.zip") + "' >/dev/null";
    EXPECT_EQ(tavtest::run_System(test.c_str()), 0);
    // -Z1 prints the bare names, one on each line, which makes the listing comparable as a whole.
    const std::string list_Names =
        "unzip -Z1 '" + folder_.path("book.zip") + "' > '" + folder_.path("names") + "'";
    ASSERT_EQ(tavtest::run_System(list_Names.c_str()), 0);
    EXPECT_EQ(folder_.read("names"), "index.html\npersons/p1.html\n");
}

TEST_F(BookTest, LoadedSettingsAndANewFilterDropTheVerdictsAndCollectAgain) {
    const std::u16string path = folder_.wide("book.ini");
    ASSERT_EQ(filter()->put_EventState(u"BIRT", ExportNever), S_OK);
    ComPtr<IConfigurable> configurable;
    ASSERT_EQ(book_.As(&configurable), S_OK);
    {
        ComPtr<IProperties> store;
        // Attach takes over the reference that create_IniSettings returns without adding another.
        // The block lets the store go before the file is read below.
        store.Attach(create_IniSettings(path.c_str()));
        EXPECT_TRUE(configurable->save_Settings(store.Get()));
    }
    // The filter's event states are saved beneath the book's own section, so one settings file
    // carries both.
    EXPECT_NE(folder_.read("book.ini").find("[default\\CBook\\CExportFilter\\Event0]"), std::string::npos);

    // Collects first, so that the flag is down before loading; only then does finding it raised
    // below say something about load_Settings.
    EXPECT_EQ(persons(), 2);
    // Differs on purpose from what was saved. The birth passes now and that verdict is remembered,
    // while the file still says never; after loading, a leftover verdict would wrongly let the
    // birth through.
    ASSERT_EQ(filter()->put_EventState(u"BIRT", ExportAlways), S_OK);
    auto birth = node(u"Geburt", u"1900", event_Of(wife_->person_Face(), u"BIRT").Get());
    EXPECT_EQ(book_->check_Object(birth.Get(), wife_->person_Face()), S_OK);
    {
        ComPtr<IProperties> store;
        store.Attach(create_IniSettings(path.c_str()));
        EXPECT_TRUE(configurable->load_Settings(store.Get()));
    }
    BYTE needs = 0;
    book_object_->get_NeedsCollect(&needs);
    EXPECT_EQ(needs, 1);
    // The verdict given under the previous settings is not used.
    EXPECT_NE(book_->check_Object(birth.Get(), wife_->person_Face()), S_OK);
    EXPECT_EQ(persons(), 2);
    EXPECT_FALSE(configurable->Configure(nullptr, nullptr, 0));

    // Nor under the previous filter.
    ComPtr<IExportSelection> other;
    ASSERT_EQ(create_ExportFilter(&other), S_OK);
    ASSERT_EQ(book_->put_Filter(other.Get()), S_OK);
    // The refusal found after loading must not carry over: under the new filter the same node
    // passes again.
    EXPECT_EQ(book_->check_Object(birth.Get(), wife_->person_Face()), S_OK);
    ComPtr<IExportSelection> held;
    ASSERT_EQ(book_->get_Filter(&held), S_OK);
    // The book keeps the very filter it was given, not a copy, so the caller can still change it
    // from outside.
    EXPECT_EQ(held.Get(), other.Get());
}

// The walk leaves a note or an address out only where it holds nothing: a note's text is walked for a person,
// a family and an event, a person's address, and a file linked without a text as the full information lists
// it.
TEST_F(BookTest, WalkedNotesAndAddressesAreThoseThatHoldText) {
    // A generic lambda, because person, family and event share no type here but each offer
    // get_Note. It returns nothing, as the assertions inside require.
    const auto put_Note = [](auto* owner, const char16_t* text) {
        ComPtr<INote> note;
        ASSERT_EQ(owner->get_Note(&note), S_OK);
        ASSERT_EQ(note->put_Text(text), S_OK);
    };
    put_Note(husband_->person_Face(), u"Seine Notiz");
    put_Note(family_, u"Ihre Notiz");
    // Despite the variable's name this is the husband's BIRT event. It gets a place and a note so
    // that it has something to show.
    const ComPtr<IEvent> baptism = event_Of(husband_->person_Face(), u"BIRT");
    ASSERT_EQ(baptism->set_Place(u"Köln"), S_OK);
    put_Note(baptism.Get(), u"Taufbrief");
    const ComPtr<IEvent> birth = event_Of(wife_->person_Face(), u"BIRT");
    ASSERT_EQ(birth->set_Place(u"Bonn"), S_OK);
    ComPtr<INote> linked;
    ASSERT_EQ(birth->get_Note(&linked), S_OK);
    // Only a file is linked and no text is put in. has_Note must still answer S_OK, so a note
    // counts as present for its files too.
    ASSERT_EQ(linked->add_File(folder_.wide("brief.txt").c_str(), nullptr), S_OK);
    ASSERT_EQ(birth->has_Note(), S_OK);
    ComPtr<IAddressSet> addresses;
    ComPtr<IAddress> address;
    ASSERT_EQ(husband_->person_Face()->get_Address(&addresses), S_OK);
    // Addresses are asked for from 0, unlike the list positions elsewhere, which start at 1.
    ASSERT_EQ(addresses->get_Address(0, &address), S_OK);
    ASSERT_EQ(address->put_Street(u"Hauptstraße 1"), S_OK);

    // The parts searched for begin with the colon that walk_Line puts between kind and text, so a
    // match has to start where the text starts.
    const auto holds = [](const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    const std::vector<std::string> husband = walked_Lines(*book_object_, husband_->person_Face());
    // Equality alone would also hold if walk and tree both left the note out, so the searches
    // after it name the texts that must be there.
    EXPECT_EQ(husband, filtered_Lines(book_.Get(), husband_->person_Face()));
    EXPECT_TRUE(holds(husband, ":Seine Notiz")) << ::testing::PrintToString(husband);
    EXPECT_TRUE(holds(husband, ":Taufbrief")) << ::testing::PrintToString(husband);
    EXPECT_TRUE(holds(husband, ":Hauptstraße 1")) << ::testing::PrintToString(husband);
    const std::vector<std::string> wife = walked_Lines(*book_object_, wife_->person_Face());
    EXPECT_EQ(wife, filtered_Lines(book_.Get(), wife_->person_Face()));
    EXPECT_TRUE(holds(wife, ":Bonn"));
    ComPtr<IUnknown> family;
    ASSERT_EQ(family_->QueryInterface(IID_PPV_ARGS(&family)), S_OK);
    const std::vector<std::string> families = walked_Lines(*book_object_, family.Get());
    EXPECT_EQ(families, filtered_Lines(book_.Get(), family.Get()));
    EXPECT_TRUE(holds(families, ":Ihre Notiz")) << ::testing::PrintToString(families);
}

// The walk takes the rows of the model's own objects as they are handed over, without making them: for every
// person and family of a sample file it visits what the filtered tree holds, in the same order.
class BookWalkTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BookWalkTest, WalkedRowsAreTheFilteredTreesNodes) {
    const ComPtr<IFamilyTree> tree = coretest::open_Tree(std::string(TAV_TESTDATA "/gedcom/") + GetParam());
    ASSERT_TRUE(tree);
    ComPtr<IUnknown> made;
    ComPtr<IExportBook> book;
    ASSERT_EQ(coretest::tree_Of(tree.Get())->create_Object(kBookClass, &made), S_OK);
    ASSERT_EQ(made.As(&book), S_OK);
    auto* walker = static_cast<CBook*>(book.Get());
    // Events of living persons are left out, so that the walk judges some of them away.
    ComPtr<IExportSelection> filter;
    ASSERT_EQ(book->get_Filter(&filter), S_OK);
    ASSERT_EQ(filter->put_ExportLiving(FALSE), S_OK);
    ASSERT_EQ(filter->put_EventState(u"BURI", ExportNever), S_OK);

    // Compares one object both ways and answers how many rows were walked. It uses EXPECT_EQ
    // because it returns a value, so one differing object does not keep the rest from being
    // compared.
    const auto compare = [&](IUnknown* object) -> std::size_t {
        const std::vector<std::string> walked = walked_Lines(*walker, object);
        EXPECT_EQ(walked, filtered_Lines(book.Get(), object));
        return walked.size();
    };
    ComPtr<IObjectCollection> persons;
    ASSERT_EQ(book->get_Persons(&persons), S_OK);
    std::size_t rows = 0;
    for (LONG index = 1; index <= count_Of(persons.Get()); ++index) {
        ComPtr<IUnknown> person;
        ASSERT_EQ(persons->get_Item(index, &person), S_OK);
        rows += compare(person.Get());
    }
    ComPtr<IItemCollection> families;
    // The out pointer is used a second time; the book stays alive through its own pointer.
    ASSERT_EQ(walker->get_Families(&made), S_OK);
    ASSERT_EQ(made.As(&families), S_OK);
    for (LONG index = 1; index <= count_Of(families.Get()); ++index) {
        ComPtr<IUnknown> family;
        ASSERT_EQ(families->get_Item(index, &family), S_OK);
        rows += compare(family.Get());
    }
    // Two empty results are equal as well, so this makes sure that the comparisons covered a
    // substantial number of rows.
    EXPECT_GT(rows, 100u);
}

// Each sample file runs as a test of its own, with its own tree and book, so a failure names the
// file it came from.
INSTANTIATE_TEST_SUITE_P(Samples, BookWalkTest, ::testing::Values("allged.ged", "kennedy.ged", "bronte.ged"));

}  // namespace
