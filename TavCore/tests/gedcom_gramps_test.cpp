// Every sample file read and saved, judged from outside. Gramps imports the sample file and our save, and its
// own exports of both must hold the same persons (names as Gramps splits them, sex), families, child links,
// events with their values, dates and places, citations with their pages, sources with their titles,
// repositories, media paths and note texts, and Gramps must skip no more lines of our save than of the
// sample file. The tree joins the notes of one owner into one and writes shared notes into each place that
// points to them, so a note of the sample file must stand, exactly, inside a note of ours. Gramps takes
// seconds for a file: all imports run side by side once, in the release build only. The tag census (every tag
// of the sample file as often in our save) needs no Gramps and runs everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/tests/tree_fixtures.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

// The sample files, relative to the test data's GEDCOM folder, in a fixed order.
std::vector<std::string> sample_Files() {
    std::vector<std::string> files;
    const std::filesystem::path root = TAV_TESTDATA "/gedcom";
    for (const char* folder : {"", "others"})
        for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
            std::string extension = entry.path().extension().string();
            for (char& c : extension)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (entry.is_regular_file() && extension == ".ged")
                files.push_back((std::filesystem::path(folder) / entry.path().filename()).string());
        }
    std::sort(files.begin(), files.end());
    return files;
}

std::string test_Name(const std::string& file) {
    std::string name;
    for (char c : file.substr(0, file.rfind('.')))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

// A file's text as UTF-8: UTF-16 files (with their byte-order mark) are converted, others are taken as
// they are, which is enough for counting tags.
std::string utf8_Text(const std::string& bytes) {
    const bool little = bytes.rfind("\xFF\xFE", 0) == 0, big = bytes.rfind("\xFE\xFF", 0) == 0;
    if (!little && !big) return bytes;
    std::u16string wide;
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]),
                   second = static_cast<unsigned char>(bytes[at + 1]);
        wide += char16_t(little ? first | second << 8 : first << 8 | second);
    }
    return text::to_Utf8(wide);
}

struct Line {
    int level = -1;
    std::string xref;
    std::string tag;
    std::string value;
};

