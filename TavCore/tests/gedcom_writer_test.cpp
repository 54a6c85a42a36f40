// The GEDCOM writer object over emitters of the test's own: line forms and continued values, the header, the
// queue's passes and sections, the fixed order of records and schema types, and failures and cancels.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TavCore/formats/gedcom/CExportFilter.h"
#include "TavCore/formats/gedcom/CGedcomTextStream.h"
#include "TavCore/formats/gedcom/CGedcomWriter.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/ProductTexts.h"
#include "TavCore/record/events/CEventType.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/tests/tree_fixtures.h"
#include "general/IGeneral.h"
#include "model/IEventType.h"
#include "model/IExportBook.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IFilterHolder.h"
#include "model/IGedcomEmitter.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/ISource.h"
#include "platform/com/ComObject.h"
#include "platform/com/IProgressSrc.h"
#include "platform/text/text.h"

namespace {

using Emit = std::function<HRESULT(IUnknown* object, IGedcomWriter* writer)>;

// Wraps a callable as an emitter, so that a test states in a lambda what is written for an object.
// The lambda's HRESULT is passed on unchanged, which is how a test makes a pass fail.
class CTestEmitter final : public com::ComObject<IGedcomEmitter> {
public:
    explicit CTestEmitter(Emit emit) : emit_(std::move(emit)) {}
    HRESULT write_Object(IUnknown* object, IGedcomWriter* writer) override { return emit_(object, writer); }

private:
    Emit emit_;
};

// A registry of the test's emitters.
class CTestEmitters final : public com::ComObject<IGedcomEmitterMap> {
public:
    // A second add() for the same IID replaces the first emitter. The failure test relies on this
    // to swap the family emitter that SetUp registered.
    void add(REFIID iid, Emit emit) { emitters_[iid] = com::make_object<CTestEmitter>(std::move(emit)); }
    // Clears the out pointer before the lookup, so a caller sees null on failure. On success the
    // caller gets a reference of its own, separate from the one the map holds. A kind without an
    // emitter gives E_INVALIDARG.
    HRESULT find_Emitter(IGedcomEmitter** emitter, REFIID iid) override {
        *emitter = nullptr;
        auto at = emitters_.find(iid);
        if (at == emitters_.end()) return E_INVALIDARG;
        *emitter = at->second.Get();
        (*emitter)->AddRef();
        return S_OK;
    }
    // Nothing to do here, since the tests fill the map through add().
    HRESULT register_Emitters() override { return S_OK; }

private:
    // An IID has no ordering of its own, so the map needs a comparison over its bytes.
    std::map<IID, ComPtr<IGedcomEmitter>, GuidBytesLess> emitters_;
};

// Stops the writing at the given is_Canceled call.
class CStopAt final : public com::ComObject<IProgressSrc> {
public:
    explicit CStopAt(int at) : at_(at) {}
    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t*) override { return S_OK; }
    HRESULT set_Message(const char16_t*) override { return S_OK; }
    HRESULT add_Range(LONG, LONG, LONG, const char16_t*) override { return S_OK; }
    HRESULT end_Range(LONG) override { return S_OK; }
    HRESULT set_Pos(LONG, LONG) override { return S_OK; }
    // Counts the calls and answers S_FALSE from call number at_ onwards, so a cancel stays in
    // force once given. With at_ = 5 the first four calls answer S_OK. S_FALSE is a success code,
    // so a FAILED() check would not notice it.
    HRESULT is_Canceled() override { return ++asked_ >= at_ ? S_FALSE : S_OK; }

private:
    int at_;
    int asked_ = 0;
};

// A plain object to queue.
class CThing final : public com::ComObject<IUnknown> {};

// What one run gives: the whole text and the result of finish(). The outcome starts as a failure,
// so a run that never reached finish() cannot pass for a good one.
struct Written {
    std::string text;
    HRESULT outcome = E_UNEXPECTED;
};

