// The importer over hand-written data files (fixtures/tarvolin, see its README): persons with their names,
// texts and facts, families, citations and the messages about what was skipped; its settings, file link and
// faces; a cancelled run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCommon/settings/IProperties.h"
#include "TavCore/tests/tree_fixtures.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "model/ICitation.h"
#include "model/IDate.h"
#include "model/IEvent.h"
#include "model/IFamily.h"
#include "model/IFeature.h"
#include "model/IItemCollection.h"
#include "model/IName.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/IPublication.h"
#include "model/ISource.h"
#include "model/ISourceCollection.h"
#include "model/ISourceable.h"
#include "model/IText.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "plugins/Tarvolin/TagKinds.h"
#include "plugins/Tarvolin/TarvolinFilter.h"

namespace {

using tarvolin::CTarvolinFilter;

// The folder macro is joined to "/" by literal concatenation, so it must expand to a string
// literal. The result is widened because the importer takes UTF-16 paths.
std::u16string fixture(const char* name) {
    return text::widen(std::string(TAV_TARVOLIN_FIXTURES "/") + name);
}

// A null text becomes an empty string, so a getter that leaves its pointer null compares equal to
// "" and needs no check by the caller.
std::string utf8(const char16_t* text) {
    return text ? text::to_Utf8(text) : std::string();
}

// Records the messages of a run.
class CMessages final : public com::ComObject<IValidationResults> {
public:
    // Code and text are joined by one blank and the text's own line end stays, which is why the
    // expected messages look like "128 Ignoriere Eintrag: SOUR (0)\n". The two objects passed
    // along are dropped.
    HRESULT add_Message(LONG code, const char16_t* text, IUnknown*, IUnknown*) override {
        texts.push_back(std::to_string(code) + " " + utf8(text));
        return S_OK;
    }
    // The tests read texts directly, so this getter just clears the result and reports that it has
    // no list to give.
    HRESULT get_Messages(IValidationMessageList** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    std::vector<std::string> texts;
};

// A tree as the importer's target, with a message list of the test's and a progress that asks to stop after
// a number of records.
class CTarget final : public com::ComObject<IObjectFactory, IProgressSrc> {
public:
    // The tree is held as a plain pointer without a reference, so it must outlive the target.
    // Import sees to that by declaring the tree first.
    explicit CTarget(IFamilyTree* tree) : tree_(tree) {}
    // One object has to stand for the whole target. The test's own faces answer first, and an
    // interface they lack is asked of the tree, so the importer reaches the tree through the
    // factory pointer it is given.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        HRESULT hr = ComObject::QueryInterface(iid, out);
        // The conditional binds more weakly than ||, so the own result is returned on success and
        // for IID_IUnknown. Asking the tree for IUnknown would give this object a second identity.
        return SUCCEEDED(hr) || iid == IID_IUnknown ? hr : tree_->QueryInterface(iid, out);
    }
    // Whatever interface is asked for, the caller gets the one shared message list. It is handed
    // out with a reference of its own, since the caller releases what it receives; without the
    // AddRef that release would take the target's reference.
    HRESULT create_Object(REFIID, IUnknown** out) override {
        messages->AddRef();
        *out = static_cast<IValidationResults*>(messages.Get());
        return S_OK;
    }
    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t*) override { return S_OK; }
    HRESULT set_Message(const char16_t*) override { return S_OK; }
    HRESULT add_Range(LONG, LONG, LONG, const char16_t*) override { return S_OK; }
    HRESULT end_Range(LONG) override { return S_OK; }
    HRESULT set_Pos(LONG, LONG) override { return S_OK; }
    // Counts the questions and says yes once stopAfter of them have been answered with no. With
    // stopAfter = 2 the first two calls return 0, the third and later ones 1. A negative stopAfter
    // ends the test before the increment, so nothing is counted and the run goes to its end.
    HRESULT is_Canceled() override { return stopAfter >= 0 && asked++ >= stopAfter ? 1 : 0; }

    ComPtr<CMessages> messages = com::make_object<CMessages>();
    int stopAfter = -1;
    int asked = 0;

private:
    IFamilyTree* tree_;
};

