// Helpers of the event dialogs without windows: the walks that keep the events a test accepts (batches of
// sixteen, the references the target holds, a failing enumerator, the tag set of the event list panel) and
// the cleaning of a new event type's tag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavDlgX/events/EventSelection.h"
#include "TavDlgX/events/NewEventType.h"
#include "model/IEventType.h"
#include "platform/com/ComObject.h"
#include "platform/com/enum.h"

namespace {

// Event type stub whose one useful answer is its tag. The text calls return E_NOTIMPL, so code
// that reads a type through them gets nothing here.
class CFakeType final : public com::ComObject<IEventType> {
public:
    explicit CFakeType(std::u16string tag) : tag_(std::move(tag)) {}
    HRESULT get_DisplayText(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Caption(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Definition(const char16_t** tag, const char16_t**, const char16_t**,
                           const char16_t**) override {
        // The caller gets a pointer into tag_, valid only while this object lives. The other three
        // outputs are left untouched, so they must not be read after the call.
        if (tag) *tag = tag_.c_str();
        return S_OK;
    }
    HRESULT put_Definition(const char16_t*, const char16_t*, const char16_t*, const char16_t*) override {
        return E_NOTIMPL;
    }
    HRESULT is_Standard() override { return S_FALSE; }
    HRESULT is_PersonType() override { return S_OK; }
    HRESULT is_Known() override { return S_OK; }
    HRESULT get_Map(IEventTypeMap**) override { return E_NOTIMPL; }

private:
    std::u16string tag_;
};

class CFakeEvent final : public com::ComObject<IEvent> {
public:
    explicit CFakeEvent(std::u16string tag) : type_(com::make_object<CFakeType>(std::move(tag))) {}
    // Release returns the count that remains, so the AddRef/Release pair reports the current count
    // without changing it. The caller's own reference is included: an event held only by its maker
    // gives 1.
    ULONG refs() {
        AddRef();
        return Release();
    }
    // Copying type_ adds a reference and Detach hands it over without releasing it, so the caller
    // owns what it receives and must release it.
    HRESULT get_Type(IEventType** out) override {
        *out = ComPtr<IEventType>(type_).Detach();
        return S_OK;
    }
    HRESULT is_Unknown() override { return E_NOTIMPL; }
    HRESULT has_Image() override { return E_NOTIMPL; }
    HRESULT has_Note() override { return E_NOTIMPL; }
    HRESULT get_Text(const char16_t**) override { return E_NOTIMPL; }
    // The string overload fails, so a tag can be reached only through the type object that the
    // other get_Type returns.
    HRESULT get_Type(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Date(IDate**) override { return E_NOTIMPL; }
    HRESULT get_Place(IFeature**, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT get_Images(IImageManager**) override { return E_NOTIMPL; }
    HRESULT get_Note(INote**) override { return E_NOTIMPL; }
    HRESULT get_Sources(ISourceable**) override { return E_NOTIMPL; }
    HRESULT get_Cause(IFeature**, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT set_Cause(const char16_t*) override { return E_NOTIMPL; }
    HRESULT set_Place(const char16_t*) override { return E_NOTIMPL; }
    HRESULT copy_To(IUnknown*) override { return E_NOTIMPL; }
    HRESULT put_NoteText(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_PackedDate(LONG) override { return E_NOTIMPL; }
    HRESULT parse_Date(const char16_t*) override { return E_NOTIMPL; }

private:
    ComPtr<IEventType> type_;
};

// An enumerator that fails its second fetch.
class CFailingEnum final : public com::ComObject<IEnumEvents> {
public:
    // The pointers are stored without a reference. The events must outlive this enumerator, and
    // their counts are not raised by it.
    explicit CFailingEnum(std::vector<IEvent*> items) : items_(std::move(items)) {}
    // Serves min(count, items) events from the start and returns S_OK even when that is fewer than
    // requested. No position is kept, because a second call never gets that far.
    HRESULT Next(ULONG count, IEvent** out, ULONG* fetched) override {
        // Fails before writing anything, so out and fetched keep whatever the caller had in them.
        if (++calls_ > 1) return E_UNEXPECTED;
        ULONG n = 0;
        for (; n < count && n < items_.size(); ++n) {
            out[n] = items_[n];
            // Each pointer handed out carries its own reference, which the caller has to release.
            out[n]->AddRef();
        }
        if (fetched) *fetched = n;
        return S_OK;
    }
    HRESULT Skip(ULONG) override { return E_NOTIMPL; }
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT Clone(IEnumEvents**) override { return E_NOTIMPL; }

private:
    std::vector<IEvent*> items_;
    int calls_ = 0;
};

// Equal tags still yield separate objects, so a test can tell by address which of two duplicates
// was kept.
std::vector<ComPtr<CFakeEvent>> make_Events(std::initializer_list<const char16_t*> tags) {
    std::vector<ComPtr<CFakeEvent>> events;
    for (const char16_t* tag : tags)
        events.push_back(com::make_object<CFakeEvent>(tag));
    return events;
}

// Tags run from "EA" upwards, so they stay distinct for the small counts used here: index 16 gives
// "EQ".
std::vector<ComPtr<CFakeEvent>> make_Events(std::size_t count) {
    std::vector<ComPtr<CFakeEvent>> events;
    for (std::size_t i = 0; i < count; ++i)
        events.push_back(com::make_object<CFakeEvent>(u"E" + std::u16string(1, char16_t(u'A' + i))));
    return events;
}

ComPtr<IEnumEvents> enumerate(const std::vector<ComPtr<CFakeEvent>>& events) {
    std::vector<IEvent*> items;
    for (const auto& event : events)
        items.push_back(event.Get());
    ComPtr<IEnumEvents> out;
    com::create_Enumerator<IEnumEvents>(items, &out);
    return out;
}

TEST(EventSelection, KeepsTheAcceptedEventsInEnumerationOrder) {
    struct Case {
        std::size_t count;
        bool acceptAll;
    };
    // One batch, a second batch of one, none at all; everything or every other event.
    for (const Case& c : {Case{16, true}, Case{17, true}, Case{17, false}, Case{0, true}}) {
        auto events = make_Events(c.count);
        EventArray target;
        std::size_t asked = 0;
        // The temporary enumerator lives until the end of this statement, so it spans the whole
        // walk and its pointer is released before the reference counts are checked below.
        collect_AcceptedEvents(enumerate(events).Get(), std::back_inserter(target), [&](IEvent* event) {
            // The counter is captured by reference and advances on every call, so the index is
            // right only if each event is offered once and in order.
            const std::size_t index = asked++;
            EXPECT_EQ(event, static_cast<IEvent*>(events[index].Get()));
            return c.acceptAll || index % 2 == 0;
        });
        // With 17 events and every other one accepted, indexes 0, 2, ... 16 remain, nine in all;
        // the last comes from the second batch.
        std::vector<IEvent*> expected;
        for (std::size_t i = 0; i < c.count; ++i)
            if (c.acceptAll || i % 2 == 0) expected.push_back(events[i].Get());
        // Must be an ASSERT: the loop below indexes target by the size of expected.
        ASSERT_EQ(target.size(), expected.size()) << c.count;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(target[i].Get(), expected[i]);
        // The walk's own references are gone: each event is held by its maker and at most the target.
        for (std::size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(events[i]->refs(), (c.acceptAll || i % 2 == 0) ? 2u : 1u) << i;
    }
    // No enumeration: nothing appended, nobody asked.
    EventArray target;
    bool asked = false;
    // The assignment both records the call and accepts the event.
    collect_AcceptedEvents(nullptr, std::back_inserter(target), [&](IEvent*) { return asked = true; });
    EXPECT_TRUE(target.empty());
    EXPECT_FALSE(asked);
}

TEST(EventSelection, AFailingFetchEndsTheWalkAndReleasesTheBatch) {
    // Twenty is more than one batch of sixteen, so the walk has to fetch again and meets the
    // failure.
    auto events = make_Events(20);
    std::vector<IEvent*> items;
    for (const auto& event : events)
        items.push_back(event.Get());
    auto failing = com::make_object<CFailingEnum>(items);
    EventArray target;
    collect_AcceptedEvents(failing.Get(), std::back_inserter(target), [](IEvent*) { return true; });
    // Events accepted before the failure stay in the target; the last four were never handed out.
    EXPECT_EQ(target.size(), 16u);
    // Dropping the target's references first leaves one per event, held by the events vector. A
    // higher count would mean the walk had kept one.
    target.clear();
    for (const auto& event : events)
        EXPECT_EQ(event->refs(), 1u);
}

TEST(EventSelection, TheTagSetTakesTheFirstEventOfEachNewTag) {
    auto shown = make_Events({u"BIRT", u"DEAT"});
    // The two shown events occupy indexes 0 and 1, so anything the walk adds starts at 2.
    EventArray collected(shown.begin(), shown.end());
    CEventTagSet tags(collected);
    // MARR and _MILT are new. birt and Deat match the shown tags despite their case, and the
    // second MARR and _milt repeat tags accepted earlier in this same walk.
    auto listed = make_Events({u"MARR", u"birt", u"_MILT", u"MARR", u"_milt", u"Deat"});
    collect_AcceptedEvents(enumerate(listed).Get(), std::back_inserter(collected),
                           [&](IEvent* event) { return tags.accept(event); });
    ASSERT_EQ(collected.size(), 4u);
    // Comparing addresses proves that the first MARR was taken, not the equal one at index 3.
    EXPECT_EQ(collected[2].Get(), listed[0].Get());
    EXPECT_EQ(collected[3].Get(), listed[2].Get());
}

TEST(EventTypeTags, AreTrimmedUpperCaseAndPlainAscii) {
    // Outer blanks go, while an inner space, a hyphen or a non-ASCII letter each becomes one
    // underscore. Digits and a leading underscore stay, and blank input gives an empty tag.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"  birt \t", u"BIRT"},
        {u"Bapt\u00eame 1", u"BAPT_ME_1"},
        {u"   ", u""},
        {u"_milt-2", u"_MILT_2"},
        {u"", u""},
    };
    for (const auto& [entered, tag] : cases)
        EXPECT_EQ(clean_EventTag(entered), tag);
}

}  // namespace
