// Files whose bytes do not match their header: a character set no decoder knows or none at all, a damaged
// byte in UTF-8, Latin-1 declared as UTF-8, UTF-32, and texts whose records cannot be read. A file that a
// reader can read opens with the set taken and the mended lines in the report; one from which no record
// can be read is refused with the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/formats/gedcom/GedcomEncodingChoice.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IValidationMessage.h"
#include "model/IValidationMessageList.h"
#include "model/IValidationResults.h"
#include "platform/testing/MemoryStream.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "streams/streams.h"

namespace {

using coretest::has_Problem;
using coretest::Tree;

HRESULT read_Bytes(core::CFamilyTree& tree, const std::string& bytes) {
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateByteInputStream(&stream, bytes.data(), ULONG(bytes.size())), S_OK);
    return core::read_GedcomStream(tree, stream.Get(), nullptr);
}

std::string person_Lines(const std::string& given) {
    return "0 @I1@ INDI\n1 NAME " + given + " /Berg/\n1 SEX F\n";
}

// Each UTF-16 unit of the text as four bytes.
std::string utf32(const std::string& ascii, bool littleEndian) {
    std::string bytes;
    for (char c : ascii) {
        const std::string unit = littleEndian ? std::string{c, 0, 0, 0} : std::string{0, 0, 0, c};
        bytes += unit;
    }
    return bytes;
}

TEST(GedcomDamagedBytes, FilesThatAReaderCanReadOpenWithTheSetTheyTook) {
    const std::string head = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n";
    const struct {
        const char* what;
        std::string bytes;
        std::u16string given;
        const char* problem;  // a part of the report, or empty
    } cases[] = {
        {"a CHAR no decoder knows", head + "1 CHAR IBM WINDOWS\n" + person_Lines("Anna") + "0 TRLR\n",
         u"Anna", "Zeichensatz IBM WINDOWS unbekannt, gelesen als UTF-8"},
        {"no CHAR, UTF-8 bytes", head + person_Lines("J\xC3\xBCrgen") + "0 TRLR\n", u"J\u00FCrgen",
         "Kein Zeichensatz angegeben, gelesen als UTF-8"},
        {"no CHAR, Latin-1 bytes", head + person_Lines("J\xFCrgen") + "0 TRLR\n", u"J\u00FCrgen",
         "Kein Zeichensatz angegeben, gelesen als WINDOWS-1252"},
        {"an unknown CHAR over Latin-1 bytes",
         head + "1 CHAR NO-SUCH-SET\n" + person_Lines("J\xFCrgen") + "0 TRLR\n", u"J\u00FCrgen",
         "Zeichensatz NO-SUCH-SET unbekannt, gelesen als WINDOWS-1252"},
        {"UTF-8 declared, Latin-1 written", head + "1 CHAR UTF-8\n" + person_Lines("J\xFCrgen") + "0 TRLR\n",
         u"J\u00FCrgen", "Die Datei ist nicht in UTF-8 geschrieben, gelesen als WINDOWS-1252"},
        // Line 8 holds the one bad byte; the rest of the file is UTF-8.
        {"one damaged byte in UTF-8",
         head + "1 CHAR UTF-8\n0 @I2@ INDI\n1 NAME Bj\xC3\xB6rn /Berg/\n" + person_Lines("An\xFFna") +
             "0 TRLR\n",
         u"An\uFFFDna", "Zeile 8: nicht lesbares Zeichen ersetzt"},
        {"a cut sequence at the end",
         head + "1 CHAR UTF-8\n" + person_Lines("\xC3\xA4nne") + "0 TRLR\n\xE2\x82", u"\u00E4nne",
         "nicht lesbares Zeichen ersetzt"},
        {"UTF-8 with a mark and a damaged byte",
         "\xEF\xBB\xBF" + head + "1 CHAR UTF-8\n" + person_Lines("\xC3\xA4n\x80") + "0 TRLR\n",
         u"\u00E4n\uFFFD", "Zeile 6: nicht lesbares Zeichen ersetzt"},
        {"UTF-32LE without a mark", utf32(head + person_Lines("Anna") + "0 TRLR\n", true), u"Anna", ""},
        {"UTF-32BE without a mark", utf32(head + person_Lines("Anna") + "0 TRLR\n", false), u"Anna", ""},
        {"UTF-32LE with a mark",
         std::string("\xFF\xFE\0\0", 4) +
             utf32(head + "1 CHAR UNICODE\n" + person_Lines("Anna") + "0 TRLR\n", true),
         u"Anna", ""},
    };
    for (const auto& c : cases) {
        Tree tree;
        ASSERT_EQ(read_Bytes(*tree, c.bytes), S_OK) << c.what;
        core::CPerson* person = tree->find_PersonById(1);
        ASSERT_NE(person, nullptr) << c.what;
        EXPECT_EQ(text::view(person->name().get_GivenName()), c.given) << c.what;
        if (*c.problem) {
            EXPECT_TRUE(has_Problem(c.problem)) << c.what;
        }
    }
}