// Runs a writer over the registry: use() adds objects or writes lines, finish() writes the file.
Written write_With(CTestEmitters* emitters, const char16_t* encoding,
                   const std::function<void(IGedcomWriter*)>& use, IUnknown* progress = nullptr) {
    Written written;
    // Declared before the writer and therefore destroyed after it, because the writer works on
    // this stream through a plain pointer.
    CGedcomTextStream output(nullptr, 1);
    ComPtr<CGedcomWriter> writer;
    EXPECT_EQ(create_GedcomWriter(writer, &output, encoding, progress, emitters), S_OK);
    use(writer.Get());
    // Must come before the text is read: queued objects reach the output only through finish().
    written.outcome = writer->finish();
    written.text = text::to_Utf8(output.kept_Text());
    return written;
}

// The user's name twice (user and login) before the system; nothing where no user is named, never the
// general library's "UNKNOWN".
std::string named_User() {
    // An unset USER and an empty one count the same. For a user "anna" the result is "anna, anna,
    // ", ready to stand directly before the system's name.
    const char* user = std::getenv("USER");
    return user && *user ? std::string(user) + ", " + user + ", " : std::string();
}

// Builds the expected header from the same title, version and system calls on the machine that
// runs the test, so no fixed text has to be kept in step. charLine is a complete line with its
// line end, or empty where no CHAR line is expected.
std::string header(const std::string& charLine) {
    IGeneral& g = core::general();
    const std::string title = text::to_Utf8(load_DefaultTitle());
    return "0 HEAD\n1 SOUR " + title + "\n" + charLine + "1 PUBR " + title + " " +
           text::to_Utf8(get_VersionText()) + ", , " + text::to_Utf8(load_DefaultText()) + "\n1 CNTC " +
           text::to_Utf8(core::load_String(4100)) + "\n1 CTRY Germany\n1 COMM " + named_User() +
           text::to_Utf8(g.get_OsVersion()) + "\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 SUBM @U1@\n";
}

// The save's own submitter record and the trailer: the user's name, else the program's title.
std::string trailer() {
    // Needs the same test for an empty name as named_User(), or header and trailer would disagree
    // about whether a user is known.
    const char* user = std::getenv("USER");
    return "0 @U1@ SUBM\n1 NAME " + (user && *user ? std::string(user) : text::to_Utf8(load_DefaultTitle())) +
           "\n0 TRLR\n";
}

// The lines a value gives before the header that the release appends.
std::string lines_Of(const std::function<void(IGedcomWriter*)>& use) {
    // Lines written directly in use() stand ahead of the header, because finish() adds the header
    // after them. That lets a test look at them without any emitter.
    auto emitters = com::make_object<CTestEmitters>();
    Written written = write_With(emitters.Get(), nullptr, use);
    // If the header is missing, find() gives npos and substr() returns the whole text, so the
    // comparison in the test fails and shows everything that was written.
    std::size_t end = written.text.find("0 HEAD\n");
    return written.text.substr(0, end);
}

