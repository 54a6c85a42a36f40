// The built program on sample files, as another program or a file manager calls it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string kGedcom = std::string(TAV_TESTDATA) + "/gedcom/";

// Puts the path of the built program in front, since run_Tool takes the program as the first word
// of the command.
tavtest::ToolResult sippin(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), SIPPIN_PROGRAM);
    return tavtest::run_Tool(arguments);
}

// Gives a text such as "300x40". Error output is merged in, so a failed identify shows up in the
// test's message. The path stands in single quotes and must not contain one itself.
std::string picture_Size(const std::string& path) {
    return tavtest::run_Shell("identify -format '%wx%h' '" + path + "' 2>&1");
}

class SippinProgram : public testing::Test {
protected:
    std::string file(const std::string& name) const { return folder_.path(name); }
    // Counts whatever is in the folder, inputs and leftover temporary files included, so tests
    // compare it with a count taken earlier.
    std::size_t files_Written() const { return folder_.names().size(); }

    tavtest::TempFolder folder_;
};

TEST_F(SippinProgram, DrawsTheChartAsSvgThatRsvgRenders) {
    TAV_NEED_TOOLS("rsvg-convert", "identify");
    const std::string svg = file("kennedy.svg"), png = file("rendered.png");
    const auto run = sippin({"--size", "800", kGedcom + "kennedy.ged", svg});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(tavtest::run_Tool({"rsvg-convert", "-o", png, svg}).status, 0);
    // The chart is wider than high: its width is the asked size.
    const std::string size = picture_Size(png);
    // rfind with position 0 can match only at the start, so this asks whether the size begins with
    // "800x".
    EXPECT_EQ(size.rfind("800x", 0), 0u) << size;
    EXPECT_NE(size, "800x1");
    // Drawn, not blank: rsvg's picture has more than one colour.
    EXPECT_NE(tavtest::run_Shell("identify -format '%k' '" + png + "'"), "1");
}

TEST_F(SippinProgram, PngHasTheAskedSizeOnItsLongerSide) {
    TAV_NEED_TOOLS("identify");
    for (const char* name : {"kennedy.ged", "royal92.ged"}) {
        const std::string png = file(std::string(name) + ".png");
        const auto run = sippin({"--size", "300", kGedcom + name, png});
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        const std::string size = picture_Size(png);
        const auto x = size.find('x');
        // Stops here if identify printed an error instead of a size, because std::stoi throws on
        // text without a leading number.
        ASSERT_NE(x, std::string::npos) << size;
        const int width = std::stoi(size.substr(0, x)), height = std::stoi(size.substr(x + 1));
        // Which side is the longer depends on the family, so the larger of the two is compared and
        // the other need only be above zero.
        EXPECT_EQ(std::max(width, height), 300) << name << ": " << size;
        EXPECT_GT(std::min(width, height), 0);
    }
}

TEST_F(SippinProgram, MetafileCarriesTheEnhancedMetafileHeader) {
    const std::string emf = file("kennedy.emf");
    ASSERT_EQ(sippin({kGedcom + "kennedy.ged", emf}).status, 0);
    std::ifstream in(emf, std::ios::binary);
    // 88 bytes are the basic enhanced metafile header, which holds the signature at offset 40 and
    // the file's length at offset 48.
    std::string head(88, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    ASSERT_TRUE(in);
    EXPECT_EQ(static_cast<unsigned char>(head[0]), 1u);  // EMR_HEADER
    EXPECT_EQ(head.substr(40, 4), " EMF");
    // The header's byte count is the file's size.
    const auto bytes = static_cast<std::uint32_t>(static_cast<unsigned char>(head[48])) |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(head[49])) << 8 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(head[50])) << 16 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(head[51])) << 24;
    // The four bytes are put together with the lowest first, so 00 10 00 00 would be 4096. Each
    // goes through unsigned char first, as a negative char would otherwise spread its sign over
    // the higher bytes.
    EXPECT_EQ(bytes, fs::file_size(emf));
}

