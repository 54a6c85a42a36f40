// The GEDCOM emitters and their registry, over a real tree, with a writer of the test's own that renders the
// lines it is given.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "TavCore/formats/gedcom/CGedcomEmitterMap.h"
#include "TavCore/formats/gedcom/CGedcomTextStream.h"
#include "TavCore/formats/gedcom/CGedcomWriter.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/formats/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/record/events/CEventList.h"
#include "TavCore/record/events/CTypedEventValue.h"
#include "TavCore/record/sources/CPlainCitation.h"
#include "TavCore/record/sources/CSource.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "model/IAddress.h"
#include "model/IAddressSet.h"
#include "model/IAttachment.h"
#include "model/IAttachments.h"
#include "model/ICitation.h"
#include "model/IDate.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IEventType.h"
#include "model/IExportSelection.h"
#include "model/IFamily.h"
#include "model/IFamilyManager.h"
#include "model/IFamilyTree.h"
#include "model/IFileLink.h"
#include "model/IFilterHolder.h"
#include "model/IGedcomWriter.h"
#include "model/IImageManager.h"
#include "model/IName.h"
#include "model/INote.h"
#include "model/IObjectCollection.h"
#include "model/IObjectSequence.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/IPublication.h"
#include "model/IPublisher.h"
#include "model/ISource.h"
#include "model/ISourceable.h"
#include "model/IUser.h"
#include "platform/com/ComObject.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/text/text.h"

namespace {

// A selection that leaves out the persons and event tags it is given.
class CSelection final : public com::ComObject<IExportSelection> {
public:
    // Raw pointers, compared by address and held without a reference, so the persons must live as
    // long as the selection is asked. The tests fill it with persons of the fixture's tree.
    std::vector<IPerson*> excluded;
    // Compared with the whole key, so a tag left out here is left out for persons and families
    // alike.
    std::vector<std::u16string> excludedTags;

    // Leaving out a person answers S_FALSE, which is still a success code. A caller that checks
    // with SUCCEEDED alone would take the person as included; the comparison has to be with S_OK.
    HRESULT is_Included(IPerson* person) override {
        return std::find(excluded.begin(), excluded.end(), person) == excluded.end() ? S_OK : S_FALSE;
    }
    // Both event questions ignore whose event it is and go by the tag alone.
    HRESULT is_FamilyEventIncluded(const char16_t* key, IFamily*) override { return tag_Included(key); }
    HRESULT is_EventIncluded(const char16_t* key, IPerson*) override { return tag_Included(key); }
    HRESULT get_ExportLiving() override { return E_NOTIMPL; }
    HRESULT get_EventState(const char16_t*, LONG*) override { return E_NOTIMPL; }
    HRESULT get_Selection(IObjectCollection**) override { return E_NOTIMPL; }
    HRESULT get_PersonScope(IPersonManager**) override { return E_NOTIMPL; }
    HRESULT put_ExportLiving(BOOL) override { return E_NOTIMPL; }
    HRESULT put_EventState(const char16_t*, LONG) override { return E_NOTIMPL; }
    HRESULT put_PersonScope(IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_EventTypeMap(IEventTypeMap**) override { return E_NOTIMPL; }

private:
    // Unlike a person, an excluded tag is answered with a failure code, so the two kinds of
    // question cannot share one check. A null key is looked up as an empty tag and is included
    // unless an empty tag was listed.
    HRESULT tag_Included(const char16_t* key) {
        const std::u16string tag = key ? key : u"";
        return std::find(excludedTags.begin(), excludedTags.end(), tag) == excludedTags.end() ? S_OK : E_FAIL;
    }
};

// Renders lines as the writer does ("level [xref] tag [value]", leading blanks of values dropped, empty
// tagged values left out), numbers objects in order of request, records what is queued, and holds a
// selection. Emitters come from the real registry.
class CRecordingWriter final : public com::ComObject<IGedcomWriter, IFilterHolder> {
public:
    // A fatal assertion returns from its function and cannot be used in a constructor, so a
    // registry that fails to come up is recorded here and the object is still finished.
    CRecordingWriter() { EXPECT_EQ(create_GedcomEmitterMap(IID_PPV_ARGS(&emitters_)), S_OK); }

    std::string lines;
    // The level printed in front of the next line. write_Line raises it and end_Line lowers it, so
    // a value other than 0 after a finished record means that an emitter opened a line without
    // closing it.
    LONG depth = 0;
    // Kept in the order of the calls and with duplicates, so that a test can tell an object queued
    // once from one queued twice. The pointers stay valid through held_.
    std::vector<std::pair<IID, IUnknown*>> queued;
    // While this is null, get_Filter fails, which the emitters take as "leave nothing out": the
    // tests without a selection expect full records.
    ComPtr<IExportSelection> selection;
    // Replaces the registry's event emitter when set.
    ComPtr<IGedcomEmitter> eventEmitter;

    // The next number is worked out before the insertion, so the first object asked for gets 1,
    // the second 2, and a repeated request finds the first entry again. One count serves objects
    // of all kinds. The key is the pointer as given, so callers must ask with the same interface
    // pointer to get the same number.
    HRESULT get_Number(IUnknown* object, LONG* number) override {
        auto [entry, added] = numbers_.try_emplace(object, LONG(numbers_.size() + 1));
        *number = entry->second;
        return S_OK;
    }
    // Takes a reference besides the recorded pair. Without it an object released after the call
    // could leave its address to a new one, and the comparisons by pointer would match the wrong
    // object.
    HRESULT add_Object(REFIID iid, IUnknown* object) override {
        queued.emplace_back(iid, object);
        held_.emplace_back(object);
        return S_OK;
    }
    // Only the event id can be diverted; the other ids go to the registry even while eventEmitter
    // is set. Both ways hand out a reference that the caller releases.
    HRESULT get_Emitter(REFIID iid, IGedcomEmitter** emitter) override {
        if (iid == IID_IEvent && eventEmitter) return eventEmitter.CopyTo(emitter);
        return emitters_->find_Emitter(emitter, iid);
    }
    // A null value adds nothing behind the tag, while an empty one still adds the separating
    // blank. The level rises after the line is rendered, so what follows up to the matching
    // end_Line stands one level deeper.
    HRESULT write_Line(REFIID, IUnknown*, const char16_t* xref, const char16_t* tag,
                       const char16_t* value) override {
        lines += std::to_string(depth);
        for (const char16_t* part : {xref, tag})
            if (part) lines += " " + text::to_Utf8(part);
        if (value) lines += " " + trimmed(value);
        lines += "\n";
        ++depth;
        return S_OK;
    }
    // Closes the line opened last and renders nothing, as a GEDCOM structure ends where the level
    // falls back.
    HRESULT end_Line(REFIID, IUnknown*) override {
        --depth;
        return S_OK;
    }
    // A complete line without children, so depth stays as it is and no end_Line belongs to it. A
    // value made of blanks and line breaks alone counts as empty and is left out.
    HRESULT write_Value(REFIID, IUnknown*, const char16_t* tag, const char16_t* value) override {
        if (!value || trimmed(value).empty()) return S_OK;
        lines += std::to_string(depth) + " " + text::to_Utf8(tag) + " " + trimmed(value) + "\n";
        return S_OK;
    }
    // The out pointer is set before the check, so it is null when E_FAIL is returned. With a
    // selection, the added reference belongs to the caller.
    HRESULT get_Filter(IExportSelection** filter) override {
        *filter = selection.Get();
        if (!selection) return E_FAIL;
        selection->AddRef();
        return S_OK;
    }
    HRESULT put_Filter(IUnknown*) override { return E_NOTIMPL; }

