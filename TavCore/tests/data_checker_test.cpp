// The plausibility rules, the check context and the data checker over a real tree: the findings each check
// writes into a results list (severity, text), the severity bits handed back and the answers.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/analysis/checks/CCheckContext.h"
#include "TavCore/analysis/checks/CDataChecker.h"
#include "TavCore/analysis/checks/CValidationResults.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/dates/CJulianDate.h"
#include "TavCore/record/values/CDateValue.h"
#include "TavCore/tests/person_graph.h"
#include "TavCore/tests/scripted_dialog.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IEventList.h"
#include "model/IFamily.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/IObjectSequence.h"
#include "model/IProgressEvents.h"
#include "model/IValidate.h"
#include "model/IValidationMessage.h"
#include "model/IValidationMessageList.h"
#include "platform/com/propbag.h"
#include "platform/testing/FakeProgress.h"
#include "platform/text/format.h"

namespace {

using coretest::new_Tree;
using coretest::tree_Of;

// One reported message cut down to the two parts the tests compare, its code and its text. The
// defaulted comparison lets whole vectors be matched in one expectation, so the order and the
// number of findings count as well.
struct Finding {
    LONG severity;
    std::u16string text;
    bool operator==(const Finding&) const = default;
};
using Findings = std::vector<Finding>;

// GoogleTest picks this up by argument lookup and prints it when an expectation fails. The text
// has to become UTF-8 first because a narrow stream cannot write char16_t strings.
void PrintTo(const Finding& finding, std::ostream* out) {
    *out << finding.severity << ": " << text::to_Utf8(finding.text);
}

// A null object and a refused interface both come back as an empty pointer; the result code is
// dropped. Callers that use the answer directly rely on the object having the interface.
template <class I>
ComPtr<I> query(IUnknown* object) {
    ComPtr<I> face;
    if (object) object->QueryInterface(com::iid_of<I>, com::void_pp(&face));
    return face;
}

ComPtr<IValidationResults> new_Results() {
    ComPtr<IValidationResults> results;
    EXPECT_EQ(create_ValidationResults(com::iid_of<IValidationResults>, com::void_pp(&results)), S_OK);
    return results;
}

// Reads the messages back through the public interfaces, in the order they were added to the list.
// If the list or its count cannot be had, the answer is the same empty vector as for no findings.
Findings findings_Of(IValidationResults* results) {
    Findings found;
    ComPtr<IValidationMessageList> list;
    LONG count = 0;
    if (FAILED(results->get_Messages(&list)) || FAILED(list->get_Count(&count))) return found;
    // The message list counts from 1, so the last valid index is count itself.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IValidationMessage> message;
        list->get_Item(i, &message);
        Finding finding{0, {}};
        message->get_Code(&finding.severity);
        const char16_t* text = nullptr;
        // The text arrives as a bare pointer and is copied into the finding here, because the
        // message is released at the end of this pass.
        if (SUCCEEDED(query<IStringable>(message.Get())->get_String(&text)) && text) finding.text = text;
        found.push_back(finding);
    }
    return found;
}

// Day in the lowest byte, month in the next, year above them: pack(1, 5, 1900) is 1 + 1280 +
// 124518400 = 124519681. A part left at 0 is not set, so pack(0, 0, 1900) is a date with a year
// alone.
LONG pack(int day, int month, int year) {
    return day + 256 * month + 65536 * year;
}

// An event date of a person or family: tag and packed date.
struct Dated {
    const char16_t* tag;
    LONG packed;
};

// Takes a person or a family and tells them apart by asking for IPerson first. The tests rely on
// get_Event answering S_OK for a tag that has had no date so far. A failed assertion in here ends
// this helper, not the test that called it.
void put_Dates(IUnknown* owner, std::initializer_list<Dated> dates) {
    for (const Dated& dated : dates) {
        ComPtr<IEvent> event;
        if (auto person = query<IPerson>(owner)) {
            ASSERT_EQ(person->get_Event(dated.tag, &event), S_OK);
        } else {
            // A family hands out its event as IUnknown, so one more query is needed to reach
            // IEvent; a person gives the IEvent straight away.
            ComPtr<IUnknown> found;
            ASSERT_EQ(query<IFamily>(owner)->get_Event(dated.tag, &found), S_OK);
            event = query<IEvent>(found.Get());
        }
        // Guards the family path, where the query can leave the pointer empty even though
        // get_Event succeeded.
        ASSERT_NE(event, nullptr);
        ASSERT_EQ(event->put_PackedDate(dated.packed), S_OK);
    }
}

