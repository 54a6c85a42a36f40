// Lines of a family file that no reader takes are kept with their record, event or citation and written back
// in their place; records of kinds the tree has no objects for are kept whole; a source's title, publication
// and author survive a save. The sample files keep every tag of their records through the first save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/foundation/Digest.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IPublication.h"
#include "model/ISource.h"
#include "model/ISourceable.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "streams/streams.h"

namespace {

using core::CFamilyTree;
using coretest::has_Problem;
using coretest::Tree;

HRESULT read_Bytes(CFamilyTree& tree, const std::string& bytes) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateByteInputStream(&stream, bytes.data(), ULONG(bytes.size())), S_OK);
    return core::read_GedcomStream(tree, stream.Get(), nullptr);
}

std::string saved(CFamilyTree& tree, tavtest::TempFolder& folder, const char* name) {
    EXPECT_EQ(core::WriteGEDCOM(tree, folder.wide(name).c_str(), nullptr, u"UTF-8", true), S_OK);
    return folder.read(name);
}

// The text after the header, line ends made plain: the header names the time of the save.
std::string records_Of(const std::string& file) {
    std::string plain;
    for (char c : file)
        if (c != '\r') plain += c;
    const std::size_t first = plain.find("\n0 @");
    return first == std::string::npos ? plain : plain.substr(first);
}

// Reads the text, saves it, reads the save and saves again: the records of the first save, which the second
// must equal.
std::string round_Trip(const std::string& input, Tree& tree) {
    EXPECT_EQ(read_Bytes(*tree, input), S_OK);
    tavtest::TempFolder folder;
    const std::string first = records_Of(saved(*tree, folder, "first.ged"));
    Tree again;
    EXPECT_EQ(core::read_GedcomFile(*again, folder.wide("first.ged").c_str(), nullptr), S_OK);
    EXPECT_EQ(records_Of(saved(*again, folder, "second.ged")), first);
    return first;
}

// Every line of a record of the file, and the number of lines of each tag, the header left out.
std::map<std::string, int> tag_Counts(const std::string& file) {
    std::map<std::string, int> counts;
    bool header = false;
    std::size_t at = 0;
    while (at < file.size()) {
        std::size_t end = file.find_first_of("\r\n", at);
        if (end == std::string::npos) end = file.size();
        std::string line = file.substr(at, end - at);
        at = end + 1;
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        std::size_t p = 0;
        while (p < line.size() && line[p] == ' ')
            ++p;
        if (p >= line.size() || !std::isdigit(static_cast<unsigned char>(line[p]))) continue;
        const int level = std::atoi(line.c_str() + p);
        std::size_t tag = line.find(' ', p);
        if (tag == std::string::npos) continue;
        ++tag;
        if (tag < line.size() && line[tag] == '@') {
            tag = line.find(' ', tag);
            if (tag == std::string::npos) continue;
            ++tag;
        }
        const std::string name = line.substr(tag, line.find(' ', tag) - tag);
        if (level == 0) header = name == "HEAD";
        if (!header) ++counts[name];
    }
    return counts;
}

const char* const kHead = "0 HEAD\n1 SOUR OTHER\n1 CHAR UTF-8\n";

// Lines no reader takes at every depth: custom tags of a person, below its name, an event's place and a
// citation; a family's; below a source record; whole records of kinds the tree does not read.
const std::string kUnread =
    std::string(kHead) +
    "0 @I1@ INDI\n1 NAME Anna /Berg/\n2 _MARNM Weber\n2 TYPE birth\n"
    "1 _UID 1234-ABCD\n"
    "1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC Ulm\n3 MAP\n4 LATI N48.4\n4 LONG E10.0\n"
    "2 SOUR @S1@\n3 PAGE Volume 5, page 361\n3 QUAY 3\n2 _PRIM Y\n"
    "1 SOUR @S2@\n2 PAGE 12\n"
    "1 RIN 77\n"
    "0 @I2@ INDI\n1 NAME Karl /Berg/\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 _UID F-1\n1 MARR\n2 DATE 1920\n2 _WITN Otto\n"
    "0 @S1@ SOUR\n1 TITL Kirchenbuch Ulm\n1 ABBR KB Ulm\n1 PUBL Ulm, 1900\n"
    "1 AUTH Pfarramt\n2 CONT Ulm\n1 REPO @R1@\n2 CALN 17\n"
    "0 @S2@ SOUR\n1 PUBL Standesamt Berlin\n"
    "0 @R1@ REPO\n1 NAME Archiv\n2 ADDR Ulm\n"
    "0 @U1@ SUBM\n1 NAME Someone\n"
    "0 @O1@ OBJE\n1 FILE photo.jpg\n2 FORM jpeg\n"
    "0 @X1@ _PLAC\n1 NAME Ulm\n"
    "0 TRLR\n";