// Everything one import needs. The order of the members matters: target is built from tree.face,
// so tree must come before it, and destruction in reverse order lets the target go before the tree
// it points to.
struct Import {
    tavtest::TestRegistry registry;
    coretest::Tree tree;
    ComPtr<CTarvolinFilter> filter = com::make_object<CTarvolinFilter>();
    ComPtr<CTarget> target = com::make_object<CTarget>(tree.face.Get());

    // The path has to be set before apply, which gets just the target and no file name. Several
    // runs on one Import share its tree and message list, so persons and messages of an earlier
    // run would still be there.
    HRESULT run(const std::u16string& path) {
        filter->put_Path(path.c_str());
        ComPtr<ITreeFilter> apply;
        EXPECT_EQ(filter->QueryInterface(IID_PPV_ARGS(&apply)), S_OK);
        return apply->apply(static_cast<IObjectFactory*>(target.Get()), 0, nullptr);
    }
    // A missing person is reported with its number and comes back as a null pointer. EXPECT is
    // used because ASSERT cannot leave a function that returns a value, so tests that go on with
    // the person check it themselves.
    ComPtr<IPerson> person(LONG id) {
        ComPtr<IPerson> found;
        EXPECT_EQ(tree.face->find_Person(id, &found), S_OK) << id;
        return found;
    }
    const std::vector<std::string>& messages() const { return target->messages->texts; }
};

// Gives one part of the person's name by index. As the tests below use them, 0 is the first name,
// 1 the call name, 2 the surname, 3 the prefix, 4 the suffix and 5 the title. A person without a
// name and an empty part both give "".
std::string part(IPerson* person, LONG index) {
    ComPtr<IName> name;
    const char16_t* text = nullptr;
    if (SUCCEEDED(person->get_Name(&name)) && name) name->get_Part(index, &text);
    return utf8(text);
}

// "d.m.y q" of the person's event for the tag; empty without one.
std::string date_Of(IPerson* person, const char16_t* tag) {
    ComPtr<IEvent> event;
    ComPtr<IDate> date;
    if (FAILED(person->get_Event(tag, &event)) || !event || FAILED(event->get_Date(&date)) || !date)
        return {};
    // Parts the date lacks show up as 0: a year alone reads "0.0.1980 0", a full date with
    // qualifier 3 reads "12.3.1901 3".
    SHORT day = 0, month = 0, qualifier = 0;
    LONG year = 0;
    date->get_Parts(&day, &month, &year);
    date->get_Qualifier(&qualifier);
    return std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year) + " " +
           std::to_string(qualifier);
}

TEST(TarvolinVocabulary, ClassifiesTagsByTheirKeys) {
    // Upper and lower case count the same, and a number or # key after the prefix may vary. The
    // prefix alone is not enough: qx.sach.geb and QX.NAME.DAR1 stay unclassified, which is kind 0,
    // as do SOUR and the empty tag.
    const std::pair<const char16_t*, int> cases[] = {
        {u"INDI", tarvolin::kIndividual},
        {u"qx.kind.3", tarvolin::kChild},
        {u"QX.KIND.2", tarvolin::kChild},
        {u"QX.SACH.KZ", tarvolin::kFact},
        {u"QX.SACH.#105", tarvolin::kFact},
        {u"qx.sach.#1", tarvolin::kFact},
        {u"qx.sach.geb", 0},
        {u"QX.NAME.DAR1", 0},
        {u"QX.SUCHE1", tarvolin::kSearchKey},
        {u"QX.NAME", tarvolin::kSurname},
        {u"FAMS", tarvolin::kDerived},
        {u"SOUR", 0},
        {u"", 0},
        {u"QX.ZUS", tarvolin::kAddition},
        {u"konf", tarvolin::kReligion},
    };
    for (const auto& [tag, kind] : cases)
        EXPECT_EQ(tarvolin::tag_Kind(tag), kind) << utf8(tag);
}