TEST(GedcomWriterLines, ValuesAreContinuedAndTrimmed) {
    // The digits in each name give its length. The cases turn on the limit of 78 characters: a
    // value of 79 stays whole, while one of 80 becomes 78 and 2. If the cut would touch a blank it
    // moves back to the nearest place between two letters, so 78 letters followed by a blank are
    // cut after letter 77.
    const std::string a78(78, 'a'), b30(30, 'b'), x90(90, 'x'), a79(79, 'a'), a40(40, 'a'), b38(38, 'b');
    std::string spaced;
    // 400 characters with no two letters side by side. The expected first line takes 248 of them,
    // which with the 7 characters of "0 NOTE " makes 255. The next takes 151, and the last blank
    // gets a line of its own.
    for (int i = 0; i < 200; ++i)
        spaced += "a ";
    struct Case {
        const char* name;
        std::string value;
        std::string lines;
    } cases[] = {
        {"plain", "Anna", "0 NOTE Anna\n"},
        {"leading blanks dropped, leading breaks kept", " \t\r\n Anna", "0 NOTE\n1 CONT  Anna\n"},
        {"trailing blanks kept", "Anna /Berg/ ", "0 NOTE Anna /Berg/ \n"},
        {"blank value omitted", " \t\r\n", ""},
        {"CRLF starts a CONT line", "a\r\nb", "0 NOTE a\n1 CONT b\n"},
        {"empty lines kept", "a\n\n \r\nb", "0 NOTE a\n1 CONT\n1 CONT  \n1 CONT b\n"},
        {"leading blanks of a line kept", "a\n   b", "0 NOTE a\n1 CONT    b\n"},
        {"trailing breaks kept", "a\r\n\r\n", "0 NOTE a\n1 CONT\n1 CONT\n"},
        {"cut between two letters, never at a blank", a78 + " " + b30,
         "0 NOTE " + a78.substr(1) + "\n1 CONC a " + b30 + "\n"},
        {"a long word is cut", a79 + " bbb", "0 NOTE " + a78 + "\n1 CONC a bbb\n"},
        {"90 characters without a blank", x90,
         "0 NOTE " + x90.substr(0, 78) + "\n1 CONC " + x90.substr(78) + "\n"},
        {"79 characters are never cut", a40 + " " + b38, "0 NOTE " + a40 + " " + b38 + "\n"},
        {"80 characters are cut", a40 + " " + b38 + "b",
         "0 NOTE " + a40 + " " + b38.substr(1) + "\n1 CONC bb\n"},
        {"cut then next line", a78 + " " + b30 + "\nc",
         "0 NOTE " + a78.substr(1) + "\n1 CONC a " + b30 + "\n1 CONT c\n"},
        {"blanks before a break stay on their line", a78 + "    \nc",
         "0 NOTE " + a78.substr(1) + "\n1 CONC a    \n1 CONT c\n"},
        {"runs of blanks at a cut are kept", a40 + std::string(40, ' ') + b38,
         "0 NOTE " + a40.substr(1) + "\n1 CONC a" + std::string(40, ' ') + b38 + "\n"},
        // Without two letters side by side, a line takes all the 255 characters a line may have.
        {"no line is longer than 255 characters", spaced,
         "0 NOTE " + spaced.substr(0, 248) + "\n1 CONC " + spaced.substr(248, 151) + "\n1 CONC " +
             spaced.substr(399) + "\n"},
    };
    for (const Case& c : cases) {
        // Kept in a local variable, because the writer is handed a bare pointer that must stay
        // valid until write_Value returns.
        std::u16string value = text::widen(c.value);
        EXPECT_EQ(
            lines_Of([&](IGedcomWriter* w) { w->write_Value(IID_NULL, nullptr, u"NOTE", value.c_str()); }),
            c.lines)
            << c.name;
    }
}

// write_Line opens a level that stays open until its end_Line, while write_Value leaves the depth
// as it was and puts its continuation lines one deeper. So GIVN gets 2 below NAME at 1, and the
// second line of TEXT at 2 becomes CONT at 3. A null value in write_Value writes nothing. In
// write_Line a null value ends the line after the tag, and a blank one leaves a single space
// behind it.
TEST(GedcomWriterLines, StructureLinesRaiseTheDepth) {
    EXPECT_EQ(lines_Of([](IGedcomWriter* w) {
                  w->write_Line(IID_IPerson, nullptr, u"@I12@", u"INDI", nullptr);
                  w->write_Line(IID_NULL, nullptr, nullptr, u"NAME", u" // ");
                  w->write_Value(IID_NULL, nullptr, u"GIVN", u"Anna");
                  w->end_Line(IID_NULL, nullptr);
                  w->write_Line(IID_NULL, nullptr, nullptr, u"NOTE", u"   ");
                  w->write_Value(IID_NULL, nullptr, u"TEXT", u"x\ny");
                  w->end_Line(IID_NULL, nullptr);
                  w->write_Value(IID_NULL, nullptr, u"RELI", nullptr);
                  w->end_Line(IID_NULL, nullptr);
              }),
              "0 @I12@ INDI\n1 NAME // \n2 GIVN Anna\n1 NOTE \n2 TEXT x\n3 CONT y\n");
}

