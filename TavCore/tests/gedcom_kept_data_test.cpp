// What a GEDCOM file of another program keeps through a read and the first save: the texts of its shared
// notes wherever they are pointed to, and a list, by tag, of every line the tree has no place for. A text
// that holds no record is refused and leaves the tree as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/events/CTypedEventValue.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "model/ICitation.h"
#include "model/IDocumentFile.h"
#include "model/ISource.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "streams/streams.h"

namespace {

using core::CFamilyTree;
using core::CPerson;
using coretest::has_Problem;
using coretest::problems;
using coretest::Tree;

std::string utf8(const char16_t* text) {
    return text::to_Utf8(text::view(text));
}

HRESULT read_Bytes(CFamilyTree& tree, const std::string& bytes) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateByteInputStream(&stream, bytes.data(), ULONG(bytes.size())), S_OK);
    return core::read_GedcomStream(tree, stream.Get(), nullptr);
}

std::string saved(CFamilyTree& tree, tavtest::TempFolder& folder, const char* name = "saved.ged") {
    EXPECT_EQ(core::WriteGEDCOM(tree, folder.wide(name).c_str(), nullptr, u"UTF-8", true), S_OK);
    return folder.read(name);
}

// The problem list's entries of lines not kept: tag and count.
std::map<std::string, int> listed_Drops() {
    std::map<std::string, int> listed;
    for (const std::string& text : problems()) {
        if (text.find("nicht übernommen") == std::string::npos) continue;
        const std::size_t colon = text.find(": ");
        EXPECT_EQ(listed.count(text.substr(0, colon)), 0u) << "listed twice: " << text;
        listed[text.substr(0, colon)] = std::stoi(text.substr(colon + 2));
    }
    return listed;
}

struct Line {
    int level;
    std::string tag;
    std::string value;
};

// The lines of a GEDCOM text, split the simple way (xrefs dropped): enough for files that follow the rules.
std::vector<Line> lines_Of(const std::string& text) {
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(at, end - at);
        at = end + 1;
        if (raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        if (raw.empty() || !std::isdigit(static_cast<unsigned char>(raw[0]))) continue;
        Line line{std::stoi(raw), "", ""};
        std::size_t p = raw.find(' ');
        if (p == std::string::npos) continue;
        ++p;
        if (raw[p] == '@') p = raw.find(' ', p) + 1;
        const std::size_t tagEnd = raw.find(' ', p);
        line.tag = raw.substr(p, tagEnd == std::string::npos ? std::string::npos : tagEnd - p);
        line.value = tagEnd == std::string::npos ? "" : raw.substr(tagEnd + 1);
        lines.push_back(line);
    }
    return lines;
}

// The tags of the lines of the records, the header left out.
std::map<std::string, int> tag_Counts(const std::string& text) {
    std::map<std::string, int> counts;
    bool header = false;
    for (const Line& line : lines_Of(text)) {
        if (line.level == 0) header = line.tag == "HEAD";
        if (!header) ++counts[line.tag];
    }
    return counts;
}

std::string without_Spaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

// A note's text is a NOTE (or, in a source, TEXT) line with its CONC and CONT lines.
struct NoteText {
    std::string text;
    // The tags of the line and of every line above it.
    std::vector<std::string> path;
};

std::vector<NoteText> notes_Of(const std::string& file, bool withText) {
    const std::vector<Line> lines = lines_Of(file);
    std::vector<NoteText> notes;
    std::vector<std::string> path;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        path.resize(std::size_t(lines[i].level));
        path.push_back(lines[i].tag);
        if (lines[i].tag != "NOTE" && !(withText && lines[i].tag == "TEXT")) continue;
        NoteText note{lines[i].value, path};
        for (std::size_t j = i + 1; j < lines.size() && lines[j].level > lines[i].level; ++j)
            if (lines[j].tag == "CONC" || lines[j].tag == "CONT") note.text += lines[j].value;
        notes.push_back(note);
    }
    return notes;
}

std::string person_Note(CFamilyTree& tree, LONG id) {
    CPerson* person = tree.find_PersonById(id);
    return person ? utf8(person->details().note.get_Text()) : "(no person)";
}

// Shared notes pointed to from a person, a family, an event and a source (some before their record), an
// inline note beside a pointer, a note nothing points to, and lines the tree has no place for.
const std::string kSharedNotes =
    "0 HEAD\n1 SOUR OTHER\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE @N1@\n"
    "1 BIRT\n2 DATE 1 JAN 1900\n2 NOTE @N2@\n2 SOUR @S1@\n3 PAGE 12\n"
    "1 ADDR Lange Gasse 1\n2 CONT Ulm\n2 CITY Ulm\n"
    "1 NOTE Inline\n"
    "0 @N2@ NOTE Born at home\n"
    "0 @I2@ INDI\n1 NAME Karl /Berg/\n1 NOTE @N9@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 NOTE @N1@\n"
    "0 @S1@ SOUR\n1 TITL Kirchenbuch\n1 NOTE @N3@\n1 REPO @R1@\n"
    "0 @R1@ REPO\n1 NAME Archiv\n2 ADDR Ulm\n"
    "0 @N1@ NOTE Shared first\n1 CONT second li\n1 CONC ne\n1 CHAN\n2 DATE 1 JAN 2000\n"
    "0 @N3@ NOTE Source note\n"
    "0 @N4@ NOTE Nobody points here\n"
    "0 TRLR\n";

}  // namespace

