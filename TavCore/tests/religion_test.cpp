// Religion codes: reading codes and aliases, writing them back, names, and a quiet standard output.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/record/values/ReligionCodes.h"

TEST(ReligionCodes, CodesReadAndWriteBack) {
    struct Case {
        const char16_t* text;
        LONG index;
        const char16_t* written;
    };
    const Case cases[] = {
        {u"RK", 27, u"RK"}, {u"rk", 27, u"RK"}, {u"rK-kath.", 27, u"RK"}, {u"JU", 13, u"JD"},
        {u"gk", 10, u"GO"}, {u"OR", 24, u"OX"}, {u"ZJ", 33, u"ZJ"},       {u"ak", 1, u"AK"},
        {u"?", 0, u"?"},    {u"", 0, u"?"},     {nullptr, 0, u"?"},       {u"XY", 0, u"?"},
        {u"R", 0, u"?"},    {u"äk", 0, u"?"},
    };
    for (const auto& c : cases) {
        const std::u16string shown = c.text ? c.text : u"(null)";
        testing::internal::CaptureStdout();
        const LONG index = find_ReligionCode(c.text);
        // Unknown codes are logged, never printed: standard output may belong to a tool of the system.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(index, c.index) << std::string(shown.begin(), shown.end());
        EXPECT_EQ(std::u16string(get_ReligionCode(index)), c.written);
    }
    EXPECT_EQ(std::u16string(get_ReligionCode(34)), u"?");
    EXPECT_EQ(std::u16string(get_ReligionCode(35)), u"?");
}

TEST(ReligionCodes, NamesAreTranslatedAndTheLastShowsUnknown) {
    EXPECT_EQ(std::u16string(get_ReligionName(34)), std::u16string(get_ReligionName(0)));
    EXPECT_EQ(std::u16string(get_ReligionName(27)), u"römisch-katholisch");
    EXPECT_EQ(std::u16string(get_ReligionName(-1)), std::u16string(get_ReligionName(0)));
    EXPECT_NE(std::u16string(get_ReligionName(8)), std::u16string(get_ReligionName(0)));
}