// Known encodings are turned into GEDCOM's own names: both byte orders of UTF-16 give UNICODE, in
// upper or lower case. An unknown name is passed through as it stands, and no encoding means no
// CHAR line.
TEST(GedcomWriterHeader, HeaderNamesTheCharacterSet) {
    struct Case {
        const char16_t* encoding;
        std::string charLine;
    } cases[] = {
        {nullptr, ""},
        {u"LATIN1", "1 CHAR ANSI\n"},
        {u"UTF-8", "1 CHAR UTF-8\n"},
        {u"utf-16le", "1 CHAR UNICODE\n"},
        {u"UTF-16BE", "1 CHAR UNICODE\n"},
        {u"ANSI_Z39.47", "1 CHAR ANSEL\n"},
        {u"X-OWN", "1 CHAR X-OWN\n"},
    };
    for (const Case& c : cases) {
        auto emitters = com::make_object<CTestEmitters>();
        // Nothing is queued, which shows that an empty export is still a complete file with
        // header, empty schema, submitter and trailer.
        Written written = write_With(emitters.Get(), c.encoding, [](IGedcomWriter*) {});
        EXPECT_EQ(written.text, header(c.charLine) + "1 SCHEMA \n" + trailer())
            << text::to_Utf8(c.encoding ? c.encoding : u"(none)");
        EXPECT_EQ(written.outcome, S_OK);
    }
}