TEST(GedcomDamagedBytes, TextsWhoseRecordsCannotBeReadAreRefusedWithTheReason) {
    const std::string person = "0 @I1@ INDI\n1 NAME Anna /Berg/\n";
    std::string zeroXrefs = "0 HEAD\n1 CHAR UTF-8\n";
    for (int i = 1; i <= 3; ++i)
        zeroXrefs += "0 @I" + std::string(1, '\0') + std::to_string(i) + "@ INDI\n1 NAME Anna /Berg/\n";
    const struct {
        const char* what;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"the trailer first", "0 HEAD\n1 CHAR UTF-8\n0 TRLR\n" + person, "Dateiende (TRLR) vor allen"},
        {"a zero byte in every xref", zeroXrefs + "0 TRLR\n", "Kein Datensatz lesbar"},
    };
    for (const auto& c : cases) {
        Tree tree;
        ASSERT_EQ(read_Bytes(*tree, person + "0 TRLR\n"), S_OK) << c.what;
        EXPECT_EQ(read_Bytes(*tree, c.bytes), core::E_GEDCOM_NORECORDS) << c.what;
        EXPECT_TRUE(has_Problem(c.problem)) << c.what;
    }
    // An empty tree as a save writes it is no damage.
    Tree tree;
    EXPECT_EQ(read_Bytes(*tree, "0 HEAD\n1 CHAR UTF-8\n0 TRLR"), S_OK);
}

// A file cut off in a record, before its trailer: it opens with the persons it holds, and the tree's report
// of the read names the last line; a whole file gives no warning, so the tree has no report to hand out.
TEST(GedcomDamagedBytes, AFileCutOffBeforeItsTrailerOpensWithWhatItHoldsAndSaysSo) {
    tavtest::TempFolder folder;
    const std::string head = "0 HEAD\n1 CHAR UTF-8\n";
    const std::string people =
        "0 @I1@ INDI\n1 NAME Anna /Berg/\n0 @I2@ INDI\n1 NAME Otto /Berg/\n1 BIRT\n2 DATE 1 JAN 1900\n";
    const auto report_Of = [](IFamilyTree* tree) {
        std::vector<std::string> lines;
        ComPtr<IValidationResults> report;
        ComPtr<IValidationMessageList> messages;
        LONG count = 0;
        if (FAILED(tree->QueryInterface(IID_PPV_ARGS(&report))) || FAILED(report->get_Messages(&messages)) ||
            FAILED(messages->get_Count(&count)))
            return lines;
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<IValidationMessage> message;
            ComPtr<IStringable> text;
            const char16_t* line = nullptr;
            if (SUCCEEDED(messages->get_Item(index, &message)) && SUCCEEDED(message.As(&text)) &&
                SUCCEEDED(text->get_String(&line)) && line)
                lines.push_back(text::to_Utf8(line));
        }
        return lines;
    };
    ComPtr<IFamilyTree> cut = coretest::open_Tree(text::to_Utf8(folder.write("cut.ged", head + people)));
    ASSERT_TRUE(cut);
    EXPECT_EQ(coretest::tree_Of(cut.Get())->persons().count(), 2);
    const std::vector<std::string> said = report_Of(cut.Get());
    ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
    EXPECT_NE(said[0].find("nach Zeile 8 ohne Dateiende (TRLR)"), std::string::npos) << said[0];
    ComPtr<IFamilyTree> whole =
        coretest::open_Tree(text::to_Utf8(folder.write("whole.ged", head + people + "0 TRLR\n")));
    ASSERT_TRUE(whole);
    ComPtr<IValidationResults> none;
    EXPECT_EQ(whole->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
    // The report is the tree's own face: it answers the tree's identity.
    ComPtr<IValidationResults> report;
    ASSERT_EQ(cut->QueryInterface(IID_PPV_ARGS(&report)), S_OK);
    EXPECT_TRUE(com::is_SameObject(report.Get(), cut.Get()));
}