TEST(TarvolinVocabulary, ReadsRecordReferences) {
    // The at signs are required, while a letter or a blank before the digits is skipped and a
    // minus sign counts. "@0@" is a valid reference with number 0 and must stay distinct from no
    // number at all. The last case is the largest value a LONG holds.
    const std::pair<const char16_t*, std::optional<LONG>> cases[] = {
        {u"@P7@", 7},          {u"@7@", 7},
        {u"@ 12@", 12},        {u"@I-3@", -3},
        {u"@@", std::nullopt}, {u"I7", std::nullopt},
        {u"", std::nullopt},   {nullptr, std::nullopt},
        {u"@0@", 0},           {u"@I2147483647@", 2147483647},
    };
    for (const auto& [reference, number] : cases)
        EXPECT_EQ(tarvolin::reference_Number(reference), number) << utf8(reference);
    // Past 31 bits the text is hashed, as the GEDCOM reader does, and is not cut to its low bits.
    const std::optional<LONG> big = tarvolin::reference_Number(u"@I4294967297@");
    // The optional is dereferenced next, so the test has to stop here when it is empty.
    ASSERT_TRUE(big.has_value());
    // 4294967297 is 2^32 + 1, so cutting it to its low 32 bits would give exactly 1.
    EXPECT_NE(*big, 1);
    // The same text must give the same number each time, or two references to one person would no
    // longer meet.
    EXPECT_EQ(big, tarvolin::reference_Number(u"@I4294967297@"));
}