// A tree of persons 3, 1 and 2 whose emitters write records, number a shared family and collect event types.
class GedcomWriterQueue : public ::testing::Test {
protected:
    void SetUp() override {
        // Added out of order on purpose: the output must come sorted by id, so a writer that
        // merely kept the order of the queue would fail.
        coretest::add_Persons(*tree_, {{3, 1}, {1, 2}, {2, 1}});
        // The tree is the only object the tests queue themselves. Its emitter queues the persons,
        // and theirs queue the families and event types, so one entry leads to the whole file.
        emitters_->add(IID_IFamilyTree, [this](IUnknown*, IGedcomWriter* w) {
            for (core::CPerson* person : tree_->persons())
                w->add_Object(IID_IPerson, person->person_Face());
            // Queued twice and under another face: written once.
            w->add_Object(IID_IPerson, tree_->persons()[0]->person_Face());
            return S_OK;
        });
        emitters_->add(IID_IPerson, [this](IUnknown* object, IGedcomWriter* w) {
            ComPtr<IPerson> person;
            EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&person)), S_OK);
            LONG id = 0;
            person->get_Id(&id);
            std::u16string xref = u"@I" + text::widen(std::to_string(id)) + u"@";
            w->write_Line(IID_IPerson, object, xref.c_str(), u"INDI", nullptr);
            // Person 1 and 2 share a family; 3 has one of its own.
            IUnknown* family = id == 3 ? loner_.Get() : shared_.Get();
            // Numbers are given in the order of asking. Persons 1 and 2 are expected to point to
            // F1 and person 3 to F2, which holds only if the persons are sorted before their
            // emitters run. In queue order person 3 would ask first and take F1.
            LONG number = 0;
            w->get_Number(family, &number);
            // The shared family is queued by two persons and must still give one FAM record.
            w->add_Object(IID_IFamily, family);
            std::u16string pointer = u"@F" + text::widen(std::to_string(number)) + u"@";
            w->write_Value(IID_NULL, nullptr, u"FAMS", pointer.c_str());
            auto* types = core::CCoreModule::get().get_PersonEventTypes();
            // DEAT is queued before BIRT, and both again for each person. The schema must list
            // each once, with BIRT first.
            w->add_Object(IID_IEventType, static_cast<IEventType*>(types->find_EventType(u"DEAT")));
            w->add_Object(IID_IEventType, static_cast<IEventType*>(types->find_EventType(u"BIRT")));
            w->end_Line(IID_IPerson, object);
            return S_OK;
        });
        emitters_->add(IID_IFamily, [](IUnknown* object, IGedcomWriter* w) {
            LONG number = 0;
            // Asks again for the number the person's emitter already got. Both answers must be
            // equal, or the FAMS pointers would name no record.
            w->get_Number(object, &number);
            std::u16string xref = u"@F" + text::widen(std::to_string(number)) + u"@";
            w->write_Line(IID_IFamily, object, xref.c_str(), u"FAM", nullptr);
            w->end_Line(IID_IFamily, object);
            return S_OK;
        });
        emitters_->add(IID_IEventType, [](IUnknown* object, IGedcomWriter* w) {
            ComPtr<IEventType> type;
            object->QueryInterface(IID_PPV_ARGS(&type));
            const char16_t* tag = nullptr;
            type->get_Definition(&tag, nullptr, nullptr, nullptr);
            // The emitter opens its line without naming a depth. The writer places it below "1
            // SCHEMA" and "2 INDI", so it comes out at level 3.
            w->write_Line(IID_IEventType, object, nullptr, tag, nullptr);
            w->end_Line(IID_IEventType, object);
            return S_OK;
        });
    }

    Written write(IUnknown* progress = nullptr) {
        return write_With(
            emitters_.Get(), u"UTF-8",
            [this](IGedcomWriter* w) { w->add_Object(IID_IFamilyTree, treeFace_.Get()); }, progress);
    }

    // Holds the reference that keeps the tree alive. tree_ is a plain pointer taken from it, so
    // this member has to be declared first.
    ComPtr<IFamilyTree> treeFace_ = coretest::new_Tree();
    core::CFamilyTree* tree_ = coretest::tree_Of(treeFace_.Get());
    ComPtr<CTestEmitters> emitters_ = com::make_object<CTestEmitters>();
    // Stands for the family of persons 1 and 2. Only the identity of the object counts, for its
    // number and for writing it once, so no real family is needed.
    ComPtr<CThing> shared_ = com::make_object<CThing>();
    ComPtr<CThing> loner_ = com::make_object<CThing>();
};

// The event types become known only while the persons are being written, yet the schema stands
// before the INDI records. The writer therefore has to hold its sections back until the passes are
// done.
TEST_F(GedcomWriterQueue, KindsComeInSectionsInAFixedOrder) {
    Written written = write();
    EXPECT_EQ(written.outcome, S_OK);
    EXPECT_EQ(written.text,
              header("1 CHAR UTF-8\n") +
                  "1 SCHEMA \n2 INDI \n3 BIRT\n3 DEAT\n"
                  "0 @I1@ INDI\n1 FAMS @F1@\n0 @I2@ INDI\n1 FAMS @F1@\n0 @I3@ INDI\n1 FAMS @F2@\n"
                  "0 @F1@ FAM\n0 @F2@ FAM\n" +
                  trailer());
}