std::u16string title_Of(CFamilyTree& tree, LONG number) {
    ComPtr<ISource> source;
    ComPtr<IPublication> publication;
    const char16_t* title = nullptr;
    if (FAILED(tree.get_Source(number, &source)) || FAILED(source->get_Publication(&publication)) ||
        FAILED(publication->get_Title(&title)) || !title)
        return u"(none)";
    return title;
}

}  // namespace

TEST(GedcomUnreadLines, AreWrittenBackInTheirPlaceAndOnce) {
    Tree tree;
    const std::string written = round_Trip(kUnread, tree);
    // Each piece stands below the line it stood below: the record, the name, the place, the citation.
    for (const char* piece : {
             "1 NAME Anna /Berg/ \n2 _MARNM Weber\n2 TYPE birth\n",
             "2 PLAC Ulm\n3 MAP\n4 LATI N48.4\n4 LONG E10.0\n",
             "2 SOUR @S1@\n3 PAGE Volume 5, page 361\n3 QUAY 3\n",
             "1 SOUR @S2@\n2 PAGE 12\n",
             "1 _UID 1234-ABCD\n",
             "2 _PRIM Y\n",
             "1 RIN 77\n",
             "1 _UID F-1\n",
             "2 _WITN Otto\n",
             "1 ABBR KB Ulm\n1 PUBL Ulm, 1900\n1 AUTH Pfarramt\n2 CONT Ulm\n1 REPO @R1@\n2 CALN 17\n",
             "0 @R1@ REPO\n1 NAME Archiv\n2 ADDR Ulm\n",
             "0 @U1@ SUBM\n1 NAME Someone\n",
             "0 @O1@ OBJE\n1 FILE photo.jpg\n2 FORM jpeg\n",
             "0 @X1@ _PLAC\n1 NAME Ulm\n",
         })
        EXPECT_NE(written.find(piece), std::string::npos) << piece << "\n" << written;
    // Every tag of the records at least as often as read; kept lines once, not twice.
    const std::map<std::string, int> in = tag_Counts(kUnread), out = tag_Counts(written);
    for (const auto& [tag, count] : in) {
        const int saved = out.count(tag) ? out.at(tag) : 0;
        EXPECT_GE(saved, count) << tag << "\n" << written;
        if (tag != "NAME" && tag != "SOUR" && tag != "DATE" && tag != "PLAC") {
            EXPECT_EQ(saved, count) << tag;
        }
    }
    // The open lists what it keeps unseen (a person's _UID is an event of its own), and nothing as lost.
    EXPECT_TRUE(has_Problem("_UID: 1 Zeilen nicht angezeigt"))
        << testing::PrintToString(coretest::problems());
    EXPECT_FALSE(has_Problem("nicht übernommen")) << testing::PrintToString(coretest::problems());
}

TEST(GedcomUnreadLines, FollowTheirOwnerThroughEditsAndDeletion) {
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree, kUnread), S_OK);
    core::CPerson* anna = tree->find_PersonById(1);
    ASSERT_NE(anna, nullptr);
    // An edit of the event keeps its kept lines below it, once.
    anna->details().birth.date().parse(u"2 FEB 1901");
    tavtest::TempFolder folder;
    const std::string edited = records_Of(saved(*tree, folder, "edited.ged"));
    EXPECT_NE(edited.find("1 BIRT\n2 SOUR @S1@\n3 PAGE Volume 5, page 361\n3 QUAY 3\n2 DATE 2 FEB 1901\n"
                          "2 PLAC Ulm\n3 MAP\n"),
              std::string::npos)
        << edited;
    EXPECT_EQ(tag_Counts(edited).at("_UID"), 2);
    // A deleted person takes its lines along.
    ASSERT_TRUE(tree->remove_Person(anna));
    const std::string removed = records_Of(saved(*tree, folder, "removed.ged"));
    EXPECT_EQ(removed.find("1234-ABCD"), std::string::npos) << removed;
    EXPECT_EQ(removed.find("_MARNM"), std::string::npos) << removed;
    EXPECT_NE(removed.find("0 @U1@ SUBM"), std::string::npos) << removed;
}