// Gives a test a fresh tree, a checker bound to that tree and an empty results list. Findings add
// up in results_ over a whole test, so tests that run several cases make a new list for each case
// instead.
class DataCheckerTest : public ::testing::Test {
protected:
    // Besides GoogleTest, the couples test calls this by hand to start over with an empty tree.
    void SetUp() override {
        tree_ = new_Tree();
        ASSERT_NE(tree_, nullptr);
        ASSERT_EQ(new_DataChecker(tree_Of(tree_.Get()), &checker_), S_OK);
        results_ = new_Results();
    }
    // Makes the person through the tree's class and then fetches the interface by id, so the
    // caller gets the object the tree itself finds. Tests give the persons of one tree different
    // ids.
    ComPtr<IPerson> person(LONG id, LONG sex) {
        core::CPerson* made = tree_Of(tree_.Get())->new_Person(id, sex);
        EXPECT_NE(made, nullptr);
        ComPtr<IPerson> face;
        tree_->find_Person(id, &face);
        return face;
    }
    // Hands back the family that add_Partner made, so that a test can put a wedding date on it.
    ComPtr<IFamily> marry(IPerson* husband, IPerson* wife) {
        ComPtr<IFamily> family;
        EXPECT_EQ(husband->add_Partner(wife, &family), S_OK);
        return family;
    }
    Findings findings() { return findings_Of(results_.Get()); }

    ComPtr<IFamilyTree> tree_;
    ComPtr<IDataChecker> checker_;
    ComPtr<IValidationResults> results_;
};

// Runs one person per case through check_EventCollection and compares the answer, the severity
// word, the list of findings and the rendered text.
TEST_F(DataCheckerTest, EventRulesReportOrderAndIntervalFindingsOfOnePersonsEvents) {
    struct Case {
        const char* name;
        std::initializer_list<Dated> dates;
        Findings expected;
    };
    // Intervals count completed years: 30.12.1900 to 2.1.1901 is 0 although the year number
    // changes, while 5.3.1900 to 5.3.1901 is 1 and breaks the burial limit of 0. Order findings
    // come before interval findings, which is why the burial of 1929 leads its case ahead of the 3
    // and 130 years. A date with a year alone is not taken as earlier than a full date in that
    // year.
    const Case cases[] = {
        {"christening two years after birth",
         {{u"BIRT", pack(1, 5, 1900)}, {u"CHR", pack(1, 6, 1902)}},
         {{1, u"Zwischen Geburt (1.5.1900) und Taufe (1.6.1902) liegen 2 (höchstens 1) Jahre."}}},
        {"christening within the year", {{u"BIRT", pack(1, 5, 1900)}, {u"CHR", pack(1, 4, 1901)}}, {}},
        {"christening before birth",
         {{u"BIRT", pack(10, 5, 1900)}, {u"CHR", pack(2, 5, 1900)}},
         {{1, u"Taufe (2.5.1900) liegt vor Geburt (10.5.1900)."}}},
        {"burial a year after death",
         {{u"DEAT", pack(5, 3, 1900)}, {u"BURI", pack(5, 3, 1901)}},
         {{1, u"Zwischen Tod (5.3.1900) und Beerdigung (5.3.1901) liegen 1 (höchstens 0) Jahr."}}},
        {"burial days after death across a new year",
         {{u"DEAT", pack(30, 12, 1900)}, {u"BURI", pack(2, 1, 1901)}},
         {}},
        {"christening, death and burial far from birth",
         {{u"BIRT", pack(1, 1, 1800)},
          {u"CHR", pack(1, 1, 1803)},
          {u"DEAT", pack(1, 1, 1930)},
          {u"BURI", pack(1, 1, 1929)}},
         {{1, u"Beerdigung (1.1.1929) liegt vor Tod (1.1.1930)."},
          {1, u"Zwischen Geburt (1.1.1800) und Taufe (1.1.1803) liegen 3 (höchstens 1) Jahre."},
          {1, u"Zwischen Geburt (1.1.1800) und Tod (1.1.1930) liegen 130 (höchstens 125) Jahre."}}},
        {"a year-only christening is not before a dated birth of that year",
         {{u"BIRT", pack(10, 5, 1900)}, {u"CHR", pack(0, 0, 1900)}},
         {}},
    };
    // Each case gets a new person in the same tree, so no date of an earlier case can leak into
    // the next.
    LONG id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IPerson> someone = person(id++, 1);
        put_Dates(someone.Get(), c.dates);
        ComPtr<IEventList> events;
        ASSERT_EQ(someone->get_Events(&events), S_OK);
        ComPtr<IValidationResults> results = new_Results();
        // An odd starting value shows that the check replaces the word: with no findings it has to
        // read 0 afterwards, not 99.
        LONG flags = 99;
        // Findings are told by S_FALSE, which still counts as success; S_OK means that nothing was
        // found.
        EXPECT_EQ(checker_->check_EventCollection(events.Get(), &flags, results.Get()),
                  c.expected.empty() ? S_OK : S_FALSE);
        // The word gathers severity bits and does not count: the case with three findings of
        // severity 1 still expects 1, not 3.
        EXPECT_EQ(flags, c.expected.empty() ? 0 : 1);
        EXPECT_EQ(findings_Of(results.Get()), c.expected);
        // The results render one line per finding, in order.
        std::u16string lines;
        for (const Finding& finding : c.expected)
            lines += finding.text + u"\n";
        const char16_t* text = nullptr;
        ASSERT_EQ(query<IStringable>(results.Get())->get_String(&text), S_OK);
        // With no findings the expected string is empty, and text must then point to an empty
        // string, since a std::u16string cannot be built from null.
        EXPECT_EQ(std::u16string(text), lines);
    }
}

