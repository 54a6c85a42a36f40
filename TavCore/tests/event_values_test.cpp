// Event values of the standard and user-defined kinds and the event objects over them: text lines, the
// death's living flag, shared places and causes, copies and merges, and an event kept after its tree.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/dates/CJulianDate.h"
#include "TavCore/record/events/CBirthValue.h"
#include "TavCore/record/events/CBurialValue.h"
#include "TavCore/record/events/CChristeningValue.h"
#include "TavCore/record/events/CDeathValue.h"
#include "TavCore/record/events/CDivorceValue.h"
#include "TavCore/record/events/CMarriageValue.h"
#include "TavCore/record/events/CStandardEventTypes.h"
#include "TavCore/record/events/CTypedEventValue.h"
#include "TavCore/record/events/EventHolder.h"
#include "TavCore/record/values/CTextValue.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IDate.h"
#include "model/IEvent.h"
#include "model/IEvent2.h"
#include "model/IEventType.h"
#include "model/IEventTypeMap.h"
#include "model/IFeature.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureList.h"
#include "model/INote.h"
#include "model/IObjectInfo.h"
#include "model/ISourceable.h"

namespace {

const CJulianDate kDate(20, 11, 1970);

// Lets the date format itself, so the expected lines follow its layout instead of repeating it.
std::u16string date_Text() {
    char16_t buffer[64];
    kDate.format(buffer, 64);
    return buffer;
}

std::u16string place_Text(const char16_t* place) {
    return core::format_String(4143, place);
}

// The buffer is prefilled with '#', so the terminator has to come from format_Line and cannot be a
// leftover zero. The returned length must equal the number of characters up to that terminator,
// also when the line was cut.
std::u16string line_Of(const CEventValue& value, std::size_t count = 256) {
    std::vector<char16_t> buffer(count + 1, u'#');
    const int length = value.format_Line(buffer.data(), count);
    std::u16string line(buffer.data());
    EXPECT_EQ(static_cast<std::size_t>(length), line.size());
    return line;
}

// A tree with person 1, whose catalog the values use and who owns the events.
class EventValues : public ::testing::Test {
protected:
    void SetUp() override {
        tree_ = coretest::new_Tree();
        ASSERT_TRUE(tree_);
        ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&catalog_)), S_OK);
        person_ = coretest::tree_Of(tree_.Get())->new_Person(1, 1);
        ASSERT_NE(person_, nullptr);
    }
    IUnknown* owner() const { return person_->person_Face(); }
    // Returns a plain pointer after the local reference is gone. It is good for comparing
    // identities at once, but must not be used after the value has been given another place.
    IFeature* place_Of(CEventValue& value) {
        ComPtr<IFeature> place;
        EXPECT_EQ(value.get_Place(&place), S_OK);
        return place.Get();  // the value keeps it
    }
    ComPtr<IEvent> event_Of(CEventValue& value) {
        ComPtr<IEvent> event;
        EXPECT_EQ(value.new_EventObject(owner(), &event), S_OK);
        return event;
    }

    ComPtr<IFamilyTree> tree_;
    ComPtr<IFeatureCatalog> catalog_;
    core::CPerson* person_ = nullptr;
};

// A null text becomes "(null)", so a test expecting an empty text fails if the event hands out
// null.
std::u16string text_Of(IEvent* event) {
    const char16_t* text = nullptr;
    EXPECT_EQ(event->get_Text(&text), S_OK);
    return text ? text : u"(null)";
}