TEST(TarvolinImport, ReadsPersonsWithNamesTextsAndFacts) {
    Import import;
    ASSERT_EQ(import.run(fixture("persons.gdf")), S_OK);
    // The four are the persons 1, 2 and 5 and the one without a reference.
    EXPECT_EQ(import.tree->persons().count(), 4);

    ComPtr<IPerson> karl = import.person(1);
    ASSERT_NE(karl, nullptr);
    EXPECT_EQ((std::vector<std::string>{part(karl.Get(), 0), part(karl.Get(), 1), part(karl.Get(), 2)}),
              (std::vector<std::string>{"Karl", "Kalle", "Meier"}));
    // Both start at -1, a value not expected below, so a getter that writes nothing makes the
    // comparison fail.
    LONG sex = -1, religion = -1;
    karl->get_Sex(&sex);
    karl->get_Religion(&religion);
    EXPECT_EQ(sex, 1);
    EXPECT_EQ(religion, 8);
    EXPECT_EQ(date_Of(karl.Get(), u"BIRT"), "12.3.1901 3");
    const char16_t* text = nullptr;
    karl->get_OccupationText(&text);
    EXPECT_EQ(utf8(text), "Bäcker, Müller");
    karl->get_RefNumber(&text);
    EXPECT_EQ(utf8(text), "Meier");
    ComPtr<INote> note;
    ASSERT_EQ(karl->get_Note(&note), S_OK);
    note->get_Text(&text);
    // The first two pieces are joined without a break and the third begins a new line with CR LF,
    // the same joining the reader test shows for CONC and CONT.
    EXPECT_EQ(utf8(text), "abcdef\r\nghi");
    ComPtr<IEvent> birth;
    ASSERT_EQ(karl->get_Event(u"BIRT", &birth), S_OK);
    ComPtr<IFeature> place;
    ASSERT_EQ(birth->get_Place(&place, nullptr), S_OK);
    place->get_Text(&text);
    EXPECT_EQ(utf8(text), "Köln");
    ComPtr<INote> birthNote;
    ASSERT_EQ(birth->get_Note(&birthNote), S_OK);
    birthNote->get_Text(&text);
    EXPECT_EQ(utf8(text), "getauft\r\nam Sonntag");

    // One citation for the block, whatever the order of its lines.
    ComPtr<ISourceable> sources;
    ASSERT_EQ(birth->get_Sources(&sources), S_OK);
    // The answer is a status and not a flag: E_FAIL here means that the birth does have a source.
    EXPECT_EQ(sources->is_Empty(), E_FAIL);
    ComPtr<ISourceable> all;
    // The tree offers the same interface as an event, but for the sources of the whole import. The
    // count of 1 below therefore also shows that no second source was made anywhere in the file.
    ASSERT_EQ(import.tree.face.As(&all), S_OK);
    ComPtr<ISource> source;
    ComPtr<IUnknown> collection;
    ComPtr<ISourceCollection> list;
    LONG count = 0;
    ASSERT_EQ(all->get_Sources(&collection), S_OK);
    ASSERT_EQ(collection.As(&list), S_OK);
    list->get_Count(&count);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(all->get_Source(1, &source), S_OK);
    ComPtr<IPublication> publication;
    ASSERT_EQ(source->get_Publication(&publication), S_OK);
    const char16_t *title = nullptr, *page = nullptr, *issue = nullptr, *reference = nullptr;
    publication->get_Title(&title);
    publication->get_Page(&page);
    publication->get_Issue(&issue);
    publication->get_Reference(&reference);
    // Issue and reference are both expected to be "7a": one value of the file is found through two
    // getters.
    EXPECT_EQ((std::vector<std::string>{utf8(title), utf8(page), utf8(issue), utf8(reference)}),
              (std::vector<std::string>{"Taufregister", "12", "7a", "7a"}));
    ComPtr<ICitation> citation;
    ComPtr<IText> sourceText;
    ASSERT_EQ(source->get_Citation(0, &citation), S_OK);
    ASSERT_EQ(citation.As(&sourceText), S_OK);
    sourceText->get_Text(&text);
    EXPECT_EQ(utf8(text), "Kirchenbuch");

    // The second NAME fills only what is empty; SURN below the person overwrites and gives the prefix.
    ComPtr<IPerson> otto = import.person(2);
    ASSERT_NE(otto, nullptr);
    EXPECT_EQ((std::vector<std::string>{part(otto.Get(), 0), part(otto.Get(), 1), part(otto.Get(), 2),
                                        part(otto.Get(), 3), part(otto.Get(), 4)}),
              (std::vector<std::string>{"Otto", "", "Meier", "zu", "sen."}));
    otto->get_Sex(&sex);
    EXPECT_EQ(sex, 2);
    // A death date with a year alone keeps day and month at 0 and is not filled up to a full date.
    EXPECT_EQ(date_Of(otto.Get(), u"DEAT"), "0.0.1980 0");

    ComPtr<IPerson> frieda = import.person(5);
    ASSERT_NE(frieda, nullptr);
    EXPECT_EQ(part(frieda.Get(), 0), "Frieda");
    EXPECT_EQ(part(frieda.Get(), 5), "Dr.");
    // The first eight characters are "0.0.1950"; cutting there leaves the qualifier out of the
    // comparison.
    EXPECT_EQ(date_Of(frieda.Get(), u"_FIRM").substr(0, 8), "0.0.1950");
    // An unknown tag is not lost: it becomes an event under its own name and is also reported in
    // the messages below.
    EXPECT_EQ(date_Of(frieda.Get(), u"#ZZZ").substr(0, 8), "0.0.1960");
    ASSERT_EQ(frieda->get_Note(&note), S_OK);
    note->get_Text(&text);
    EXPECT_EQ(utf8(text), "erste, zweite");
    ComPtr<IEvent> noteEvent;
    EXPECT_EQ(frieda->get_Event(u"NOTE", &noteEvent), S_OK);

    // The person without a reference has a new number; the one numbered 0 is passed over.
    bool anon = false;
    // The new number is not known beforehand, so the person is searched for by surname among all
    // ids. The same loop makes sure that no person bears the surname of the one that was passed
    // over.
    for (LONG id : coretest::person_Ids(*import.tree)) {
        ComPtr<IPerson> other = import.person(id);
        anon = anon || part(other.Get(), 2) == "Nox";
        EXPECT_NE(part(other.Get(), 2), "Zero");
    }
    EXPECT_TRUE(anon);

    // The whole list is compared, so order and number of messages count too. Two equal SOUR
    // messages are expected: repeats are not merged.
    EXPECT_EQ(import.messages(), (std::vector<std::string>{
                                     "128 Ignoriere Eintrag: QX.UNBEKANNT (2)\n",
                                     "128 Ignoriere Eintrag: QX.FREMD (1)\n",
                                     "128 Unbekannter GEDCOM Record vom Typ: #ZZZ\n",
                                     "128 Ignoriere Eintrag: SOUR (0)\n",
                                     "128 Ignoriere Eintrag: SOUR (0)\n",
                                 }));
}