// An object without IStringable, a failed call and a null text all read as an empty string, so the
// caller can compare without checking first.
std::u16string string_Of(IUnknown* object) {
    const char16_t* text = nullptr;
    ComPtr<IStringable> stringable = query<IStringable>(object);
    return stringable && SUCCEEDED(stringable->get_String(&text)) && text ? text : u"";
}

// Christening is dated before birth on purpose. The finding's sentence starts with the
// christening, yet object and related keep the order of the rule, birth first.
TEST_F(DataCheckerTest, AFindingNamesTheValidatedObjectWithBothEventsAndBothDates) {
    ComPtr<IPerson> someone = person(1, 1);
    put_Dates(someone.Get(), {{u"BIRT", pack(10, 5, 1900)}, {u"CHR", pack(2, 5, 1900)}});
    ComPtr<IEventList> events;
    ASSERT_EQ(someone->get_Events(&events), S_OK);
    LONG flags = 0;
    // S_FALSE is asserted because the test goes on to read message 1, which exists only if
    // something was found.
    ASSERT_EQ(checker_->check_EventCollection(events.Get(), &flags, results_.Get()), S_FALSE);
    ComPtr<IValidationMessageList> messages;
    ASSERT_EQ(results_->get_Messages(&messages), S_OK);
    ComPtr<IValidationMessage> message;
    ASSERT_EQ(messages->get_Item(1, &message), S_OK);
    ComPtr<IEvent> birth, christening;
    ASSERT_EQ(someone->get_Event(u"BIRT", &birth), S_OK);
    ASSERT_EQ(someone->get_Event(u"CHR", &christening), S_OK);
    ComPtr<IUnknown> object, related;
    ASSERT_EQ(message->get_Object(com::iid_of<IUnknown>, com::void_pp(&object)), S_OK);
    ASSERT_EQ(message->get_Related(com::iid_of<IUnknown>, com::void_pp(&related)), S_OK);
    // The collection joined with the pair (birth, christening); the dates as a pair in the same order.
    EXPECT_EQ(string_Of(object.Get()), string_Of(events.Get()) + u"/(" + string_Of(birth.Get()) + u"," +
                                           string_Of(christening.Get()) + u")");
    // The dates follow the events: birth's 10.5.1900 first, then christening's 2.5.1900, although
    // the second is the earlier day.
    EXPECT_EQ(string_Of(related.Get()), u"(10.5.1900,2.5.1900)");
}

// Checks a bare date with no event around it, so the texts name the date alone.
TEST_F(DataCheckerTest, DateRuleFindsImpossibleDaysAndYearsOutsideTheRange) {
    struct Case {
        CJulianDate date;
        Findings expected;
    };
    // A day is tested for existence only when it is set and known, so 0 and UNKNOWN_DAY in
    // February pass. 29.2.1900 fails because 1900 is divisible by 100 but not by 400, while 1904
    // is a leap year. The year limit includes its end: 3000 passes and 3001 does not. An unknown
    // year is not held against the range.
    const Case cases[] = {
        {CJulianDate(), {}},
        {CJulianDate(30, 2, 1900), {{1, u"Das Datum 30.2.1900 gibt es nicht."}}},
        {CJulianDate(29, 2, 1900), {{1, u"Das Datum 29.2.1900 gibt es nicht."}}},
        {CJulianDate(29, 2, 1904), {}},
        {CJulianDate(0, 2, 1900), {}},
        {CJulianDate(0, 0, 1900), {}},
        {CJulianDate(CJulianDate::UNKNOWN_DAY, 2, 1900), {}},
        {CJulianDate(1, 1, CJulianDate::UNKNOWN_YEAR), {}},
        {CJulianDate(1, 1, 3001), {{1, u"Das Jahr von 1.1.3001 (3001) liegt nicht zwischen 0 und 3000."}}},
        {CJulianDate(1, 1, 3000), {}},
    };
    for (const Case& c : cases) {
        // The date object works on the CJulianDate it is given a pointer to, so the constant case
        // is copied into a local. That local is declared before date and therefore outlives it.
        CJulianDate value = c.date;
        ComPtr<IDate> date;
        ASSERT_EQ(create_DateValue(&value, &date), S_OK);
        ComPtr<IValidationResults> results = new_Results();
        LONG flags = 99;
        // The cases have no names, so a failure is labelled with the packed number; 30.2.1900
        // shows as 124518942.
        SCOPED_TRACE(value.packed());
        EXPECT_EQ(checker_->check_Date(date.Get(), &flags, results.Get()),
                  c.expected.empty() ? S_OK : S_FALSE);
        EXPECT_EQ(flags, c.expected.empty() ? 0 : 1);
        EXPECT_EQ(findings_Of(results.Get()), c.expected);
    }
}

