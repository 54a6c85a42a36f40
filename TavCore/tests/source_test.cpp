// Source containers, the source object and the source number pool.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TavCore/record/sources/CNumberedSourceList.h"
#include "TavCore/record/sources/CPlainCitation.h"
#include "TavCore/record/sources/CSource.h"
#include "TavCore/record/sources/CSourceIdPool.h"
#include "TavCore/tests/identity_checks.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IAttachments.h"
#include "model/IConfigurable.h"
#include "model/ICopyTo.h"
#include "model/IEditDialog.h"
#include "model/IEnumCitations.h"
#include "model/IEnumSources.h"
#include "model/IFeatureCatalog.h"
#include "model/IObjectFactory.h"
#include "model/IObjectInfo.h"
#include "model/IOrderedList.h"
#include "model/IParentLink.h"
#include "model/ISourceCollection.h"
#include "model/ISourceSearch.h"
#include "model/IText.h"
#include "platform/com/EnumCursor.h"
#include "platform/text/text.h"

namespace {

// The owner of the sources as the source object sees the tree: a register of sources and the tree's
// object container, which a publication is made with.
class CFakeTree final : public com::ComObject<ISourceable, IFeatureCatalog> {
public:
    // The register is a plain list, which does not make missing sources: get_Source finds only
    // what was added before.
    CFakeTree() { new_SourceList(nullptr, &register_); }
    HRESULT add_Source(ISource* source) override { return register_->add_Source(source); }
    HRESULT remove_Source(LONG number) override { return register_->remove_Source(number); }
    HRESULT get_Source(LONG number, ISource** out) override { return register_->get_Source(number, out); }
    HRESULT get_Sources(IUnknown** out) override { return register_->get_Sources(out); }
    HRESULT is_Empty() override { return register_->is_Empty(); }
    // From here on the tree's calls answer E_NOTIMPL, so this object works as a source register
    // and nothing more.
    HRESULT get_Parent(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Root(IFamilyTree**) override { return E_NOTIMPL; }
    HRESULT get_Members(IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Lists(IFeatureListCollection**) override { return E_NOTIMPL; }
    HRESULT find_ListOf(IFeature*, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT get_List(LONG, IFeatureList**) override { return E_NOTIMPL; }

    // A new source of the tree, in its register.
    ComPtr<ISource> add(LONG number) {
        // Making a source and entering it in the register are two steps. Afterwards both the
        // caller and the register hold a reference, so the source outlives the caller's pointer
        // until remove_Source is called. EXPECT is used because ASSERT returns without a value and
        // does not compile in a function that has a result.
        ComPtr<ISource> source;
        EXPECT_EQ(new_SourceObject(static_cast<ISourceable*>(this), number, &source), S_OK);
        EXPECT_EQ(add_Source(source.Get()), S_OK);
        return source;
    }

private:
    ComPtr<ISourceable> register_;
};

// A source that shows only its name.
class CNamedSource final : public com::ComObject<ISource, IStringable> {
public:
    CNamedSource(LONG number, std::u16string name) : number_(number), name_(std::move(name)) {}
    HRESULT get_Id(LONG* number) override { return *number = number_, S_OK; }
    // The pointer leads into name_ and is valid only as long as this object lives.
    HRESULT get_String(const char16_t** text) override { return *text = name_.c_str(), S_OK; }
    HRESULT get_Publication(IPublication**) override { return E_NOTIMPL; }
    HRESULT get_Citation(LONG, ICitation**) override { return E_NOTIMPL; }
    HRESULT get_or_create_Citation(LONG, ICitation**) override { return E_NOTIMPL; }
    HRESULT add_Citation(ICitation*) override { return E_NOTIMPL; }
    HRESULT new_Citation(LONG, ICitation**) override { return E_NOTIMPL; }
    HRESULT remove_Citation(ICitation*) override { return E_NOTIMPL; }
    HRESULT get_Citations(ICitationList**) override { return E_NOTIMPL; }
    HRESULT get_AllCitations(ICitationList**) override { return E_NOTIMPL; }
    HRESULT get_ParentSource(ISource**) override { return E_NOTIMPL; }
    HRESULT set_ParentSource(ISource*) override { return E_NOTIMPL; }

private:
    LONG number_;
    std::u16string name_;
};

// The source's own check before a parent is set.
HRESULT valid_Parent(ISource* source, ISource* candidate) {
    // The cast is unchecked, so source must be a CSource made by new_SourceObject; a CNamedSource
    // may be passed only as the candidate.
    return static_cast<CSource*>(source)->is_ValidParent(candidate);
}

LONG id_Of(ISource* source) {
    // A failed call leaves -1, which differs from the source numbers used in these tests.
    LONG number = -1;
    EXPECT_EQ(source->get_Id(&number), S_OK);
    return number;
}

// Gives "(none)" if the object has no text interface or the call fails, and "(null)" if it
// succeeds without a text, so the two cases can be told apart in a failure message.
std::u16string text_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&stringable))) || FAILED(stringable->get_String(&text)))
        return u"(none)";
    return text ? text : u"(null)";
}