// A section keeps its text in blocks: lines longer than a block and lines that fill one come out whole and
// in order.
TEST(GedcomWriterSections, LinesOfAnyLengthComeOutWholeAndInOrder) {
    const std::vector<std::string> values = {"kurz",
                                             std::string(40000, 'x'),
                                             std::string(20000, 'y'),
                                             std::string(12766, 'z'),
                                             "a",
                                             std::string(32767, 'w'),
                                             "b"};
    auto emitters = com::make_object<CTestEmitters>();
    emitters->add(IID_IFamilyTree, [&values](IUnknown*, IGedcomWriter* w) {
        for (const std::string& value : values)
            w->write_Value(IID_NULL, nullptr, u"NOTE", text::widen(value).c_str());
        return S_OK;
    });
    // The IID passed to add_Object picks the emitter, and this emitter ignores its object, so any
    // object will do.
    auto thing = com::make_object<CThing>();
    Written written = write_With(emitters.Get(), nullptr,
                                 [&](IGedcomWriter* w) { w->add_Object(IID_IFamilyTree, thing.Get()); });
    std::string expected = header("") + "1 SCHEMA \n";
    // A value without blanks is cut every 78 characters.
    for (const std::string& value : values) {
        expected += "0 NOTE " + value.substr(0, 78) + "\n";
        // Steps of 78 match the writer only while the last piece is not a single character, since
        // a rest of 79 is left whole. The long values here leave rests of 64, 32, 52 and 7. The
        // first one, 40000 characters, gives one NOTE and 512 CONC lines. Check the rest when
        // changing a length.
        for (std::size_t at = 78; at < value.size(); at += 78)
            expected += "1 CONC " + value.substr(at, 78) + "\n";
    }
    EXPECT_EQ(written.outcome, S_OK);
    // Compares with == inside EXPECT_TRUE, so a mismatch prints the two lengths instead of more
    // than 100,000 characters of text.
    EXPECT_TRUE(written.text == expected + trailer()) << written.text.size() << " " << expected.size();
}

TEST_F(GedcomWriterQueue, AFailedPassLeavesOnlyTheTrailerAndIsReported) {
    // The persons' emitters have already run when this one fails. Their text must be dropped as
    // well, along with header and submitter, so that no half-written tree looks like a full
    // export.
    emitters_->add(IID_IFamily, [](IUnknown*, IGedcomWriter*) { return E_OUTOFMEMORY; });
    Written failing = write();
    EXPECT_EQ(failing.text, "0 TRLR\n");
    EXPECT_EQ(failing.outcome, E_OUTOFMEMORY);

    Written unknown = write_With(emitters_.Get(), nullptr, [](IGedcomWriter* w) {
        // No emitter is registered for this kind, so the lookup itself fails. The test asks for
        // some failure code, not for a particular one.
        w->add_Object(IID_ISource, com::make_object<CThing>().Get());
    });
    EXPECT_EQ(unknown.text, "0 TRLR\n");
    EXPECT_TRUE(FAILED(unknown.outcome));
}

TEST_F(GedcomWriterQueue, ACancelKeepsWhatWasWrittenAndReportsAbort) {
    // The fifth question falls after person 1 and before person 2. The number depends on how often
    // the writer asks, so adding or removing a cancel check there moves the stopping point and
    // this value with it.
    ComPtr<CStopAt> stop = com::make_object<CStopAt>(5);
    Written canceled = write(stop.Get());
    EXPECT_EQ(canceled.outcome, E_ABORT);
    // rfind() with position 0 looks only at the very start, so this means "begins with".
    EXPECT_EQ(canceled.text.rfind("0 HEAD\n", 0), 0u);
    EXPECT_NE(canceled.text.find("0 @I1@ INDI\n"), std::string::npos);
    EXPECT_EQ(canceled.text.find("0 @I2@ INDI\n"), std::string::npos);
    EXPECT_TRUE(canceled.text.ends_with("\n0 TRLR\n"));
}

