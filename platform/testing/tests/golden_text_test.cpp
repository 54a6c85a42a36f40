// Golden texts: a small output kept whole, a large one as its beginning and the digests of its blocks; each
// failure shows where the output changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/GoldenText.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/TempFolder.h"

namespace {

using tavtest::matches_Golden_Text;

// Numbered lines, enough of them to pass the size kept whole when asked.
std::string numbered(std::size_t count) {
    std::string text;
    for (std::size_t i = 1; i <= count; ++i)
        text += "Zeile " + std::to_string(i) + " von Johann Meier\r\n";
    return text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

class GoldenText : public ::testing::Test {
protected:
    // Writes the golden files for the output as TAV_UPDATE_GOLDEN=1 does.
    void record(const std::string& output) {
        // Set for this call alone, so the comparisons that follow in a test compare and do not
        // write.
        tavtest::ScopedEnv update("TAV_UPDATE_GOLDEN", "1");
        ASSERT_TRUE(matches_Golden_Text(output, path_));
    }
    tavtest::TempFolder folder_;
    // Built from folder_, which must therefore stay declared before it.
    const std::string path_ = folder_.path("golden/report.txt");
};

TEST_F(GoldenText, ASmallOutputIsKeptWholeAndItsChangedLinesAreShown) {
    const std::string output = numbered(50);
    record(output);
    EXPECT_EQ(tavtest::TempFolder::read_File(path_), output);
    EXPECT_TRUE(matches_Golden_Text(output, path_));
    const auto result = matches_Golden_Text(replaced(output, "Zeile 30 ", "Zeile dreissig "), path_);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    // The expected text holds a backslash and an r, not a carriage return: the message must make
    // the line ending visible.
    EXPECT_NE(message.find("- 30: Zeile 30 von Johann Meier\\r"), std::string::npos) << message;
    EXPECT_NE(message.find("+ 30: Zeile dreissig von Johann Meier\\r"), std::string::npos) << message;
    EXPECT_NE(message.find("  29: Zeile 29"), std::string::npos) << "context before: " << message;
    EXPECT_EQ(message.find("31:"), std::string::npos) << "the same lines after are left out: " << message;
}

TEST_F(GoldenText, ALargeOutputKeepsItsBeginningAndTheDigestsOfItsBlocks) {
    const std::string output = numbered(20000);
    // Guards the premise: the 20000 lines make 588,894 bytes, and if the limit rose above that,
    // the test would exercise the wrong form.
    ASSERT_GT(output.size(), tavtest::kGoldenWhole);
    record(output);
    EXPECT_FALSE(std::filesystem::exists(path_));
    const std::string head = tavtest::TempFolder::read_File(path_ + ".head");
    EXPECT_LE(head.size(), tavtest::kGoldenWhole);
    // The head must be an exact prefix of the output, and the next check has it end with a whole
    // line.
    EXPECT_EQ(output.compare(0, head.size(), head), 0);
    EXPECT_EQ(head.back(), '\n');
    EXPECT_TRUE(matches_Golden_Text(output, path_));
    struct Case {
        const char* what;
        std::string changed;
        const char* shows;
    };
    const Case cases[] = {
        {"in the beginning", replaced(output, "Zeile 12 ", "Zeile zwoelf "), "+ 12: Zeile zwoelf"},
        {"further on", replaced(output, "Zeile 9876 ", "Zeile X "),
         "lines 9501-10000; the output there:\n+ 9501: Zeile 9501 von"},
        {"cut short", output.substr(0, output.size() - 10), "lines 19501-20000"},
        {"longer", output + "mehr",
         "the first block that changed is lines 20001-20001; the output "
         "there:\n+ 20001: mehr"},
    };
    for (const Case& c : cases) {
        const auto result = matches_Golden_Text(c.changed, path_);
        ASSERT_FALSE(result) << c.what;
        EXPECT_NE(std::string(result.message()).find(c.shows), std::string::npos) << c.what << "\n"
                                                                                  << result.message();
    }
}

TEST_F(GoldenText, AnOutputThatChangesItsFormReplacesTheOtherFiles) {
    record(numbered(20000));
    // Three lines fit the whole form, so this second recording must also remove the .head and
    // .digest files of the first.
    record(numbered(3));
    EXPECT_TRUE(std::filesystem::exists(path_));
    EXPECT_FALSE(std::filesystem::exists(path_ + ".head"));
    EXPECT_FALSE(std::filesystem::exists(path_ + ".digest"));
    EXPECT_TRUE(matches_Golden_Text(numbered(3), path_));
}

TEST_F(GoldenText, AMissingGoldenTextFailsSayingHowToWriteIt) {
    // Nothing was recorded before, so no golden file exists at path_.
    const auto result = matches_Golden_Text("text", path_);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("TAV_UPDATE_GOLDEN=1"), std::string::npos);
}

}  // namespace