// Lists the children's ids in the order the family keeps them. The collection counts from 1, and
// an entry that is not a person adds 0, so it shows up in a comparison instead of shortening the
// list. A family without children gives an empty list; the family itself must not be null.
std::vector<LONG> child_Ids(IFamily* family) {
    std::vector<LONG> ids;
    ComPtr<IObjectCollection> children;
    LONG count = 0;
    if (FAILED(family->get_Children(&children)) || !children) return ids;
    children->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        ComPtr<IPerson> child;
        LONG id = 0;
        if (SUCCEEDED(children->get_Item(i, &item)) && SUCCEEDED(item.As(&child))) child->get_Id(&id);
        ids.push_back(id);
    }
    return ids;
}

TEST(TarvolinImport, LinksFamiliesToTheirNamedPartners) {
    Import import;
    // Seven persons are looked up below by the numbers 1 to 7; the father and mother made for
    // person 7 bring the count to nine.
    ASSERT_EQ(import.run(fixture("families.gdf")), S_OK);
    // Children before the partners join the named partners; a family of a child alone gets new parents.
    EXPECT_EQ(import.tree->persons().count(), 9);
    ComPtr<IFamily> family;
    ASSERT_EQ(import.person(1)->find_Family(import.person(2).Get(), &family), S_OK);
    ASSERT_NE(family, nullptr);
    // The comparison covers the order as well: child 3 comes before child 4.
    EXPECT_EQ(child_Ids(family.Get()), (std::vector<LONG>{3, 4}));
    ComPtr<IUnknown> marriage;
    // A family hands out its event as IUnknown, unlike a person, so one more step is needed to
    // reach IEvent.
    ASSERT_EQ(family->get_Event(u"MARR", &marriage), S_OK);
    ComPtr<IEvent> event;
    ASSERT_EQ(marriage.As(&event), S_OK);
    ComPtr<IDate> date;
    ASSERT_EQ(event->get_Date(&date), S_OK);
    LONG year = 0;
    SHORT day = 0, month = 0;
    date->get_Parts(&day, &month, &year);
    EXPECT_EQ(year, 1920);
    ComPtr<IFamily> pair;
    // This family has two partners and is found through either one's link to the other, here from
    // 5 to 6.
    EXPECT_EQ(import.person(5)->find_Family(import.person(6).Get(), &pair), S_OK);
    EXPECT_NE(pair, nullptr);
    ComPtr<IPerson> father, mother;
    ASSERT_EQ(import.person(7)->get_Parents(&father, &mother), S_OK);
    ASSERT_NE(father, nullptr);
    ASSERT_NE(mother, nullptr);
    // The made-up parents get the sex that fits their role, 1 for the father and 2 for the mother.
    LONG sex = 0;
    father->get_Sex(&sex);
    EXPECT_EQ(sex, 1);
    mother->get_Sex(&sex);
    EXPECT_EQ(sex, 2);
    EXPECT_EQ(import.messages(), std::vector<std::string>{"128 Ignoriere Eintrag: QX.FREMD (1)\n"});
}

TEST(TarvolinImport, EndsAtTheTrailerAndFailsWithoutAFile) {
    Import import;
    // A file that holds just a trailer is a valid import of nobody: it succeeds and leaves the
    // tree empty. A missing file and a file of no bytes fail instead.
    EXPECT_EQ(import.run(fixture("trailer_only.gdf")), S_OK);
    EXPECT_EQ(import.tree->persons().count(), 0);
    EXPECT_EQ(import.run(fixture("missing.gdf")), E_FAIL);
    tavtest::TempFolder folder;
    EXPECT_EQ(import.run(folder.write("empty.gdf", "")), E_FAIL);
    ComPtr<ITreeFilter> apply;
    ASSERT_EQ(import.filter->QueryInterface(IID_PPV_ARGS(&apply)), S_OK);
    EXPECT_EQ(apply->apply(nullptr, 0, nullptr), E_FAIL);
}