TEST_F(SippinProgram, BadInputEndsNonZeroAndWritesNothing) {
    const std::string text = file("notes.ged"), junk = file("junk.bin"), big = file("big.ged");
    std::ofstream(text) << "Dies ist keine Familiendatei.\n";
    // The length is given because the data ends in three zero bytes, and a string made from the
    // bare literal would stop at the first of them.
    std::ofstream(junk, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0", 11);
    // 2 MiB, above the limit of 1 MiB that the last case sets.
    std::ofstream(big) << std::string(2u << 20, 'x');
    struct Case {
        std::vector<std::string> arguments;
        const char* why;
    } cases[] = {
        {{text, file("a.png")}, "text that is no GEDCOM"},
        {{"--format", "png", junk, file("b")}, "a picture"},
        {{file("missing.ged"), file("c.svg")}, "a missing file"},
        {{folder_.path(), file("d.svg")}, "a folder"},
        {{"--max-file-size", "1", big, file("e.emf")}, "a file above the size limit"},
    };
    // Taken after the inputs are written, so that only what the program leaves behind can change
    // the count.
    const std::size_t before = files_Written();
    for (const Case& c : cases) {
        const auto run = sippin(c.arguments);
        EXPECT_NE(run.status, 0) << c.why;
        EXPECT_NE(run.err.find("Sippin: "), std::string::npos) << c.why << ": " << run.err;
    }
    EXPECT_EQ(files_Written(), before);
}

TEST_F(SippinProgram, ZipBombEndsWithinItsLimits) {
    const std::string bomb = std::string(TAV_TESTDATA) + "/faults/zip_bomb_1gib_ged.zip";
    const auto run = sippin({"--time-limit", "20", "--format", "png", bomb, file("bomb.png")});
    // It does not matter which limit ends the run, only that it fails and leaves neither the
    // picture nor a partial file under the second name.
    EXPECT_NE(run.status, 0) << run.out;
    EXPECT_FALSE(fs::exists(file("bomb.png")));
    EXPECT_FALSE(fs::exists(file("bomb.png.part.png")));
}

// Family files of extreme shapes (the fault hunt's make_shapes.py): a line of 10,000 generations from
// either end, a man with thousands of wives, a couple with thousands of children. Each is drawn within a
// gigabyte and in time, and its picture keeps an eighth of its longer side across.
TEST_F(SippinProgram, ExtremeShapesAreDrawnWithinTheLimits) {
    TAV_NEED_TOOLS("python3", "identify");
    const std::string maker = std::string(TAV_TESTDATA) + "/faults/make_shapes.py";
    for (const char* shape : {"descendants 10000", "ancestors 10000", "wives 20000", "children 20000"}) {
        const std::string ged = file("shape.ged"), png = file("shape.png");
        // The shape is left unquoted so that the shell splits "wives 20000" into two arguments.
        // Each round overwrites the family file of the one before.
        tavtest::run_Checked("timeout 60 python3 '" + maker + "' " + shape + " > '" + ged + "'");
        const auto run = sippin(
            {"--time-limit", "60", "--memory-limit", "1024", "--size", "512", "--format", "png", ged, png});
        ASSERT_EQ(run.status, 0) << shape << ": " << run.err;
        const std::string size = picture_Size(png);
        const auto x = size.find('x');
        ASSERT_NE(x, std::string::npos) << shape << ": " << size;
        const int width = std::stoi(size.substr(0, x)), height = std::stoi(size.substr(x + 1));
        EXPECT_EQ(std::max(width, height), 512) << shape << ": " << size;
        // An eighth of 512 is 64, the least the shorter side may have however long and thin the
        // chart is.
        EXPECT_GE(std::min(width, height), 64) << shape << ": " << size;
    }
}

// The thumbnailer's command as a file manager runs it: the Exec line with its codes filled in, the program
// found beside the tests' build.
std::vector<std::string> thumbnailer_Command(const std::string& input, const std::string& output, int size) {
    // If the file cannot be opened, no Exec line is found and the returned command is empty, which
    // the caller's check of its length catches.
    std::ifstream file(std::string(TAV_SOURCE_DIR) + "/../../desktop/ostrelle.thumbnailer");
    std::string line, exec;
    while (std::getline(file, line))
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    std::vector<std::string> words;
    // The line is split before the codes are filled in, so a path with spaces stays one argument.
    // Only a word that is a code as a whole is replaced, and quotes in the line have no special
    // meaning here.
    std::istringstream split(exec);
    for (std::string word; split >> word;) {
        if (word == "%s") word = std::to_string(size);
        if (word == "%i") word = input;
        if (word == "%o") word = output;
        if (word == "%u") word = "file://" + input;
        words.push_back(word);
    }
    // The desktop entry names the program without a path. Putting the built one in its place tests
    // this build and needs no installed copy.
    if (!words.empty() && words[0] == "Sippin") words[0] = SIPPIN_PROGRAM;
    return words;
}

TEST_F(SippinProgram, ThumbnailerWritesPngsOfFamilyFilesOnly) {
    TAV_NEED_TOOLS("identify");
    for (const char* name : {"kennedy.ged", "royal92.ged"}) {
        // File managers name the output themselves, without the picture's extension.
        const std::string output = file(std::string("thumb-") + name);
        const auto command = thumbnailer_Command(kGedcom + name, output, 128);
        // At the least the program, its input and its output.
        ASSERT_GE(command.size(), 3u);
        const auto run = tavtest::run_Tool(command);
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        // identify tells the format from the content. The output's name ends in ".ged" here, so it
        // says nothing about the format.
        EXPECT_EQ(tavtest::run_Shell("identify -format '%m' '" + output + "' 2>&1"), "PNG") << name;
        const std::string size = picture_Size(output);
        EXPECT_TRUE(size.rfind("128x", 0) == 0 || size.find("x128") != std::string::npos)
            << name << ": " << size;
    }
    // The name is that of a family file, so the program has to refuse it for its content.
    const std::string text = folder_.file("readme.ged", "Keine Familiendatei, nur Text.\n");
    const std::string output = file("thumb-text");
    const auto run = tavtest::run_Tool(thumbnailer_Command(text, output, 128));
    EXPECT_NE(run.status, 0);
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(folder_.names().size(), 3u) << "only the two thumbnails and the text file";
}

TEST_F(SippinProgram, InfoGivesTitleAndCountsForScripts) {
    const auto run = sippin({"--info", kGedcom + "kennedy.ged"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("title="), std::string::npos) << run.out;
    // The line breaks on both sides pin the whole line, so a count of 2080 would not match.
    EXPECT_NE(run.out.find("\npersons=208\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nfamilies="), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\nfamilies=0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nroots="), std::string::npos) << run.out;

    const auto tip = sippin({"--tip", kGedcom + "kennedy.ged"});
    ASSERT_EQ(tip.status, 0) << tip.err;
    // In the tip the count opens an indented line. The word after it is left open, as the text is
    // made for people and not for scripts.
    EXPECT_NE(tip.out.find("\n\t208 "), std::string::npos) << tip.out;
}

}  // namespace