// The same kind of finding as for a bare date, but the text puts the event's name in front and the
// date in brackets: "Tod (30.2.1900)" where check_Date writes "30.2.1900".
TEST_F(DataCheckerTest, AnEventIsCheckedWithItsTypeNameAndTheTreeAsSubject) {
    ComPtr<IPerson> someone = person(1, 2);
    put_Dates(someone.Get(), {{u"DEAT", pack(30, 2, 1900)}});
    ComPtr<IEvent> death;
    ASSERT_EQ(someone->get_Event(u"DEAT", &death), S_OK);
    LONG flags = 0;
    EXPECT_EQ(checker_->check_Event(death.Get(), &flags, results_.Get()), S_FALSE);
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(findings(), (Findings{{1, u"Das Datum Tod (30.2.1900) gibt es nicht."}}));
}

// Reads the rule table itself instead of going through findings, so a missing or extra relation
// shows up even if no test person has that pair of events.
TEST_F(DataCheckerTest, TheClosedPrecedenceGraphIsTheTransitiveClosureOfTheBuiltInPairs) {
    CEventRules rules;
    std::map<std::u16string, std::set<std::u16string>> graph;
    // The later tags are turned into sets because their order inside a row does not matter here.
    for (const auto& [tag, later] : rules.precedence_)
        graph[tag] = std::set<std::u16string>(later.begin(), later.end());
    // Closed means that indirect followers are listed too: DIV comes before DEAT and DEAT before
    // BURI, so DIV must also list BURI. CHR and ENGA are in neither of each other's rows, so a
    // christening and an engagement may come in either order. BURI needs its empty row, since the
    // comparison covers the keys as well.
    const std::map<std::u16string, std::set<std::u16string>> expected = {
        {u"BIRT", {u"CHR", u"DEAT", u"BURI", u"ENGA", u"MARR", u"DIV"}},
        {u"CHR", {u"DEAT", u"BURI"}},
        {u"DEAT", {u"BURI"}},
        {u"ENGA", {u"MARR", u"DIV", u"DEAT", u"BURI"}},
        {u"MARR", {u"DIV", u"DEAT", u"BURI"}},
        {u"DIV", {u"DEAT", u"BURI"}},
        {u"BURI", {}},
    };
    EXPECT_EQ(graph, expected);
    // Tags compare without case; pairs without a row have no bounds.
    EXPECT_EQ(rules.interval_Of(u"birt", u"chr").maximum, 1);
    // A pair has a direction: BIRT to CHR has limits, but the reverse has no row and answers
    // NO_BOUND.
    EXPECT_EQ(rules.interval_Of(u"CHR", u"BIRT").minimum, NO_BOUND);
    EXPECT_EQ(rules.interval_Of(u"BIRT", u"DEAT").caption, 4253);
}

// Puts the same two persons through check_Couple and check_PartnerPair, which differ in whom they
// blame and in how they treat an unknown sex.
TEST_F(DataCheckerTest, CouplesAreOrderedMaleFirstAndPartnersOfTheSameSexAreReported) {
    struct Case {
        // Sex 1 is male, 2 female and 0 unknown, as the expected words show. check_Couple sorts
        // the male first: for 0 and 1 person B takes the husband's place, so A is expected to be
        // female and is reported as unknown. check_PartnerPair accepts that pair. For two women
        // the couple check blames person 1 as the missing husband, the pair check person 2.
        LONG sexA, sexB;
        Findings couple;  // check_Couple (A, B)
        Findings pair;    // check_PartnerPair (A, B)
    };
    // Person A is "1", person B "2" in the texts.
    const Case cases[] = {
        {1, 2, {}, {}},
        {2, 1, {}, {}},
        {1,
         1,
         {{4, u"2 sollte weiblich sein, ist aber männlich."}},
         {{4, u"2 sollte weiblich sein, ist aber männlich."}}},
        {2,
         2,
         {{4, u"1 sollte männlich sein, ist aber weiblich."}},
         {{4, u"2 sollte männlich sein, ist aber weiblich."}}},
        {0, 0, {}, {}},
        {0, 1, {{4, u"1 sollte weiblich sein, ist aber unbekannt."}}, {}},
        {0, 2, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sexA << "," << c.sexB);
        // A new tree for every case, because each one creates persons 1 and 2 again with other
        // sexes.
        SetUp();
        ComPtr<IPerson> a = person(1, c.sexA), b = person(2, c.sexB);
        for (bool couple : {true, false}) {
            ComPtr<IValidationResults> results = new_Results();
            LONG flags = 99;
            const HRESULT hr = couple ? checker_->check_Couple(a.Get(), b.Get(), &flags, results.Get())
                                      : checker_->check_PartnerPair(a.Get(), b.Get(), &flags, results.Get());
            const Findings& expected = couple ? c.couple : c.pair;
            EXPECT_EQ(hr, expected.empty() ? S_OK : S_FALSE);
            // A wrong sex has severity 4, unlike the 1 of the date rules, so a caller can tell the
            // two apart in the word.
            EXPECT_EQ(flags, expected.empty() ? 0 : 4);
            Findings found = findings_Of(results.Get());
            // The person texts are the tree's; compare the sex words only.
            ASSERT_EQ(found.size(), expected.size());
            for (std::size_t i = 0; i < found.size(); ++i) {
                EXPECT_EQ(found[i].severity, expected[i].severity);
                const std::u16string tail = expected[i].text.substr(1);
                EXPECT_TRUE(found[i].text.ends_with(tail)) << text::to_Utf8(found[i].text);
            }
        }
    }
}