TEST(TarvolinImport, JoinedTextsHaveNoFixedLength) {
    // Three region lines of 5,000 characters each: more than any fixed text buffer of 8,192.
    const std::string region(5000, 'x');
    std::string data = "0 HEAD\r\n0 @I1@ INDI\r\n1 QX.SACH.#007\r\n";
    for (char mark : {'a', 'b', 'c'})
        data += "2 QX.REG " + std::string(1, mark) + region + "\r\n";
    // Each line starts with a different letter, so a lost, repeated or swapped piece would be
    // visible in the result.
    data += "0 TRLR\r\n";
    tavtest::TempFolder folder;
    Import import;
    ASSERT_EQ(import.run(folder.write("long.gdf", data)), S_OK);
    const char16_t* occupation = nullptr;
    import.person(1)->get_OccupationText(&occupation);
    const std::string joined = utf8(occupation);
    // The pieces are joined by a comma and a blank: 3 × 5,001 characters and two separators of 2
    // make 15,007.
    EXPECT_EQ(joined, "a" + region + ", b" + region + ", c" + region);
}

TEST(TarvolinImport, ACancelledRunFails) {
    Import import;
    import.target->stopAfter = 2;
    // The third question about cancelling is answered with yes. The run must then report E_ABORT,
    // so a caller can tell a stop by the user from the E_FAIL of an unreadable file.
    EXPECT_EQ(import.run(fixture("families.gdf")), E_ABORT);
}