// The citation is made empty and gets its text through its IText interface. Kind is the number by
// which get_Citation later looks it up.
ComPtr<ICitation> text_Citation(LONG kind, const char16_t* text) {
    ComPtr<ICitation> citation;
    EXPECT_EQ(new_PlainCitation(kind, &citation), S_OK);
    ComPtr<IText> face;
    EXPECT_EQ(citation->QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    face->put_Text(text);
    return citation;
}

// Collects the pointers in list order without taking references, so they are usable only while
// something else keeps the items alive.
template <class List>
std::vector<IUnknown*> items_Of(List* list) {
    std::vector<IUnknown*> items;
    for (com::CursorOf<List> cursor(list); !cursor.at_End(); cursor.advance())
        items.push_back(cursor.get());
    return items;
}

std::vector<IUnknown*> citations_Of(ISource* source) {
    // The list is released on return. The pointers stay valid because the source still holds its
    // citations, so the caller must keep the source and not remove them in the meantime.
    ComPtr<ICitationList> list;
    EXPECT_EQ(source->get_Citations(&list), S_OK);
    return items_Of(list.Get());
}

// Lists the numbers in the order of the container, without sorting, so a comparison with the
// result also checks the order. The cast below relies on the items being ISource pointers.
std::vector<LONG> numbers_Of(ISourceable* container) {
    ComPtr<IUnknown> all;
    ComPtr<ISourceCollection> sources;
    EXPECT_EQ(container->get_Sources(&all), S_OK);
    EXPECT_EQ(all->QueryInterface(IID_PPV_ARGS(&sources)), S_OK);
    std::vector<LONG> numbers;
    for (IUnknown* item : items_Of(sources.Get()))
        numbers.push_back(id_Of(static_cast<ISource*>(item)));
    return numbers;
}

}  // namespace

