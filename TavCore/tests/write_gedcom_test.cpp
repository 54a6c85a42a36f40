// Writing a whole tree as GEDCOM through the standard emitters: encodings, selections, the fixed order of
// the file, the tree's save path, and failures that must leave the old file as it was.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/formats/gedcom/CGedcomTextStream.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/ProductTexts.h"
#include "TavCore/foundation/module/UserName.h"
#include "TavCore/tests/person_graph.h"
#include "TavCore/tests/tree_fixtures.h"
#include "general/IGeneral.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "model/IProgressEvents.h"
#include "platform/testing/FakeProgress.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using coretest::new_Tree;
using coretest::tree_Of;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The name the save's own submitter record gives.
// The submitter's name: the user's where the system names one, else the program's title.
std::string user_Name() {
    // Both sources depend on the machine and build the test runs in, so the expected name is
    // computed here and not written out.
    const std::u16string user = core::login_Name(core::general());
    return text::to_Utf8(user.empty() ? load_DefaultTitle() : user);
}

// Joins byte pairs, low byte first, so big-endian input must not be passed; an odd last byte is
// dropped. The casts to unsigned char matter where char is signed: the bytes E9 00 must give
// 0x00E9, but a sign-extended E9 would give 0xFFE9.
std::u16string utf16_Of(const std::string& littleEndian) {
    std::u16string text(littleEndian.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(littleEndian[2 * i]) |
                                        static_cast<unsigned char>(littleEndian[2 * i + 1]) << 8);
    return text;
}

// Persons 1 (living, "Café" as occupation), 2 and 3 (deceased); 1 and 2 are a couple with child 3.
// The persons are made in the order given.
class WriteGedcomTest : public ::testing::Test {
protected:
    // Takes the tree as a parameter so that a test can fill a second one. The order must hold 1, 2
    // and 3, since the lookups below are used without a null check. A failed ASSERT leaves only
    // this function, not the calling test.
    static void fill(core::CFamilyTree& tree, std::initializer_list<LONG> order) {
        for (LONG id : order)
            ASSERT_NE(tree.new_Person(id, id == 2 ? 2 : 1), nullptr);
        IPerson* one = tree.find_PersonById(1)->person_Face();
        ASSERT_EQ(one->put_Occupation(u"Café"), S_OK);
        ASSERT_EQ(one->put_Living(1), S_OK);
        tree.find_PersonById(2)->person_Face()->put_Living(0);
        tree.find_PersonById(3)->person_Face()->put_Living(0);
        ComPtr<IFamily> family;
        // The couple's family comes back through the out parameter, and the child is then added to
        // it, so this step must succeed first.
        ASSERT_EQ(one->add_Partner(tree.find_PersonById(2)->person_Face(), &family), S_OK);
        ASSERT_EQ(family->add_Child(tree.find_PersonById(3)->person_Face()), S_OK);
    }

    void SetUp() override { fill(*tree_, {1, 2, 3}); }

    // Each call writes to the same tree.ged and returns its bytes, mark included. A function that
    // returns a value cannot use ASSERT, so a failed write is reported and the read still follows.
    std::string save(const char16_t* encoding, bool living = true) {
        const std::u16string path = folder_.wide("tree.ged");
        EXPECT_EQ(core::WriteGEDCOM(*tree_, path.c_str(), nullptr, encoding, living), S_OK);
        return folder_.read("tree.ged");
    }

    tavtest::TempFolder folder_;
    ComPtr<IFamilyTree> face_ = new_Tree();
    // A plain pointer taken from face_, which must stay declared above it: members are initialised
    // in the order of declaration.
    core::CFamilyTree* tree_ = tree_Of(face_.Get());
};

