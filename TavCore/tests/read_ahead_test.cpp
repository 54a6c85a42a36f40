// A family file read on a thread of its own before its open: the open keeps what the read ahead read, and
// reads itself when the read ahead was of another file or failed.
#include <gtest/gtest.h>

#include <future>

#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/TreeFormats.h"
#include "model/IDocumentFile.h"
#include "model/IReadAhead.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/error.h"

using namespace coretest;

namespace {

class ReadAhead : public ::testing::Test {
protected:
    ReadAhead() {
        StandInFormat::reads = 0;
        folder_.file("family.ged", "STAND-IN\n3 1\n1 2\n");
        folder_.file("other.ged", "STAND-IN\n7 1\n");
        folder_.file("broken.ged", "not a family file\n");
        folder_.file("family.zip", "");
    }
    template <class Face>
    ComPtr<Face> face(IFamilyTree* tree) {
        ComPtr<Face> found;
        EXPECT_EQ(tree->QueryInterface(IID_PPV_ARGS(&found)), S_OK);
        return found;
    }
    // What FileOpen answers for the file on a tree of its own.
    HRESULT plain_Open(const char* file) {
        const ComPtr<IFamilyTree> tree = new_Tree();
        return face<IDocumentFile>(tree.Get())->FileOpen(folder_.wide(file).c_str(), nullptr);
    }

    StandInFormat format_;
    tavtest::TempFolder folder_;
};

TEST_F(ReadAhead, TheOpenOfTheSameFileKeepsWhatWasRead) {
    struct Case {
        const char* ahead;
        const char* opened;
        int reads;  // both steps together
        std::vector<LONG> persons;
    };
    const Case cases[] = {
        {"family.ged", "family.ged", 1, {1, 3}},
        // The open of another file reads that one instead.
        {"family.ged", "other.ged", 2, {7}},
        // A failed read ahead is read again, so the open fails as any open of the file does.
        {"broken.ged", "broken.ged", 2, {}},
        {"missing.ged", "missing.ged", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ahead) + " then " + c.opened);
        const HRESULT plain = plain_Open(c.opened);
        StandInFormat::reads = 0;
        const ComPtr<IFamilyTree> tree = new_Tree();
        ASSERT_EQ(face<IReadAhead>(tree.Get())->begin_ReadAhead(folder_.wide(c.ahead).c_str()), S_OK);
        EXPECT_EQ(face<IReadAhead>(tree.Get())->begin_ReadAhead(folder_.wide(c.ahead).c_str()), E_UNEXPECTED);
        const HRESULT read = face<IReadAhead>(tree.Get())->end_ReadAhead();
        EXPECT_EQ(SUCCEEDED(read), std::string(c.ahead) == "family.ged") << std::hex << read;
        EXPECT_EQ(face<IDocumentFile>(tree.Get())->FileOpen(folder_.wide(c.opened).c_str(), nullptr), plain);
        EXPECT_EQ(StandInFormat::reads, c.reads);
        EXPECT_EQ(person_Ids(*tree_Of(tree.Get())), c.persons);
        // The read ahead is over: a later open reads.
        EXPECT_EQ(face<IReadAhead>(tree.Get())->end_ReadAhead(), S_FALSE);
    }
}

TEST_F(ReadAhead, AWaitAnswersWhetherTheReadHasEnded) {
    // The read holds until the test lets it go on.
    std::promise<void> go;
    const std::shared_future<void> gate = go.get_future().share();
    core::TreeFormats& formats = core::tree_Formats();
    formats.read_GEDCOM = [read = formats.read_GEDCOM, gate](core::CFamilyTree& tree, const char16_t* path,
                                                             IProgressSrc* progress) {
        gate.wait();
        return read(tree, path, progress);
    };
    const ComPtr<IFamilyTree> tree = new_Tree();
    const ComPtr<IReadAhead> reader = face<IReadAhead>(tree.Get());
    EXPECT_EQ(reader->wait_ReadAhead(0), S_OK) << "none started";
    ASSERT_EQ(reader->begin_ReadAhead(folder_.wide("family.ged").c_str()), S_OK);
    EXPECT_EQ(reader->wait_ReadAhead(0), S_FALSE);
    EXPECT_EQ(reader->wait_ReadAhead(20), S_FALSE);
    go.set_value();
    EXPECT_EQ(reader->wait_ReadAhead(60000), S_OK);
    EXPECT_EQ(reader->wait_ReadAhead(0), S_OK);
    EXPECT_EQ(face<IDocumentFile>(tree.Get())->FileOpen(folder_.wide("family.ged").c_str(), nullptr), S_OK);
    EXPECT_EQ(StandInFormat::reads, 1);
    EXPECT_EQ(reader->wait_ReadAhead(0), S_OK) << "taken by the open";
}

TEST_F(ReadAhead, OnlyAGedcomFileIsReadAhead) {
    // An archive asks for a folder to unpack into: it waits for its open.
    const ComPtr<IFamilyTree> tree = new_Tree();
    EXPECT_EQ(face<IReadAhead>(tree.Get())->begin_ReadAhead(folder_.wide("family.zip").c_str()), S_FALSE);
    EXPECT_EQ(face<IReadAhead>(tree.Get())->end_ReadAhead(), S_FALSE);
    EXPECT_EQ(face<IReadAhead>(tree.Get())->begin_ReadAhead(nullptr), E_POINTER);
    EXPECT_EQ(StandInFormat::reads, 0);
}

TEST_F(ReadAhead, ATreeNoDocumentTakesGoesAfterItsRead) {
    ComPtr<IFamilyTree> tree = new_Tree();
    ASSERT_EQ(face<IReadAhead>(tree.Get())->begin_ReadAhead(folder_.wide("family.ged").c_str()), S_OK);
    EXPECT_EQ(face<IReadAhead>(tree.Get())->end_ReadAhead(), S_OK);
    EXPECT_EQ(StandInFormat::reads, 1);
    tree.Reset();
}

TEST(ReadAheadSample, ReadsTheFileAsAPlainOpenDoes) {
    const std::string sample = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    const ComPtr<IFamilyTree> plain = open_Tree(sample);
    ASSERT_TRUE(plain);
    const ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IReadAhead> reader;
    ComPtr<IDocumentFile> document;
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&reader)), S_OK);
    ASSERT_EQ(tree->QueryInterface(IID_PPV_ARGS(&document)), S_OK);
    const std::u16string path = text::widen(sample);
    ASSERT_EQ(reader->begin_ReadAhead(path.c_str()), S_OK);
    EXPECT_EQ(document->FileOpen(path.c_str(), nullptr), S_OK);
    EXPECT_EQ(person_Ids(*tree_Of(tree.Get())), person_Ids(*tree_Of(plain.Get())));
    EXPECT_EQ(tree_Of(tree.Get())->families().count(), tree_Of(plain.Get())->families().count());
    EXPECT_EQ(tree_Of(tree.Get())->data().fileName_, u"kennedy.ged");
}

}  // namespace