    // Writes the object through the emitter of iid; its result.
    HRESULT write(REFIID iid, IUnknown* object) {
        ComPtr<IGedcomEmitter> emitter;
        const HRESULT hr = get_Emitter(iid, &emitter);
        // The emitter's code is passed on unchanged. S_FALSE for a person left out thus reaches
        // the test, which would not see it if success codes were folded into S_OK.
        return FAILED(hr) ? hr : emitter->write_Object(object, this);
    }
    // How often the object was queued under iid.
    int queued_Count(REFIID iid, IUnknown* object) const {
        // Id and pointer both have to match: the same object queued under another interface id
        // does not count.
        int count = 0;
        for (const auto& [id, item] : queued)
            count += id == iid && item == object;
        return count;
    }

private:
    // The value must not be null; both callers check that first. Blanks at the end stay, which is
    // why the expected name lines end in one, as in "1 NAME // ".
    static std::string trimmed(const char16_t* value) {
        std::u16string_view text(value);
        while (!text.empty() && (text[0] == u' ' || text[0] == u'\t' || text[0] == u'\r' || text[0] == u'\n'))
            text.remove_prefix(1);
        return text::to_Utf8(text);
    }

    ComPtr<IGedcomEmitterMap> emitters_;
    // Entries are not removed, so the size plus one is a number not yet given out.
    std::map<IUnknown*, LONG> numbers_;
    // References to the queued objects, held for the life of the writer and not read again.
    std::vector<ComPtr<IUnknown>> held_;
};

TEST(GedcomEmitterMap, FindsAnEmitterForEveryRegisteredInterface) {
    ComPtr<IGedcomEmitterMap> map;
    ASSERT_EQ(create_GedcomEmitterMap(IID_PPV_ARGS(&map)), S_OK);
    // This list has to match the registry exactly: the count further down compares its 21 entries
    // with the number of registered ids, so a new emitter needs its id here too.
    const IID registered[] = {IID_IFamilyTree,   IID_IPerson,        IID_IFamily,
                              IID_ISource,       IID_IPersonManager, IID_IFamilyManager,
                              IID_IEventList,    IID_IEvent,         IID_IEventType,
                              IID_IImageManager, IID_IDisplayImage,  IID_ISourceable,
                              IID_ICitation,     IID_IDate,          IID_IName,
                              IID_INote,         IID_IAddress,       IID_IPersonAddresses,
                              IID_IAttachment,   IID_IAttachments,   IID_IPublicationEditor};
    // Pointers without references, used for comparison by address and not called. An emitter found
    // a second time means that two ids share one object.
    std::vector<IGedcomEmitter*> seen;
    for (const IID& iid : registered) {
        ComPtr<IGedcomEmitter> emitter;
        ASSERT_EQ(map->find_Emitter(&emitter, iid), S_OK) << com::to_String(iid);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), emitter.Get()), 0) << com::to_String(iid);
        seen.push_back(emitter.Get());
    }

    ComPtr<IGedcomEmitter> none;
    // The refusal of an unknown id is checked together with the out pointer, which has to stay
    // empty.
    EXPECT_EQ(map->find_Emitter(&none, IID_IGedcomWriter), E_INVALIDARG);
    EXPECT_FALSE(none);

    // The information face lists each registered id once; its items are the emitters.
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(create_GedcomEmitterMap(IID_PPV_ARGS(&info)), S_OK);
    EXPECT_EQ(info->get_Caption(nullptr, nullptr), E_NOTIMPL);
    ComPtr<IUnknown> properties;
    ComPtr<IObjectSequence> sequence;
    ASSERT_EQ(info->get_Properties(&properties), S_OK);
    ASSERT_EQ(properties->QueryInterface(IID_PPV_ARGS(&sequence)), S_OK);
    LONG count = 0;
    EXPECT_EQ(sequence->get_Count(&count), S_OK);
    EXPECT_EQ(count, LONG(std::size(registered)));

    // Registering again replaces the entries and keeps one per id; the emitter found last goes with them.
    ComPtr<IGedcomEmitter> before, after;
    // The old emitter is held while the entries are replaced. If it were freed, the new one could
    // be placed at the same address, and comparing the two pointers would prove nothing.
    ASSERT_EQ(map->find_Emitter(&before, IID_IEvent), S_OK);
    EXPECT_EQ(map->register_Emitters(), S_OK);
    ASSERT_EQ(map->find_Emitter(&after, IID_IEvent), S_OK);
    EXPECT_NE(before, after);
    ASSERT_EQ(info->get_Properties(&properties), S_OK);
    EXPECT_EQ(create_GedcomEmitterMap(IID_IGedcomWriter, nullptr), E_INVALIDARG);
    // The pointer starts out as something other than null, so the last check shows that a refused
    // interface id clears it and does not merely leave it alone.
    void* wrong = &count;
    EXPECT_EQ(create_GedcomEmitterMap(IID_IGedcomWriter, &wrong), E_NOINTERFACE);
    EXPECT_EQ(wrong, nullptr);
}