// The plug-in tree names the importer in the program's language, as the language object gives its texts.
TEST(TarvolinFilterObject, NamesItsPlaceInTheProgramLanguage) {
    CAppContext context;
    IBabel* language = context.get_Language();
    ASSERT_NE(language, nullptr) << "no language object beside the tests";
    // Index 0 stands last, so the loop ends with the German text set, which is also what the next
    // test expects.
    const struct {
        int index;
        const char* place;
    } cases[] = {{1, "Import/Tarvolin files (gdf)"},
                 {2, "Importation/Fichiers Tarvolin (gdf)"},
                 {3, "Import/Tarvolin-filer (gdf)"},
                 {0, "Import/Tarvolin-Dateien (gdf)"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(language->set_Language(c.index)) << c.index;
        // The place is kept once asked: a new filter for each language.
        ComPtr<IPluginFilter> plugin;
        // The filter is a temporary, but the reference taken by QueryInterface keeps it alive in
        // plugin after the statement.
        ASSERT_EQ(com::make_object<CTarvolinFilter>()->QueryInterface(IID_PPV_ARGS(&plugin)), S_OK);
        const char16_t* place = nullptr;
        ASSERT_EQ(plugin->get_Path(&place, nullptr), S_OK);
        EXPECT_EQ(utf8(place), c.place) << c.index;
    }
}

TEST(TarvolinFilterObject, AnswersItsFacesAndKeepsTheFileLink) {
    ComPtr<CTarvolinFilter> filter = com::make_object<CTarvolinFilter>();
    ComPtr<IUnknown> identity, main;
    ComPtr<IFileLink> link;
    ComPtr<IAttachment> attachment;
    ComPtr<IValidationResults> messages;
    ComPtr<IValidate> validate;
    ASSERT_EQ(filter->QueryInterface(IID_IUnknown, com::void_pp(&identity)), S_OK);
    ASSERT_EQ(filter->QueryInterface(IID_IPluginFilter, com::void_pp(&main)), S_OK);
    // COM compares objects by their IUnknown pointer. The plug-in face is that very pointer, so it
    // can serve as the object's identity.
    EXPECT_EQ(identity.Get(), main.Get());
    ASSERT_EQ(filter->QueryInterface(IID_PPV_ARGS(&link)), S_OK);
    ASSERT_EQ(filter->QueryInterface(IID_PPV_ARGS(&attachment)), S_OK);
    // Both faces are one and the same pointer, so a path put through link is the path that
    // attachment looks for further down.
    EXPECT_EQ(static_cast<IFileLink*>(attachment.Get()), link.Get());
    ASSERT_EQ(filter->QueryInterface(IID_PPV_ARGS(&messages)), S_OK);
    // No run has begun, so the filter's message face has nowhere to put the text and refuses it.
    EXPECT_EQ(messages->add_Message(128, u"x", nullptr, nullptr), E_FAIL);
    ASSERT_EQ(filter->QueryInterface(IID_PPV_ARGS(&validate)), S_OK);
    EXPECT_EQ(validate->Validate(nullptr, nullptr), E_NOTIMPL);
    GUID id{};
    ComPtr<IPluginFilter> plugin;
    ASSERT_EQ(filter->QueryInterface(IID_PPV_ARGS(&plugin)), S_OK);
    ASSERT_EQ(plugin->get_ClassID(&id), S_OK);
    EXPECT_EQ(id, tarvolin::kTarvolinFilterClass);
    // The place in the plug-in tree: the framework's import group, then the importer's name.
    const char16_t* place = nullptr;
    ASSERT_EQ(plugin->get_Path(&place, nullptr), S_OK);
    EXPECT_EQ(utf8(place), "Import/Tarvolin-Dateien (gdf)");

    const char16_t* path = nullptr;
    link->put_RelativePath(u"/base", u"data/a.gdf");
    link->get_Path(&path);
    // The base and a relative path are joined with a backslash, and the slashes already in them
    // stay as they are. A path that begins with a slash, as in the next case, replaces the base
    // altogether.
    EXPECT_EQ(utf8(path), "/base\\data/a.gdf");
    link->put_RelativePath(u"/base", u"/abs/a.gdf");
    link->get_Path(&path);
    EXPECT_EQ(utf8(path), "/abs/a.gdf");
    // S_FALSE is a success code too, so SUCCEEDED could not tell a missing file from one that is
    // there; the exact value is compared.
    EXPECT_EQ(attachment->file_Exists(), S_FALSE);
    link->put_Path(fixture("families.gdf").c_str());
    EXPECT_EQ(attachment->file_Exists(), S_OK);
    EXPECT_EQ(link->move_Base(nullptr, nullptr), E_NOTIMPL);
}

TEST(TarvolinFilterObject, SettingsKeepTheKeyTableInKeyOrder) {
    tavtest::TestRegistry registry;
    ComPtr<IProperties> store = create_RegistrySettings();
    ASSERT_NE(store, nullptr);
    store->push_Section(u"TarvolinFilter");
    store->write_String(u"RootPath", u"/opt/tarvolin/");
    store->write_Int(u"Count", 4);
    // The keys are out of order and in mixed case, and the last two differ in case alone. Count
    // and the loop below must match the number of pairs.
    const std::pair<const char16_t*, const char16_t*> pairs[] = {
        {u"b", u"/b"}, {u"A", u"/a"}, {u"x", u"/x0"}, {u"X", u"/x1"}};
    for (int i = 0; i < 4; ++i) {
        store->write_String(text::format(u"Key%d", i).c_str(), pairs[i].first);
        store->write_String(text::format(u"Path%d", i).c_str(), pairs[i].second);
    }
    // The section is left before the filter gets the store, because load_Settings and
    // save_Settings enter it themselves.
    store->pop_Section();
    ComPtr<CTarvolinFilter> filter = com::make_object<CTarvolinFilter>();
    ASSERT_TRUE(filter->load_Settings(store.Get()));
    EXPECT_EQ(utf8(filter->base_Folder().c_str()), "/opt/tarvolin/");
    ASSERT_TRUE(filter->save_Settings(store.Get()));
    store->push_Section(u"TarvolinFilter");
    int count = 0;
    store->read_Int(u"Count", &count, 0);
    std::vector<std::string> written;
    // Reading stops at the written Count, so a fourth pair left over from the first writing does
    // not show.
    for (int i = 0; i < count; ++i) {
        const char16_t *key = nullptr, *path = nullptr;
        store->read_String(text::format(u"Key%d", i).c_str(), &key, u"");
        // The key is copied before the next read, so the result does not depend on how long the
        // store keeps the text.
        std::string keyText = utf8(key);
        store->read_String(text::format(u"Path%d", i).c_str(), &path, u"");
        written.push_back(keyText + "=" + utf8(path));
    }
    store->pop_Section();
    // Four pairs go in and three come out: x and X are one key, which keeps its first spelling and
    // takes the later path, /x1.
    EXPECT_EQ(written, (std::vector<std::string>{"A=/a", "b=/b", "x=/x1"}));
}

}  // namespace
