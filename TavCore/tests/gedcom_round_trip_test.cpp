// Family files read, written, read and written again: the two writes are equal byte for byte in every
// encoding, and what the first read kept is in the first write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/formats/gedcom/CGedcomTextStream.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IDocumentFile.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

std::u16string testdata(const char* name) {
    return text::widen(std::string(TAV_TESTDATA "/gedcom/") + name);
}

// The tree read from the file.
ComPtr<IFamilyTree> read_Tree(const std::u16string& path) {
    ComPtr<IFamilyTree> tree = coretest::new_Tree();
    ComPtr<IDocumentFile> document;
    EXPECT_EQ(tree->QueryInterface(IID_PPV_ARGS(&document)), S_OK);
    EXPECT_EQ(document->FileOpen(path.c_str(), nullptr), S_OK) << text::to_Utf8(path);
    return tree;
}

// The bytes of the tree written as a file in the encoding.
std::string written_File(IFamilyTree* tree, tavtest::TempFolder& folder, const char* name,
                         const char16_t* encoding) {
    const std::u16string path = folder.wide(name);
    EXPECT_EQ(core::WriteGEDCOM(*coretest::tree_Of(tree), path.c_str(), nullptr, encoding, true), S_OK);
    return folder.read(name);
}

// The line of each text where they first differ, for the failure message.
std::string first_Difference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const std::size_t start = a.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    const std::size_t back = from > 200 ? from - 200 : 0;
    return "first: " + a.substr(back, 320) + "\nsecond: " + b.substr(back, 320);
}

TEST(GedcomEmittedFiles, TheSecondWriteEqualsTheFirstInEveryEncoding) {
    // 555SAMPLE.GED has a place longer than a line, written with a continuation line.
    const char* files[] = {"555SAMPLE.GED", "allged.ged",  "REMARR.GED",
                           "SSMARR.GED",    "kennedy.ged", "royal92.ged"};
    const char16_t* encodings[] = {u"UTF-8", u"UTF-16LE", u"UTF-16BE", u"ANSI_Z39.47"};
    for (const char* file : files)
        for (const char16_t* encoding : encodings) {
            tavtest::TempFolder folder;
            ComPtr<IFamilyTree> first = read_Tree(testdata(file));
            const std::string g1 = written_File(first.Get(), folder, "g1.ged", encoding);
            ComPtr<IFamilyTree> second = read_Tree(folder.wide("g1.ged"));
            const std::string g2 = written_File(second.Get(), folder, "g2.ged", encoding);
            EXPECT_FALSE(g1.empty()) << file;
            EXPECT_TRUE(g1 == g2) << file << " " << text::to_Utf8(encoding) << "\n"
                                  << first_Difference(g1, g2);
        }
}

TEST(GedcomEmittedFiles, TheThreeFormsOfOneFileGiveOneWrite) {
    std::string first;
    for (const char* file : {"555SAMPLE.GED", "555SAMPLE16LE.GED", "555SAMPLE16BE.GED"}) {
        tavtest::TempFolder folder;
        ComPtr<IFamilyTree> tree = read_Tree(testdata(file));
        const std::string written = written_File(tree.Get(), folder, "g1.ged", u"UTF-8");
        if (first.empty()) first = written;
        EXPECT_TRUE(written == first) << file;
    }
}

// A couple has one family in the model: the children of the couple's further family records join it, so
// that the child's parent family holds the child and the first write reads back to the same tree.
TEST(GedcomEmittedFiles, TheChildrenOfACouplesSecondFamilyStayTheirChildren) {
    tavtest::TempFolder folder;
    folder.file("twice.ged",
                "0 HEAD\n1 CHAR UTF-8\n"
                "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n"
                "0 @I2@ INDI\n1 NAME Anna /Kron/\n1 SEX F\n"
                "0 @I3@ INDI\n1 NAME Paul /Berg/\n1 SEX M\n"
                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                "0 TRLR\n");
    ComPtr<IFamilyTree> first = read_Tree(folder.wide("twice.ged"));
    const std::string g1 = written_File(first.Get(), folder, "g1.ged", u"UTF-8");
    EXPECT_NE(g1.find("1 CHIL @I3@\n"), std::string::npos) << g1;
    ComPtr<IFamilyTree> second = read_Tree(folder.wide("g1.ged"));
    const std::string g2 = written_File(second.Get(), folder, "g2.ged", u"UTF-8");
    EXPECT_TRUE(g1 == g2) << first_Difference(g1, g2);
}

