// The texts around the file and folder dialogs.
#include <gtest/gtest.h>

#include "general/DialogTexts.h"

namespace {

using namespace general;

// Feeds literal texts to the helpers that split filter strings, complete file names and convert
// folder names, and compares the results. No dialog is opened and no file is touched, so the paths
// need not exist. The tests share no state.
TEST(GeneralDialogTexts, FiltersEndAtTheFirstEmptySegment) {
    auto filters = parse_Filter(u"Family files (*.ged)|*.ged|All (*.*)|*.*||ignored|*.x|");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].first, u"Family files (*.ged)");
    EXPECT_EQ(filters[0].second, u"*.ged");
    // The empty segment between the two bars ends the list, so the third pair is dropped although
    // it is complete.
    EXPECT_EQ(filters[1].second, u"*.*");
    // Without the closing bar the last pattern still counts; a description alone does not.
    EXPECT_EQ(parse_Filter(u"Text|*.txt").size(), 1u);
    EXPECT_TRUE(parse_Filter(u"Text|").empty());
    EXPECT_TRUE(parse_Filter(u"").empty());
}

TEST(GeneralDialogTexts, DefaultExtensionComesFromTheFirstPattern) {
    auto filters = parse_Filter(u"Family files (*.ged)|*.ged|");
    std::u16string extension = extension_Of(filters.front().second);
    EXPECT_EQ(extension, u"ged");
    EXPECT_EQ(with_DefaultExtension(u"/tmp/family", extension), u"/tmp/family.ged");
    EXPECT_EQ(with_DefaultExtension(u"/tmp/family.txt", extension), u"/tmp/family.txt");
    // The dot belongs to the folder name, so the file still counts as having no extension.
    EXPECT_EQ(with_DefaultExtension(u"/tmp.d/family", extension), u"/tmp.d/family.ged");
    // A pattern such as *.* yields no usable extension, and the name stays as it is.
    EXPECT_EQ(with_DefaultExtension(u"/tmp/family", u"*"), u"/tmp/family");
    EXPECT_EQ(with_DefaultExtension(u"/tmp/family", u""), u"/tmp/family");
}

TEST(GeneralDialogTexts, FolderTexts) {
    EXPECT_EQ(initial_Folder(u"C:\\data\\"), u"C:\\data");
    EXPECT_EQ(initial_Folder(u"C:\\"), u"C:\\");
    EXPECT_EQ(initial_Folder(u"/home//anna/"), u"\\home\\anna");
    EXPECT_EQ(initial_Folder(u""), u"");
    EXPECT_EQ(folder_Result(u"/home/anna"), u"\\home\\anna\\");
    EXPECT_EQ(folder_Result(u"/home/anna/"), u"\\home\\anna\\");
    EXPECT_EQ(folder_Result(u"C:\\data"), u"C:\\data\\");
}

}  // namespace