// An object is one number whichever face asks, and the next object still gets the next number.
TEST(GedcomWriterFaces, AnObjectHasOneNumberThroughEveryFace) {
    ComPtr<IFamilyTree> tree = coretest::new_Tree();
    IPerson* person = coretest::tree_Of(tree.Get())->new_Person(1, 1)->person_Face();
    ComPtr<IUnknown> identity;
    ASSERT_EQ(person->QueryInterface(IID_PPV_ARGS(&identity)), S_OK);
    // Makes sure that the two pointers really differ. If they were equal, a writer that compared
    // raw pointers would pass too and the test would show nothing.
    ASSERT_NE(static_cast<void*>(identity.Get()), static_cast<void*>(person));
    ComPtr<CThing> other = com::make_object<CThing>();
    auto emitters = com::make_object<CTestEmitters>();
    write_With(emitters.Get(), nullptr, [&](IGedcomWriter* w) {
        LONG numbers[5] = {};
        w->get_Number(person, &numbers[0]);
        w->get_Number(identity.Get(), &numbers[1]);
        w->get_Number(person, &numbers[2]);
        w->get_Number(other.Get(), &numbers[3]);
        w->get_Number(identity.Get(), &numbers[4]);
        // The questions alternate between the two faces, and the other object comes in between. It
        // must get 2: asking through a second face uses up no number.
        EXPECT_EQ(std::vector<LONG>(numbers, numbers + 5), (std::vector<LONG>{1, 1, 1, 2, 1}));
    });
}

TEST(GedcomWriterFaces, NumbersAndTheHeldSelection) {
    auto emitters = com::make_object<CTestEmitters>();
    write_With(emitters.Get(), nullptr, [](IGedcomWriter* w) {
        ComPtr<CThing> a = com::make_object<CThing>(), b = com::make_object<CThing>();
        LONG first = 0, second = 0, again = 0;
        // b is asked for first although a was made first, so the numbers follow the order of
        // asking and not that of creation.
        w->get_Number(b.Get(), &first);
        w->get_Number(a.Get(), &second);
        w->get_Number(b.Get(), &again);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 2);
        EXPECT_EQ(again, 1);

        ComPtr<IFilterHolder> holder;
        // Inside a lambda an ASSERT leaves only the lambda. write_With still goes on to finish().
        ASSERT_EQ(w->QueryInterface(IID_PPV_ARGS(&holder)), S_OK);
        ComPtr<IExportSelection> held;
        // With no selection held the answer is a failure and a null pointer, not S_OK with null.
        EXPECT_EQ(holder->get_Filter(&held), E_FAIL);
        EXPECT_EQ(held, nullptr);
        ComPtr<IExportSelection> selection;
        ASSERT_EQ(create_ExportFilter(&selection), S_OK);
        // A selection added under its own IID becomes the held filter. The registry has no emitter
        // for this kind, and add_Object still answers S_OK.
        EXPECT_EQ(w->add_Object(IID_IExportSelection, selection.Get()), S_OK);
        EXPECT_EQ(holder->get_Filter(&held), S_OK);
        EXPECT_EQ(held, selection);
        // Putting null lets the selection go, and the holder answers as it did at the start.
        EXPECT_EQ(holder->put_Filter(nullptr), S_OK);
        EXPECT_EQ(holder->get_Filter(&held), E_FAIL);

        ComPtr<IExportBook> book;
        ASSERT_EQ(w->QueryInterface(IID_PPV_ARGS(&book)), S_OK);
        ComPtr<IObjectCollection> persons;
        // The writer offers the book's face, but this method of it is not implemented there.
        EXPECT_EQ(book->get_Persons(&persons), E_NOTIMPL);
        ComPtr<IGedcomEmitter> notAWriterFace;
        EXPECT_EQ(w->QueryInterface(IID_PPV_ARGS(&notAWriterFace)), E_NOINTERFACE);
    });
}

// Objects made in one place: a new one takes the address of the one before, once that one is gone.
class CSlotThing final : public com::ComObject<IUnknown> {
public:
    // Builds the object in the static storage, which has room for one. A second make() while the
    // first object lives would overwrite it, hence the check on occupied.
    static IUnknown* make() {
        EXPECT_FALSE(occupied);
        occupied = true;
        return (new (storage) CSlotThing)->get_Unknown();
    }
    // True from make() until the last reference is released, so a test can see whether somebody
    // still holds the object.
    static inline bool occupied = false;

private:
    // The storage does not come from the heap, so the destructor is called directly and nothing is
    // deleted. The flag is static and may still be set after the object is gone.
    void final_Release() override {
        this->~CSlotThing();
        occupied = false;
    }
    alignas(std::max_align_t) static inline unsigned char storage[256];
};
// Stands outside the class because sizeof needs the complete type. It must name the same size as
// the storage.
static_assert(sizeof(CSlotThing) <= 256);