TEST(SourceIdPool, HandsOutFreedNumbersBeforeNewOnes) {
    enum Step { Allocate, Register, Release, ReleaseAll };
    struct Case {
        const char* name;
        std::vector<std::pair<Step, LONG>> setup;
        std::vector<LONG> allocations;
    };
    // With 5 registered, counting up skips it: 1, 2, 3, 4, 6. Numbers that were released come
    // first in ascending order even if they were never registered, so 2 and 7 precede 1; the next
    // new number is then 3, because 2 is taken.
    const Case cases[] = {
        {"new pool", {}, {1, 2, 3}},
        {"5 registered", {{Register, 5}}, {1, 2, 3, 4, 6}},
        {"2 and 7 released", {{Release, 2}, {Release, 7}}, {2, 7, 1, 3}},
        {"all released", {{Register, 1}, {Register, 2}, {Register, 3}, {ReleaseAll, 0}}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        CSourceIdPool pool;
        for (auto [step, number] : c.setup) {
            if (step == Register) pool.register_Id(number);
            if (step == Release) pool.release(number);
            if (step == ReleaseAll) pool.release_All();
        }
        std::vector<LONG> given;
        for (std::size_t i = 0; i < c.allocations.size(); ++i) {
            // Each number is registered as soon as it is given out, as a container does for a
            // source it keeps, so the next call has to find another.
            given.push_back(pool.allocate());
            pool.register_Id(given.back());
        }
        EXPECT_EQ(given, c.allocations) << c.name;
    }
}

TEST(SourceIdPool, ReportsWhetherANumberChangedSides) {
    CSourceIdPool pool;
    EXPECT_TRUE(pool.register_Id(4));
    EXPECT_FALSE(pool.register_Id(4));
    EXPECT_TRUE(pool.release(4));
    EXPECT_FALSE(pool.release(4));
    // Registering takes it out of the free numbers again.
    EXPECT_TRUE(pool.register_Id(4));
    // 4 was free for a moment but is registered again. If it had stayed among the free numbers, it
    // would be handed out here before 1.
    EXPECT_EQ(pool.allocate(), 1);
}

TEST(SourceList, KeepsOneSourcePerNumberInAscendingOrder) {
    auto tree = com::make_object<CFakeTree>();
    ComPtr<ISourceable> list;
    ASSERT_EQ(new_SourceList(nullptr, &list), S_OK);
    // S_OK means empty and E_FAIL means that there are sources, so the result is an answer and not
    // an error.
    EXPECT_EQ(list->is_Empty(), S_OK);

    ComPtr<ISource> first, second, twelve;
    // The tree is only the owner of these sources. They are not entered in its register, so two of
    // them can have the number 3.
    ASSERT_EQ(new_SourceObject(static_cast<ISourceable*>(tree.Get()), 3, &first), S_OK);
    ASSERT_EQ(new_SourceObject(static_cast<ISourceable*>(tree.Get()), 3, &second), S_OK);
    ASSERT_EQ(new_SourceObject(static_cast<ISourceable*>(tree.Get()), 12, &twelve), S_OK);
    // 12 goes in before 3, so the order 3, 12 found below comes from the numbers and not from the
    // order of adding.
    EXPECT_EQ(list->add_Source(twelve.Get()), S_OK);
    EXPECT_EQ(list->add_Source(first.Get()), S_OK);
    EXPECT_EQ(list->is_Empty(), E_FAIL);
    // The second source of a number replaces the first.
    EXPECT_EQ(list->add_Source(second.Get()), S_OK);
    ComPtr<ISource> found;
    ASSERT_EQ(list->get_Source(3, &found), S_OK);
    EXPECT_EQ(found.Get(), second.Get());
    EXPECT_EQ(numbers_Of(list.Get()), (std::vector<LONG>{3, 12}));

    // A plain container makes nothing.
    EXPECT_EQ(list->get_Source(5, &found), E_FAIL);
    EXPECT_EQ(found.Get(), nullptr);
    EXPECT_EQ(list->remove_Source(5), E_FAIL);
    EXPECT_EQ(list->remove_Source(3), S_OK);
    EXPECT_EQ(numbers_Of(list.Get()), (std::vector<LONG>{12}));
}

TEST(SourceList, NumberedContainerMakesMissingSourcesWithFreeNumbers) {
    ComPtr<ISourceable> list;
    ASSERT_EQ(new_NumberedSourceList(nullptr, &list), S_OK);
    // Asks for a source and gives the number it really got. A number of 0 or below stands for the
    // next free one; a positive number is made as asked if it is missing.
    auto next = [&](LONG number) {
        ComPtr<ISource> source;
        EXPECT_EQ(list->get_Source(number, &source), S_OK);
        return source ? id_Of(source.Get()) : -1;
    };
    EXPECT_EQ(next(0), 1);
    EXPECT_EQ(next(0), 2);
    EXPECT_EQ(next(0), 3);
    EXPECT_EQ(list->remove_Source(2), S_OK);
    // The freed 2 is used again before the count goes on to 4.
    EXPECT_EQ(next(0), 2);
    EXPECT_EQ(next(7), 7);
    EXPECT_EQ(next(0), 4);
    EXPECT_EQ(next(0), 5);
    EXPECT_EQ(next(0), 6);
    // 7 was made by request above, so the count goes from 6 straight to 8.
    EXPECT_EQ(next(0), 8);
    // Removing an absent number still frees it.
    EXPECT_EQ(list->remove_Source(20), E_FAIL);
    // 20 was never in the list, but the failed removal put it among the free numbers, and those
    // come before the next new number, 9.
    EXPECT_EQ(next(-1), 20);

    // Emptying through the edit face starts the numbers afresh.
    ComPtr<IEditDialog> edit;
    ASSERT_EQ(list->QueryInterface(IID_PPV_ARGS(&edit)), S_OK);
    EXPECT_EQ(edit->validate(), E_FAIL);
    EXPECT_EQ(edit->reset(), S_OK);
    EXPECT_EQ(list->is_Empty(), S_OK);
    // The reset has cleared the number pool along with the sources; otherwise the count would go
    // on at 9.
    EXPECT_EQ(next(0), 1);
}

TEST(SourceList, TextJoinsTheSourcesAndCopySharesThem) {
    ComPtr<ISourceable> list;
    ASSERT_EQ(new_SourceList(nullptr, &list), S_OK);
    auto a = com::make_object<CNamedSource>(1, u"A");
    auto b = com::make_object<CNamedSource>(2, u"B");
    // Added in reverse, but the text follows the numbers. Each source's text is followed by "; ",
    // the last one included.
    list->add_Source(b.Get());
    list->add_Source(a.Get());
    EXPECT_EQ(text_Of(list.Get()), u"A; B; ");
    // The texts are joined as they stand, not used as a format.
    auto percent = com::make_object<CNamedSource>(3, u"100%s");
    list->add_Source(percent.Get());
    EXPECT_EQ(text_Of(list.Get()), u"A; B; 100%s; ");

    ComPtr<ISourceable> target;
    ASSERT_EQ(new_NumberedSourceList(nullptr, &target), S_OK);
    ComPtr<ICopyTo> copy;
    ASSERT_EQ(list->QueryInterface(IID_PPV_ARGS(&copy)), S_OK);
    EXPECT_EQ(copy->copy_To(target.Get()), S_OK);
    // The target must be a source container. A single source is not one and is refused as an
    // argument.
    EXPECT_EQ(copy->copy_To(static_cast<ISource*>(a.Get())), E_INVALIDARG);
    ComPtr<ISource> shared;
    ASSERT_EQ(target->get_Source(2, &shared), S_OK);
    // The target holds the very same object, not a duplicate, so a change to the source shows in
    // both containers.
    EXPECT_EQ(shared.Get(), static_cast<ISource*>(b.Get()));
    // The copied numbers count as used in the target.
    ASSERT_EQ(target->get_Source(0, &shared), S_OK);
    // 1, 2 and 3 came in with the copy. If the copy had bypassed the number pool, the new source
    // would get number 1 and collide with a copied one.
    EXPECT_EQ(id_Of(shared.Get()), 4);
}

// The text is the number followed by "; " and the start of each citation. Texts over 16 characters
// are cut there and get "...": "Parish register " is exactly 16 long with its space. "Sixteen
// letters!" also has 16 and stays whole, and the empty citation is left out.
TEST(Source, TextShowsTheNumberAndTheStartOfEachCitation) {
    auto tree = com::make_object<CFakeTree>();
    ComPtr<ISource> source = tree->add(12);
    EXPECT_EQ(text_Of(source.Get()), u"12");
    source->add_Citation(text_Citation(0, u"Parish register of Altstadt 1700-1750").Get());
    source->add_Citation(text_Citation(0, u"").Get());
    source->add_Citation(text_Citation(0, u"Sixteen letters!").Get());
    EXPECT_EQ(text_Of(source.Get()), u"12; Parish register ...; Sixteen letters!");
}

TEST(Source, SinglePublicationManyTexts) {
    auto tree = com::make_object<CFakeTree>();
    ComPtr<ISource> source = tree->add(1);
    ComPtr<ICitation> first, second;
    // Kind 2 is the publication, of which a source has one: the second request gives the first
    // object again. Kind 0 is a text, and every request makes another.
    ASSERT_EQ(source->new_Citation(2, &first), S_OK);
    ASSERT_EQ(source->new_Citation(2, &second), S_OK);
    EXPECT_EQ(first.Get(), second.Get());
    ASSERT_EQ(source->new_Citation(0, &first), S_OK);
    ASSERT_EQ(source->new_Citation(0, &second), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    // One publication and two texts; the repeated request for the publication added nothing.
    EXPECT_EQ(citations_Of(source.Get()).size(), 3u);

    // Without the tree's object container there is no publication to make.
    ComPtr<ISource> alone;
    ASSERT_EQ(new_SourceObject(nullptr, 2, &alone), S_OK);
    EXPECT_EQ(alone->new_Citation(2, &first), E_FAIL);
    EXPECT_EQ(first.Get(), nullptr);
    // Kind 9 is not known and fails as well. The check below shows that neither failure leaves a
    // half-made citation in the source.
    EXPECT_EQ(alone->new_Citation(9, &first), E_FAIL);
    EXPECT_TRUE(citations_Of(alone.Get()).empty());
}

TEST(Source, InheritsTheCitationsOfItsParent) {
    auto tree = com::make_object<CFakeTree>();
    ComPtr<ISource> parent = tree->add(1), child = tree->add(2);
    ComPtr<ICitation> pictures = text_Citation(1, u"pictures");
    parent->add_Citation(pictures.Get());
    ASSERT_EQ(child->set_ParentSource(parent.Get()), S_OK);

    ComPtr<ICitation> found;
    // S_FALSE says that the citation was found in a parent, S_OK that it is the source's own. Both
    // are success codes, so a caller who cares must compare the value.
    EXPECT_EQ(child->get_Citation(1, &found), S_FALSE);
    EXPECT_EQ(found.Get(), pictures.Get());
    EXPECT_EQ(parent->get_Citation(1, &found), S_OK);
    // Neither the child nor its parent has a citation of kind 0 yet, so the search ends without a
    // result.
    EXPECT_EQ(child->get_Citation(0, &found), E_FAIL);
    EXPECT_EQ(found.Get(), nullptr);

    child->add_Citation(text_Citation(0, u"own").Get());
    // The source's own citations come first and those of the parent follow, though the parent's
    // was added earlier.
    EXPECT_EQ(text_Of(child.Get()), u"2; own; pictures");
    // The candidate must be neither the source nor one of its parents.
    EXPECT_EQ(valid_Parent(child.Get(), parent.Get()), E_FAIL);
    // The check follows the parents of the source, not those of the candidate, so a child is
    // accepted here. A cycle can therefore arise, and the searches have to end in one.
    EXPECT_EQ(valid_Parent(parent.Get(), child.Get()), S_OK);
    EXPECT_EQ(valid_Parent(child.Get(), child.Get()), E_FAIL);
    EXPECT_EQ(valid_Parent(child.Get(), nullptr), S_OK);
    // A parent must be a source of this library, whose link can expire.
    auto foreign = com::make_object<CNamedSource>(5, u"E");
    EXPECT_EQ(child->set_ParentSource(foreign.Get()), E_INVALIDARG);
    // The refused parent did not displace the earlier one: the pictures are still inherited.
    EXPECT_EQ(child->get_Citation(1, &found), S_FALSE);
}

TEST(Source, ARemovedParentIsNoLongerReached) {
    auto tree = com::make_object<CFakeTree>();
    // The child outlives the block below, while the test's own pointer to the parent ends with it.
    // From then on the register is what keeps the parent alive, since the child's link does not
    // own it.
    ComPtr<ISource> child = tree->add(2);
    {
        ComPtr<ISource> parent = tree->add(1);
        parent->add_Citation(text_Citation(0, u"parent").Get());
        child->set_ParentSource(parent.Get());
    }
    ComPtr<ISource> parent;
    EXPECT_EQ(child->get_ParentSource(&parent), S_OK);
    // The register lets the parent go; a new source under its number is not the child's parent.
    tree->remove_Source(1);
    EXPECT_EQ(child->get_ParentSource(&parent), E_FAIL);
    // The link belongs to the object and not to its number. A lookup by number would wrongly find
    // this new source.
    tree->add(1);
    EXPECT_EQ(child->get_ParentSource(&parent), E_FAIL);
    EXPECT_EQ(parent.Get(), nullptr);
    // The text "parent" is gone as well, so inheritance ends together with the link.
    EXPECT_EQ(text_Of(child.Get()), u"2");
}

TEST(Source, ACycleOfParentsEnds) {
    auto tree = com::make_object<CFakeTree>();
    ComPtr<ISource> a = tree->add(1), b = tree->add(2);
    a->add_Citation(text_Citation(0, u"a").Get());
    b->add_Citation(text_Citation(0, u"b").Get());
    // Each source becomes the parent of the other. Following the parents without remembering where
    // the walk began would never end.
    b->set_ParentSource(a.Get());
    a->set_ParentSource(b.Get());
    // b is already the parent of a, so the check refuses it now.
    EXPECT_EQ(valid_Parent(a.Get(), b.Get()), E_FAIL);

    ComPtr<ICitationList> all;
    ASSERT_EQ(a->get_AllCitations(&all), S_OK);
    // The walk takes a's own citation, then b's, and stops on coming back to a, so no citation is
    // listed twice.
    EXPECT_EQ(items_Of(all.Get()).size(), 2u);
    EXPECT_EQ(text_Of(a.Get()), u"1; a; b");
    ComPtr<ICitation> found;
    // No source in the cycle has kind 3, so the search goes all the way round and must still give
    // up.
    EXPECT_EQ(a->get_Citation(3, &found), E_FAIL);
}

TEST(Source, OrderedListMovesCitations) {
    auto tree = com::make_object<CFakeTree>();
    ComPtr<ISource> source = tree->add(1);
    // x is never in the list.
    std::map<char, ComPtr<ICitation>> items;
    for (char name : std::string("abcx"))
        items[name] = text_Citation(0, text::from_Utf8(std::string(1, name)).c_str());
    // The second a is the same object again. The source ignores it, so the list starts as abc.
    for (char name : std::string("abca"))
        source->add_Citation(items[name].Get());
    ComPtr<IOrderedList> order;
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&order)), S_OK);

    // Up, Down, Before and Remove, one after the other on the same list.
    struct Step {
        // item is the citation to move and before the one it should precede. A 0 for before means
        // none.
        char operation, item, before;
        HRESULT result;
        const char* order;
    };
    // Each step starts from the order the previous one left. From "cab", moving b before c gives
    // "bca"; moving b before a then takes it back one place to "cba". Failed steps must leave the
    // order as it was.
    const Step steps[] = {
        {'U', 'a', 0, E_FAIL, "abc"},  // already first (the second a was not added)
        {'D', 'c', 0, E_FAIL, "abc"},  // already last
        {'U', 'x', 0, E_FAIL, "abc"},  // not in the list
        {'U', 'c', 0, S_OK, "acb"},
        {'D', 'a', 0, S_OK, "cab"},
        {'B', 'b', 'c', S_OK, "bca"},          // moves ahead
        {'B', 'b', 'b', S_OK, "bca"},          // before itself
        {'B', 'b', 'a', S_OK, "cba"},          // moves back
        {'B', 'x', 'b', E_FAIL, "cba"},        // not in the list
        {'B', 'c', 'x', E_INVALIDARG, "cba"},  // before one not in the list
        {'B', 'c', 0, S_OK, "bac"},            // before none: to the end
        {'R', 'c', 0, S_OK, "ba"},
        {'R', 'c', 0, E_FAIL, "ba"},
    };
    for (const Step& step : steps) {
        ICitation* item = items[step.item].Get();
        // Starts with a result that no step expects, so a letter the switch does not know is
        // reported as a failure.
        HRESULT result = E_UNEXPECTED;
        switch (step.operation) {
            case 'U':
                result = order->move_Up(item);
                break;
            case 'D':
                result = order->move_Down(item);
                break;
            case 'B':
                // The citation to stand before comes first, then the one to move. For 0 the map
                // has no entry and creates an empty one, so the call gets null and the item goes
                // to the end.
                result = order->move_Before(items[step.before].Get(), item);
                break;
            case 'R':
                result = order->remove_Item(item);
                break;
        }
        EXPECT_EQ(result, step.result) << step.operation << step.item;
        // The texts are single letters, so joining them in list order gives a string that can be
        // compared with the expected order.
        std::u16string shown;
        for (IUnknown* citation : citations_Of(source.Get()))
            shown += text_Of(citation);
        EXPECT_EQ(shown, text::from_Utf8(step.order)) << step.operation << step.item;
    }
}

