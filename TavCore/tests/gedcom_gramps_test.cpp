// The sample files read and saved, judged by Gramps: Gramps imports the original and our save, and its own
// exports of both must hold the same persons, families, child links, sources, citations and the events the
// tree keeps one of (birth, death, burial, marriage, divorce, engagement), and every note text of the
// original must stand in a note of ours (the tree joins the notes of one owner into one, and writes shared
// notes into each place that points to them, so notes are compared by their texts, not counted).
// Gramps takes seconds for each file, so the suite runs in the release build only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/tests/tree_fixtures.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// What a Gramps export holds, counted by kind: "INDI", "FAM", "CHIL", "SOUR" (records), "citation" (SOUR
// pointers below a record), "NOTE" (records and inline notes), and the events "event BIRT" ... by tag.
using Counts = std::map<std::string, int>;

const std::set<std::string> kEventTags = {
    "BIRT", "CHR",  "DEAT", "BURI", "CREM", "ADOP", "BAPM", "BARM", "BASM", "BLES", "CHRA", "CONF",
    "FCOM", "ORDN", "NATU", "EMIG", "IMMI", "CENS", "PROB", "WILL", "GRAD", "RETI", "EVEN", "MARR",
    "DIV",  "ENGA", "ANUL", "MARB", "MARC", "MARL", "MARS", "DIVF", "RESI", "OCCU", "EDUC", "RELI",
    "TITL", "NATI", "CAST", "DSCR", "IDNO", "NCHI", "NMR",  "PROP", "SSN",  "FACT"};

Counts count_Export(const std::string& file) {
    Counts counts;
    std::istringstream in(file);
    std::string line;
    std::string record;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        int level = -1;
        std::string first, second;
        if (!(fields >> level >> first)) continue;
        const bool hasXref = first.size() > 1 && first.front() == '@';
        const std::string tag = hasXref ? (fields >> second, second) : first;
        if (level == 0) {
            record = tag;
            if (tag == "INDI" || tag == "FAM" || tag == "SOUR" || tag == "NOTE") ++counts[tag];
            continue;
        }
        if (record != "INDI" && record != "FAM") continue;
        if (tag == "CHIL") ++counts["CHIL"];
        if (tag == "SOUR") ++counts["citation"];
        if (tag == "NOTE") ++counts["NOTE"];
        if (level == 1 && kEventTags.count(tag)) ++counts["event " + tag];
    }
    return counts;
}

// The texts of the notes of a Gramps export, records and notes below a line, each with its CONT and CONC
// lines and its white space made single blanks. The notes Gramps writes itself, about lines it did not
// import or about records a note points to that the file lacks, are left out.
std::vector<std::string> note_Texts(const std::string& file) {
    static const std::regex kImportReport(
        R"(Line\s+\d+:|^Records not imported into|^Objects referenced by this note)");
    std::vector<std::string> notes;
    std::string note;
    int noteLevel = -1;
    auto close = [&] {
        if (noteLevel < 0) return;
        std::string plain;
        std::istringstream words(note);
        for (std::string word; words >> word;)
            plain += (plain.empty() ? "" : " ") + word;
        if (!std::regex_search(note, kImportReport)) notes.push_back(plain);
        noteLevel = -1;
    };
    std::istringstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        int level = -1;
        std::string tag;
        if (!(fields >> level >> tag)) continue;
        if (tag.size() > 1 && tag.front() == '@') fields >> tag;
        std::string value;
        std::getline(fields, value);
        if (!value.empty() && value.front() == ' ') value.erase(0, 1);
        if (noteLevel >= 0 && level == noteLevel + 1 && (tag == "CONT" || tag == "CONC")) {
            note += (tag == "CONT" ? "\n" : "") + value;
            continue;
        }
        close();
        const bool pointer = value.size() > 2 && value.front() == '@' && value.back() == '@';
        if (tag == "NOTE" && !pointer) {
            note = value;
            noteLevel = level;
        }
    }
    close();
    return notes;
}