// The lines of a GEDCOM text in UTF-8 (a BOM and carriage returns dropped); the value keeps its blanks.
std::vector<Line> lines_Of(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    for (std::string raw; std::getline(in, raw);) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        std::size_t at = raw.find_first_not_of(" \t");
        if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(raw[at]))) continue;
        Line line;
        std::size_t end = raw.find(' ', at);
        line.level = std::atoi(raw.substr(at, end - at).c_str());
        if (end == std::string::npos) continue;
        at = raw.find_first_not_of(' ', end);
        if (at == std::string::npos) continue;
        if (raw[at] == '@') {
            end = raw.find(' ', at);
            line.xref = raw.substr(at, end - at);
            if (end == std::string::npos) continue;
            at = raw.find_first_not_of(' ', end);
            if (at == std::string::npos) continue;
        }
        end = raw.find(' ', at);
        line.tag = raw.substr(at, end - at);
        if (end != std::string::npos) line.value = raw.substr(end + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

// The value of a line with its CONT and CONC lines, from index at; at is left on the last line read.
std::string joined_Value(const std::vector<Line>& lines, std::size_t& at) {
    std::string text = lines[at].value;
    const int level = lines[at].level;
    while (at + 1 < lines.size() && lines[at + 1].level == level + 1 &&
           (lines[at + 1].tag == "CONT" || lines[at + 1].tag == "CONC")) {
        ++at;
        text += (lines[at].tag == "CONT" ? "\n" : "") + lines[at].value;
    }
    return text;
}

const std::set<std::string> kEventTags = {
    "BIRT", "CHR",  "DEAT", "BURI", "CREM", "ADOP", "BAPM", "BARM", "BASM", "BLES", "CHRA", "CONF", "FCOM",
    "ORDN", "NATU", "EMIG", "IMMI", "CENS", "PROB", "WILL", "GRAD", "RETI", "EVEN", "MARR", "DIV",  "ENGA",
    "ANUL", "MARB", "MARC", "MARL", "MARS", "DIVF", "RESI", "OCCU", "EDUC", "RELI", "TITL", "NATI", "CAST",
    "DSCR", "IDNO", "NCHI", "NMR",  "PROP", "SSN",  "FACT", "BAPL", "CONL", "ENDL", "SLGC", "SLGS"};

// What a Gramps export holds, each kind as a sorted list of its items, made comparable across the two
// exports: records are named by their content, never by their xrefs.
struct Holdings {
    std::map<std::string, std::multiset<std::string>> items;
    std::vector<std::string> notes;
};

Holdings holdings_Of(const std::string& file) {
    static const std::regex kImportReport(
        R"(Line\s+\d+:|^Records not imported into|^Objects referenced by this note|^Gramps ID|could not be found)");
    static const std::regex kGrampsHome(R"(^.*\.home/)");
    static const std::regex kXrefTitle(R"(^@[^@ ]+@$)");
    static const std::set<std::string> kNameParts = {"GIVN", "SURN", "SPFX", "NPFX", "NSFX", "NICK", "TYPE"};
    const std::vector<Line> lines = lines_Of(file);
    // Sources by xref, for the citations.
    std::map<std::string, std::string> titles;
    for (std::size_t at = 0; at < lines.size(); ++at)
        if (lines[at].level == 0 && lines[at].tag == "SOUR") {
            std::string title;
            for (std::size_t in = at + 1; in < lines.size() && lines[in].level > 0; ++in)
                if (lines[in].level == 1 && lines[in].tag == "TITL") title = joined_Value(lines, in);
            // Gramps titles a source record of an empty title by its xref ("@S2@") where the record comes
            // before every citation of it, and leaves the title empty where it comes after them (as in our
            // save; the sample file with its source records moved to the end reads alike): both are empty.
            if (std::regex_match(title, kXrefTitle)) title.clear();
            titles[lines[at].xref] = title;
        }
    Holdings held;
    auto& items = held.items;
    std::string record;
    // The open structures by level: tag and item text built for it.
    std::vector<std::string> path(16);
    std::string person, event, citation;
    int eventLevel = -1, citationLevel = -1;
    auto close_Event = [&] {
        if (eventLevel >= 0) items["events"].insert(event);
        eventLevel = -1;
    };
    auto close_Citation = [&] {
        if (citationLevel >= 0) items["citations"].insert(citation);
        citationLevel = -1;
    };
    auto close_Person = [&] {
        if (!person.empty()) items["persons"].insert(person);
        person.clear();
    };
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const Line& line = lines[at];
        if (citationLevel >= 0 && line.level <= citationLevel) close_Citation();
        if (eventLevel >= 0 && line.level <= eventLevel) close_Event();
        if (line.level == 0) {
            close_Person();
            record = line.tag;
            if (record == "INDI") person = "person";
            if (record == "FAM") items["families"].insert("family");
            if (record == "SOUR") items["sources"].insert(titles[line.xref]);
        }
        if (line.level < 16) path[std::size_t(line.level)] = line.tag;
        const std::string parent = line.level > 0 ? path[std::size_t(line.level - 1)] : "";
        if (line.tag == "NOTE" && (line.value.size() < 2 || line.value.front() != '@')) {
            std::string text = joined_Value(lines, at);
            if (!std::regex_search(text, kImportReport)) held.notes.push_back(text);
            continue;
        }
        // Gramps makes a relative path absolute in its own home, which differs between the two imports.
        if (line.tag == "FILE" && (record == "OBJE" || parent == "OBJE"))
            items["media"].insert(std::regex_replace(line.value, kGrampsHome, ""));
        if (record == "REPO" && line.level == 1 && line.tag == "NAME")
            items["repositories"].insert(line.value);
        if (record != "INDI" && record != "FAM") continue;
        if (line.level == 1 && line.tag == "CHIL") items["child links"].insert("child");
        if (record == "INDI" && line.level == 1 && line.tag == "SEX") person += " SEX " + line.value;
        if (record == "INDI" && line.level == 1 && line.tag == "NAME") person += " NAME " + line.value;
        if (record == "INDI" && line.level == 2 && parent == "NAME" && kNameParts.count(line.tag))
            person += " " + line.tag + " " + line.value;
        if (line.tag == "SOUR" && line.value.size() > 2 && line.value.front() == '@') {
            citationLevel = line.level;
            citation = titles[line.value];
        } else if (citationLevel >= 0 && line.level == citationLevel + 1 && line.tag == "PAGE") {
            citation += " PAGE " + joined_Value(lines, at);
        }
        if (line.level == 1 && kEventTags.count(line.tag)) {
            eventLevel = 1;
            event = line.tag + " " + line.value;
        } else if (eventLevel >= 0 && line.level == 2 &&
                   (line.tag == "DATE" || line.tag == "PLAC" || line.tag == "TYPE")) {
            event += " " + line.tag + " " + line.value;
        }
    }
    close_Citation();
    close_Event();
    close_Person();
    return held;
}