TEST(Source, TearOffsLeadBackToTheSource) {
    auto tree = com::make_object<CFakeTree>();
    ComPtr<ISource> source = tree->add(4);
    ComPtr<IText> text;
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    // The source has no text citation yet, so this first call has to make one; the second call
    // replaces its text.
    ASSERT_EQ(text->put_Text(u"first"), S_OK);
    ASSERT_EQ(text->put_Text(u"second"), S_OK);
    // put_Text fills the one text citation.
    EXPECT_EQ(citations_Of(source.Get()).size(), 1u);
    EXPECT_EQ(text_Of(source.Get()), u"4; second");

    ComPtr<IParentLink> link;
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&link)), S_OK);
    ComPtr<IUnknown> owner, identity;
    ASSERT_EQ(link->get_Parent(&owner), S_OK);
    // COM guarantees a single pointer per object only for IUnknown obtained by QueryInterface. The
    // tree is therefore asked for it, instead of comparing one of its other interface pointers.
    tree->QueryInterface(IID_PPV_ARGS(&identity));
    EXPECT_EQ(owner.Get(), identity.Get());
    ComPtr<ISource> back;
    // The way back from the link must give the same ISource pointer, as COM requires of interfaces
    // that belong to one object.
    ASSERT_EQ(link->QueryInterface(IID_PPV_ARGS(&back)), S_OK);
    EXPECT_EQ(back.Get(), source.Get());
    // Plain text citations carry no files.
    ComPtr<IAttachments> attachments;
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&attachments)), S_OK);
    ComPtr<IUnknown> files;
    // Having no files is not an error: the call succeeds and delivers a list with a count of 0.
    ASSERT_EQ(attachments->get_Attachments(&files), S_OK);
    ComPtr<IAttachmentList> list;
    ASSERT_EQ(files.As(&list), S_OK);
    LONG count = -1;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);

    // These interfaces may be served by separate helper objects, but they must all act as one COM
    // object. A caller can then get from any of them to any other.
    coretest::expect_OneIdentity(source.Get(), {{"ISource", com::iid_of<ISource>},
                                                {"IStringable", com::iid_of<IStringable>},
                                                {"IText", com::iid_of<IText>},
                                                {"IConfigurable", com::iid_of<IConfigurable>},
                                                {"IObjectFactory", com::iid_of<IObjectFactory>},
                                                {"IObjectInfo", com::iid_of<IObjectInfo>},
                                                {"IParentLink", com::iid_of<IParentLink>},
                                                {"IOrderedList", com::iid_of<IOrderedList>},
                                                {"IAttachments", com::iid_of<IAttachments>}});
}