// A citation given by its text is saved as a pointer to the source the text became; what the file states
// below the citation follows it there, also when the text runs over several lines. A citation the user
// deletes takes its lines along.
TEST(GedcomUnreadLines, LinesBelowAnInlineCitationFollowIt) {
    const std::string input = std::string(kHead) +
                              "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 BIRT\n2 DATE 1900\n"
                              "2 SOUR Kirchenbuch Ulm\n3 CONC , Band 3\n3 _SEEN 2020\n3 NOTE Gelesen\n"
                              "1 SOUR Taufregister\n2 _Y 1\n0 TRLR\n";
    Tree tree;
    const std::string written = round_Trip(input, tree);
    auto cited = [](const char16_t* text) { return "@S" + std::to_string(core::hash_StringW(text)) + "@"; };
    for (const std::string& piece :
         {"2 SOUR " + cited(u"Kirchenbuch Ulm, Band 3") + "\n3 _SEEN 2020\n3 NOTE Gelesen\n",
          "1 SOUR " + cited(u"Taufregister") + "\n2 _Y 1\n"})
        EXPECT_NE(written.find(piece), std::string::npos) << piece << "\n" << written;

    CFamilyTree& edited = *tree;
    ComPtr<ISourceable> citations;
    ASSERT_EQ(edited.find_PersonById(1)->details().birth.get_Sourceable(&citations), S_OK);
    ASSERT_EQ(citations->remove_Source(core::hash_StringW(u"Kirchenbuch Ulm, Band 3")), S_OK);
    tavtest::TempFolder folder;
    const std::string removed = saved(edited, folder, "removed.ged");
    EXPECT_EQ(removed.find("_SEEN"), std::string::npos) << removed;
    EXPECT_NE(removed.find("2 _Y 1\n"), std::string::npos) << removed;
}

// Of several SEX lines the first that names a sex gives it; the others are kept as read, and a second save
// equals the first.
TEST(GedcomUnreadLines, FurtherSexLinesAreKeptAsRead) {
    struct Case {
        const char* lines;
        LONG sex;
        const char* kept;
    };
    for (const Case& c : {Case{"1 SEX F\n1 SEX dericka /Hanover/\n", 2, "1 SEX dericka /Hanover/\n"},
                          Case{"1 SEX dericka /Hanover/\n1 SEX M\n", 1, "1 SEX dericka /Hanover/\n"},
                          Case{"1 SEX M\n1 SEX F\n", 1, "1 SEX F\n"}, Case{"1 SEX U\n", 0, "1 SEX U\n"}}) {
        Tree tree;
        const std::string written =
            round_Trip(std::string(kHead) + "0 @I1@ INDI\n1 NAME Anna /Berg/\n" + c.lines + "0 TRLR\n", tree);
        EXPECT_EQ(tree->find_PersonById(1)->sex(), c.sex) << c.lines;
        EXPECT_NE(written.find(c.kept), std::string::npos) << c.lines << written;
        EXPECT_EQ(tag_Counts(written).at("SEX"), tag_Counts(c.lines).at("SEX")) << c.lines << written;
    }
}

// An occupation with a date or lines below it is the person's occupation and an event: it is saved once.
TEST(GedcomUnreadLines, AnOccupationEventIsSavedOnce) {
    Tree tree;
    const std::string written =
        round_Trip(std::string(kHead) +
                       "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 OCCU Bäuerin\n2 DATE 1920\n"
                       "2 _SEEN x\n0 TRLR\n",
                   tree);
    EXPECT_EQ(tag_Counts(written).at("OCCU"), 1) << written;
    EXPECT_NE(written.find("1 OCCU Bäuerin\n2 DATE 1920\n"), std::string::npos) << written;
    EXPECT_EQ(text::to_Utf8(text::view(tree->find_PersonById(1)->get_OccupationText())), "Bäuerin");
    // An occupation the user changed is written besides the event.
    tree->find_PersonById(1)->set_OccupationFeature(u"Lehrerin", tree->feature_Catalog());
    tavtest::TempFolder folder;
    EXPECT_EQ(tag_Counts(saved(*tree, folder, "edited.ged")).at("OCCU"), 2);
}