// The text is the kind's letter and the decimal number between two at signs. The smallest LONG is
// the hard case: its positive counterpart does not fit the type, so digits made by negating the
// number first would overflow.
TEST(GedcomXrefText, NumbersOfEverySizeAndSign) {
    struct Case {
        char16_t kind;
        LONG number;
        const char16_t* text;
    } cases[] = {
        {u'I', 0, u"@I0@"},
        {u'F', 7, u"@F7@"},
        {u'S', 1234567890, u"@S1234567890@"},
        {u'I', -12, u"@I-12@"},
        {u'I', std::numeric_limits<LONG>::min(), u"@I-2147483648@"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gedcom::format_Xref(c.kind, c.number).view(), std::u16string_view(c.text));
}

TEST(GedcomDateText, FollowsTheTableOfDayMonthAndYear) {
    struct Case {
        // The order of the arguments of format_GedcomDate, with the qualifier first.
        LONG qualifier, day, month, year;
        const char16_t* text;
    } cases[] = {
        {3, 3, 3, 1901, u"ABT 3 MAR 1901"},
        {1, 0, 0, 1850, u"BEF 1850"},
        {2, 0, 12, 1777, u"AFT DEC 1777"},
        {0, 15, 13, 1900, u"15.13.1900"},
        {0, 15, 0, 1900, u"15 ??? 1900"},
        {0, 0, 13, 1900, u"0.13.1900"},
        {0, 0, -2, 1900, u"0.-2.1900"},
        {0, 7, 1, 0, u"7 JAN 0"},
        {0, 0, 0, 0, u""},
        {1, 0, 0, 0, u""},
        // A qualifier outside the prefix table writes no prefix.
        {4, 0, 0, 1850, u"1850"},
        {-1, 1, 2, 1850, u"1 FEB 1850"},
        {32767, 0, 5, 1850, u"MAY 1850"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gedcom::format_GedcomDate(c.qualifier, c.day, c.month, c.year), c.text)
            << c.qualifier << " " << c.day << " " << c.month << " " << c.year;
}

class GedcomEmitters : public ::testing::Test {
protected:
    void SetUp() override {
        tree_ = coretest::new_Tree();
        ASSERT_TRUE(tree_);
        // A plain pointer to the object behind tree_, usable as long as tree_ is held.
        core_ = coretest::tree_Of(tree_.Get());
    }
    // The face comes without a reference for the test to release and is used while the tree lives.
    // A failed creation is recorded and gives null, so the test goes on and would fail at its
    // first use of the person.
    IPerson* person(LONG id, LONG sex) {
        core::CPerson* made = core_->new_Person(id, sex);
        EXPECT_NE(made, nullptr);
        return made ? made->person_Face() : nullptr;
    }
    // The index picks the part: 0 comes out as GIVN, 1 as NICK, 2 as SURN, 3 as SPFX, 4 as NSFX
    // and 5 as TITL. A failed assertion ends this helper alone, not the test that called it.
    static void name(IPerson* person, std::initializer_list<std::pair<LONG, const char16_t*>> parts) {
        ComPtr<IName> name;
        ASSERT_EQ(person->get_Name(&name), S_OK);
        for (auto [index, text] : parts)
            ASSERT_EQ(name->set_Part(index, text), S_OK);
    }
    // Asking twice for the same tag reaches the same stored event. The tests rely on this when
    // they set the date through one call and the place through another.
    static ComPtr<IEvent> event(IPerson* person, const char16_t* tag) {
        ComPtr<IEvent> found;
        EXPECT_EQ(person->get_Event(tag, &found), S_OK) << text::to_Utf8(tag);
        return found;
    }
    // A family hands its event out as IUnknown, so the event interface has to be queried for.
    static ComPtr<IEvent> event(IFamily* family, const char16_t* tag) {
        ComPtr<IUnknown> found;
        ComPtr<IEvent> event;
        EXPECT_EQ(family->get_Event(tag, &found), S_OK) << text::to_Utf8(tag);
        // Without this guard a failed get_Event would end in a call through a null pointer; so it
        // is a recorded failure and a null result.
        if (found) {
            EXPECT_EQ(found->QueryInterface(IID_PPV_ARGS(&event)), S_OK);
        }
        return event;
    }
    // The qualifier comes first here, though it is set last; day, month and year follow, with 0
    // for a part that is not known. For example 3, 3, 3, 1901 becomes "ABT 3 MAR 1901" and 1, 0,
    // 0, 1969 becomes "BEF 1969".
    static void date(IEvent* event, LONG qualifier, LONG day, LONG month, LONG year) {
        ComPtr<IDate> date;
        ASSERT_EQ(event->get_Date(&date), S_OK);
        ASSERT_EQ(date->put_Parts(day, month, year), S_OK);
        ASSERT_EQ(date->put_Qualifier(qualifier), S_OK);
    }

    ComPtr<IFamilyTree> tree_;
    core::CFamilyTree* core_ = nullptr;
    // Created anew with the fixture for each test and without a selection, so numbers start at 1
    // and nothing is left out until a test sets one.
    ComPtr<CRecordingWriter> writer_ = com::make_object<CRecordingWriter>();
};

TEST_F(GedcomEmitters, ThePersonRecordWritesItsLinesInOrder) {
    // Created with sex 0, for which the record has no SEX line.
    IPerson* anna = person(12, 0);
    name(anna, {{0, u"Anna"}, {2, u"Berg"}});
    ASSERT_EQ(anna->put_Religion(8), S_OK);
    ASSERT_EQ(anna->put_Occupation(u"Lehrerin"), S_OK);
    ASSERT_EQ(anna->put_RefNumber(u"R-7"), S_OK);
    ASSERT_EQ(anna->put_NoteText(u"Zeile eins"), S_OK);
    // The burial is set before the birth on purpose: the expected record has BIRT, CHR, DEAT,
    // BURI, so the emitter's order decides and not the order of setting.
    date(event(anna, u"BURI").Get(), 0, 9, 4, 1970);
    date(event(anna, u"BIRT").Get(), 3, 3, 3, 1901);
    ASSERT_EQ(event(anna, u"BIRT")->set_Place(u"Kiel"), S_OK);
    date(event(anna, u"DEAT").Get(), 1, 0, 0, 1969);
    date(event(anna, u"CHR").Get(), 0, 0, 4, 1901);

    EXPECT_EQ(writer_->write(IID_IPerson, anna), S_OK);
    EXPECT_EQ(writer_->lines,
              "0 @I12@ INDI\n"
              "1 NAME Anna /Berg/ \n"
              "2 GIVN Anna\n"
              "2 SURN Berg\n"
              "1 BIRT\n"
              "2 DATE ABT 3 MAR 1901\n"
              "2 PLAC Kiel\n"
              "1 CHR\n"
              "2 DATE APR 1901\n"
              "1 DEAT\n"
              "2 DATE BEF 1969\n"
              "1 BURI\n"
              "2 DATE 9 APR 1970\n"
              "1 NOTE Zeile eins\n"
              "2 TEXT Zeile eins\n"
              "1 OCCU Lehrerin\n"
              "1 REFN R-7\n"
              "1 RELI EV\n");
    EXPECT_EQ(writer_->depth, 0);
    // The event types of the written events go to the schema.
    int types = 0;
    for (const auto& [iid, object] : writer_->queued)
        types += iid == IID_IEventType;
    // One for each of BIRT, CHR, DEAT and BURI.
    EXPECT_EQ(types, 4);
}

TEST_F(GedcomEmitters, ANamelessPersonHasAnEmptyNameAndItsSexAsLetter) {
    struct Case {
        LONG sex;
        const char* sexLine;
    } cases[] = {{1, "1 SEX M\n"}, {2, "1 SEX F\n"}, {0, ""}, {3, ""}};
    for (const Case& c : cases) {
        // The id is built from the sex, which gives the four persons the ids 21, 22, 20 and 23.
        // They share one tree, so the ids must differ. The sex is set afterwards to cover put_Sex
        // rather than the creation.
        IPerson* someone = person(20 + c.sex, 0);
        ASSERT_EQ(someone->put_Sex(c.sex), S_OK);
        // The writer is shared by the cases; without clearing, the lines of the earlier persons
        // would stand in front of the expected ones.
        writer_->lines.clear();
        EXPECT_EQ(writer_->write(IID_IPerson, someone), S_OK);
        const std::string id = std::to_string(20 + c.sex);
        EXPECT_EQ(writer_->lines, "0 @I" + id + "@ INDI\n1 NAME // \n" + c.sexLine) << c.sex;
    }
}

TEST_F(GedcomEmitters, TheTitleAndSuffixStandAroundTheNameLine) {
    IPerson* karl = person(3, 1);
    // All six parts are filled to show where each one goes. The name line takes the given name,
    // the surname between slashes and the suffix; nickname and prefix appear just as lines below
    // it, and the title gets a line of its own in front as well as one below.
    name(karl, {{0, u"Karl"}, {1, u"Kalle"}, {2, u"Berg"}, {3, u"von"}, {4, u"jr."}, {5, u"Dr."}});
    ComPtr<IName> names;
    ASSERT_EQ(karl->get_Name(&names), S_OK);
    // The name emitter is called directly, so its lines start at level 0. Inside a person's record
    // the same lines stand one level deeper.
    EXPECT_EQ(writer_->write(IID_IName, names.Get()), S_OK);
    EXPECT_EQ(writer_->lines,
              "0 TITL Dr.\n0 NAME Karl /Berg/ jr.\n1 GIVN Karl\n1 NICK Kalle\n1 SURN Berg\n1 SPFX von\n"
              "1 NSFX jr.\n1 TITL Dr.\n");
}

TEST_F(GedcomEmitters, FamiliesAreLinkedByTheWritersNumbersAndQueued) {
    IPerson* father = person(1, 1);
    IPerson* mother = person(2, 2);
    IPerson* child = person(3, 1);
    ComPtr<IFamily> family;
    ASSERT_EQ(father->add_Partner(mother, &family), S_OK);
    ASSERT_EQ(family->add_Child(child), S_OK);
    date(event(family.Get(), u"MARR").Get(), 0, 1, 6, 1900);
    date(event(family.Get(), u"ENGA").Get(), 0, 0, 0, 1899);

    // The child's parent family is numbered first, whichever record comes first.
    EXPECT_EQ(writer_->write(IID_IPerson, child), S_OK);
    // Person numbers are the ids in the tree, here 3, while the family's number comes from
    // get_Number. The family is the first object to ask for one and gets 1, and the later records
    // must repeat that same F1 for the pointers to meet.
    EXPECT_EQ(writer_->lines, "0 @I3@ INDI\n1 NAME // \n1 FAMC @F1@\n1 SEX M\n");
    EXPECT_EQ(writer_->queued_Count(IID_IFamily, family.Get()), 1);

    writer_->lines.clear();
    EXPECT_EQ(writer_->write(IID_IPerson, father), S_OK);
    EXPECT_EQ(writer_->lines, "0 @I1@ INDI\n1 NAME // \n1 FAMS @F1@\n1 SEX M\n");

    writer_->lines.clear();
    // The events were set as MARR, then ENGA, and are expected the other way round, between the
    // children and the partners.
    EXPECT_EQ(writer_->write(IID_IFamily, family.Get()), S_OK);
    EXPECT_EQ(writer_->lines,
              "0 @F1@ FAM\n1 CHIL @I3@\n1 ENGA\n2 DATE 1899\n1 MARR\n2 DATE 1 JUN 1900\n1 HUSB @I1@\n"
              "1 WIFE @I2@\n");
    EXPECT_EQ(writer_->depth, 0);
    // write does not queue the object it is given, so these entries come from the emitters that
    // wrote pointers to the three persons.
    for (IPerson* member : {father, mother, child})
        EXPECT_EQ(writer_->queued_Count(IID_IPerson, member), 1);
}

TEST_F(GedcomEmitters, TheSelectionLeavesOutPersonsTheirPointersAndEvents) {
    IPerson* father = person(1, 1);
    IPerson* mother = person(2, 2);
    IPerson* child = person(3, 2);
    ComPtr<IFamily> family;
    ASSERT_EQ(father->add_Partner(mother, &family), S_OK);
    ASSERT_EQ(family->add_Child(child), S_OK);
    date(event(family.Get(), u"MARR").Get(), 0, 0, 0, 1950);
    date(event(family.Get(), u"DIV").Get(), 0, 0, 0, 1960);
    date(event(mother, u"BIRT").Get(), 0, 0, 0, 1930);
    date(event(mother, u"BURI").Get(), 0, 0, 0, 1999);

    auto selection = com::make_object<CSelection>();
    // Father and child are left out while the mother stays, so the family has one member of each
    // kind to drop or keep: HUSB and CHIL must vanish and WIFE must remain.
    selection->excluded = {father, child};
    selection->excludedTags = {u"DIV", u"BURI"};
    writer_->selection = selection;

    // A person left out is no error: the emitter reports S_FALSE and writes not even the record
    // line.
    EXPECT_EQ(writer_->write(IID_IPerson, child), S_FALSE);
    EXPECT_EQ(writer_->lines, "");
    // The family's record is written although two of its three members are left out, and MARR
    // stays while DIV is dropped by its tag.
    EXPECT_EQ(writer_->write(IID_IFamily, family.Get()), S_OK);
    // No pointer names a person that is left out.
    EXPECT_EQ(writer_->lines, "0 @F1@ FAM\n1 MARR\n2 DATE 1950\n1 WIFE @I2@\n");
    writer_->lines.clear();
    EXPECT_EQ(writer_->write(IID_IPerson, mother), S_OK);
    EXPECT_EQ(writer_->lines, "0 @I2@ INDI\n1 NAME // \n1 FAMS @F1@\n1 BIRT\n2 DATE 1930\n1 SEX F\n");
}

TEST_F(GedcomEmitters, AnEmptyEventWritesNothingAndLeavesTheSchemaAlone) {
    IPerson* anna = person(5, 2);
    ComPtr<IEvent> birth = event(anna, u"BIRT");
    EXPECT_EQ(writer_->write(IID_IEvent, birth.Get()), S_OK);
    EXPECT_EQ(writer_->lines, "");
    // The event's type must not be queued either, or the schema would list a tag that no record
    // uses.
    EXPECT_TRUE(writer_->queued.empty());

    // The place starts with blanks to show that they are gone in the written line.
    ASSERT_EQ(birth->set_Place(u"  Rom"), S_OK);
    EXPECT_EQ(writer_->write(IID_IEvent, birth.Get()), S_OK);
    EXPECT_EQ(writer_->lines, "0 BIRT\n1 PLAC Rom\n");
    ASSERT_EQ(writer_->queued.size(), 1u);
    EXPECT_EQ(writer_->queued[0].first, IID_IEventType);

    // A death without content is written just for a person who is not living, whom the reader knows by it.
    ComPtr<IEvent> death = event(anna, u"DEAT");
    writer_->lines.clear();
    EXPECT_EQ(writer_->write(IID_IEvent, death.Get()), S_OK);
    EXPECT_EQ(writer_->lines, "");
    // From here on the bare DEAT line carries information, since it is the one sign in the file
    // that the person has died.
    ASSERT_EQ(anna->put_Living(0), S_OK);
    EXPECT_EQ(writer_->write(IID_IEvent, death.Get()), S_OK);
    EXPECT_EQ(writer_->lines, "0 DEAT\n");
    // Living again, but with a cause stored: content alone is enough for the death to be written,
    // whatever the flag says.
    ASSERT_EQ(anna->put_Living(1), S_OK);
    ASSERT_EQ(death->set_Cause(u"Fieber"), S_OK);
    writer_->lines.clear();
    EXPECT_EQ(writer_->write(IID_IEvent, death.Get()), S_OK);
    EXPECT_EQ(writer_->lines, "0 DEAT\n1 CAUS Fieber\n");
}

// Hands every object on to another emitter; registered for events, it stands between the writer and the
// library's event emitter.
class CForwardingEmitter final : public com::ComObject<IGedcomEmitter> {
public:
    explicit CForwardingEmitter(IGedcomEmitter* inner) : inner_(inner) {}
    HRESULT write_Object(IUnknown* object, IGedcomWriter* writer) override {
        ComPtr<IEvent> event;
        // Objects that are no events are still handed on but not counted, and a null object is not
        // queried.
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&event)))) ++events;
        // The original writer is passed, not one of this class's own, so the inner emitter's
        // lines, numbers and queue entries end up in the same recorder.
        return inner_->write_Object(object, writer);
    }
    // The event objects handed on.
    int events = 0;