TEST_F(EventValues, LinesWriteSignDatePlaceAndLineFeed) {
    struct Case {
        std::function<std::unique_ptr<CEventValue>()> make;
        bool date;
        const char16_t* place;
        std::u16string line;
    };
    const std::u16string date = date_Text();
    const std::u16string berlin = place_Text(u"Berlin");
    // The sign appears only when there is a date or a place, and a space stands only between the
    // two. An empty birth is a bare line feed, a birth with a place alone is "*", the place and
    // the line feed, and marriage and divorce have no sign. Factories are used because each row
    // needs a fresh value of its own class.
    const Case cases[] = {
        {[] { return std::make_unique<CBirthValue>(); }, false, u"", u"\n"},
        {[] { return std::make_unique<CBirthValue>(); }, false, u"Berlin", u"*" + berlin + u"\n"},
        {[] { return std::make_unique<CBirthValue>(); }, true, u"Berlin",
         u"*" + date + u" " + berlin + u"\n"},
        {[] { return std::make_unique<CDeathValue>(); }, true, u"", u"\u2020" + date + u"\n"},
        {[] { return std::make_unique<CDeathValue>(); }, false, u"", u"\n"},
        {[] { return std::make_unique<CChristeningValue>(); }, true, u"", u"~" + date + u"\n"},
        {[] { return std::make_unique<CBurialValue>(); }, false, u"Berlin", u"\u26B0" + berlin + u"\n"},
        {[] { return std::make_unique<CMarriageValue>(); }, true, u"Berlin", date + u" " + berlin + u"\n"},
        {[] { return std::make_unique<CDivorceValue>(); }, false, u"Berlin", berlin + u"\n"},
    };
    for (const Case& c : cases) {
        auto value = c.make();
        if (c.date) value->date() = kDate;
        ASSERT_EQ(value->set_Place(c.place, catalog_.Get()), S_OK);
        EXPECT_EQ(line_Of(*value), c.line) << static_cast<int>(&c - cases);
    }

    // A short buffer cuts the line and keeps it terminated.
    CBirthValue birth;
    birth.date() = kDate;
    birth.set_Place(u"Berlin", catalog_.Get());
    // A count of 4 includes the terminator, so three characters remain: the star and the first two
    // of the date. The line feed is cut off with the rest.
    EXPECT_EQ(line_Of(birth, 4), (u"*" + date).substr(0, 3));
}

TEST_F(EventValues, BirthAndDeathDatesForLabels) {
    // The '#' shows that an empty date still writes an empty, terminated text and does not just
    // return 0.
    char16_t buffer[64] = u"#";
    CBirthValue birth;
    EXPECT_EQ(birth.format_BirthDate(buffer, 64), 0);
    EXPECT_EQ(std::u16string(buffer), u"");
    birth.date() = kDate;
    EXPECT_GT(birth.format_BirthDate(buffer, 64), 0);
    EXPECT_EQ(std::u16string(buffer), u"*" + date_Text());
    // The sign belongs to the method called and not to the kind of value: the same birth date gets
    // a star from format_BirthDate and a dagger from format_DeathDate.
    EXPECT_GT(birth.format_DeathDate(buffer, 64), 0);
    EXPECT_EQ(std::u16string(buffer), u"\u2020" + date_Text());
}