// Pointers in kept lines name the records as the save spells them: persons and sources by their numbers,
// notes by their text, families by the number the save gives them.
TEST(GedcomUnreadLines, PointersNameTheSavedRecords) {
    Tree tree;
    const std::string written = round_Trip(
        std::string(kHead) +
            "0 @P1@ INDI\n1 NAME Karl /Berg/\n0 @P2@ INDI\n1 NAME Otto /Lind/\n"
            "0 @FAM1@ FAM\n1 HUSB @P1@\n1 _WITNESS @P2@\n2 NOTE @N1@\n1 _LINK @FAM1@\n2 _WHY x\n"
            "1 _SRC @SRC@\n1 _REPO @R1@\n"
            "0 @SRC@ SOUR\n1 TITL Kirchenbuch\n0 @N1@ NOTE Seen\n1 CONT twice\n0 @R1@ REPO\n0 TRLR\n",
        tree);
    auto xref = [](char16_t kind, const char16_t* read) {
        return "@" + std::string(1, char(kind)) + std::to_string(core::parse_XrefId(read)) + "@";
    };
    for (const std::string& piece :
         {"1 _WITNESS " + xref(u'I', u"@P2@") + "\n2 NOTE Seen\n3 CONT twice\n",
          "1 _SRC " + xref(u'S', u"@SRC@") + "\n", std::string("1 _REPO @R1@\n"),
          std::string("0 @R1@ REPO\n"), std::string("0 @F1@ FAM\n"), std::string("1 _LINK @F1@\n2 _WHY x\n")})
        EXPECT_NE(written.find(piece), std::string::npos) << piece << "\n" << written;
    for (const char* gone : {"@P2@", "@FAM1@", "@SRC@", "@N1@"})
        EXPECT_EQ(written.find(gone), std::string::npos) << gone << "\n" << written;
}

// The header is the save's own; the lines of the program that wrote the file that the save has none of (its
// submitter, language, a GEDCOM 7 schema of extension tags) stay in it, as read.
TEST(GedcomUnreadLines, TheHeaderKeepsTheWritingProgramsOwnLines) {
    Tree tree;
    ASSERT_EQ(read_Bytes(*tree,
                         "0 HEAD\n1 SOUR OTHER\n2 VERS 1\n1 SUBM @U1@\n1 LANG German\n1 GEDC\n2 VERS 7.0\n"
                         "1 SCHMA\n2 TAG _X https://x.example/\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n"
                         "0 @U1@ SUBM\n1 NAME Anna\n0 TRLR\n"),
              S_OK);
    tavtest::TempFolder folder;
    std::string written = saved(*tree, folder, "first.ged");
    written.erase(std::remove(written.begin(), written.end(), '\r'), written.end());
    const std::string header = written.substr(0, written.find("\n0 @"));
    EXPECT_NE(header.find("\n1 SUBM @U1@\n1 LANG German\n1 SCHMA\n2 TAG _X https://x.example/\n"),
              std::string::npos)
        << header;
    for (const char* gone : {"OTHER", "VERS 1", "VERS 7.0"})
        EXPECT_EQ(header.find(gone), std::string::npos) << gone << "\n" << header;
    EXPECT_EQ(header.find("1 CHAR"), header.rfind("1 CHAR")) << header;
    EXPECT_EQ(header.find("1 SUBM"), header.rfind("1 SUBM")) << header;
    EXPECT_EQ(written.find(" SUBM\n"), written.rfind(" SUBM\n")) << written;
    EXPECT_NE(written.find("0 @U1@ SUBM\n1 NAME Anna\n"), std::string::npos) << written;
}