private:
    ComPtr<IGedcomEmitter> inner_;
};

TEST_F(GedcomEmitters, EventsWriteTheSameLinesFromTheirValuesAsThroughTheirObjects) {
    IPerson* father = person(1, 1);
    IPerson* mother = person(2, 2);
    ComPtr<IFamily> family;
    ASSERT_EQ(father->add_Partner(mother, &family), S_OK);
    ComPtr<ISource> source;
    // Source 4 is the one that the expected lines point at as @S4@.
    ASSERT_EQ(new_SourceObject(tree_.Get(), 4, &source), S_OK);
    // The event's source list is reached through ISourceable. A failed assertion returns from the
    // lambda alone and the test goes on.
    auto cite = [&](IEvent* event) {
        ComPtr<ISourceable> sources;
        ASSERT_EQ(event->get_Sources(&sources), S_OK);
        ASSERT_EQ(sources->add_Source(source.Get()), S_OK);
    };

    date(event(father, u"BIRT").Get(), 0, 2, 5, 1890);
    ASSERT_EQ(event(father, u"BIRT")->set_Place(u"Kiel"), S_OK);
    // A note is written through the event's object.
    ASSERT_EQ(event(father, u"CHR")->put_NoteText(u"getauft"), S_OK);
    date(event(father, u"DEAT").Get(), 0, 0, 0, 1950);
    ASSERT_EQ(event(father, u"DEAT")->set_Cause(u"Fieber"), S_OK);
    // A further event with the text a file gave on its line, and a citation.
    core::CPerson* kept = core::CPerson::from_Face(father);
    // The text of the line is set on the stored value itself, and that needs the holder of this
    // particular value type. The cast gives null if EDUC is kept in another kind of holder, so it
    // is checked before use.
    auto* education =
        dynamic_cast<CValueHolder<CTypedEventValue>*>(kept->extra()->get_Events().get_Event(u"EDUC"));
    ASSERT_NE(education, nullptr);
    education->value().set_Text(u"Graduated");
    ComPtr<IEvent> educationEvent;
    // An event object made over the same stored value: the date and the source set through it are
    // expected on the EDUC line together with the text set directly.
    ASSERT_EQ(education->get_Event(father, &educationEvent), S_OK);
    date(educationEvent.Get(), 0, 0, 0, 1910);
    cite(educationEvent.Get());
    // The mother is living: her empty death writes nothing.
    cite(event(mother, u"BIRT").Get());
    // Set in the order DIV, MARR, ENGA and expected as ENGA, MARR, DIV.
    date(event(family.Get(), u"DIV").Get(), 0, 0, 0, 1930);
    date(event(family.Get(), u"MARR").Get(), 0, 1, 6, 1912);
    ASSERT_EQ(event(family.Get(), u"MARR")->set_Place(u"Rom"), S_OK);
    date(event(family.Get(), u"ENGA").Get(), 0, 0, 0, 1911);

    auto leaving_Out = [](std::vector<std::u16string> tags) {
        auto selection = com::make_object<CSelection>();
        selection->excludedTags = std::move(tags);
        return selection;
    };
    // Birth and christening stand in one string, so the search also proves that no line comes
    // between them.
    const char* const fatherEvents =
        "1 BIRT\n2 DATE 2 MAY 1890\n2 PLAC Kiel\n1 CHR\n2 NOTE getauft\n3 TEXT getauft\n";
    // The SEX line directly behind the birth shows that the mother's empty death left no trace.
    const char* const motherEvents = "1 BIRT\n2 SOUR @S4@\n1 SEX F\n";
    struct Case {
        // A null selection makes the writer's get_Filter fail, which stands for an export of
        // everything.
        ComPtr<CSelection> selection;
        std::vector<std::string> present, absent;
    } cases[] = {
        {nullptr,
         {fatherEvents, motherEvents, "1 DEAT\n2 DATE 1950\n2 CAUS Fieber\n",
          "1 EDUC Graduated\n2 SOUR @S4@\n2 DATE 1910\n",
          "1 ENGA\n2 DATE 1911\n1 MARR\n2 DATE 1 JUN 1912\n2 PLAC Rom\n1 DIV\n2 DATE 1930\n"},
         {}},
        {leaving_Out({u"EDUC", u"MARR", u"DEAT"}),
         {fatherEvents, motherEvents, "1 ENGA\n2 DATE 1911\n1 DIV\n2 DATE 1930\n"},
         {"DEAT", "EDUC", "MARR"}},
    };
    for (const Case& c : cases) {
        // Both writers get the same selection and the same order of records. The order matters
        // because numbers are given out on request and the queues are compared entry by entry.
        auto write_All = [&](CRecordingWriter& writer) {
            writer.selection = c.selection;
            EXPECT_EQ(writer.write(IID_IPerson, father), S_OK);
            EXPECT_EQ(writer.write(IID_IPerson, mother), S_OK);
            EXPECT_EQ(writer.write(IID_IFamily, family.Get()), S_OK);
        };
        // A new writer for each case and each route, so that both count families from 1 and start
        // with an empty queue.
        auto direct = com::make_object<CRecordingWriter>();
        write_All(*direct);
        // The same writing with the library's event emitter behind another one: every event comes as an
        // object.
        auto through = com::make_object<CRecordingWriter>();
        ComPtr<IGedcomEmitter> own;
        // Has to come before eventEmitter is set: afterwards get_Emitter would hand back the
        // diverting emitter instead of the registry's.
        ASSERT_EQ(through->get_Emitter(IID_IEvent, &own), S_OK);
        auto forwarding = com::make_object<CForwardingEmitter>(own.Get());
        through->eventEmitter = forwarding;
        write_All(*through);

        // Not only the christening, which has a note.
        EXPECT_GT(forwarding->events, 1);
        EXPECT_EQ(direct->lines, through->lines);
        // Compares ids and pointers in order. Both routes must therefore queue the very same event
        // type objects, not equal copies; both writers still hold their references, so equal
        // addresses mean the same object.
        EXPECT_EQ(direct->queued, through->queued);
        for (const std::string& lines : c.present)
            EXPECT_NE(direct->lines.find(lines), std::string::npos) << lines;
        // The leading "1 " limits the search to events directly below a record, where person and
        // family events stand.
        for (const std::string& tag : c.absent)
            EXPECT_EQ(direct->lines.find("1 " + tag), std::string::npos) << tag;
    }
}