// The lines Gramps reported as skipped on its import of the file, by the tags of their parent and their own
// ("NOTE TEXT"). Lines that the save writes for its own reader are left out: the header's own lines, the text
// repeated below a note, the title below a name.
std::map<std::string, int> skipped_Lines(const std::string& log, const std::string& file, bool ours) {
    static const std::regex kEntry(R"(Line\s+(\d+):)");
    std::vector<std::string> raw;
    {
        std::istringstream in(file);
        for (std::string line; std::getline(in, line);)
            raw.push_back(line);
    }
    // The tag path of each line of the file, by its number from 1.
    std::vector<std::string> parents(raw.size() + 1), tags(raw.size() + 1);
    std::vector<bool> header(raw.size() + 1);
    std::vector<std::string> path(16);
    bool inHeader = false;
    for (std::size_t number = 1; number <= raw.size(); ++number) {
        const std::vector<Line> one = lines_Of(raw[number - 1]);
        if (one.empty() || one[0].level < 0 || one[0].level >= 16) continue;
        const Line& line = one[0];
        if (line.level == 0) inHeader = line.tag == "HEAD";
        path[std::size_t(line.level)] = line.tag;
        tags[number] = line.tag;
        parents[number] = line.level > 0 ? path[std::size_t(line.level - 1)] : "";
        header[number] = inHeader;
    }
    std::map<std::string, int> skipped;
    for (auto at = std::sregex_iterator(log.begin(), log.end(), kEntry); at != std::sregex_iterator(); ++at) {
        const std::size_t number = std::stoul((*at)[1]);
        if (number >= tags.size()) continue;
        const std::string& tag = tags[number];
        if (ours && (header[number] || (tag == "TEXT" && parents[number] == "NOTE") ||
                     (tag == "TITL" && parents[number] == "NAME")))
            continue;
        ++skipped[parents[number] + " " + tag];
    }
    return skipped;
}

// The tags of a GEDCOM text by level kind ("0 SOUR" records apart from "SOUR" lines below), the header and
// the continuation lines aside.
std::map<std::string, int> tag_Census(const std::string& text) {
    std::map<std::string, int> census;
    bool header = false;
    for (const Line& line : lines_Of(text)) {
        if (line.level == 0) header = line.tag == "HEAD";
        if (header || line.tag == "CONT" || line.tag == "CONC" || line.tag == "TRLR") continue;
        ++census[(line.level == 0 ? "0 " : "") + line.tag];
    }
    return census;
}

// The tags whose further lines in a save would be facts the sample file does not state.
const std::set<std::string> kFactTags = {"0 INDI", "0 FAM", "SEX",  "DEAT", "BIRT", "BURI",
                                         "PHOT",   "CHIL",  "HUSB", "WIFE", "FAMC", "FAMS"};

// What the reads and saves of all sample files left, and Gramps' exports of them, made once for the suite.
struct Judged {
    std::string file;
    HRESULT read = E_FAIL;
    std::string sample;
    std::string ours;
    std::string theirExport, ourExport;
    std::string theirLog, ourLog;
};

