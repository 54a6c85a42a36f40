// The sample files read and saved, judged by Gramps: Gramps imports the original and our save, and its own
// exports of both must hold the same persons, families, child links, sources, citations and the events the
// tree keeps one of (birth, death, burial, marriage, divorce, engagement). Notes are not compared: the tree
// joins the notes of one owner into one, and writes shared notes into each place that points to them.
// Gramps takes seconds for each file, so the suite runs in the release build only.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>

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

// The shell command that imports the file into a new Gramps tree of the name and exports it; each tree lives
// in a home of its own, so that two imports can run side by side.
std::string gramps_Command(tavtest::TempFolder& folder, const std::string& input, const std::string& name) {
    return "HOME='" + folder.path("home-" + name) + "' LANG=C.UTF-8 gramps -y -q -C '" + name + "' -i '" +
           input + "' -e '" + folder.path(name + "-gramps.ged") + "' >'" + folder.path(name + ".log") +
           "' 2>&1";
}

// Gramps' exports of the original and of our save, counted; both imports run at once, as each takes seconds.
std::pair<Counts, Counts> run_Gramps(tavtest::TempFolder& folder, const std::string& original,
                                     const std::string& ours) {
    const std::string command = gramps_Command(folder, original, "original") + " & first=$!; " +
                                gramps_Command(folder, ours, "ours") +
                                "; second=$?; wait $first && exit $second";
    int status = -1;
    tavtest::run_Shell(command, &status);
    EXPECT_EQ(status, 0) << tavtest::TempFolder::read_File(folder.path("original.log"))
                         << tavtest::TempFolder::read_File(folder.path("ours.log"));
    return {count_Export(tavtest::TempFolder::read_File(folder.path("original-gramps.ged"))),
            count_Export(tavtest::TempFolder::read_File(folder.path("ours-gramps.ged")))};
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

    const auto [theirs, ours] = run_Gramps(folder, original, folder.path("ours.ged"));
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