// The same é is C3 A9 in UTF-8, E9 in Latin-1, and in ANSEL the accent byte E2 before a plain e.
// Some literals are split because a hex escape takes in every hex digit that follows: "\xE2e" in
// one piece would be read as a single escape.
TEST_F(WriteGedcomTest, EncodingsGiveTheirMarkCharValueAndBytes) {
    struct Case {
        const char16_t* encoding;
        std::string start;
        std::string charLine;
        std::string occupation;
    } cases[] = {
        {u"UTF-8",
         "\xEF\xBB\xBF"
         "0 HEAD\n",
         "1 CHAR UTF-8\n", "1 OCCU Caf\xC3\xA9\n"},
        {u"LATIN1", "0 HEAD\n", "1 CHAR ANSI\n", "1 OCCU Caf\xE9\n"},
        {u"ANSI_Z39.47", "0 HEAD\n", "1 CHAR ANSEL\n",
         "1 OCCU Caf\xE2"
         "e\n"},
        {nullptr, "", "", ""},
    };
    for (const Case& c : cases) {
        const std::string file = save(c.encoding);
        const std::string name = c.encoding ? text::to_Utf8(c.encoding) : "(default)";
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(file.rfind(c.start, 0), 0u) << name;
        // An empty charLine turns the check round: the file must then have no CHAR line at all.
        EXPECT_TRUE(c.charLine.empty() ? !contains(file, "1 CHAR") : contains(file, c.charLine)) << name;
        EXPECT_TRUE(contains(file, c.occupation)) << name;
        EXPECT_TRUE(file.ends_with(" SUBM\n1 NAME " + user_Name() + "\n0 TRLR\n")) << name;
    }

    const std::string wide = save(u"UTF-16LE");
    // The length is given because the text holds zero bytes; without it the string would end at
    // the first one, after three bytes.
    EXPECT_EQ(wide.substr(0, 4), std::string("\xFF\xFE"
                                             "0\0",
                                             4));
    // The two bytes of the mark are cut off before decoding.
    EXPECT_TRUE(contains(text::to_Utf8(utf16_Of(wide.substr(2))), "\n1 CHAR UNICODE\n"));
    const std::string big = save(u"UTF-16BE");
    // Here the literal is split after \0 because "\00" would be read as one octal escape, giving
    // one byte instead of two.
    EXPECT_EQ(big.substr(0, 4), std::string("\xFE\xFF\0"
                                            "0",
                                            4));
}