// A picture or attachment as far as the media link needs it: its stored path.
class CStoredPath final : public com::ComObject<IFileLink> {
public:
    // The text is not copied. The tests pass string literals, which outlive the object.
    explicit CStoredPath(const char16_t* path) : path_(path) {}
    HRESULT get_Path(const char16_t** path) override {
        *path = path_;
        return S_OK;
    }
    HRESULT get_FullPath(const char16_t*, const char16_t**) override { return E_NOTIMPL; }
    HRESULT update_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }

private:
    const char16_t* path_;
};

TEST_F(GedcomEmitters, MediaLinksNameTheFileFormByTheExtensionOfTheFileName) {
    struct Case {
        const char16_t* path;
        const char* lines;
    } cases[] = {
        {u"C:\\Bilder\\oma.jpg", "0 OBJE\n1 FORM jpg\n1 FILE C:\\Bilder\\oma.jpg\n"},
        {u"C:\\Daten.alt\\bild", "0 OBJE\n1 FILE C:\\Daten.alt\\bild\n"},
        {u"bilder.neu/scan.1.TIF", "0 OBJE\n1 FORM TIF\n1 FILE bilder.neu/scan.1.TIF\n"},
        // A stored relative path is written with this platform's separators.
        {u"..\\pics\\a.jpg", "0 OBJE\n1 FORM jpg\n1 FILE ../pics/a.jpg\n"},
        {u"\\\\server\\pics\\a.jpg", "0 OBJE\n1 FORM jpg\n1 FILE \\\\server\\pics\\a.jpg\n"},
        {u"brief.", "0 OBJE\n1 FILE brief.\n"},
        {u"", ""},
    };
    // Pictures and attachments go through the same cases, since both links must come out alike.
    // The form is what follows the last dot of the last path component, with its case kept:
    // "scan.1.TIF" gives TIF. The dot in the folder "Daten.alt" does not count, and "brief." has
    // nothing behind its dot, so neither gets a FORM line. An empty path writes no OBJE at all.
    for (const IID& iid : {IID_IDisplayImage, IID_IAttachment})
        for (const Case& c : cases) {
            writer_->lines.clear();
            // Of the stored path's methods just get_Path answers, so the emitter has to make do
            // with that one.
            auto link = com::make_object<CStoredPath>(c.path);
            EXPECT_EQ(writer_->write(iid, link.Get()), S_OK);
            EXPECT_EQ(writer_->lines, c.lines) << text::to_Utf8(c.path);
            EXPECT_EQ(writer_->depth, 0);
        }
    // An object without a stored path is refused.
    EXPECT_EQ(writer_->write(IID_IDisplayImage, com::make_object<CSelection>().Get()), E_NOINTERFACE);
}