TEST(GedcomKeptData, SharedNotesReachEveryOwnerAndAreWrittenInline) {
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree, kSharedNotes), S_OK);
    const std::string shared = "Shared first\r\nsecond line";
    // The person keeps its inline note and the shared one.
    const std::string anna = person_Note(*tree, 1);
    EXPECT_NE(anna.find("Inline"), std::string::npos) << anna;
    EXPECT_NE(anna.find(shared), std::string::npos) << anna;
    EXPECT_EQ(utf8(tree->find_PersonById(1)->details().birth.note().get_Text()), "Born at home");
    ASSERT_EQ(tree->families().count(), 1);
    EXPECT_EQ(utf8(tree->families()[0]->note().get_Text()), shared);
    ComPtr<ISource> source;
    ASSERT_EQ(tree->get_Source(1, &source), S_OK);
    ComPtr<ICitation> item;
    ASSERT_EQ(source->get_Citation(0, &item), S_OK);
    const char16_t* text = nullptr;
    item->get_Text(&text);
    EXPECT_EQ(utf8(text), "Source note");
    // A pointer to no record keeps its text and is listed.
    EXPECT_EQ(person_Note(*tree, 2), "@N9@");
    EXPECT_TRUE(has_Problem("@N9@"));

    // What the save leaves out is listed once per tag, with its count, before the save; the citation's page,
    // the repository and the source's title are kept.
    const std::map<std::string, int> listed = listed_Drops();
    const std::map<std::string, int> expectedList = {{"ADDR", 1}, {"CHAN", 1}, {"NOTE", 1}};
    EXPECT_EQ(listed, expectedList);

    tavtest::TempFolder folder;
    const std::string written = saved(*tree, folder);
    const std::map<std::string, int> in = tag_Counts(kSharedNotes), out = tag_Counts(written);
    // Lines of the records by tag: read, first save, listed as not kept. The NOTE records are written inline
    // at each place that points to them (the person's two notes as one, the source's as its TEXT).
    const struct {
        const char* tag;
        int in, out, listed;
    } counts[] = {
        {"INDI", 2, 2, 0}, {"FAM", 1, 1, 0},  {"BIRT", 1, 1, 0}, {"PAGE", 1, 1, 0},
        {"REPO", 2, 2, 0}, {"TITL", 1, 1, 0}, {"CHAN", 1, 0, 1}, {"NOTE", 10, 4, 1},
    };
    for (const auto& c : counts) {
        EXPECT_EQ(in.count(c.tag) ? in.at(c.tag) : 0, c.in) << c.tag;
        EXPECT_EQ(out.count(c.tag) ? out.at(c.tag) : 0, c.out) << c.tag << "\n" << written;
        EXPECT_EQ(listed.count(c.tag) ? listed.at(c.tag) : 0, c.listed) << c.tag;
    }
    for (const char* line : {"2 NOTE Born at home\n", "1 TEXT Source note\n", "2 CONT second line\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;

    // The saved file reads back with nothing left out, and its notes as they were.
    Tree again;
    ASSERT_EQ(core::read_GedcomFile(*again, folder.wide("saved.ged").c_str(), nullptr), S_OK);
    EXPECT_TRUE(listed_Drops().empty());
    EXPECT_EQ(person_Note(*again, 1), anna);
    EXPECT_EQ(utf8(again->families()[0]->note().get_Text()), shared);
}

// OCCU and RELI are attributes of the person that other programs record like events: what the attribute
// cannot hold (a date, a place, a religion the code table does not know) stays with the event of the tag.
TEST(GedcomKeptData, OccupationAndReligionKeepWhatLiesBelowThem) {
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree,
                         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 OCCU Farmer\n2 DATE 1900\n2 PLAC Ulm\n"
                         "1 RELI Old Believers\n2 DATE 1910\n0 @I2@ INDI\n1 RELI EV\n0 TRLR\n"),
              S_OK);
    CPerson* person = tree->find_PersonById(1);
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(utf8(person->get_OccupationText()), "Farmer");
    core::CEventList& events = person->extra()->get_Events();
    auto* occupation = dynamic_cast<CValueHolder<CTypedEventValue>*>(events.find_Event(u"OCCU"));
    ASSERT_NE(occupation, nullptr);
    EXPECT_EQ(occupation->value().date().get_Year(), 1900);
    EXPECT_EQ(utf8(occupation->value().get_PlaceText()), "Ulm");
    auto* religion = dynamic_cast<CValueHolder<CTypedEventValue>*>(events.find_Event(u"RELI"));
    ASSERT_NE(religion, nullptr);
    EXPECT_EQ(religion->value().text(), u"Old Believers");
    EXPECT_EQ(religion->value().date().get_Year(), 1910);
    // A known code with nothing below it is the attribute alone.
    CPerson* other = tree->find_PersonById(2);
    ASSERT_NE(other, nullptr);
    LONG code = 0;
    other->get_Religion(&code);
    EXPECT_GT(code, 0);
    EXPECT_EQ(other->extra()->get_Events().find_Event(u"RELI"), nullptr);
    EXPECT_TRUE(listed_Drops().empty());

    tavtest::TempFolder folder;
    const std::string written = saved(*tree, folder);
    for (const char* line : {"1 OCCU Farmer\n", "2 PLAC Ulm\n", "1 RELI Old Believers\n", "1 RELI EV\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
}

// The sample files: every note's text is in the first save, unless the problem list names the note's tag or
// the tag of a line above it. A file of ours reads back with nothing listed.
TEST(GedcomKeptData, SampleFilesKeepTheirNotesOrListThem) {
    for (const char* file :
         {"allged.ged", "kennedy.ged", "555SAMPLE.GED", "royal92.ged", "shakespeare.ged"}) {
        const std::string path = std::string(TAV_TESTDATA "/gedcom/") + file;
        const std::string input = tavtest::TempFolder::read_File(path);
        Tree tree;
        ASSERT_EQ(core::read_GedcomFile(*tree, text::widen(path).c_str(), nullptr), S_OK) << file;
        const std::map<std::string, int> listed = listed_Drops();
        tavtest::TempFolder folder;
        const std::string written = saved(*tree, folder);
        std::string kept;
        int linesOut = 0;
        for (const NoteText& note : notes_Of(written, true)) {
            kept += without_Spaces(note.text);
            ++linesOut;
        }
        int linesIn = 0, lost = 0;
        for (const NoteText& note : notes_Of(input, false)) {
            ++linesIn;
            const std::string text = without_Spaces(note.text);
            if (text.empty() || kept.find(text) != std::string::npos) continue;
            bool isListed = false;
            for (const std::string& tag : note.path)
                isListed = isListed || listed.count(tag);
            EXPECT_TRUE(isListed) << file << ": note lost without a word: " << note.text;
            ++lost;
        }
        EXPECT_LE(lost, linesIn) << file << ": " << linesIn << " notes in, " << linesOut << " out";

        Tree again;
        ASSERT_EQ(core::read_GedcomFile(*again, folder.wide("saved.ged").c_str(), nullptr), S_OK) << file;
        EXPECT_TRUE(listed_Drops().empty()) << file;
    }
}

TEST(GedcomKeptData, TextsWithoutARecordAreNoGedcomAndLeaveTheTree) {
    // Bytes of no text, among them lines that start with a level by chance.
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += i % 512 == 511 ? std::string("\n3\x01\xFE") : std::string(1, char((i * 7919) % 251 + 1));
    // One line of 8 MB after the header; reading it must neither copy it nor take long.
    std::string endless = "0 HEAD\n1 CHAR UTF-8\n";
    endless.append(8u << 20, 'x');
    const struct {
        const char* name;
        std::string text;
        HRESULT result;
    } cases[] = {
        {"binary", binary, core::E_GEDCOM_NORECORDS},
        {"one endless line", endless, core::E_GEDCOM_NORECORDS},
        {"a header alone", "0 HEAD\n1 CHAR UTF-8\n1 SOUR X\n", core::E_GEDCOM_NORECORDS},
        {"deeper lines only", "1 NAME x\n2 GIVN y\n", core::E_GEDCOM_NORECORDS},
        {"header and trailer", "0 HEAD\n0 TRLR\n", S_OK},
    };
    for (const auto& c : cases) {
        Tree tree;
        ASSERT_EQ(read_Bytes(*tree, "0 HEAD\n0 @I1@ INDI\n1 NAME Anna /Berg/\n0 TRLR\n"), S_OK);
        EXPECT_EQ(read_Bytes(*tree, c.text), c.result) << c.name;
        EXPECT_EQ(tree->persons().count(), c.result == S_OK ? 0 : 1) << c.name;
    }
    // A code of ours, apart from the system's.
    EXPECT_EQ(HRESULT_FACILITY(core::E_GEDCOM_NORECORDS), FACILITY_ITF);
    EXPECT_TRUE(FAILED(core::E_GEDCOM_NORECORDS));
}