// An object's number lives as long as the writer: the writer holds what it numbered, so a new object cannot
// take a numbered one's address and with it its number.
TEST(GedcomWriterFaces, ANumberIsNeverHandedOnToAnObjectAtAFreedAddress) {
    auto emitters = com::make_object<CTestEmitters>();
    write_With(emitters.Get(), nullptr, [](IGedcomWriter* w) {
        LONG first = 0, second = 0;
        {
            ComPtr<IUnknown> gone(CSlotThing::make());
            w->get_Number(gone.Get(), &first);
        }
        // The local reference has ended with the block above, so only the writer can still be
        // keeping the object alive.
        EXPECT_TRUE(CSlotThing::occupied);
        ComPtr<CThing> other = com::make_object<CThing>();
        // If the writer had let go, the new object would be made at the same address, and a number
        // remembered by address would come back as 1. While the slot is still taken, an ordinary
        // object is used instead, as make() may not run.
        ComPtr<IUnknown> next(CSlotThing::occupied ? other->get_Unknown() : CSlotThing::make());
        w->get_Number(next.Get(), &second);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 2);
    });
    // Let go with the writer.
    EXPECT_FALSE(CSlotThing::occupied);
}

// finish() writes the queue and the file's frame once and answers its result; a writer let go without it
// writes no record, and after it nothing reaches the output.
TEST_F(GedcomWriterQueue, FinishWritesOnceAndAWriterLetGoWithoutItWritesNoRecord) {
    CGedcomTextStream output(nullptr, 1);
    {
        ComPtr<CGedcomWriter> writer;
        ASSERT_EQ(create_GedcomWriter(writer, &output, nullptr, nullptr, emitters_.Get()), S_OK);
        EXPECT_EQ(writer->add_Object(IID_IFamilyTree, treeFace_.Get()), S_OK);
    }
    // Still empty, so whatever the shared output holds later comes from the second writer alone.
    EXPECT_EQ(output.kept_Text(), u"");

    ComPtr<CGedcomWriter> writer;
    ASSERT_EQ(create_GedcomWriter(writer, &output, nullptr, nullptr, emitters_.Get()), S_OK);
    EXPECT_EQ(writer->add_Object(IID_IFamilyTree, treeFace_.Get()), S_OK);
    EXPECT_EQ(writer->finish(), S_OK);
    // A copy taken now, for comparison with the output after the refused calls.
    const std::u16string written(output.kept_Text());
    EXPECT_NE(written.find(u"0 @I3@ INDI\n"), std::u16string::npos);
    EXPECT_TRUE(written.ends_with(u"0 TRLR\n"));
    // Later calls change nothing in the output, which may be gone by then.
    EXPECT_EQ(writer->finish(), E_UNEXPECTED);
    // The same call answered S_OK before finish(). Each of these methods has to refuse by itself,
    // since each could otherwise queue or write something after the trailer.
    EXPECT_EQ(writer->add_Object(IID_IFamilyTree, treeFace_.Get()), E_UNEXPECTED);
    EXPECT_EQ(writer->write_Line(IID_NULL, nullptr, nullptr, u"NOTE", u"x"), E_UNEXPECTED);
    EXPECT_EQ(writer->write_Value(IID_NULL, nullptr, u"NOTE", u"x"), E_UNEXPECTED);
    EXPECT_EQ(writer->end_Line(IID_NULL, nullptr), E_UNEXPECTED);
    EXPECT_EQ(output.kept_Text(), written);
}

}  // namespace