// The tree's ISourceable is its register: numbers are handed out there, a copied tree lists the same
// sources, and a new document starts empty.
// A source's files are those of its citations: allged.ged's first source shows one picture.
TEST(TreeSources, ASourceListsTheFilesOfItsCitations) {
    ComPtr<IFamilyTree> tree = coretest::open_Tree(TAV_TESTDATA "/gedcom/allged.ged");
    ASSERT_TRUE(tree);
    ComPtr<ISourceable> sources;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&sources)), S_OK);
    std::vector<std::u16string> files;
    ComPtr<IUnknown> all;
    ASSERT_EQ(sources->get_Sources(&all), S_OK);
    ComPtr<ISourceCollection> collection;
    ASSERT_EQ(all.As(&collection), S_OK);
    // Goes through all sources, so a file that showed up under a second source as well would raise
    // the count checked below.
    for (IUnknown* item : items_Of(collection.Get())) {
        ComPtr<IAttachments> attachments;
        ComPtr<IUnknown> found;
        ComPtr<IAttachmentList> list;
        ASSERT_EQ(item->QueryInterface(IID_PPV_ARGS(&attachments)), S_OK);
        ASSERT_EQ(attachments->get_Attachments(&found), S_OK);
        ASSERT_EQ(found.As(&list), S_OK);
        LONG count = 0;
        list->get_Count(&count);
        // The list counts from 1, so the last index is count itself.
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<IAttachment> file;
            const char16_t* path = nullptr;
            // An entry without a file or path is passed over here without a message; the check for
            // exactly one file reveals it if the picture was lost that way.
            if (SUCCEEDED(list->get_Item(i, &file)) && file && SUCCEEDED(file->get_File(&path)) && path)
                files.emplace_back(path);
        }
    }
    ASSERT_EQ(files.size(), 1u);
    // Only the file name is looked for, because the folder in front of it depends on where the
    // test data lies.
    EXPECT_NE(files[0].find(u"file name.bmp"), std::u16string::npos) << text::to_Utf8(files[0]);
}