// A child that two families list reads back with the parents of the first: the families keep the tree's order
// in the file, also where a person of a lower number asks for the other family first.
TEST(GedcomEmittedFiles, AChildListedByTwoFamiliesKeepsItsParents) {
    tavtest::TempFolder folder;
    folder.file("two.ged",
                "0 HEAD\n1 CHAR UTF-8\n"
                "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n"
                "0 @I3@ INDI\n1 NAME Paul /Berg/\n1 SEX M\n"
                "0 @I5@ INDI\n1 NAME Otto /Lind/\n1 SEX M\n"
                "0 @F1@ FAM\n1 HUSB @I5@\n1 CHIL @I3@\n"
                "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n"
                "0 TRLR\n");
    ComPtr<IFamilyTree> first = read_Tree(folder.wide("two.ged"));
    const std::string g1 = written_File(first.Get(), folder, "g1.ged", u"UTF-8");
    EXPECT_NE(g1.find("0 @F1@ FAM\n1 CHIL @I3@\n1 HUSB @I5@\n"), std::string::npos) << g1;
    ComPtr<IFamilyTree> second = read_Tree(folder.wide("g1.ged"));
    const std::string g2 = written_File(second.Get(), folder, "g2.ged", u"UTF-8");
    EXPECT_TRUE(g1 == g2) << first_Difference(g1, g2);
}

// A couple married twice has two family records; the model lists one family per couple with the partners,
// the tree keeps both, and each is written once with its own events, in the tree's order.
TEST(GedcomEmittedFiles, BothFamiliesOfACoupleMarriedTwiceAreWritten) {
    tavtest::TempFolder folder;
    ComPtr<IFamilyTree> first = read_Tree(testdata("REMARR.GED"));
    const std::string g1 = written_File(first.Get(), folder, "g1.ged", u"UTF-8");
    std::vector<std::string> records;
    for (std::size_t at = g1.find("\n0 @F"); at != std::string::npos; at = g1.find("\n0 @F", at + 1)) {
        const std::size_t end = g1.find("\n0 ", at + 1);
        records.push_back(g1.substr(at + 1, end - at));
    }
    ASSERT_EQ(records.size(), 3u) << g1;
    const struct {
        std::string record;
        std::vector<const char*> lines;
        std::vector<const char*> absent;
    } expected[] = {
        {records[0],
         {"0 @F1@ FAM\n", "1 MARR\n2 DATE 1 JAN 1900\n", "1 DIV\n2 DATE 10 OCT 1910\n", "1 HUSB @I1@\n",
          "1 WIFE @I2@\n"},
         {}},
        {records[1], {"0 @F2@ FAM\n", "2 DATE 11 NOV 1911\n", "1 HUSB @I3@\n", "1 WIFE @I2@\n"}, {}},
        {records[2],
         {"0 @F3@ FAM\n", "1 MARR\n2 DATE 1 JAN 1912\n", "1 HUSB @I1@\n", "1 WIFE @I2@\n"},
         {"DIV"}},
    };
    for (const auto& family : expected) {
        const std::string& record = family.record;
        for (const char* line : family.lines)
            EXPECT_NE(record.find(line), std::string::npos) << line << "\n" << record;
        for (const char* tag : family.absent)
            EXPECT_EQ(record.find(tag), std::string::npos) << tag << "\n" << record;
    }
    // Each partner names every family of its own.
    for (const char* person : {"0 @I1@ INDI\n", "0 @I2@ INDI\n"}) {
        const std::size_t at = g1.find(person);
        ASSERT_NE(at, std::string::npos) << person;
        const std::string record = g1.substr(at, g1.find("\n0 ", at) - at);
        for (const char* link : {"1 FAMS @F1@\n", "1 FAMS @F3@\n"})
            EXPECT_NE(record.find(link), std::string::npos) << link << "\n" << record;
    }
    ComPtr<IFamilyTree> second = read_Tree(folder.wide("g1.ged"));
    const std::string g2 = written_File(second.Get(), folder, "g2.ged", u"UTF-8");
    EXPECT_TRUE(g1 == g2) << first_Difference(g1, g2);
}