// The wife died ten years before the husband was born. Both her death and her burial are measured
// against his birth, giving two findings; he has no death and she has no birth, so the opposite
// direction adds nothing.
TEST_F(DataCheckerTest, PartnersBirthsAreCheckedAgainstTheOthersDeathAndBurial) {
    ComPtr<IPerson> husband = person(1, 1), wife = person(2, 2);
    put_Dates(husband.Get(), {{u"BIRT", pack(1, 1, 1900)}});
    put_Dates(wife.Get(), {{u"DEAT", pack(1, 1, 1890)}, {u"BURI", pack(3, 1, 1890)}});
    LONG flags = 0;
    // The wife is passed first on purpose: the couple is put in order inside, so no finding about
    // the sexes appears and the word stays at 1.
    EXPECT_EQ(checker_->check_Couple(wife.Get(), husband.Get(), &flags, results_.Get()), S_FALSE);
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(findings(), (Findings{{1, u"Tod (1.1.1890) liegt vor Geburt (1.1.1900)."},
                                    {1, u"Beerdigung (3.1.1890) liegt vor Geburt (1.1.1900)."}}));
}

// The husband's death lies before the wedding. The finding must come up whether he or his wife is
// checked, since the wife reaches his dates through their family.
TEST_F(DataCheckerTest, APersonsFindingInAMarriageListIsReportedOnce) {
    ComPtr<IPerson> husband = person(1, 1), wife = person(2, 2);
    ComPtr<IFamily> family = marry(husband.Get(), wife.Get());
    put_Dates(husband.Get(), {{u"DEAT", pack(1, 1, 1910)}});
    put_Dates(family.Get(), {{u"MARR", pack(1, 1, 1920)}});
    // Comparing the whole vector is what proves "once": a second copy of the same finding would
    // make the lists differ.
    const Findings once{{1, u"Tod (1.1.1910) liegt vor Hochzeit (1.1.1920)."}};
    for (IPerson* checked : {husband.Get(), wife.Get()}) {
        ComPtr<IValidationResults> results = new_Results();
        LONG flags = 0;
        EXPECT_EQ(checker_->check_Person(checked, &flags, results.Get()), S_FALSE);
        EXPECT_EQ(flags, 1);
        EXPECT_EQ(findings_Of(results.Get()), once);
    }
}

// Covers the presence check for three objects and then the rule for the severity word when
// arguments are missing.
TEST_F(DataCheckerTest, TripleNamesTheFirstMissingObjectAndArgumentsAreChecked) {
    ComPtr<IPerson> someone = person(1, 1);
    IUnknown* object = someone.Get();
    LONG flags = 1;
    // Two objects are missing but the first gap ends the check, so one message appears.
    EXPECT_EQ(checker_->check_Triple(object, nullptr, nullptr, &flags, results_.Get()), E_INVALIDARG);
    // A missing object adds its bit to the word the caller passed in: 1 | 16 = 17. The complete
    // triple below sets the word to 0 instead.
    EXPECT_EQ(flags, 17);
    EXPECT_EQ(findings(), (Findings{{16, u"Mutter fehlt."}}));
    // The same person in all three places passes, so this check asks for presence and not for
    // three different persons.
    EXPECT_EQ(checker_->check_Triple(object, object, object, &flags, results_.Get()), S_OK);
    EXPECT_EQ(flags, 0);

    // Checks that find nothing still overwrite the word; missing arguments leave it alone.
    flags = 7;
    EXPECT_EQ(checker_->check_Value(object, &flags, results_.Get()), S_OK);
    EXPECT_EQ(flags, 0);
    ComPtr<IFamily> family = marry(someone.Get(), person(2, 2).Get());
    flags = 7;
    EXPECT_EQ(checker_->check_Family(family.Get(), object, &flags, results_.Get()), S_OK);
    EXPECT_EQ(flags, 0);
    flags = 5;
    ComPtr<IValidationResults> none;
    EXPECT_EQ(checker_->check_Item(nullptr, &flags, results_.Get()), E_INVALIDARG);
    EXPECT_EQ(checker_->check_Person(someone.Get(), nullptr, results_.Get()), E_INVALIDARG);
    EXPECT_EQ(checker_->check_Person(someone.Get(), &flags, none.Get()), E_INVALIDARG);
    // Here the objects are missing too, but without a results list the call ends before it reaches
    // them: no 16 is added and the word stays at 5.
    EXPECT_EQ(checker_->check_Triple(nullptr, nullptr, nullptr, &flags, none.Get()), E_INVALIDARG);
    EXPECT_EQ(flags, 5);
    // The one finding is still the missing mother; none of the calls after it wrote to the list.
    EXPECT_EQ(findings().size(), 1u);
}