// The Kennedy family file of another program names its set "IBM WINDOWS" and is plain ASCII.
TEST(GedcomDamagedBytes, AFileOfAnotherProgramWithAnUnknownSetOpens) {
    ComPtr<IFamilyTree> tree = coretest::open_Tree(TAV_TESTDATA "/gedcom/others/Kennedy_Family.ged");
    ASSERT_TRUE(tree);
    EXPECT_GT(coretest::tree_Of(tree.Get())->persons().count(), 10);
    EXPECT_TRUE(has_Problem("Zeichensatz IBM WINDOWS unbekannt, gelesen als UTF-8"));
}

// The choice alone, for the whole-file scan: a sequence cut at a block's end and bytes after the first
// damage do not change it.
TEST(GedcomDamagedBytes, TheScanJudgesTheWholeFile) {
    std::string latin1 = "0 HEAD\n1 CHAR UTF-8\n";
    latin1.append(3u << 20, 'x');
    latin1 += "\xE4\n";
    ComPtr<IStream> stream = tavtest::memory_Stream(latin1);
    core::GedcomEncodingChoice choice;
    ASSERT_EQ(core::choose_GedcomEncoding(stream.Get(), choice), S_OK);
    ULARGE_INTEGER place{};
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &place), S_OK);
    EXPECT_EQ(place.QuadPart, 0u);
    EXPECT_EQ(choice.encoding, core::kGedcomAnsiEncoding);
    EXPECT_EQ(choice.reason, core::GedcomEncodingReason::not_Utf8);

    std::string mixed = latin1 + "\xC3\xA4";
    const core::GedcomEncodingChoice both =
        core::choose_GedcomEncoding(reinterpret_cast<const BYTE*>(mixed.data()), mixed.size());
    EXPECT_EQ(both.encoding, u"UTF-8");
    EXPECT_TRUE(both.repair);

    // A lone surrogate, as a save writes one that was read, is read back as it is.
    const std::string surrogate = "0 HEAD\n1 CHAR UTF-8\n1 NOTE \xED\xA0\x80\xC3\xA4\n";
    const core::GedcomEncodingChoice kept =
        core::choose_GedcomEncoding(reinterpret_cast<const BYTE*>(surrogate.data()), surrogate.size());
    EXPECT_EQ(kept.encoding, u"UTF-8");
    EXPECT_FALSE(kept.repair);

    const std::string damaged = "a\r\nb\xFF\rc\n\xFE\xFF\n";
    const core::RepairedUtf8 repaired =
        core::repair_Utf8(reinterpret_cast<const BYTE*>(damaged.data()), damaged.size());
    EXPECT_EQ(repaired.lines, (std::vector<ULONG>{2, 4}));
    EXPECT_EQ(std::string(repaired.bytes.begin(), repaired.bytes.end()),
              "a\r\nb\xEF\xBF\xBD\rc\n\xEF\xBF\xBD\xEF\xBF\xBD\n");
}

}  // namespace