TEST_F(EventValues, EmptyDeathCountsOnlyWhenTheLivingFlagIsClear) {
    struct Case {
        BYTE living;
        const char16_t* cause;
        bool unknown;
        bool empty;
    };
    // The flag alone never makes a death non-empty; in these rows the cause does. A death is
    // unknown when the flag is 0 and nothing is recorded, so row two is both unknown and empty,
    // while row one is empty but not unknown.
    const Case cases[] = {
        {1, u"", false, true},  // a new person is not taken for dead
        {0, u"", true, true},   // the reader cleared the flag: died, nothing recorded
        {0, u"Fieber", false, false},
        {1, u"Fieber", false, false},
    };
    for (const Case& c : cases) {
        CDeathValue death;
        // A new death starts with the flag at 1, which keeps a freshly made person from counting
        // as dead until something clears it.
        EXPECT_EQ(death.get_Known(), 1);
        death.put_Known(c.living);
        ASSERT_EQ(death.set_Cause(c.cause, catalog_.Get()), S_OK);
        EXPECT_EQ(death.is_Unknown(), c.unknown) << static_cast<int>(&c - cases);
        EXPECT_EQ(death.is_Empty(), c.empty) << static_cast<int>(&c - cases);

        ComPtr<IEvent2> event2;
        ASSERT_EQ(event_Of(death)->QueryInterface(IID_PPV_ARGS(&event2)), S_OK);
        // These two methods say no with E_FAIL, a failure code, unlike has_Note and has_Image,
        // which say no with S_FALSE.
        EXPECT_EQ(event2->is_Unknown(), c.unknown ? S_OK : E_FAIL);
        EXPECT_EQ(event2->is_Empty(), c.empty ? S_OK : E_FAIL);
    }
    CBirthValue birth;
    EXPECT_TRUE(birth.is_Unknown());
    EXPECT_EQ(birth.set_Cause(u"Fieber", catalog_.Get()), E_NOTIMPL);
    ComPtr<IEvent2> event2;
    // The birth's event object does not offer IEvent2, so callers have to query for it and expect
    // a refusal; here the death's object is the one that answers.
    EXPECT_EQ(event_Of(birth)->QueryInterface(IID_PPV_ARGS(&event2)), E_NOINTERFACE);
    EXPECT_EQ(event2, nullptr);
}

TEST_F(EventValues, PlacesAndCausesAreSharedFeatures) {
    CBirthValue birth;
    CDeathValue death;
    // A value without a place hands out the shared empty feature and not null, so "no place" can
    // be tested by comparing pointers.
    EXPECT_EQ(place_Of(birth), get_EmptyFeature());
    ASSERT_EQ(birth.set_Place(u"Berlin", catalog_.Get()), S_OK);
    ASSERT_EQ(death.set_Place(u"Berlin", catalog_.Get()), S_OK);
    // Setting the same text through one catalog gives the same feature object, so this compares
    // identity and not just wording.
    EXPECT_EQ(place_Of(birth), place_Of(death));
    EXPECT_FALSE(birth.is_Empty());
    ASSERT_EQ(death.set_Cause(u"Fieber", catalog_.Get()), S_OK);

    // A copy shares place, cause and sources; changing the copy leaves the original.
    ComPtr<ISourceable> sources;
    // Asking through the event creates the source container. Without this step the death would
    // have none, and there would be nothing for the copy to share.
    ASSERT_EQ(event_Of(death)->get_Sources(&sources), S_OK);
    CDeathValue copy(death);
    EXPECT_EQ(place_Of(copy), place_Of(death));
    ComPtr<IFeature> cause, copied;
    death.get_Cause(&cause);
    copy.get_Cause(&copied);
    EXPECT_EQ(cause, copied);
    ComPtr<ISourceable> copiedSources;
    ASSERT_EQ(copy.get_Sourceable(&copiedSources), S_OK);
    EXPECT_EQ(copiedSources, sources);
    // Replaces the copy's reference with the empty feature. The shared Berlin feature itself is
    // not changed, which is why the death still reads Berlin.
    copy.set_Place(u"", catalog_.Get());
    EXPECT_EQ(place_Of(copy), get_EmptyFeature());
    EXPECT_EQ(std::u16string(death.get_PlaceText()), u"Berlin");
}

TEST_F(EventValues, MergeTakesOnlyWhatTheOtherHas) {
    CBirthValue target, dated, placed;
    target.date() = kDate;
    target.set_Place(u"Berlin", catalog_.Get());
    placed.set_Place(u"Wien", catalog_.Get());
    placed.note().put_Text(u"Hebamme");
    // The other value has no date, so 20.11.1970 stays, while Wien replaces Berlin. The next merge
    // goes the other way: the year becomes 1900 with its ABOUT qualifier, and Wien stays because
    // that value has no place.
    target.merge_From(placed);
    EXPECT_EQ(target.date().packed(), kDate.packed());
    EXPECT_EQ(std::u16string(target.get_PlaceText()), u"Wien");
    EXPECT_EQ(std::u16string(target.note().get_Text()), u"Hebamme");

    dated.date() = CJulianDate(1, 2, 1900, CJulianDate::ABOUT);
    target.merge_From(dated);
    EXPECT_EQ(target.date().get_Year(), 1900);
    EXPECT_EQ(target.date().get_Qualifier(), CJulianDate::ABOUT);
    EXPECT_EQ(std::u16string(target.get_PlaceText()), u"Wien");
}