class SampleJudge : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<tavtest::TempFolder>("tav-gramps");
        for (const std::string& file : sample_Files()) {
            Judged& judged = judged_[file];
            judged.file = std::string(TAV_TESTDATA "/gedcom/") + file;
            judged.sample = utf8_Text(tavtest::TempFolder::read_File(judged.file));
            coretest::Tree tree;
            judged.read = core::read_GedcomFile(*tree, text::widen(judged.file).c_str(), nullptr);
            if (judged.read != S_OK) continue;
            const std::string name = test_Name(file) + ".ged";
            if (core::WriteGEDCOM(*tree, folder_->wide(name).c_str(), nullptr, u"UTF-8", true) == S_OK)
                judged.ours = folder_->read(name);
        }
    }
    static void TearDownTestSuite() {
        // For a look at the saves and Gramps' exports and logs: TAV_JUDGE_KEEP names a folder to copy them
        // to.
        if (const char* keep = std::getenv("TAV_JUDGE_KEEP"))
            tavtest::run_Shell("cp -r '" + folder_->path() + "/.' '" + keep + "'");
        judged_.clear();
        folder_.reset();
    }

    // Gramps' imports of every sample file and every save, six at a time, each in a home of its own and
    // under a time limit; run once, by the first test that needs them.
    static void run_Gramps() {
        if (grampsRan_) return;
        grampsRan_ = true;
        std::string jobs;
        for (const auto& [file, judged] : judged_) {
            if (judged.ours.empty()) continue;
            const std::string name = test_Name(file);
            jobs += folder_->path(name + "-sample") + "\t" + judged.file + "\n";
            jobs += folder_->path(name + "-ours") + "\t" + folder_->path(name + ".ged") + "\n";
        }
        const std::string list = folder_->file("jobs.txt", jobs);
        const std::string command =
            "tr '\\n' '\\0' <'" + list +
            "' | xargs -0 -P 6 -n 1 sh -c 'out=${0%%\t*}; in=${0#*\t}; "
            "HOME=\"$out.home\" LANG=C.UTF-8 LANGUAGE=en timeout 600 gramps -y -q -C tree -i \"$in\" "
            "-e \"$out.ged\" >\"$out.log\" 2>&1'";
        int status = -1;
        tavtest::run_Shell(command, &status);
        for (auto& [file, judged] : judged_) {
            const std::string name = folder_->path(test_Name(file));
            judged.theirExport = tavtest::TempFolder::read_File(name + "-sample.ged");
            judged.ourExport = tavtest::TempFolder::read_File(name + "-ours.ged");
            judged.theirLog = tavtest::TempFolder::read_File(name + "-sample.log");
            judged.ourLog = tavtest::TempFolder::read_File(name + "-ours.log");
        }
    }

    static std::unique_ptr<tavtest::TempFolder> folder_;
    static std::map<std::string, Judged> judged_;
    static bool grampsRan_;
};

std::unique_ptr<tavtest::TempFolder> SampleJudge::folder_;
std::map<std::string, Judged> SampleJudge::judged_;
bool SampleJudge::grampsRan_ = false;

// A file the reader cannot open yet is judged once it can (every sample file opens now).
const std::set<std::string> kNotOpened = {};

// What the save of a file still changes, by file and kind ("census" for the tag census): each entry is a
// fault still open, named beside it; the judge holds every other kind to the sample file.
const std::map<std::string, std::set<std::string>> kOpenFaults = {
    // Two person records of one xref (@I59@, a woman and a man): we keep both, Gramps makes one of them.
    {"others/Japanese_Imperial_Family.ged", {"persons"}},
    // Families whose only child is a record the file lacks, and families of nothing, are left out with a
    // line in the open's report (Gramps makes a person of each missing child); an ANSEL letter.
    {"others/Norse_Gods.ged", {"persons", "families", "child links", "events", "census"}},
    // Gramps drops the sample file's byte 0x82 ("é" of its IBMPC set: "Frmont") and reads the same byte
    // under the same CHAR in our save as "é" ("Frémont"): no loss of ours.
    {"others/US_Presidents_Trees_I.ged", {"notes"}},
};

bool is_OpenFault(const std::string& file, const std::string& kind) {
    const auto found = kOpenFaults.find(file);
    return found != kOpenFaults.end() && found->second.count(kind);
}