// A container makes the text filter over its own sources.
TEST(SourceList, MakesATextFilterOverItsSources) {
    ComPtr<ISourceable> list;
    ASSERT_EQ(new_SourceList(nullptr, &list), S_OK);
    // The temporary pointer ends with this statement; the list keeps the source through its own
    // reference.
    list->add_Source(com::make_object<CNamedSource>(1, u"Kirchenbuch Altstadt").Get());
    list->add_Source(com::make_object<CNamedSource>(2, u"Zivilstandsregister").Get());
    ComPtr<IObjectFactory> factory;
    ASSERT_EQ(list->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    ComPtr<IUnknown> made;
    ASSERT_EQ(factory->create_Object(com::iid_of<ISourceSearch>, &made), S_OK);
    ComPtr<ISourceSearch> search;
    ASSERT_EQ(made.As(&search), S_OK);
    ComPtr<IEditDialog> dialog;
    // The same object also offers the dialog interface, so one object holds both the search text
    // and its editing.
    EXPECT_EQ(made.As(&dialog), S_OK);
    // Lower case and only the second word: the filter must find it inside "Kirchenbuch Altstadt"
    // without regard to case.
    ASSERT_EQ(search->put_Text(u"altstadt"), S_OK);
    ComPtr<ISourceable> matches;
    // The matches come in a container of their own in which sources keep their numbers, so 1 is
    // found and 2 fails. It makes no missing sources, otherwise 2 would appear to match.
    ASSERT_EQ(search->filter_Sources(list.Get(), &matches), S_OK);
    ComPtr<ISource> match;
    EXPECT_EQ(matches->get_Source(1, &match), S_OK);
    EXPECT_EQ(matches->get_Source(2, &match), E_FAIL);

    // A non-null start value shows that the factory clears the output for an interface it does not
    // make. The pointer is never followed.
    IUnknown* none = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(factory->create_Object(com::iid_of<ISource>, &none), E_FAIL);
    EXPECT_EQ(none, nullptr);
}

TEST(TreeSources, TheTreeKeepsANumberedRegister) {
    ComPtr<IFamilyTree> tree = coretest::new_Tree();
    ComPtr<ISourceable> sources;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&sources)), S_OK);
    EXPECT_EQ(sources->is_Empty(), S_OK);
    ComPtr<ISource> first, second;
    // The number 0 asks for the next free one, so a new tree makes its sources 1 and 2 here. The
    // plain register in CFakeTree would fail instead.
    ASSERT_EQ(sources->get_Source(0, &first), S_OK);
    ASSERT_EQ(sources->get_Source(0, &second), S_OK);
    LONG a = 0, b = 0;
    first->get_Id(&a);
    second->get_Id(&b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(sources->is_Empty(), E_FAIL);
    EXPECT_EQ(sources->remove_Source(1), S_OK);
    // The first removal took the source out, so the second finds nothing under this number and
    // fails.
    EXPECT_EQ(sources->remove_Source(1), E_FAIL);
}