TEST_F(GedcomEmitters, APersonsPicturesAreWrittenInListOrder) {
    IPerson* anna = person(6, 2);
    ComPtr<IImageManager> images;
    ASSERT_EQ(anna->get_Images(&images), S_OK);
    // Added as hof.png, then oma.jpg, but expected the other way round: the list's order is not
    // the order of adding.
    ASSERT_EQ(images->add_Image(u"/bilder/hof.png", nullptr), S_OK);
    ASSERT_EQ(images->add_Image(u"/bilder/oma.jpg", nullptr), S_OK);
    EXPECT_EQ(writer_->write(IID_IImageManager, images.Get()), S_OK);
    // Each picture is written with the path it stores, in the list's order.
    std::vector<std::string> paths;
    // "1 FILE " is seven characters long, so the path starts at the match plus 7 and runs up to
    // the line's end; the length is the distance to the line break less those 7.
    for (std::size_t at = writer_->lines.find("1 FILE "); at != std::string::npos;
         at = writer_->lines.find("1 FILE ", at + 1))
        paths.push_back(writer_->lines.substr(at + 7, writer_->lines.find('\n', at) - at - 7));
    // Fatal, because the checks below index both entries.
    ASSERT_EQ(paths.size(), 2u) << writer_->lines;
    // The stored path may differ in form from the one given, so it is recognised by its file name.
    // The full text is then checked with the paths as they were found.
    EXPECT_NE(paths[0].find("oma.jpg"), std::string::npos);
    EXPECT_NE(paths[1].find("hof.png"), std::string::npos);
    EXPECT_EQ(writer_->lines,
              "0 OBJE\n1 FORM jpg\n1 FILE " + paths[0] + "\n0 OBJE\n1 FORM png\n1 FILE " + paths[1] + "\n");
}

TEST_F(GedcomEmitters, NotesCarryTheirTextTwiceAndTheirFiles) {
    IPerson* anna = person(7, 2);
    ComPtr<INote> note;
    ASSERT_EQ(anna->get_Note(&note), S_OK);
    // A note without text or files leaves no line, not even an empty NOTE.
    EXPECT_EQ(writer_->write(IID_INote, note.Get()), S_OK);
    EXPECT_EQ(writer_->lines, "");

    ASSERT_EQ(note->put_Text(u"Brief"), S_OK);
    ComPtr<IAttachment> file;
    ASSERT_EQ(note->add_File(u"/briefe/b1.pdf", &file), S_OK);
    const char16_t* stored = nullptr;
    // The expected line uses the path as the attachment stores it, read back here, and not the
    // text that was passed to add_File.
    ASSERT_EQ(file->get_Path(&stored), S_OK);
    const std::string path = text::to_Utf8(stored);
    // The text stands once as the value of NOTE and once in a TEXT line below it. The attachment
    // follows on the level of TEXT, as a child of the note.
    EXPECT_EQ(writer_->write(IID_INote, note.Get()), S_OK);
    EXPECT_EQ(writer_->lines, "0 NOTE Brief\n1 TEXT Brief\n1 OBJE\n2 FORM pdf\n2 FILE " + path + "\n");
}

TEST_F(GedcomEmitters, AddressesAreWrittenByKind) {
    IPerson* anna = person(8, 2);
    ComPtr<IAddressSet> addresses;
    ASSERT_EQ(anna->get_Address(&addresses), S_OK);
    // A new person has an empty private address, which is not written.
    EXPECT_EQ(writer_->write(IID_IPersonAddresses, addresses.Get()), S_OK);
    EXPECT_EQ(writer_->lines, "");
    ComPtr<IAddress> home;
    // Kind 0 is the private address, which is written as HOME. The city set here is what turns the
    // set from nothing written into a structure.
    ASSERT_EQ(addresses->get_Address(0, &home), S_OK);
    ASSERT_EQ(home->put_City(u"Kiel"), S_OK);
    EXPECT_EQ(writer_->write(IID_IPersonAddresses, addresses.Get()), S_OK);
    EXPECT_EQ(writer_->lines, "0 ADDR HOME\n1 CITY Kiel\n");
}

// A citation of the publisher kind for a person of the tree.
class CPublisherCitation final : public com::ComObject<ICitation, IPublisher> {
public:
    // The person is not referenced, so the tree that owns it has to outlive the citation.
    explicit CPublisherCitation(IPerson* person) : person_(person) {}
    HRESULT get_Source(ISource**) override { return E_NOTIMPL; }
    HRESULT get_Text(const char16_t** text) override {
        *text = u"Erzählt von Oma";
        return S_OK;
    }
    // Kind 3 makes the emitter look for IPublisher and write an AUTH line with the person as a
    // REFN pointer below it.
    HRESULT get_Kind(LONG* kind) override {
        *kind = 3;
        return S_OK;
    }
    HRESULT get_Person(IPerson** person) override {
        *person = person_;
        return person_ ? S_OK : E_FAIL;
    }
    HRESULT put_Person(IPerson*) override { return E_NOTIMPL; }
    // A citation without a note fails here, and the expected record shows that the emitter carries
    // on without one.
    HRESULT get_Note(INote**) override { return E_FAIL; }

private:
    IPerson* person_;
};