// A GEDCOM 7 file keeps its extension tags through a save: in records, below events and names, whole
// extension records, the standard GEDCOM 7 structures the tree has no field for, and null pointers.
TEST(GedcomUnreadLines, GedcomSevenFilesKeepTheirExtensionTags) {
    Tree tree;
    const std::string input =
        "0 HEAD\n1 GEDC\n2 VERS 7.0\n1 _ORIGIN Hof\n1 SCHMA\n2 TAG _LOC https://x.example/loc\n2 TAG _UID "
        "https://x.example/u\n"
        "0 @I1@ INDI\n1 NAME Anna /Berg/\n2 _RUFNAME Anni\n1 _UID 9F2A\n1 EXID 123\n2 TYPE "
        "https://x.example/\n"
        "1 BIRT\n2 DATE 1 JAN 1900\n2 _WEATHER Schnee\n3 _WIND Nord\n1 SNOTE @N1@\n"
        "2 SOUR @S1@\n3 PAGE 5\n3 _SEEN 2020\n1 FAMC @VOID@\n2 PHRASE Findelkind\n"
        "0 @F1@ FAM\n1 HUSB @VOID@\n1 WIFE @I1@\n1 _STATUS fest\n1 MARR\n2 DATE 1920\n3 PHRASE im Sommer\n"
        "0 @S1@ SOUR\n1 TITL Buch\n1 _KIND Druck\n"
        "0 @N1@ SNOTE Geteilte Notiz\n0 @L1@ _LOC\n1 NAME Ulm\n0 TRLR\n";
    const std::string written = round_Trip(input, tree);
    for (const char* line : {"2 _RUFNAME Anni\n", "1 _UID 9F2A\n", "1 EXID 123\n2 TYPE https://x.example/\n",
                             "2 _WEATHER Schnee\n3 _WIND Nord\n", "0 @L1@ _LOC\n1 NAME Ulm\n",
                             "3 _SEEN 2020\n", "1 _STATUS fest\n", "1 _KIND Druck\n", "3 PHRASE im Sommer\n",
                             "1 FAMC @VOID@\n2 PHRASE Findelkind\n", "1 HUSB @VOID@\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
    EXPECT_NE(written.find("Geteilte Notiz"), std::string::npos) << written;
    tavtest::TempFolder folder;
    const std::string header = saved(*tree, folder, "header.ged");
    EXPECT_NE(header.find("1 _ORIGIN Hof"), std::string::npos) << header;
}

// The picker finds sources by the title on their record's TITL line, else by the text of their PUBL line;
// both are written as read.
TEST(GedcomUnreadLines, SourceTitlesAreTheSourcesOwn) {
    Tree tree;
    const std::string written = round_Trip(kUnread, tree);
    EXPECT_EQ(title_Of(*tree, 1), u"Kirchenbuch Ulm");
    EXPECT_EQ(title_Of(*tree, 2), u"Standesamt Berlin");
    EXPECT_NE(written.find("0 @S1@ SOUR\n1 TITL Kirchenbuch Ulm\n1 ABBR"), std::string::npos) << written;
    EXPECT_NE(written.find("0 @S2@ SOUR\n1 PUBL Standesamt Berlin\n0 "), std::string::npos) << written;
    EXPECT_EQ(tag_Counts(written).at("TITL"), 1);
    EXPECT_EQ(tag_Counts(written).at("PUBL"), 2);
    // A publication with parts of its own is read into them as before.
    Tree parted;
    const std::string again = round_Trip(std::string(kHead) +
                                             "0 @S3@ SOUR\n1 PUBL\n2 TITL Chronik\n2 PAGE 4\n"
                                             "0 @I1@ INDI\n1 NAME A /B/\n1 SOUR @S3@\n0 TRLR\n",
                                         parted);
    EXPECT_EQ(title_Of(*parted, 3), u"Chronik");
    EXPECT_NE(again.find("2 TITL Chronik\n"), std::string::npos) << again;
}

// Every sample file keeps each tag of its records at least as often in the first save, apart from the
// shapes the tree writes otherwise (listed with their reason), and a second save equals the first.
TEST(GedcomUnreadLines, SampleFilesKeepTheirTags) {
    // NOTE records are written into each place that points to them, several notes of one owner as one;
    // CONC and CONT follow the writer's cut of a text; a source's NOTE is written as its TEXT.
    const std::set<std::string> reshaped = {"NOTE", "CONC", "CONT"};
    for (const char* file : {"555SAMPLE.GED", "allged.ged", "bronte.ged", "kennedy.ged", "royal92.ged",
                             "shakespeare.ged", "REMARR.GED", "SSMARR.GED", "MINIMAL555.GED"}) {
        const std::string path = std::string(TAV_TESTDATA "/gedcom/") + file;
        Tree tree;
        ASSERT_EQ(core::read_GedcomFile(*tree, text::widen(path).c_str(), nullptr), S_OK) << file;
        tavtest::TempFolder folder;
        const std::string first = saved(*tree, folder, "saved.ged");
        Tree again;
        ASSERT_EQ(core::read_GedcomFile(*again, folder.wide("saved.ged").c_str(), nullptr), S_OK) << file;
        const std::string second = saved(*again, folder, "again.ged");
        EXPECT_EQ(records_Of(second), records_Of(first)) << file;
        const std::map<std::string, int> in = tag_Counts(tavtest::TempFolder::read_File(path)),
                                         out = tag_Counts(first), out2 = tag_Counts(second);
        // The lines of each save, and the tags it holds fewer of than the file, for the record of the run.
        auto total = [](const std::map<std::string, int>& counts) {
            int lines = 0;
            for (const auto& entry : counts)
                lines += entry.second;
            return lines;
        };
        std::string fewer;
        for (const auto& [tag, count] : in) {
            const int written = out.count(tag) ? out.at(tag) : 0;
            if (written < count)
                fewer += " " + tag + " " + std::to_string(written) + "/" + std::to_string(count) + ";";
            if (reshaped.count(tag)) continue;
            EXPECT_GE(written, count) << file << ": " << tag;
        }
        std::printf("%s: lines %d / %d / %d;%s\n", file, total(in), total(out), total(out2), fewer.c_str());
    }
}