// The lines the reader keeps although the record layout had no place for them come back.
TEST(GedcomEmittedFiles, WhatTheReaderKeepsIsWritten) {
    tavtest::TempFolder folder;
    folder.file("kept.ged",
                "0 HEAD\n1 CHAR UTF-8\n"
                "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 EDUC Graduated\n2 DATE 1920\n1 FAMS @F7@\n"
                "0 @I2@ INDI\n1 NAME Anna /Kron/\n1 SEX F\n1 _DOC brief.pdf\n1 FAMS @F7@\n"
                "0 @F7@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 REFN Akte 12\n1 NOTE Zweite Ehe\n"
                "0 TRLR\n");
    ComPtr<IFamilyTree> tree = read_Tree(folder.wide("kept.ged"));
    const std::string g1 = written_File(tree.Get(), folder, "g1.ged", u"UTF-8");
    for (const char* line : {"1 EDUC Graduated\n2 DATE 1920\n", "1 REFN Akte 12\n", "1 NOTE Zweite Ehe\n",
                             "1 NOTE \n2 OBJE\n3 FORM pdf\n3 FILE brief.pdf\n"})
        EXPECT_NE(g1.find(line), std::string::npos) << line << "\n" << g1;
}

// Small files whose first write must read back to the same tree: the first write has the lines and the
// second equals it.
TEST(GedcomEmittedFiles, SmallFilesWriteTheSameTwice) {
    const std::string copyright =
        "(C) 1997-2000 by H. Eichmann. You can use and distribute this file freely as long as you do not "
        "charge for it";
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> lines;
    } cases[] = {
        // A custom event's text longer than a line is continued, and its continuation is read back.
        {"long custom event text",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Karl /Berg/\n1 COPR " + copyright + "\n0 TRLR\n",
         {"1 COPR (C) 1997-2000 by H. Eichmann. You can use and distribute this file freely as l\n"
          "2 CONC ong as you do not charge for it\n"}},
        // Tags of the fixed events in another case are those events: they are written once, as the fixed tag.
        {"fixed event tags in another case",
         "0 HEAD\n1 CHAR UTF-8\n"
         "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 BIrT\n2 DATE 18 MAY 1868\n1 DEAT\n2 DATE 16 JUL 1918\n"
         "0 @I2@ INDI\n1 NAME Anna /Kron/\n1 SEX F\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 marr\n2 DATE 1890\n0 TRLR\n",
         {"1 BIRT\n2 DATE 18 MAY 1868\n1 DEAT\n2 DATE 16 JUL 1918\n", "1 MARR\n2 DATE 1890\n"}},
        // A woman named as the husband of two families, one wife missing and one not named, is the wife of
        // both.
        {"woman named as husband twice",
         "0 HEAD\n1 CHAR UTF-8\n"
         "0 @I1@ INDI\n1 NAME Mary /Wilson/\n1 SEX F\n0 @I3@ INDI\n1 NAME Joe /Williams/\n1 SEX M\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1859\n"
         "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n0 TRLR\n",
         {"0 @I1@ INDI\n1 NAME Mary /Wilson/ \n1 FAMS @F1@\n1 FAMS @F2@\n", "1 WIFE @I1@\n0 @F2@ FAM\n",
          "1 WIFE @I1@\n0 @U1@ SUBM"}},
        // A family's custom event reads no text: its line must have no value to be read back.
        {"family event with continued text",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 EVEN\n2 CONT some text\n2 DATE 1900\n0 TRLR\n",
         {"1 EVEN\n2 DATE 1900\n"}},
        // A couple married twice: the child the first family lists joins the family of the couple that
        // comes first by marriage, the third; the second family of another couple, which lists the child
        // too, must not come first with it, or the child reads back as that couple's.
        {"child of a couple married twice and of another couple",
         "0 HEAD\n1 CHAR UTF-8\n"
         "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n0 @I2@ INDI\n1 NAME Anna /Kron/\n1 SEX F\n"
         "0 @I3@ INDI\n1 NAME Paul /Berg/\n1 SEX M\n0 @I4@ INDI\n1 NAME Eva /Lind/\n1 SEX F\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 MARR\n2 DATE 1920\n"
         "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n1 CHIL @I3@\n"
         "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1910\n0 TRLR\n",
         {"1 FAMC @F3@\n", "1 CHIL @I3@\n"}},
        // A name line in a form of its own is written back as read.
        {"surname after a blank",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Joe / Berg\n0 TRLR\n",
         {"1 NAME Joe / Berg\n0 @U1@ SUBM"}},
        // A line whose tag begins with a digit (after a stray xref) makes no event, whose line would be
        // written without the xref and read with the digit as part of the level: it is kept as it was read.
        {"tag beginning with a digit",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Joe /Berg/\n1 @x@ 8 JAN 1864\n2 PLAC Bonn\n0 TRLR\n",
         {"1 NAME Joe /Berg/ \n1 @x@ 8 JAN 1864\n2 PLAC Bonn\n0 @U1@ SUBM"}},
        // A source given by two records of one xref keeps one picture item, in the place of its first line.
        {"source in two records",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Joe /Berg/\n1 SOUR @S1@\n"
         "0 @S1@ SOUR\n1 TEXT one\n1 PHOT a.jpg\n0 @S1@ SOUR\n1 TEXT two\n1 PHOT a.jpg\n1 PHOT b.jpg\n0 "
         "TRLR\n",
         {"1 TEXT one\n1 OBJE\n2 FORM jpg\n2 FILE a.jpg\n", "2 FILE b.jpg\n", "1 TEXT two\n"}},
        // A man named as both partners of two families keeps both, the family after them keeps its number.
        {"person both partners of two families",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n0 @I2@ INDI\n1 NAME Anna /Kron/\n1 "
         "SEX F\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I1@\n1 MARR\n2 DATE 1900\n"
         "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I1@\n1 MARR\n2 DATE 1910\n0 @F4@ FAM\n1 HUSB @I2@\n1 WIFE @I2@\n0 "
         "TRLR\n",
         {"1 FAMS @F3@\n1 FAMS @F2@\n1 FAMS @F1@\n", "0 @F2@ FAM\n1 MARR\n2 DATE 1900\n",
          "0 @F3@ FAM\n1 MARR\n2 DATE 1910\n", "0 @F4@ FAM\n1 HUSB @I2@\n1 WIFE @I2@\n0 @U1@ SUBM"}},
        // A woman named as the husband of two wives keeps the later family, her first wife the earlier one;
        // the families keep their order, or the file would read back with the other kept.
        {"woman husband of two wives",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Mary /Wilson/\n1 SEX F\n0 @I2@ INDI\n1 NAME Anna "
         "/Kron/\n1 SEX F\n"
         "0 @I3@ INDI\n1 NAME Eva /Lind/\n1 SEX F\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
         "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n0 TRLR\n",
         {"0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n"}},
        // Name parts are one line: their continuation lines join them with a blank. An event's continuation
        // lines without text give it no text, or it would be written without and not read back; the event
        // itself is stated and kept.
        {"name and event continued without text",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Joe\n2 CONT /Berg/\n2 GIVN Joe\n3 CONT Paul\n2 SURN\n3 "
         "CONT "
         "Berg\n1 EDUC\n2 CONT\n0 TRLR\n",
         {"1 NAME Joe /Berg/\n2 GIVN Joe Paul\n2 SURN Berg\n1 EDUC\n0 @U1@ SUBM"}},
        // A given name holding a quote or a slash is written into the name line as it is: read back, that
        // line gives no nickname or surname of it, while a nickname only the line gives is still read.
        {"given name with the marks of other name parts",
         "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME\n2 GIVN \"R\n0 @I2@ INDI\n1 NAME\n2 GIVN Jo/e\n"
         "0 @I3@ INDI\n1 NAME Joe \"Bud\" /Berg/\n2 GIVN Joe\n0 TRLR\n",
         {"1 NAME \"R // \n2 GIVN \"R\n0 @I2@", "1 NAME Jo/e // \n2 GIVN Jo/e\n0 @I3@",
          "1 NAME Joe \"Bud\" /Berg/\n2 GIVN Joe\n0 @U1@"}},
    };
    for (const auto& test : cases) {
        tavtest::TempFolder folder;
        folder.file("in.ged", test.file);
        ComPtr<IFamilyTree> first = read_Tree(folder.wide("in.ged"));
        const std::string g1 = written_File(first.Get(), folder, "g1.ged", u"UTF-8");
        for (const std::string& line : test.lines) {
            const std::size_t at = g1.find(line);
            EXPECT_NE(at, std::string::npos) << test.name << ": " << line << "\n" << g1;
            EXPECT_EQ(g1.find(line, at + 1), std::string::npos) << test.name << ": twice " << line << "\n"
                                                                << g1;
        }
        ComPtr<IFamilyTree> second = read_Tree(folder.wide("g1.ged"));
        const std::string g2 = written_File(second.Get(), folder, "g2.ged", u"UTF-8");
        EXPECT_TRUE(g1 == g2) << test.name << "\n" << first_Difference(g1, g2);
    }
}

}  // namespace