// Note, images and citations live apart from date and place: copies, assignments and merges must carry them
// as they carry the rest, and an event object made earlier must still read its value's note.
TEST_F(EventValues, NoteImagesAndSourcesFollowCopiesAndAssignments) {
    CBirthValue fresh;
    EXPECT_FALSE(fresh.has_SourceList());
    EXPECT_FALSE(fresh.has_NoteText());
    EXPECT_FALSE(fresh.has_Images());
    ComPtr<ISourceable> none;
    // Asking the value directly fails when it has no container and does not make one, in contrast
    // to get_Sources on the event object. Putting null is accepted and leaves the value empty.
    EXPECT_EQ(fresh.get_Sourceable(&none), E_FAIL);
    EXPECT_EQ(fresh.put_Sourceable(nullptr), S_OK);
    EXPECT_TRUE(fresh.is_Empty());

    CBirthValue full;
    full.note().put_Text(u"Hausgeburt");
    full.note().put_Path(u"geburt.txt");
    // A primary path is enough for has_Images to say yes, so no picture file is needed.
    full.images().set_PrimaryPath(u"wiege.jpg");
    ComPtr<ISourceable> sources;
    ASSERT_EQ(event_Of(full)->get_Sources(&sources), S_OK);

    struct Case {
        const char* name;
        const CBirthValue* from;
        const char16_t* note;
        bool images;
        bool sources;
    };
    const Case cases[] = {{"full", &full, u"Hausgeburt", true, true}, {"fresh", &fresh, u"", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBirthValue copy(*c.from);
        CBirthValue target;
        // The target is filled first so that the fresh row proves that assignment also takes away:
        // note, picture and sources must be gone afterwards, not merely left alone.
        target.note().put_Text(u"alt");
        target.images().set_PrimaryPath(u"alt.jpg");
        target.put_Sourceable(sources.Get());
        // The note object is fetched before the assignment and read after it. It has to look
        // through to the value's current note; one that kept its own text would still say "alt".
        auto event = event_Of(target);
        ComPtr<INote> note;
        ASSERT_EQ(event->get_Note(&note), S_OK);
        target = *c.from;
        for (CBirthValue* value : {&copy, &target}) {
            EXPECT_EQ(std::u16string(value->note().get_Text()), c.note);
            EXPECT_EQ(value->has_Images(), c.images);
            EXPECT_EQ(value->has_SourceList(), c.sources);
        }
        const char16_t* text = nullptr;
        ASSERT_EQ(note->get_Text(&text), S_OK);
        EXPECT_EQ(std::u16string(text ? text : u""), c.note);
        // A merge takes the other's note whether it has one or not.
        CBirthValue merged;
        // Unlike date and place, an empty note also wins in a merge: merging the fresh value turns
        // "alt" into an empty text.
        merged.note().put_Text(u"alt");
        merged.merge_From(*c.from);
        EXPECT_EQ(std::u16string(merged.note().get_Text()), c.note);
    }
    // The copy's note is its own.
    CBirthValue copy(full);
    // Sources are shared between copies but the note is not, so writing to the copy must not reach
    // the original.
    copy.note().put_Text(u"anders");
    EXPECT_EQ(std::u16string(full.note().get_Text()), u"Hausgeburt");
}

TEST_F(EventValues, EventObjectReadsAndWritesTheValue) {
    CBirthValue birth;
    auto event = event_Of(birth);
    EXPECT_EQ(text_Of(event.Get()), u"");
    EXPECT_EQ(event->is_Unknown(), S_OK);
    EXPECT_EQ(event->has_Note(), S_FALSE);
    EXPECT_EQ(event->has_Image(), S_FALSE);

    ASSERT_EQ(event->set_Place(u"Berlin"), S_OK);
    ASSERT_EQ(event->parse_Date(u"20.11.1970"), S_OK);
    // The event's text is the value's line without the closing line feed.
    EXPECT_EQ(text_Of(event.Get()), u"*" + date_Text() + u" " + place_Text(u"Berlin"));
    // Text that is no date is refused with E_FAIL, and the event still counts as known afterwards.
    EXPECT_EQ(event->parse_Date(u"kein Datum"), E_FAIL);
    EXPECT_EQ(event->is_Unknown(), E_FAIL);

    // The date object is made once; a packed date keeps the qualifier.
    ComPtr<IDate> first, second;
    ASSERT_EQ(event->get_Date(&first), S_OK);
    ASSERT_EQ(event->get_Date(&second), S_OK);
    EXPECT_EQ(first, second);
    birth.date() = CJulianDate(1, 1, 1800, CJulianDate::BEFORE);
    // The day sits in the lowest byte, the month in the next and the year above them: 20 + 2816 +
    // 129105920 = 129108756. The number has no room for a qualifier, so the BEFORE set one line
    // earlier must survive.
    ASSERT_EQ(event->put_PackedDate(20 + 256 * 11 + 65536 * 1970), S_OK);
    EXPECT_EQ(birth.date().packed(), kDate.packed());
    EXPECT_EQ(birth.date().get_Qualifier(), CJulianDate::BEFORE);

    ASSERT_EQ(event->put_NoteText(u"Hausgeburt"), S_OK);
    EXPECT_EQ(event->has_Note(), S_OK);
    // Null is allowed and clears the note to an empty text.
    ASSERT_EQ(event->put_NoteText(nullptr), S_OK);
    EXPECT_EQ(std::u16string(birth.note().get_Text()), u"");

    const char16_t* tag = nullptr;
    // get_Type is overloaded: a text pointer receives the tag, an IEventType pointer the type
    // object. Both must name the same kind.
    ASSERT_EQ(event->get_Type(&tag), S_OK);
    EXPECT_EQ(std::u16string(tag), u"BIRT");
    ComPtr<IEventType> type;
    ASSERT_EQ(event->get_Type(&type), S_OK);
    ASSERT_TRUE(type);
    // Outputs that are not wanted may be passed as null.
    ASSERT_EQ(type->get_Definition(&tag, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::u16string(tag), u"BIRT");

    // The caption names the kind by its type and shows the line.
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(event->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    const char16_t* kind = nullptr;
    const char16_t* display = nullptr;
    ASSERT_EQ(info->get_Caption(&kind, &display), S_OK);
    EXPECT_EQ(std::u16string(kind), std::u16string(birth.get_Label()));
    EXPECT_EQ(std::u16string(display), text_Of(event.Get()));

    // The source container is made once and kept by the value.
    ComPtr<ISourceable> sources, again;
    ASSERT_EQ(event->get_Sources(&sources), S_OK);
    ASSERT_EQ(event->get_Sources(&again), S_OK);
    EXPECT_EQ(sources, again);
}

TEST_F(EventValues, CauseOnlyInTheDeath) {
    CMarriageValue marriage;
    CDeathValue death;
    ASSERT_EQ(death.set_Cause(u"Fieber", catalog_.Get()), S_OK);
    ComPtr<IFeatureList> causes, deathCauses;
    // A failing get_Cause must still overwrite the caller's pointer with null, which shows only if
    // it starts out non-null. The list of causes is handed out even though the marriage has no
    // cause itself.
    IFeature* feature = reinterpret_cast<IFeature*>(&marriage);  // any non-null value
    EXPECT_EQ(event_Of(marriage)->get_Cause(&feature, &causes), E_FAIL);
    EXPECT_EQ(feature, nullptr);
    EXPECT_TRUE(causes);
    EXPECT_EQ(event_Of(marriage)->set_Cause(u"Fieber"), E_NOTIMPL);

    ComPtr<IFeature> cause;
    ASSERT_EQ(event_Of(death)->get_Cause(&cause, &deathCauses), S_OK);
    // Both events have the same owner and get the same list object, whether or not their kind can
    // hold a cause.
    EXPECT_EQ(deathCauses, causes);
    const char16_t* text = nullptr;
    ASSERT_EQ(cause->get_Text(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"Fieber");
}

TEST_F(EventValues, EventAndItsNoteOutliveTheCallersTree) {
    // Declared before the event and the note, so it is destroyed after them; both work on this
    // value and do not own it.
    CDeathValue death;
    ComPtr<IEvent> event = event_Of(death);
    ComPtr<INote> note;
    ASSERT_EQ(event->get_Note(&note), S_OK);
    // Drops the fixture's own references. From here on the event has to keep its owner and the
    // catalog alive by itself, and set_Place and set_Cause below need both.
    tree_ = nullptr;
    catalog_ = nullptr;

    // The owner person and the tree's catalog are still there.
    ASSERT_EQ(event->set_Place(u"Berlin"), S_OK);
    ASSERT_EQ(event->set_Cause(u"Fieber"), S_OK);
    EXPECT_EQ(text_Of(event.Get()), u"\u2020" + place_Text(u"Berlin"));
    ComPtr<ISourceable> sources;
    EXPECT_EQ(event->get_Sources(&sources), S_OK);
    // The note must go on working without the event object it came from, and its text must still
    // land in the death value.
    event = nullptr;
    ASSERT_EQ(note->put_Text(u"Grab"), S_OK);
    EXPECT_EQ(note->add_File(u"/tmp/grab.txt", nullptr), S_OK);
    EXPECT_EQ(std::u16string(death.note().get_Text()), u"Grab");
}

TEST_F(EventValues, TypedValueAndItsHolderFollowTheType) {
    ComPtr<IEventTypeMap> types;
    ASSERT_EQ(core::create_StandardEventTypes(1, &types), S_OK);
    ComPtr<IEventType> type;
    ASSERT_EQ(types->get_EventType(u"MARR", &type), S_OK);

    // The holder owns the value and passes the type on to it; tag and label then come from the
    // type and not from a class for marriages.
    CValueHolder<CTypedEventValue> holder(type.Get());
    EXPECT_EQ(std::u16string(holder.get_Tag()), u"MARR");
    EXPECT_EQ(std::u16string(holder.value().get_Label()), std::u16string(CMarriageValue().get_Label()));
    EXPECT_TRUE(holder.is_Empty());
    holder.value().set_Place(u"Berlin", catalog_.Get());
    EXPECT_FALSE(holder.is_Empty());

    // The clone is a value of its own over the same type.
    auto clone = holder.clone();
    // Clearing the original after cloning shows that the two values are separate, while the type
    // object below is the same one for both.
    holder.value().set_Place(u"", catalog_.Get());
    EXPECT_FALSE(clone->is_Empty());
    ComPtr<IEvent> event;
    ASSERT_EQ(clone->get_Event(owner(), &event), S_OK);
    ComPtr<IEventType> eventType;
    ASSERT_EQ(event->get_Type(&eventType), S_OK);
    EXPECT_EQ(eventType, type);
    EXPECT_EQ(text_Of(event.Get()), place_Text(u"Berlin"));

    // A missing type is allowed: the value falls back to icon 112 and an empty tag.
    CTypedEventValue untyped(nullptr);
    EXPECT_EQ(untyped.get_IconId(), 112);
    EXPECT_EQ(std::u16string(untyped.get_Tag()), u"");
}

}  // namespace