// The shell command that imports the file into a new Gramps tree of the name and exports it; each tree lives
// in a home of its own, so that two imports can run side by side.
std::string gramps_Command(tavtest::TempFolder& folder, const std::string& input, const std::string& name) {
    return "HOME='" + folder.path("home-" + name) + "' LANG=C.UTF-8 LANGUAGE=en gramps -y -q -C '" + name +
           "' -i '" + input + "' -e '" + folder.path(name + "-gramps.ged") + "' >'" +
           folder.path(name + ".log") + "' 2>&1";
}

// Gramps' exports of the original and of our save; both imports run at once, as each takes seconds.
std::pair<std::string, std::string> run_Gramps(tavtest::TempFolder& folder, const std::string& original,
                                               const std::string& ours) {
    const std::string command = gramps_Command(folder, original, "original") + " & first=$!; " +
                                gramps_Command(folder, ours, "ours") +
                                "; second=$?; wait $first && exit $second";
    int status = -1;
    tavtest::run_Shell(command, &status);
    EXPECT_EQ(status, 0) << tavtest::TempFolder::read_File(folder.path("original.log"))
                         << tavtest::TempFolder::read_File(folder.path("ours.log"));
    return {tavtest::TempFolder::read_File(folder.path("original-gramps.ged")),
            tavtest::TempFolder::read_File(folder.path("ours-gramps.ged"))};
}

class GrampsRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(GrampsRoundTrip, OurSaveHoldsWhatTheOriginalHolds) {
    if (kSanitized) GTEST_SKIP() << "judged by Gramps in the release build";
    TAV_NEED_TOOLS("gramps");
    const std::string original = std::string(TAV_TESTDATA "/gedcom/") + GetParam();
    tavtest::TempFolder folder;
    coretest::Tree tree;
    ASSERT_EQ(core::read_GedcomFile(*tree, text::widen(original).c_str(), nullptr), S_OK);
    ASSERT_EQ(core::WriteGEDCOM(*tree, folder.wide("ours.ged").c_str(), nullptr, u"UTF-8", true), S_OK);

    const auto [theirExport, ourExport] = run_Gramps(folder, original, folder.path("ours.ged"));
    const Counts theirs = count_Export(theirExport), ours = count_Export(ourExport);
    for (const char* kind : {"INDI", "FAM", "CHIL", "SOUR", "citation", "event BIRT", "event DEAT",
                             "event BURI", "event MARR", "event DIV", "event ENGA"}) {
        const int before = theirs.count(kind) ? theirs.at(kind) : 0;
        const int after = ours.count(kind) ? ours.at(kind) : 0;
        EXPECT_EQ(after, before) << GetParam() << ": " << kind;
    }
    // Every count of both exports, original against ours, for the record of the run.
    Counts all = theirs;
    all.insert(ours.begin(), ours.end());
    std::string table;
    for (const auto& [kind, count] : all)
        table += kind + " " + std::to_string(theirs.count(kind) ? theirs.at(kind) : 0) + "/" +
                 std::to_string(ours.count(kind) ? ours.at(kind) : 0) + "; ";
    // Each note text of the original stands in a note of ours.
    const std::vector<std::string> theirNotes = note_Texts(theirExport), ourNotes = note_Texts(ourExport);
    int found = 0;
    for (const std::string& text : theirNotes) {
        const bool kept = std::any_of(ourNotes.begin(), ourNotes.end(), [&](const std::string& note) {
            return note.find(text) != std::string::npos;
        });
        found += kept;
        EXPECT_TRUE(kept) << GetParam() << ": a note is lost: " << text;
    }
    table += "note texts " + std::to_string(theirNotes.size()) + ", kept " + std::to_string(found) + "; ";
    std::printf("%s: %s\n", GetParam(), table.c_str());
}

INSTANTIATE_TEST_SUITE_P(Samples, GrampsRoundTrip,
                         ::testing::Values("555SAMPLE.GED", "555SAMPLE16BE.GED", "555SAMPLE16LE.GED",
                                           "MINIMAL555.GED", "REMARR.GED", "SSMARR.GED", "allged.ged",
                                           "bronte.ged", "kennedy.ged", "royal92.ged", "shakespeare.ged"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c && *c != '.'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
