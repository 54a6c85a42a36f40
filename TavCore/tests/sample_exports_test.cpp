// Every sample family file made elsewhere, opened as a user opens it and exported to every format the tree
// exports itself: each export succeeds and writes something.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/CFamilyTree.h"
#include "model/IExport.h"
#include "model/IFamilyTree.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;
using com::ComPtr;
using tavtest::has_Tool;
using tavtest::run_Shell;

class SampleExports : public ::testing::TestWithParam<const char*> {
protected:
    // Members are built in this order and torn down in reverse, so the fixed date is set before
    // the registry and the folder exist and lasts until both are gone.
    const tavtest::FixedClock clock_{2026, 12, 16};
    tavtest::TestRegistry registry_;
    tavtest::TempFolder folder_;
};

TEST_P(SampleExports, EveryFormatWritesAFile) {
    const ComPtr<IFamilyTree> tree = coretest::open_Tree(std::string(TAV_TESTDATA "/gedcom/") + GetParam());
    ASSERT_TRUE(tree);
    auto* core = core::CFamilyTree::from_Unknown(tree.Get());
    // The path is the one thing the core gets to choose an exporter by, so the ending of each name
    // decides the format under test.
    for (const char* name : {"out.ged", "out.zip", "out.rtf", "out.txt", "out.doc", "html/out.html"}) {
        const std::u16string path = folder_.wide(name);
        // The pages get a folder of their own, made before the export, so that the two page checks
        // below see nothing of the other formats.
        if (std::string(name).starts_with("html/")) fs::create_directories(folder_.path("html"));
        ComPtr<IUnknown> made;
        ComPtr<IExport> exporter;
        ASSERT_EQ(core->create_Exporter(path.c_str(), &made), S_OK) << name;
        ASSERT_EQ(made.As(&exporter), S_OK) << name;
        EXPECT_EQ(exporter->Export(path.c_str(), 0, nullptr), S_OK) << name;
        // The HTML export is asked for out.html, but the page looked for is index.html beside it;
        // the other formats are expected under the name given.
        const std::string written =
            folder_.path(std::string(name).starts_with("html/") ? "html/index.html" : name);
        EXPECT_TRUE(fs::exists(written)) << name;
    }
    const std::string checker = std::string(TAV_SOURCE_DIR) + "/../html/tests/check_links.py";
    // The pipe hides the exit code, so the printed text is the verdict. With 2>&1 a script that
    // can't start also leaves text and fails the test.
    EXPECT_EQ(run_Shell("python3 " + checker + " " + folder_.path("html") + " 2>&1 | head -20"), "");
    if (tavtest::judge_Present("xmllint")) {
        EXPECT_EQ(run_Shell("find " + folder_.path("html") +
                            " -name '*.html' -print0 | xargs -0 xmllint --html --noout 2>&1 | head -20"),
                  "");
    }
    if (tavtest::judge_Present("unzip")) {
        // On success unzip prints one line starting with "No errors"; grep drops it, so whatever
        // remains is a complaint.
        EXPECT_EQ(run_Shell("unzip -tq " + folder_.path("out.zip") + " 2>&1 | grep -v '^No errors'"), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleExports,
                         ::testing::Values("555SAMPLE.GED", "555SAMPLE16BE.GED", "555SAMPLE16LE.GED",
                                           "MINIMAL555.GED", "REMARR.GED", "SSMARR.GED", "allged.ged",
                                           "bronte.ged", "shakespeare.ged", "kennedy.ged"));

}  // namespace