// An object with its own test and a text.
class CTestedObject final : public com::ComObject<IValidate, IStringable> {
public:
    CTestedObject(bool valid, std::u16string text) : valid_(valid), text_(std::move(text)) {}
    // Answers with the result code alone and touches neither the sink nor the word, so the finding
    // in the tests below has to come from the checker.
    HRESULT Validate(IUnknown*, LONG*) override { return valid_ ? S_OK : E_FAIL; }
    HRESULT get_String(const char16_t** text) override {
        *text = text_.c_str();
        return S_OK;
    }

private:
    bool valid_;
    std::u16string text_;
};

// Returned as IUnknown because that is the type the collection below holds; the checker must query
// for IValidate and IStringable itself.
ComPtr<IUnknown> tested(bool valid, std::u16string text) {
    return ComPtr<IUnknown>(com::make_object<CTestedObject>(valid, std::move(text))->get_Unknown());
}

ComPtr<IObjectCollection> collection_Of(std::vector<ComPtr<IUnknown>> items) {
    // The vector moves into a counted holder from which the collection reads its items. The local
    // pointer ends with this function, so the collection has to keep the holder alive by itself.
    auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    IObjectCollection* objects = nullptr;
    EXPECT_EQ(core::make_Collection(&objects, holder.Get(), core::HeldItems<IUnknown>{holder.Get()}), S_OK);
    ComPtr<IObjectCollection> held;
    // make_Collection hands over a reference that already belongs to the caller; Attach takes it
    // without counting once more, which would leak the collection.
    held.Attach(objects);
    return held;
}

TEST_F(DataCheckerTest, ObjectTestsReportFailingObjects) {
    ComPtr<IUnknown> good = tested(true, u"gut");
    ComPtr<IUnknown> bad = tested(false, u"schlecht");
    LONG flags = 0;
    EXPECT_EQ(checker_->check_ObjectState(good.Get(), &flags, results_.Get()), S_OK);
    EXPECT_EQ(flags, 0);
    // E_FAIL from the object's own test is not passed on as an error. It becomes a finding of
    // severity 2, and the check answers S_FALSE.
    EXPECT_EQ(checker_->check_ObjectState(bad.Get(), &flags, results_.Get()), S_FALSE);
    EXPECT_EQ(flags, 2);

    std::vector<ComPtr<IUnknown>> items;
    // Odd numbers are invalid, which gives ten findings from o1 to o19. With 20 objects the run
    // goes past the first 16, so o17 and o19 show that it carries on.
    for (int i = 0; i < 20; ++i)
        items.push_back(tested(i % 2 == 0, text::format(u"o%d", i)));
    ComPtr<IObjectCollection> objects = collection_Of(items);
    ComPtr<IValidationResults> results = new_Results();
    EXPECT_EQ(checker_->check_AllObjects(objects.Get(), &flags, results.Get()), S_FALSE);
    EXPECT_EQ(flags, 2);
    Findings found = findings_Of(results.Get());
    ASSERT_EQ(found.size(), 10u);
    EXPECT_EQ(found.front(), (Finding{2, u"o1 ist nicht gültig."}));
    EXPECT_EQ(found.back(), (Finding{2, u"o19 ist nicht gültig."}));
}

