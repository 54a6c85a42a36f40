// The person's events: the four fixed event values, the further events and the living flag in the death
// value.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "model/ICloneable.h"
#include "model/IComparable.h"
#include "model/IEnumEvents.h"
#include "model/IEvent.h"
#include "model/IEvent2.h"
#include "model/IEventList.h"
#include "model/IFeature.h"
#include "platform/text/text.h"

using namespace coretest;
using core::CPerson;

namespace {

// Checks a person's events from two sides: through the event objects and lists the person hands
// out, and directly in its details and extra records. Writes made through an event object are read
// back from the record, and changes to the record are seen through the lists. The fixture gives
// each test a new tree with one person, and further_Event makes events beyond the four fixed ones
// through the person's list. Two helpers turn events and lists into tag strings, so that content
// and order can be compared at once.
class PersonEventsTest : public ::testing::Test {
protected:
    ComPtr<IFamilyTree> face_ = new_Tree();
    core::CFamilyTree& tree_ = *tree_Of(face_.Get());
    CPerson* person_ = tree_.new_Person(1, 1);

    // A further event of the type through the person's event list.
    static ComPtr<IEvent> further_Event(CPerson* person, const char16_t* tag) {
        // The further events belong to the person and not to this list object, so the event is
        // still found through other lists after this one is released.
        ComPtr<IEventList> list;
        EXPECT_EQ(person->get_Events(&list), S_OK);
        // The type comes from the module's list of person event types, because get_Event on the
        // list takes a type object and not a tag.
        IEventType* type = core::CCoreModule::get().get_PersonEventTypes()->find_EventType(tag);
        ComPtr<IEvent> event;
        EXPECT_EQ(list->get_Event(type, &event), S_OK);
        return event;
    }
};

std::u16string tag_Of(IEvent* event) {
    const char16_t* tag = nullptr;
    EXPECT_EQ(event->get_Type(&tag), S_OK);
    // A null tag becomes an empty string, since a string must not be built from a null pointer.
    return tag ? tag : u"";
}

std::vector<std::u16string> tags_Of(IEventList* list) {
    ComPtr<IEnumEvents> walk;
    EXPECT_EQ(list->enum_Events(&walk), S_OK);
    std::vector<std::u16string> tags;
    IEvent* event = nullptr;
    // Next hands over a reference with each event, which is released once the tag has been copied.
    // The test of walk keeps a failed enum_Events from ending in a null dereference, as EXPECT_EQ
    // does not stop the function.
    while (walk && walk->Next(1, &event, nullptr) == S_OK) {
        tags.push_back(tag_Of(event));
        event->Release();
    }
    return tags;
}

TEST_F(PersonEventsTest, GetEventHandsOutTheFixedRecordsByTag) {
    struct Case {
        const char16_t* tag;
        HRESULT result;
        bool death;
    };
    // The four fixed tags answer even on a person without data. EDUC fails here only because this
    // person has no such event yet; a later test finds it by the same call once it has been made.
    const Case cases[] = {
        {u"BIRT", S_OK, false},   {u"CHR", S_OK, false},    {u"DEAT", S_OK, true}, {u"BURI", S_OK, false},
        {u"MARR", E_FAIL, false}, {u"EDUC", E_FAIL, false}, {u"", E_FAIL, false},  {nullptr, E_FAIL, false},
    };
    for (const Case& c : cases) {
        // A null tag needs a printable name of its own, as it cannot be converted for the failure
        // message.
        const std::string name = c.tag ? text::to_Utf8(text::view(c.tag)) : "null";
        ComPtr<IEvent> event;
        EXPECT_EQ(person_->get_Event(c.tag, &event), c.result) << name;
        if (FAILED(c.result)) {
            // A failed lookup must leave the pointer null, and the checks below need an event, so
            // the case ends here.
            EXPECT_FALSE(event) << name;
            continue;
        }
        ASSERT_TRUE(event) << name;
        EXPECT_EQ(tag_Of(event.Get()), c.tag);
        ComPtr<IEvent2> death;
        // Of the fixed events only the death answers IEvent2, which tells its object apart from
        // the other three.
        EXPECT_EQ(event.As(&death), c.death ? S_OK : E_NOINTERFACE) << name;
    }
}

TEST_F(PersonEventsTest, EventObjectsWriteThePersonsOwnRecords) {
    ComPtr<IEvent> birth;
    ASSERT_EQ(person_->get_Event(u"BIRT", &birth), S_OK);
    ASSERT_EQ(birth->parse_Date(u"3.4.1950"), S_OK);
    ASSERT_EQ(birth->set_Place(u"Ulm"), S_OK);
    // The date was parsed through the event object but is read from the person's details, so the
    // two must share one record.
    EXPECT_EQ(person_->details().birth.date().packed(), CJulianDate(3, 4, 1950).packed());
    EXPECT_EQ(text::view(person_->details().birth.get_PlaceText()), u"Ulm");
    EXPECT_EQ(person_->has_Events(), S_OK);

    ComPtr<IEvent> death;
    ASSERT_EQ(person_->get_Event(u"DEAT", &death), S_OK);
    ASSERT_EQ(death->parse_Date(u"3.4.2000"), S_OK);
    LONG age = 0;
    EXPECT_EQ(person_->get_Age(&age), S_OK);
    // Both dates have the same day and month, so the age is exactly 2000 - 1950 = 50.
    EXPECT_EQ(age, 50);
    EXPECT_EQ(person_->is_Living(), E_FAIL) << "a recorded death ends the life";
}

TEST_F(PersonEventsTest, EventListHoldsTheFixedEventsAndMakesTheFurtherOnesOnce) {
    ComPtr<IEventList> list;
    ASSERT_EQ(person_->get_Events(&list), S_OK);
    // The fixed events are listed in this order although none of them holds data yet.
    EXPECT_EQ(tags_Of(list.Get()), (std::vector<std::u16string>{u"BIRT", u"CHR", u"DEAT", u"BURI"}));
    ComPtr<IEvent> birth;
    EXPECT_EQ(list->get_EventByTag(u"BIRT", &birth), S_OK);
    ASSERT_TRUE(birth);
    ASSERT_EQ(birth->set_Place(u"Bonn"), S_OK);
    EXPECT_EQ(text::view(person_->details().birth.get_PlaceText()), u"Bonn")
        << "the list's event is the record";

    // An empty further event is no event of the person; once it holds data it is.
    CPerson* other = tree_.new_Person(2, 2);
    ComPtr<IEvent> education = further_Event(other, u"EDUC");
    ASSERT_TRUE(education);
    // The event already exists in the person's list at this point, so has_Events must look at
    // content and not at the number of events.
    EXPECT_EQ(other->has_Events(), S_FALSE);
    ASSERT_EQ(education->set_Place(u"Jena"), S_OK);
    EXPECT_EQ(other->has_Events(), S_OK);

    // The person finds it by tag; a second list sees the same event after the fixed ones.
    ComPtr<IEvent> found;
    ASSERT_EQ(other->get_Event(u"EDUC", &found), S_OK);
    const char16_t* text = nullptr;
    ASSERT_EQ(found->get_Text(&text), S_OK);
    // Searches for the place within the text, so the test does not depend on how the rest of it is
    // worded.
    EXPECT_NE(text::view(text).find(u"Jena"), std::u16string_view::npos);
    ComPtr<IEventList> again;
    ASSERT_EQ(other->get_Events(&again), S_OK);
    EXPECT_EQ(tags_Of(again.Get()),
              (std::vector<std::u16string>{u"BIRT", u"CHR", u"DEAT", u"BURI", u"EDUC"}));
    // One event was reached through two lists and a lookup by tag; a count of 1 shows that none of
    // these made a second one.
    EXPECT_EQ(other->extra()->events()->count(), 1u);

    // A copy of the person holds copies of its further events.
    CPerson copy(*other);
    // Asserted first, because the checks after it dereference the copy's event list.
    ASSERT_TRUE(copy.extra()->events());
    ASSERT_EQ(copy.extra()->events()->count(), 1u);
    EXPECT_FALSE(copy.extra()->events()->at(0)->is_Empty());
}

TEST_F(PersonEventsTest, LivingFlagIsTheDeathValuesFlag) {
    struct Case {
        const char* name;
        BYTE flag;
        std::function<void(CPerson&)> change;
        HRESULT living;
        HRESULT events;
    };
    // A person is living only while the flag is 1 and the death record is empty: a date or a cause
    // ends the life even with the flag at 1, a burial place does not. A cleared flag makes
    // has_Events answer S_OK although no event holds data.
    const Case cases[] = {
        {"new person", 1, [](CPerson&) {}, S_OK, S_FALSE},
        {"flag cleared, empty death", 0, [](CPerson&) {}, E_FAIL, S_OK},
        {"death date", 1, [](CPerson& p) { p.details().death.date() = CJulianDate(1, 1, 1950); }, E_FAIL,
         S_OK},
        {"death cause only", 1,
         [](CPerson& p) { p.details().death.set_Cause(u"Fieber", p.feature_Catalog()); }, E_FAIL, S_OK},
        {"burial place only", 1,
         [](CPerson& p) { p.details().burial.set_Place(u"Ulm", p.feature_Catalog()); }, S_OK, S_OK},
    };
    // The ids run from 10 to 14, clear of the fixture's person 1 and of the 99 used below.
    LONG id = 10;
    for (const Case& c : cases) {
        CPerson* p = tree_.new_Person(id++, 1);
        EXPECT_EQ(p->details().death.get_Known(), 1) << c.name << ": a new person is living";
        c.change(*p);
        // The flag is written after the change, so in the death cases a 1 is stored over a record
        // with data: get_Known then gives 1 while is_Living still answers E_FAIL.
        EXPECT_EQ(p->put_Living(c.flag), S_OK);
        EXPECT_EQ(p->details().death.get_Known(), c.flag) << c.name;
        EXPECT_EQ(p->is_Living(), c.living) << c.name;
        EXPECT_EQ(p->check_State(0), c.living) << c.name;
        EXPECT_EQ(p->has_Events(), c.events) << c.name;
        // A copy keeps the flag with the death record.
        CPerson copy(*p);
        // The copy is made from a person whose flag and death record may disagree, so it has to
        // carry both to give the same answer.
        EXPECT_EQ(copy.is_Living(), c.living) << c.name;
    }

    // The flag set through the death value counts for the person too.
    CPerson* p = tree_.new_Person(99, 2);
    // Sets the flag on the record itself, without put_Living, to show that is_Living reads it from
    // there.
    p->details().death.put_Known(0);
    EXPECT_EQ(p->is_Living(), E_FAIL);
    ComPtr<IEvent> death;
    ASSERT_EQ(p->get_Event(u"DEAT", &death), S_OK);
    ComPtr<IEvent2> record;
    ASSERT_EQ(death.As(&record), S_OK);
    EXPECT_EQ(record->is_Empty(), S_OK) << "the flag alone records nothing";
}

// Two persons' event lists compare event by event through the events' content, each against the other list's
// event of its tag.
TEST_F(PersonEventsTest, EventListsCompareTheEventsContent) {
    CPerson* other = tree_.new_Person(2, 1);
    for (CPerson* p : {person_, other})
        p->details().birth.date() = CJulianDate(1, 5, 1900);
    // With equal birth dates the places alone decide, and A before B gives a negative difference.
    person_->details().birth.set_Place(u"A", person_->feature_Catalog());
    other->details().birth.set_Place(u"B", other->feature_Catalog());
    ComPtr<IEventList> mine, theirs;
    ASSERT_EQ(person_->get_Events(&mine), S_OK);
    ASSERT_EQ(other->get_Events(&theirs), S_OK);
    ComPtr<IComparable> comparable;
    ASSERT_EQ(mine->QueryInterface(IID_PPV_ARGS(&comparable)), S_OK);
    LONG difference = 0;
    ASSERT_EQ(comparable->compare_To(theirs.Get(), &difference), S_OK);
    EXPECT_LT(difference, 0);

    other->details().birth.set_Place(u"A", other->feature_Catalog());
    // The same two list objects are compared again without being fetched anew, so the comparison
    // must read the persons' current records.
    ASSERT_EQ(comparable->compare_To(theirs.Get(), &difference), S_OK);
    EXPECT_EQ(difference, 0);

    // A further event the other list lacks: more events, a positive difference.
    ASSERT_EQ(further_Event(person_, u"EDUC")->set_Place(u"Jena"), S_OK);
    ASSERT_EQ(person_->get_Events(&mine), S_OK);
    ASSERT_EQ(mine->QueryInterface(IID_PPV_ARGS(&comparable)), S_OK);
    ASSERT_EQ(comparable->compare_To(theirs.Get(), &difference), S_OK);
    // The births are equal by now, so the sign comes from the additional EDUC event alone.
    EXPECT_GT(difference, 0);
}

// An event object handed out before its further event was removed (or all were cleared) still works on the
// event's own data; nothing reads freed memory.
TEST_F(PersonEventsTest, AnEventHeldOverItsRemovalKeepsItsData) {
    ComPtr<IEventList> list;
    ASSERT_EQ(person_->get_Events(&list), S_OK);
    ComPtr<IEvent> education = further_Event(person_, u"EDUC");
    ComPtr<IEvent> census = further_Event(person_, u"CENS");
    // Both events are held before anything is removed, one for each way of losing an event:
    // education goes through remove_Event, census through clear.
    ASSERT_TRUE(education && census);
    ASSERT_EQ(education->set_Place(u"Jena"), S_OK);
    ComPtr<IEventType> type;
    ASSERT_EQ(education->get_Type(&type), S_OK);
    ASSERT_EQ(list->remove_Event(type.Get()), S_OK);
    person_->extra()->events()->clear();
    // This list was fetched before the removals and still shows only the fixed events, so it
    // follows the person's current state.
    EXPECT_EQ(tags_Of(list.Get()), (std::vector<std::u16string>{u"BIRT", u"CHR", u"DEAT", u"BURI"}));

    // Writes as well as reads through both held objects, since each must still have data of its
    // own to work on.
    for (IEvent* held : {education.Get(), census.Get()}) {
        const char16_t* tag = nullptr;
        EXPECT_EQ(held->get_Type(&tag), S_OK);
        EXPECT_EQ(held->parse_Date(u"1.2.1901"), S_OK);
        EXPECT_EQ(held->put_NoteText(u"gone"), S_OK);
        const char16_t* text = nullptr;
        EXPECT_EQ(held->get_Text(&text), S_OK);
    }
    const char16_t* text = nullptr;
    ASSERT_EQ(education->get_Text(&text), S_OK);
    // The place was set before the removal and must have survived it, along with the date and note
    // written since.
    EXPECT_NE(text::view(text).find(u"Jena"), std::u16string_view::npos);
    // A new event of the type starts empty.
    ASSERT_EQ(further_Event(person_, u"EDUC")->get_Text(&text), S_OK);
    // The type can be used again after its removal, and the event made now must not be the one
    // still held in education.
    EXPECT_EQ(text::view(text).find(u"Jena"), std::u16string_view::npos);
}

// A working copy of the list makes its fixed events with their own kinds: its death answers the death's face
// and holds a cause of its own.
TEST_F(PersonEventsTest, AClonedListKeepsTheKindsOfTheFixedEvents) {
    // The cause and the further event are set before cloning, so the copy has content of both
    // sorts to carry over.
    person_->details().death.set_Cause(u"Fieber", person_->feature_Catalog());
    ASSERT_EQ(further_Event(person_, u"EDUC")->set_Place(u"Jena"), S_OK);
    ComPtr<IEventList> list;
    ComPtr<ICloneable> cloneable;
    ComPtr<IEventList> copy;
    ASSERT_EQ(person_->get_Events(&list), S_OK);
    ASSERT_EQ(list.As(&cloneable), S_OK);
    ASSERT_EQ(cloneable->clone_Object(IID_PPV_ARGS(&copy)), S_OK);
    // Compares all five tags and their order, so the further event must follow the fixed ones in
    // the copy too.
    EXPECT_EQ(tags_Of(copy.Get()), tags_Of(list.Get()));

    ComPtr<IEvent> death;
    ASSERT_EQ(copy->get_EventByTag(u"DEAT", &death), S_OK);
    ComPtr<IEvent2> face;
    // Asking for IEvent2 tests the kind of the object; a copy made as a plain event could have the
    // right tag and still fail here.
    EXPECT_EQ(death.As(&face), S_OK);
    ComPtr<IFeature> cause;
    const char16_t* text = nullptr;
    ASSERT_EQ(death->get_Cause(&cause, nullptr), S_OK);
    ASSERT_EQ(cause->get_Text(&text), S_OK);
    EXPECT_EQ(text::view(text), u"Fieber");
    ASSERT_EQ(death->set_Cause(u"Typhus"), S_OK);
    // Only the copy's death was changed to Typhus, so the person's record must still read Fieber.
    EXPECT_EQ(text::view(person_->details().death.get_CauseText()), u"Fieber") << "the copy holds its own";

    // The copy of a copy keeps them too; further events stay further events.
    ComPtr<IEventList> again;
    // The pointer now refers to the copy, so the next call clones the clone and not the person's
    // own list.
    ASSERT_EQ(copy.As(&cloneable), S_OK);
    ASSERT_EQ(cloneable->clone_Object(IID_PPV_ARGS(&again)), S_OK);
    ComPtr<IEvent> education;
    ASSERT_EQ(again->get_EventByTag(u"DEAT", &death), S_OK);
    EXPECT_EQ(death.As(&face), S_OK);
    ASSERT_EQ(again->get_EventByTag(u"EDUC", &education), S_OK);
    // The counterpart to the death check: a further event must not gain the death's interface by
    // being cloned.
    EXPECT_EQ(education.As(&face), E_NOINTERFACE);
}

}  // namespace