// A citation of the publication kind with a title and a page, and an editor of that name.
class CPublicationCitation final : public com::ComObject<ICitation, IPublication, IUser> {
public:
    // May be changed between two writes. An empty name together with the failing get_Address
    // leaves the editor with nothing to write.
    const char16_t* editor = u"";
    HRESULT get_Source(ISource**) override { return E_NOTIMPL; }
    HRESULT get_Text(const char16_t** text) override { return give(text, u"Kirchenbuch"); }
    // Kind 2 makes the emitter look for IPublication and write a PUBL line with the filled fields
    // below it.
    HRESULT get_Kind(LONG* kind) override {
        *kind = 2;
        return S_OK;
    }
    // The citation plays its own editor. The caller releases what it gets, so a reference has to
    // be added, or the object would be freed too early.
    HRESULT get_Editor(IUser** out) override {
        *out = this;
        AddRef();
        return S_OK;
    }
    // The date, the pictures and the edition answer with a failure, whereas reference, position,
    // issue and series succeed with an empty text. Neither may add a line or stop the record.
    HRESULT get_Date(IDate**) override { return E_FAIL; }
    HRESULT get_Images(IImageManager**) override { return E_FAIL; }
    HRESULT get_ReferenceFeature(IFeature**, IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Reference(const char16_t** text) override { return give(text, u""); }
    HRESULT get_Position(const char16_t** text) override { return give(text, u""); }
    HRESULT get_Page(const char16_t** text) override { return give(text, u"12"); }
    HRESULT get_TitleFeature(IFeature**, IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Title(const char16_t** text) override { return give(text, u"Taufen"); }
    HRESULT get_EditionFeature(IFeature**, IUnknown**) override { return E_NOTIMPL; }
    HRESULT get_Edition(const char16_t**) override { return E_FAIL; }
    HRESULT get_Issue(const char16_t** text) override { return give(text, u""); }
    HRESULT get_Series(const char16_t** text) override { return give(text, u""); }
    HRESULT put_Reference(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Position(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Page(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Title(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Edition(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Issue(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Series(const char16_t*) override { return E_NOTIMPL; }
    // IUser
    HRESULT get_Name(const char16_t** name) override { return give(name, editor); }
    HRESULT put_Name(const char16_t*) override { return E_NOTIMPL; }
    HRESULT get_Address(IAddressSet**) override { return E_FAIL; }
    HRESULT put_Text(const char16_t*) override { return E_NOTIMPL; }
    HRESULT get_Caption(const char16_t**, const char16_t**) override { return E_NOTIMPL; }
    HRESULT query_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT get_Properties(void**) override { return E_NOTIMPL; }
    HRESULT get_Icon(HICON*) override { return E_NOTIMPL; }
    HRESULT get_IconId(LONG*) override { return E_NOTIMPL; }
    HRESULT load_Settings(IProperties*) override { return E_NOTIMPL; }
    HRESULT save_Settings(IProperties*) override { return E_NOTIMPL; }
    BOOL configure(HWND, LONG_PTR) override { return FALSE; }

private:
    // Hands out the pointer without a copy, so the text must outlive its use: the callers pass
    // literals or the editor's text.
    static HRESULT give(const char16_t** out, const char16_t* text) {
        *out = text;
        return S_OK;
    }
};

TEST_F(GedcomEmitters, SourceRecordsWriteEachKindOfCitation) {
    IPerson* oma = person(4, 2);
    ComPtr<ISource> parent, source;
    ASSERT_EQ(new_SourceObject(tree_.Get(), 3, &parent), S_OK);
    ASSERT_EQ(new_SourceObject(tree_.Get(), 7, &source), S_OK);
    // The parent is written as a pointer by its own id, "1 SOUR @S3@", in front of the citations.
    ASSERT_EQ(source->set_ParentSource(parent.Get()), S_OK);

    ComPtr<ICitation> text, mistyped;
    // The number given is the kind: 0 for plain text, and 2 further down for a publication.
    ASSERT_EQ(new_PlainCitation(0, &text), S_OK);
    ComPtr<IText> words;
    ASSERT_EQ(text->QueryInterface(IID_PPV_ARGS(&words)), S_OK);
    ASSERT_EQ(words->put_Text(u"Aus dem Stammbuch"), S_OK);
    // A publication citation without its interface is written as text.
    ASSERT_EQ(new_PlainCitation(2, &mistyped), S_OK);
    ComPtr<IText> moreWords;
    ASSERT_EQ(mistyped->QueryInterface(IID_PPV_ARGS(&moreWords)), S_OK);
    ASSERT_EQ(moreWords->put_Text(u"Zeitung"), S_OK);
    auto publication = com::make_object<CPublicationCitation>();
    // The editor's name leads to the _EDTR line, which the second half of the test takes away
    // again.
    publication->editor = u"Pfarramt";
    auto publisher = com::make_object<CPublisherCitation>(oma);
    // The casts bring the four pointers to one type, which a braced list in a range-for needs. The
    // citations are written in the order in which they are added here.
    for (ICitation* citation : {text.Get(), mistyped.Get(), static_cast<ICitation*>(publication.Get()),
                                static_cast<ICitation*>(publisher.Get())})
        ASSERT_EQ(source->add_Citation(citation), S_OK);

    EXPECT_EQ(writer_->write(IID_ISource, source.Get()), S_OK);
    EXPECT_EQ(writer_->lines,
              "0 @S7@ SOUR\n1 SOUR @S3@\n1 TEXT Aus dem Stammbuch\n1 TEXT Zeitung\n1 PUBL Kirchenbuch\n"
              "2 _EDTR Pfarramt\n2 PAGE 12\n2 TITL Taufen\n1 AUTH Erzählt von Oma\n2 REFN @I4@\n");
    // The publisher's REFN pointer needs a record to point at, so the person is queued with it.
    EXPECT_EQ(writer_->queued_Count(IID_IPerson, oma), 1);
    // The linked source is not queued.
    EXPECT_TRUE(writer_->queued_Count(IID_ISource, parent.Get()) == 0);

    // A publisher left out by the selection leaves no pointer; an editor without name or address no line.
    auto selection = com::make_object<CSelection>();
    // The AUTH line keeps its text; what goes is the REFN line below it, since that would point at
    // a person without a record.
    selection->excluded = {oma};
    writer_->selection = selection;
    publication->editor = u"";
    writer_->lines.clear();
    EXPECT_EQ(writer_->write(IID_ISource, source.Get()), S_OK);
    EXPECT_EQ(writer_->lines,
              "0 @S7@ SOUR\n1 SOUR @S3@\n1 TEXT Aus dem Stammbuch\n1 TEXT Zeitung\n1 PUBL Kirchenbuch\n"
              "2 PAGE 12\n2 TITL Taufen\n1 AUTH Erzählt von Oma\n");
}

TEST_F(GedcomEmitters, TheSourcesOwnCitationsAreWrittenByTheirKind) {
    IPerson* oma = person(4, 2);
    ComPtr<ISource> source;
    ASSERT_EQ(new_SourceObject(tree_.Get(), 5, &source), S_OK);
    ComPtr<ICitation> text, publication, publisher;
    // new_Citation both creates the citation and attaches it to the source: add_Citation is not
    // called here and the record still contains all three.
    ASSERT_EQ(source->new_Citation(0, &text), S_OK);
    ASSERT_EQ(source->new_Citation(2, &publication), S_OK);
    ASSERT_EQ(source->new_Citation(3, &publisher), S_OK);
    ComPtr<IText> words;
    ASSERT_EQ(text->QueryInterface(IID_PPV_ARGS(&words)), S_OK);
    ASSERT_EQ(words->put_Text(u"Stammbuch"), S_OK);
    ComPtr<IPublication> book;
    ASSERT_EQ(publication->QueryInterface(IID_PPV_ARGS(&book)), S_OK);
    ASSERT_EQ(book->put_Title(u"Taufen"), S_OK);
    ASSERT_EQ(book->put_Page(u"12"), S_OK);
    ComPtr<IPublisher> teller;
    ASSERT_EQ(publisher->QueryInterface(IID_PPV_ARGS(&teller)), S_OK);
    ASSERT_EQ(teller->put_Person(oma), S_OK);

    // The text of these two citations is formed by the citation itself from what was set. The test
    // reads it back and fixes where it is written, not how it is worded.
    const char16_t *bookText = nullptr, *tellerText = nullptr;
    ASSERT_EQ(publication->get_Text(&bookText), S_OK);
    ASSERT_EQ(publisher->get_Text(&tellerText), S_OK);
    const std::string bookLine = text::to_Utf8(bookText), tellerLine = text::to_Utf8(tellerText);
    EXPECT_EQ(writer_->write(IID_ISource, source.Get()), S_OK);
    EXPECT_EQ(writer_->lines, "0 @S5@ SOUR\n1 TEXT Stammbuch\n1 PUBL " + bookLine +
                                  "\n2 PAGE 12\n2 TITL Taufen\n1 AUTH " + tellerLine + "\n2 REFN @I4@\n");
    EXPECT_EQ(writer_->queued_Count(IID_IPerson, oma), 1);
}

TEST_F(GedcomEmitters, CitedSourcesArePointedAtAndQueued) {
    IPerson* anna = person(9, 2);
    ComPtr<ISourceable> sources;
    ASSERT_EQ(anna->get_Sources(&sources), S_OK);
    ComPtr<ISource> first, second;
    ASSERT_EQ(new_SourceObject(tree_.Get(), 2, &first), S_OK);
    ASSERT_EQ(new_SourceObject(tree_.Get(), 11, &second), S_OK);
    // Source 11 is added before source 2 but expected after it, so the order of adding does not
    // show in the lines.
    ASSERT_EQ(sources->add_Source(second.Get()), S_OK);
    ASSERT_EQ(sources->add_Source(first.Get()), S_OK);
    EXPECT_EQ(writer_->write(IID_ISourceable, sources.Get()), S_OK);
    EXPECT_EQ(writer_->lines, "0 SOUR @S2@\n0 SOUR @S11@\n");
    // Unlike a source's parent, the cited sources are queued, and each just once.
    EXPECT_EQ(writer_->queued.size(), 2u);
}

TEST_F(GedcomEmitters, TheTreeAndItsListsOnlyFillTheQueue) {
    IPerson* one = person(1, 1);
    IPerson* two = person(2, 2);
    ComPtr<IFamily> family;
    ASSERT_EQ(one->add_Partner(two, &family), S_OK);

    EXPECT_EQ(writer_->write(IID_IFamilyTree, tree_.Get()), S_OK);
    ASSERT_EQ(writer_->queued.size(), 1u);
    EXPECT_EQ(writer_->queued[0].first, IID_IPersonManager);
    // The test does by hand what the writer does with its queue: it takes the entry the tree left
    // and writes it under its id. The pointer is copied into the call, so the queue may grow
    // meanwhile.
    EXPECT_EQ(writer_->write(IID_IPersonManager, writer_->queued[0].second), S_OK);
    EXPECT_EQ(writer_->queued_Count(IID_IPerson, one), 1);
    EXPECT_EQ(writer_->queued_Count(IID_IPerson, two), 1);
    ComPtr<IFamilyManager> families;
    // The tree answers for its family list too, which is written here directly, as the tree's
    // emitter queued the person list alone.
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&families)), S_OK);
    EXPECT_EQ(writer_->write(IID_IFamilyManager, families.Get()), S_OK);
    EXPECT_EQ(writer_->queued_Count(IID_IFamily, family.Get()), 1);
    EXPECT_EQ(writer_->lines, "");

    // A tree object without a person manager fails; an object of the wrong kind is refused.
    auto stranger = com::make_object<CSelection>();
    ComPtr<IGedcomEmitter> emitter;
    ASSERT_EQ(writer_->get_Emitter(IID_IFamilyTree, &emitter), S_OK);
    EXPECT_EQ(emitter->write_Object(stranger.Get(), writer_.Get()), E_NOINTERFACE);
    EXPECT_EQ(emitter->write_Object(nullptr, writer_.Get()), E_INVALIDARG);
}

// The emitters behind the writer: a whole tree written, with and without its living persons.
class GedcomFile : public GedcomEmitters {
protected:
    void SetUp() override {
        GedcomEmitters::SetUp();
        IPerson* karl = person(1, 1);
        IPerson* anna = person(2, 2);
        IPerson* paul = person(3, 1);
        name(karl, {{0, u"Karl"}, {2, u"Berg"}});
        // Karl has no death event with content, so the flag alone makes him one of the dead and
        // gives him the bare DEAT line.
        ASSERT_EQ(karl->put_Living(0), S_OK);
        // Anna's flag is not touched. The date of her death is enough for her to stay in a file
        // without living persons.
        date(event(anna, u"DEAT").Get(), 0, 0, 0, 1990);
        date(event(anna, u"BIRT").Get(), 0, 0, 0, 1920);
        ComPtr<IFamily> family;
        ASSERT_EQ(karl->add_Partner(anna, &family), S_OK);
        ASSERT_EQ(family->add_Child(paul), S_OK);
        date(event(family.Get(), u"MARR").Get(), 0, 0, 0, 1945);
        // Paul has a birth and no death, which makes him the living person of the tree.
        date(event(paul, u"BIRT").Get(), 0, 0, 0, 1950);
    }
    std::string written(bool includeLiving) {
        // Without a writer behind it the stream keeps the whole text for kept_Text, however small
        // the size it is given, so no target file is needed.
        CGedcomTextStream output(nullptr, 1);
        EXPECT_EQ(core::WriteGEDCOM(*core_, &output, nullptr, u"UTF-8", includeLiving), S_OK);
        return text::to_Utf8(output.kept_Text());
    }
    // The lines from the first "0 @" record line up to the trailer.
    static std::string records(const std::string& file) {
        // Lines of the file's head carry no pointer behind their level 0, so the first match is
        // the first person or family record.
        const std::size_t first = file.find("0 @");
        // The records end with the save's own submitter record, before the trailer.
        const std::size_t trailer = file.find("0 @U1@ SUBM");
        // Without a match for a record the result is empty. If just the submitter record is
        // missing, the length reaches past the end and substr cuts it to the rest of the file.
        return first == std::string::npos ? std::string() : file.substr(first, trailer - first);
    }
};

TEST_F(GedcomFile, WritesPersonsFamiliesAndTheSchemaOfTheirEvents) {
    const std::string file = written(true);
    // Persons come before families and in the order of their ids. Karl's DEAT has no date below
    // it, Anna's has one, and Paul has no DEAT line at all.
    EXPECT_EQ(records(file),
              "0 @I1@ INDI\n1 NAME Karl /Berg/ \n2 GIVN Karl\n2 SURN Berg\n1 FAMS @F1@\n1 DEAT\n1 SEX M\n"
              "0 @I2@ INDI\n1 NAME // \n1 FAMS @F1@\n1 BIRT\n2 DATE 1920\n1 DEAT\n2 DATE 1990\n1 SEX F\n"
              "0 @I3@ INDI\n1 NAME // \n1 FAMC @F1@\n1 BIRT\n2 DATE 1950\n1 SEX M\n"
              "0 @F1@ FAM\n1 CHIL @I3@\n1 MARR\n2 DATE 1945\n1 HUSB @I1@\n1 WIFE @I2@\n");
    const std::size_t schema = file.find("1 SCHEMA \n");
    ASSERT_NE(schema, std::string::npos);
    // The searches start at the schema, so that a match in front of it does not count. An event
    // tag stands on level 3 there, below the record type it occurs in.
    EXPECT_NE(file.find("2 INDI \n3 BIRT\n", schema), std::string::npos);
    EXPECT_NE(file.find("3 DEAT\n", schema), std::string::npos);
    EXPECT_NE(file.find("2 FAM \n3 MARR\n", schema), std::string::npos);
}

TEST_F(GedcomFile, WithoutTheLivingNoRecordOrPointerNamesThem) {
    const std::string file = written(false);
    // Searches the whole text and not just the records, so a stray pointer in the head or the
    // trailer would be found too.
    EXPECT_EQ(file.find("@I3@"), std::string::npos);
    // Compared with the full file, Paul's record and the family's CHIL line are gone. The rest is
    // unchanged, the numbers included.
    EXPECT_EQ(records(file),
              "0 @I1@ INDI\n1 NAME Karl /Berg/ \n2 GIVN Karl\n2 SURN Berg\n1 FAMS @F1@\n1 DEAT\n1 SEX M\n"
              "0 @I2@ INDI\n1 NAME // \n1 FAMS @F1@\n1 BIRT\n2 DATE 1920\n1 DEAT\n2 DATE 1990\n1 SEX F\n"
              "0 @F1@ FAM\n1 MARR\n2 DATE 1945\n1 HUSB @I1@\n1 WIFE @I2@\n");
}

TEST_F(GedcomFile, AFamilyWrittenAloneQueuesItsPartnersAndChildren) {
    // Without the tree's persons queued before, the family's own persons are queued by the family.
    ComPtr<IFamily> family;
    // The family is looked up through its two partners, the persons 1 and 2 of the set-up.
    ASSERT_EQ(core_->find_PersonById(1)->person_Face()->find_Family(core_->find_PersonById(2)->person_Face(),
                                                                    &family),
              S_OK);
    CGedcomTextStream output(nullptr, 1);
    ComPtr<CGedcomWriter> writer;
    ASSERT_EQ(create_GedcomWriter(writer, &output, u"UTF-8", nullptr), S_OK);
    // The family is the one object handed to the writer. The three person records can come just
    // from what its emitter queues while finish works through the queue, so finish has to go on
    // until no new entry is left.
    ASSERT_EQ(writer->add_Object(IID_IFamily, family.Get()), S_OK);
    ASSERT_EQ(writer->finish(), S_OK);
    const std::string file = text::to_Utf8(output.kept_Text());
    // Each record line is searched for on its own, so their order in the file is not fixed by this
    // test.
    for (const char* record : {"0 @F1@ FAM\n", "0 @I1@ INDI\n", "0 @I2@ INDI\n", "0 @I3@ INDI\n"})
        EXPECT_NE(file.find(record), std::string::npos) << record;
}

}  // namespace