// Follows one results list through three runs over 40 failing objects, each stopped at a different
// point; the expected counts are running totals.
TEST_F(DataCheckerTest, CheckingAllObjectsStopsWhenTheTreesProgressIsCancelled) {
    std::vector<ComPtr<IUnknown>> items;
    for (int i = 0; i < 40; ++i)
        items.push_back(tested(false, text::format(u"o%d", i)));
    ComPtr<IObjectCollection> objects = collection_Of(items);
    // Cancelled when asked the 17th time: after the first batch of 16.
    auto canceling = com::make_object<tavtest::CFakeProgressOf<IProgressEvents>>(17);
    // The progress is attached to the tree and not passed to the check, so the checker has to find
    // it through the tree it was made for.
    coretest::advise(tree_.Get(), com::iid_of<IProgressEvents>, canceling.Get());
    LONG flags = 0;
    // Stopping early is not an error: the findings made so far stay in the list, and the answer is
    // the same S_FALSE as for a full run.
    EXPECT_EQ(checker_->check_AllObjects(objects.Get(), &flags, results_.Get()), S_FALSE);
    EXPECT_EQ(flags, 2);
    EXPECT_EQ(findings().size(), 16u);

    // From here the context is used directly, with its reporter and progress set by hand and no
    // tree involved.
    CCheckContext context;
    context.set_Reporter(results_.Get());
    auto source = com::make_object<tavtest::CFakeProgress>(3);
    CProgress progress(source.Get());
    context.set_Progress(&progress);
    EXPECT_EQ(context.check_All(objects.Get()), 2);
    // This progress cancels at its third question, so two more objects are checked: 16 + 2 = 18.
    EXPECT_EQ(findings().size(), 18u);
    // Without a progress the built-in silent one runs; an empty family collection finds nothing.
    context.set_Progress(nullptr);
    EXPECT_NE(context.get_Progress(), &progress);
    EXPECT_EQ(context.check_All(objects.Get()), 2);
    // With the silent progress nothing stops the run, and all 40 objects are added: 18 + 40 = 58.
    EXPECT_EQ(findings().size(), 58u);
    ComPtr<IPerson> single = person(1, 0);
    ComPtr<IItemCollection> families;
    ASSERT_EQ(single->get_Families(&families), S_OK);
    EXPECT_EQ(context.check_Families(single.Get(), families.Get()), 0);
    ComPtr<IFamily> alone;
    coretest::ScriptedDialog confirm(S_OK);
    ASSERT_EQ(single->new_Partner(&alone), S_OK);
    EXPECT_EQ(context.check_Partners(alone.Get()), 0);
}

// Two persons' events are checked as one set, in which the tag BIRT has two dates.
TEST_F(DataCheckerTest, TheOrderPassUsesTheLastDatedEventOfATag) {
    ComPtr<IPerson> first = person(1, 1), second = person(2, 1);
    put_Dates(first.Get(), {{u"BIRT", pack(1, 1, 1900)}, {u"CHR", pack(1, 1, 1901)}});
    put_Dates(second.Get(), {{u"BIRT", pack(1, 1, 1902)}});
    CCheckContext context;
    context.set_Reporter(results_.Get());
    // For BIRT the later entry counts, the second person's 1902, and the christening of 1901 lies
    // before it. Had the first person's 1900 been used, the christening would be in order and
    // nothing would be found.
    EXPECT_EQ(context.check_EventsWith(first.Get(), second.Get(), nullptr), 1);
    EXPECT_EQ(findings(), (Findings{{1, u"Taufe (1.1.1901) liegt vor Geburt (1.1.1902)."}}));
}

