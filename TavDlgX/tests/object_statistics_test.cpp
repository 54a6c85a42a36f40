// The live-object registry and its report, written byte for byte as CR LF lines in Windows-1252.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TavDlgX/diagnostics/ObjectStatistics.h"
#include "TavDlgX/diagnostics/WideFileStream.h"
#include "platform/win/file.h"

namespace {

using tavdlgx::CObjectStatistics;

// The pointers are only keys for the registry and are not dereferenced here. The report prints
// them in decimal, so 0x2000 shows up as 8192.
const void* address(std::uintptr_t value) {
    return reinterpret_cast<const void*>(value);
}

// Binary mode keeps CR LF as two bytes, which the byte comparisons need. The path is narrowed unit
// by unit, which suits ASCII paths only. A missing file reads as an empty string.
std::string read_Bytes(const std::u16string& path) {
    std::ifstream in(std::string(path.begin(), path.end()), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ObjectStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected headings assume UTC; in a zone west of it, second 0 would fall on the last
        // evening of 1969.
        setenv("TZ", "UTC", 1);
        tzset();
    }
    win::CTempFolder folder_{u"stats"};
    // Initialised from folder_, so it has to stay declared after it.
    std::u16string report_ = folder_.get_Path(u"leaks.txt");
};

TEST_F(ObjectStatisticsTest, ReportListsLeakedClassesThenAllClassesByteForByte) {
    CObjectStatistics statistics(report_);
    static const char16_t kX[] = u"X";
    static const char16_t kGone[] = u"Gone";
    tavdlgx::register_Instance(address(0x1000), 12, kX);
    tavdlgx::register_Instance(address(0x2000), 12, kX);
    // Two X objects were live at once, so the peak stays 2 while only 0x2000 is left.
    tavdlgx::unregister_Instance(address(0x1000));
    // Gone has nothing left at the dump, so it is missing from the leaked part and appears under
    // the statistics only.
    tavdlgx::register_Instance(address(0x3000), 4, kGone);
    tavdlgx::unregister_Instance(address(0x3000));
    tavdlgx::unregister_Instance(address(0x9999));  // never registered: nothing happens
    statistics.dump(0);

    const std::string x =
        "name: X\r\n\tinstance size:   12\r\n\tmax allocations: 2\r\n\ttotal allocs:    2\r\n"
        "\tobjects left:    1\r\n\t\t8192\r\n\r\n";
    const std::string gone =
        "name: Gone\r\n\tinstance size:   4\r\n\tmax allocations: 1\r\n\ttotal allocs:    1\r\n"
        "\tobjects left:    0\r\n\r\n";
    EXPECT_EQ(read_Bytes(report_), "-- Leaked Objects: Thu Jan  1 00:00:00 1970\r\n" + x +
                                       "-- Statistics: Thu Jan  1 00:00:00 1970\r\n" + gone + x);
}

TEST_F(ObjectStatisticsTest, ClassesSortByCodeUnitsAndSizesComeFromTheFirstNonZero) {
    CObjectStatistics statistics(report_);
    static const char16_t kLower[] = u"a";
    static const char16_t kUpper[] = u"Z";
    tavdlgx::register_Instance(address(0x10), 0, kLower);
    tavdlgx::register_Instance(address(0x20), 8, kLower);
    tavdlgx::register_Instance(address(0x30), 16, kLower);
    tavdlgx::register_Instance(address(0x40), 2, kUpper);
    // A second registration of a live address counts in the total only, and moves the address.
    tavdlgx::register_Instance(address(0x10), 0, kUpper);
    statistics.dump(0);
    // 86400 seconds are exactly one day, hence the heading Fri Jan 2.
    statistics.dump(86400);  // the second report replaces the first

    const std::string report = read_Bytes(report_);
    EXPECT_EQ(report.find("Thu Jan  1"), std::string::npos);
    EXPECT_EQ(report.rfind("-- Leaked Objects: Fri Jan  2 00:00:00 1970\r\n", 0), 0u);
    const size_t statisticsAt = report.find("-- Statistics:");
    ASSERT_NE(statisticsAt, std::string::npos);
    // The search starts at the statistics because both classes also stand in the leaked part. Z is
    // 0x5A and a is 0x61, so Z comes first.
    const size_t z = report.find("name: Z", statisticsAt), a = report.find("name: a", statisticsAt);
    ASSERT_NE(z, std::string::npos);
    EXPECT_LT(z, a);
    // The sizes given were 0, 8 and 16, so 8 is kept. Moving 0x10 to the other class does not
    // lower this count: three are still left.
    EXPECT_NE(
        report.find("name: a\r\n\tinstance size:   8\r\n\tmax allocations: 3\r\n\ttotal allocs:    3\r\n"
                    "\tobjects left:    3\r\n",
                    statisticsAt),
        std::string::npos);
    EXPECT_NE(
        report.find("name: Z\r\n\tinstance size:   2\r\n\tmax allocations: 2\r\n\ttotal allocs:    2\r\n"),
        std::string::npos);
}

TEST_F(ObjectStatisticsTest, HooksDoNothingWhileNoRegistryExistsAndTheOldReportGoes) {
    {
        // The block closes the old file before the registry opens the same path.
        std::ofstream old(std::string(report_.begin(), report_.end()));
        old << "old";
    }
    static const char16_t kX[] = u"X";
    tavdlgx::register_Instance(address(0x10), 4, kX);  // off: forgotten
    CObjectStatistics statistics(report_);
    // Constructing the registry has already emptied the file, before any dump.
    EXPECT_EQ(read_Bytes(report_), "");
    statistics.dump(0);
    EXPECT_EQ(read_Bytes(report_).find("name:"), std::string::npos);
}

TEST(WideFileStream, WritesUtf16WithMarkOrAnsiWithCrLfAndFailsOnAMissingFolder) {
    win::CTempFolder folder(u"wide");
    struct Case {
        unsigned mode;
        std::string bytes;
    };
    // The first text holds NUL bytes, so its length of 6 is given explicitly. Mode 0x40 ends the
    // line with a lone LF unit, the other two with CR LF.
    const Case cases[] = {
        {0x40, std::string("\xFF\xFE\xFC\x00\n\x00", 6)},
        {18, std::string("\xFC\r\n")},
        {8, std::string("\xFC\r\n")},
    };
    for (const Case& c : cases) {
        const std::u16string path = folder.get_Path(u"out.txt");
        {
            // The stream lives in its own block so that everything is written before the file is
            // read back.
            tavdlgx::CWideFileStream out(path, c.mode);
            ASSERT_FALSE(out.fail());
            out << u"\u00FC";
            out.endl();
        }
        EXPECT_EQ(read_Bytes(path), c.bytes) << c.mode;
    }
    tavdlgx::CWideFileStream missing(folder.get_Path(u"no/such/file.txt"), 8);
    EXPECT_TRUE(missing.fail());
}

TEST(WideFileBuf, SmallBufferFlushesWhenFull) {
    win::CTempFolder folder(u"wide");
    const std::u16string path = folder.get_Path(u"small.txt");
    // Five characters do not fit into a buffer of two, so put must flush on the way and close must
    // write the rest.
    tavdlgx::CWideFileBuf buf(2);
    ASSERT_TRUE(buf.open(path, 0));
    for (char16_t c : std::u16string_view(u"abcde"))
        ASSERT_TRUE(buf.put(c));
    buf.close();
    EXPECT_EQ(read_Bytes(path), "abcde");
}

}  // namespace