TEST_P(SampleJudge, TagCensusOfTheSaveHoldsEveryTagOfTheSampleFile) {
    const Judged& judged = judged_.at(GetParam());
    if (kNotOpened.count(GetParam()) && judged.read != S_OK) GTEST_SKIP() << "not opened yet";
    ASSERT_EQ(judged.read, S_OK);
    ASSERT_FALSE(judged.ours.empty());
    const auto theirs = tag_Census(judged.sample), ours = tag_Census(judged.ours);
    std::string table;
    for (const auto& [tag, count] : theirs) {
        const int saved = ours.count(tag) ? ours.at(tag) : 0;
        // Several notes of one owner become one note of the tree.
        if (tag == "NOTE" || tag == "0 NOTE") continue;
        if (!is_OpenFault(GetParam(), "census")) {
            EXPECT_GE(saved, count) << GetParam() << ": lines lost of " << tag;
        }
        if (saved != count) table += tag + " " + std::to_string(count) + "/" + std::to_string(saved) + "; ";
    }
    for (const auto& [tag, count] : ours) {
        const int read = theirs.count(tag) ? theirs.at(tag) : 0;
        if (kFactTags.count(tag) && !is_OpenFault(GetParam(), "census")) {
            EXPECT_LE(count, read) << GetParam() << ": lines added of " << tag;
        }
        if (!read) table += tag + " 0/" + std::to_string(count) + "; ";
    }
    std::printf("census %s: %s\n", GetParam().c_str(), table.empty() ? "alike" : table.c_str());
}

TEST_P(SampleJudge, GrampsReadsTheSaveAsTheSampleFile) {
    if (tavtest::kSanitized) GTEST_SKIP() << "judged by Gramps in the release build";
    TAV_NEED_TOOLS("gramps", "xargs", "timeout");
    const Judged& judged = judged_.at(GetParam());
    if (kNotOpened.count(GetParam()) && judged.read != S_OK) GTEST_SKIP() << "not opened yet";
    ASSERT_FALSE(judged.ours.empty());
    run_Gramps();
    ASSERT_FALSE(judged.theirExport.empty()) << judged.theirLog;
    ASSERT_FALSE(judged.ourExport.empty()) << judged.ourLog;
    const Holdings theirs = holdings_Of(judged.theirExport), ours = holdings_Of(judged.ourExport);
    std::string table;
    for (const char* kind :
         {"persons", "families", "child links", "events", "citations", "sources", "repositories", "media"}) {
        const auto empty = std::multiset<std::string>();
        const auto& before = theirs.items.count(kind) ? theirs.items.at(kind) : empty;
        const auto& after = ours.items.count(kind) ? ours.items.at(kind) : empty;
        std::vector<std::string> lost, added;
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                            std::back_inserter(lost));
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::back_inserter(added));
        table += std::string(kind) + " " + std::to_string(before.size()) + " -" +
                 std::to_string(lost.size()) + " +" + std::to_string(added.size()) + "; ";
        if (is_OpenFault(GetParam(), kind)) continue;
        EXPECT_TRUE(lost.empty()) << GetParam() << ": " << kind << " lost, as " << lost.front();
        EXPECT_TRUE(added.empty()) << GetParam() << ": " << kind << " added, as " << added.front();
    }
    int kept = 0;
    for (const std::string& text : theirs.notes) {
        const bool found = std::any_of(ours.notes.begin(), ours.notes.end(), [&](const std::string& note) {
            return note.find(text) != std::string::npos;
        });
        kept += found;
        if (!is_OpenFault(GetParam(), "notes")) {
            EXPECT_TRUE(found) << GetParam() << ": a note is lost or changed: [" << text << "]";
        }
    }
    table += "notes " + std::to_string(theirs.notes.size()) + " -" +
             std::to_string(theirs.notes.size() - kept) + "; ";
    // Gramps skips no more lines of our save than of the sample file, tag by tag.
    const auto skippedBefore = skipped_Lines(judged.theirLog, judged.sample, false);
    const auto skippedAfter = skipped_Lines(judged.ourLog, judged.ours, true);
    int before = 0, after = 0;
    for (const auto& [tag, count] : skippedBefore)
        before += count;
    for (const auto& [tag, count] : skippedAfter) {
        after += count;
        const int theirs = skippedBefore.count(tag) ? skippedBefore.at(tag) : 0;
        if (!is_OpenFault(GetParam(), "skipped")) {
            EXPECT_LE(count, theirs) << GetParam() << ": Gramps skips more lines " << tag << " of our save";
        }
    }
    table += "skipped lines " + std::to_string(before) + "/" + std::to_string(after);
    std::printf("gramps %s: %s\n", GetParam().c_str(), table.c_str());
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleJudge, ::testing::ValuesIn(sample_Files()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return test_Name(info.param);
                         });

}  // namespace