// Walks down the checker's property tree to one limit, changes it and shows that a second checker
// keeps its own value.
TEST_F(DataCheckerTest, LimitsAreEditedPerCheckerThroughTheirProperties) {
    ComPtr<IUnknown> made;
    ASSERT_EQ(tree_Of(tree_.Get())->create_Object(com::iid_of<IDataChecker>, &made), S_OK);
    ComPtr<IUnknown> second;
    ASSERT_EQ(tree_Of(tree_.Get())->get_Component(2, &second), S_OK);
    // Two separate checkers: one newly created by the tree, the other the tree's component 2. The
    // edit below goes to the first, the second serves for comparison.
    ComPtr<IDataChecker> first = query<IDataChecker>(made.Get()), other = query<IDataChecker>(second.Get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);

    ComPtr<IObjectInfo> info = query<IObjectInfo>(first.Get());
    const char16_t *kind = nullptr, *text = nullptr;
    ASSERT_EQ(info->get_Caption(&kind, &text), S_OK);
    // Text 4191 names the program's profile section too; the message file gives it one wording.
    EXPECT_EQ(std::u16string(kind), u"Einstellungen");
    ComPtr<IFamilyTree> root;
    ASSERT_EQ(info->query_Object(com::iid_of<IFamilyTree>, com::void_pp(&root)), S_OK);
    EXPECT_TRUE(com::is_SameObject(root.Get(), tree_.Get()));
    ComPtr<IDataChecker> self;
    ASSERT_EQ(info->query_Object(com::iid_of<IDataChecker>, com::void_pp(&self)), S_OK);
    EXPECT_TRUE(com::is_SameObject(self.Get(), first.Get()));

    // Properties: life span, then year range; each has minimum and maximum value items.
    ComPtr<IUnknown> properties;
    ASSERT_EQ(info->get_Properties(&properties), S_OK);
    ComPtr<IObjectSequence> limits = query<IObjectSequence>(properties.Get());
    LONG count = 0;
    ASSERT_EQ(limits->get_Count(&count), S_OK);
    ASSERT_EQ(count, 2);
    ComPtr<IObjectInfo> yearRange;
    // Sequences count from 1, so item 2 is the year range, and item 2 of its own properties is the
    // maximum.
    ASSERT_EQ(limits->get_Item(2, &yearRange), S_OK);
    ComPtr<IUnknown> bounds;
    ASSERT_EQ(yearRange->get_Properties(&bounds), S_OK);
    ComPtr<IObjectInfo> maximum;
    ASSERT_EQ(query<IObjectSequence>(bounds.Get())->get_Item(2, &maximum), S_OK);
    ComPtr<IPropertyBag> value = query<IPropertyBag>(maximum.Get());
    ASSERT_NE(value, nullptr);
    VARIANT number;
    VariantInit(&number);
    // A single limit is read and written as a property bag without a name, since the item stands
    // for one value.
    ASSERT_EQ(value->Read(nullptr, &number, nullptr), S_OK);
    EXPECT_EQ(number.vt, VT_I4);
    EXPECT_EQ(V_I4(&number), 3000);
    VARIANT entered;
    VariantInit(&entered);
    entered.vt = VT_BSTR;
    V_BSTR(&entered) = SysAllocString(u"kein");
    // Text that is not a number must be refused. The next write then starts from an unchanged
    // limit of 3000.
    EXPECT_TRUE(FAILED(value->Write(nullptr, &entered)));
    VariantClear(&entered);
    // VariantClear has released the string and reset the type, so the type must be set again
    // before the variant can carry the next text.
    entered.vt = VT_BSTR;
    V_BSTR(&entered) = SysAllocString(u"1950");
    // The limit accepts its number as text, as a user would type it, and the finding below shows
    // it in force as 1950.
    EXPECT_EQ(value->Write(nullptr, &entered), S_OK);
    VariantClear(&entered);

    CJulianDate value2000(1, 1, 2000);
    ComPtr<IDate> date;
    ASSERT_EQ(create_DateValue(&value2000, &date), S_OK);
    LONG flags = 0;
    EXPECT_EQ(first->check_Date(date.Get(), &flags, results_.Get()), S_FALSE);
    // The year 2000 lies above the first checker's new maximum of 1950 but within the other's
    // 3000, so the list ends up with one finding.
    EXPECT_EQ(other->check_Date(date.Get(), &flags, results_.Get()), S_OK);
    EXPECT_EQ(findings(), (Findings{{1, u"Das Jahr von 1.1.2000 (2000) liegt nicht zwischen 0 und 1950."}}));

    // Configure shows the rule set's properties through the dialog hook.
    std::vector<IID> kinds;
    // The hook stands in for the dialog: S_OK on the first call and E_FAIL on the second, which
    // Configure must turn into true and then false.
    core::CCoreModule::get().set_ConfigureHook([&](REFIID kind, IUnknown*) {
        kinds.push_back(kind);
        return kinds.size() == 1 ? S_OK : E_FAIL;
    });
    ComPtr<IConfigurable> configurable = query<IConfigurable>(first.Get());
    EXPECT_TRUE(configurable->Configure(nullptr, nullptr, 0));
    EXPECT_FALSE(configurable->Configure(nullptr, nullptr, 0));
    // The module object outlives this test while the hook refers to the local kinds, so the hook
    // must be taken out before the function ends.
    core::CCoreModule::get().set_ConfigureHook({});
    EXPECT_EQ(kinds, (std::vector<IID>{com::iid_of<IObjectInfo>, com::iid_of<IObjectInfo>}));
}

// Validates through the tree's own interface, which follows other rules than the checker's
// methods: the answer is S_OK despite findings, and the word is added to.
TEST_F(DataCheckerTest, ValidatingTheTreeReportsEveryPersonsFindingsAndKeepsTheCallersBits) {
    ComPtr<IPerson> husband = person(1, 1), wife = person(2, 2);
    ComPtr<IFamily> family = marry(husband.Get(), wife.Get());
    put_Dates(husband.Get(), {{u"DEAT", pack(2, 2, 1950)}, {u"BURI", pack(1, 2, 1950)}});
    put_Dates(family.Get(), {{u"MARR", pack(1, 1, 1951)}});
    LONG flags = 8;
    ASSERT_EQ(query<IValidate>(tree_.Get())->Validate(results_.Get(), &flags), S_OK);
    // The caller's 8 survives and the date findings add 1: 8 | 1 = 9. A checker method would have
    // overwritten the 8.
    EXPECT_EQ(flags, 9);
    const Findings found = findings();
    const Finding burial{1, u"Beerdigung (1.2.1950) liegt vor Tod (2.2.1950)."};
    // Looks for single findings instead of comparing the full list, so the order in which the tree
    // visits its persons does not matter.
    EXPECT_NE(std::find(found.begin(), found.end(), burial), found.end());
    const Finding marriage{1, u"Tod (2.2.1950) liegt vor Hochzeit (1.1.1951)."};
    // Once from the husband's marriage list, once from the wife's family as her partner's list.
    EXPECT_EQ(std::count(found.begin(), found.end(), marriage), 2);

    ComPtr<IValidationResults> clean = new_Results();
    ComPtr<IFamilyTree> empty = new_Tree();
    flags = 0;
    EXPECT_EQ(query<IValidate>(empty.Get())->Validate(clean.Get(), &flags), S_OK);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(query<IValidate>(empty.Get())->Validate(clean.Get(), nullptr), E_INVALIDARG);
}

}  // namespace