TEST_F(WriteGedcomTest, TheFileHoldsEveryKindInAFixedOrder) {
    const std::string file = save(u"UTF-8");
    const std::size_t schema = file.find("1 SCHEMA \n"), first = file.find("0 @I1@ INDI\n"),
                      second = file.find("0 @I2@ INDI\n"), third = file.find("0 @I3@ INDI\n"),
                      family = file.find("0 @F1@ FAM\n"), trailer = file.find("0 TRLR\n");
    ASSERT_NE(schema, std::string::npos) << file;
    // The comparisons work on offsets of first occurrences. A person or family that is not found
    // gives npos, larger than any offset, and so fails the comparison in which it stands on the
    // left.
    EXPECT_LT(schema, first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_LT(third, family);
    EXPECT_LT(family, trailer);
    EXPECT_FALSE(contains(file, "\n1 DATE")) << "the header has no date";
    EXPECT_FALSE(contains(file, "\n1 FILE")) << "the header names no file";
    EXPECT_FALSE(contains(file, "\r"));

    // The same tree made in another order writes the same bytes.
    ComPtr<IFamilyTree> otherFace = new_Tree();
    core::CFamilyTree* other = tree_Of(otherFace.Get());
    // Ids, values and links are the same as in the first tree; only the order of creation differs,
    // so the records must be ordered by something other than creation.
    fill(*other, {3, 2, 1});
    const std::u16string path = folder_.wide("other.ged");
    ASSERT_EQ(core::WriteGEDCOM(*other, path.c_str(), nullptr, u"UTF-8", true), S_OK);
    EXPECT_EQ(folder_.read("other.ged"), file);
}

TEST_F(WriteGedcomTest, TheWritingLeavesThePersonsAsTheyWere) {
    // A person without an extension record gets none.
    const core::CPerson* bare = tree_->new_Person(4, 1);
    ASSERT_EQ(bare->find_Extra(), nullptr);
    // Person 4 is made after the family, yet its record stands before F1. The expected text also
    // shows that an unnamed person still gets a NAME line with two slashes.
    EXPECT_TRUE(contains(save(u"UTF-8"), "0 @I4@ INDI\n1 NAME // \n1 SEX M\n0 @F1@ FAM\n"));
    EXPECT_EQ(bare->find_Extra(), nullptr);
}

TEST_F(WriteGedcomTest, LivingPersonsCanBeLeftOut) {
    const std::string file = save(u"UTF-8", false);
    // The id may not appear anywhere, so a link from the family to the omitted person would fail
    // this too.
    EXPECT_FALSE(contains(file, "@I1@")) << file;
    EXPECT_TRUE(contains(file, "0 @I2@ INDI\n"));
    EXPECT_TRUE(contains(file, "0 @I3@ INDI\n"));
    EXPECT_FALSE(contains(file, "Caf"));

    // With every person living the file is the header, an empty schema and the trailer.
    ComPtr<IFamilyTree> livingFace = new_Tree();
    core::CFamilyTree* living = tree_Of(livingFace.Get());
    ASSERT_NE(living->new_Person(5, 1), nullptr);
    living->find_PersonById(5)->person_Face()->put_Living(1);
    const std::u16string path = folder_.wide("living.ged");
    // Leaving out everybody is still a successful save, not an error.
    ASSERT_EQ(core::WriteGEDCOM(*living, path.c_str(), nullptr, u"UTF-8", false), S_OK);
    const std::string empty = folder_.read("living.ged");
    // The header names the submitter of the file, whose record ends it.
    EXPECT_TRUE(empty.ends_with("1 SUBM @U1@\n1 SCHEMA \n0 @U1@ SUBM\n1 NAME " + user_Name() + "\n0 TRLR\n"))
        << empty;
    EXPECT_FALSE(contains(empty, "INDI"));
}

TEST_F(WriteGedcomTest, TheClipboardFormIsUnicode) {
    CGedcomTextStream memory(nullptr, 1);
    // This overload writes to a stream instead of a path; the text is read back from the stream
    // with kept_Text().
    ASSERT_EQ(core::WriteGEDCOM(*tree_, &memory, nullptr, u"UTF-16LE", true), S_OK);
    const std::string text = text::to_Utf8(memory.kept_Text());
    EXPECT_TRUE(contains(text, "1 CHAR UNICODE\n"));
    // The same text a file gets, without the mark.
    EXPECT_EQ(memory.kept_Text(), utf16_Of(save(u"UTF-16LE").substr(2)));
}

TEST_F(WriteGedcomTest, TheTreeSavesThroughTheInstalledWriter) {
    ASSERT_TRUE(core::tree_Formats().write_GEDCOM) << "installed when the library loads";
    const std::u16string path = folder_.wide("saved.ged");
    ASSERT_TRUE(tree_->Write(path.c_str(), u"UTF-8", tree_->progress()));
    // The direct save goes to tree.ged, so it does not overwrite saved.ged. It includes living
    // persons by default, and equal bytes mean that the tree's own save includes them as well.
    EXPECT_EQ(folder_.read("saved.ged"), save(u"UTF-8"));
}

TEST_F(WriteGedcomTest, AFailedSaveKeepsTheOldFile) {
    const std::u16string path = folder_.write("keep.ged", "old contents\n");
    struct Case {
        const char* name;
        const char16_t* encoding;
        bool cancel;
    } cases[] = {
        {"unknown encoding", u"X-NO-SUCH-ENCODING", false},
        {"cancel", u"UTF-8", true},
    };
    for (const Case& c : cases) {
        auto canceling = com::make_object<tavtest::CFakeProgressOf<IProgressEvents>>(c.cancel ? 1 : 1000000);
        // The sink is connected in both rounds, and the cookie is needed to disconnect it at the
        // end of the round. Otherwise the first round's sink would still be listening during the
        // second.
        DWORD cookie = coretest::advise(face_.Get(), com::iid_of<IProgressEvents>, canceling.Get());
        EXPECT_FALSE(tree_->Write(path.c_str(), c.encoding, tree_->progress())) << c.name;
        // Checked in each round, because the next one relies on the same old contents being there.
        EXPECT_EQ(folder_.read("keep.ged"), "old contents\n") << c.name;
        ComPtr<IConnectionPointContainer> container;
        face_->QueryInterface(IID_PPV_ARGS(&container));
        ComPtr<IConnectionPoint> point;
        container->FindConnectionPoint(com::iid_of<IProgressEvents>, &point);
        point->Unadvise(cookie);
    }
    // The only name left in the folder must be keep.ged itself, after both failures.
    EXPECT_TRUE(folder_.names().size() == 1) << "no temporary file stays";

    // The writer is not expected to create missing folders, so this path must fail.
    const std::u16string missing = folder_.wide("no/such/folder/tree.ged");
    EXPECT_TRUE(FAILED(core::WriteGEDCOM(*tree_, missing.c_str(), nullptr, u"UTF-8", true)));
    // On Linux this device can be opened, but writes to it fail for lack of space. The error
    // therefore arises while writing and not on opening, and has to reach the result.
    EXPECT_TRUE(FAILED(core::WriteGEDCOM(*tree_, u"/dev/full", nullptr, u"UTF-8", true)))
        << "a full disk fails the save";
}

}  // namespace
