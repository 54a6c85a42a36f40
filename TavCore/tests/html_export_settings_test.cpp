// The HTML export's settings as the options library's wizard sees them: every slot of the configuration
// reading and writing what the project writer uses, the settings kept from one exporter to the next in the
// user's store, the wizard's absence, and the folder an export writes into.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCommon/settings/IProperties.h"
#include "TavCore/export/Exporters.h"
#include "TavCore/html/CHtmlOptions.h"
#include "TavCore/tests/tree_fixtures.h"
#include "general/IGeneral.h"
#include "model/IConfigurable.h"
#include "model/IExport.h"
#include "model/IExportSelection.h"
#include "model/IFtpSite.h"
#include "model/IHtmlExportConfig.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

namespace fs = std::filesystem;
using core::CHtmlOptions;

// The tests reach the settings through the same COM interface as the wizard. EXPECT_EQ records a
// failed query but does not stop, so the caller would then hold an empty pointer and must not call
// through it.
ComPtr<IHtmlExportConfig> config_Of(CHtmlOptions& options) {
    ComPtr<IHtmlExportConfig> config;
    EXPECT_EQ(options.QueryInterface(IID_PPV_ARGS(&config)), S_OK);
    return config;
}

// Both pointers lead to one object: a test writes through config_ and looks at the result through
// options_, or the other way round.
class HtmlExportConfig : public ::testing::Test {
protected:
    // Members are constructed in the order of declaration and destroyed in reverse. The test's
    // registry must therefore stay ahead of options_, so that it is in place before the options
    // object exists and is still there when it goes.
    tavtest::TestRegistry registry_;
    tavtest::TempFolder folder_;
    ComPtr<CHtmlOptions> options_ = com::make_object<CHtmlOptions>(false);
    // Taken from options_, so it has to be declared after it.
    ComPtr<IHtmlExportConfig> config_ = config_Of(*options_);
};

// Each flag is written through the interface and read back twice, by the interface's getter and by
// the class's own. The second reading catches a put and get pair that agree with each other but
// share the wrong field.
TEST_F(HtmlExportConfig, FlagsAndTextsReachTheWritersFields) {
    // The wizard asks the same object for the export selection of its field page.
    ComPtr<IExportSelection> selection;
    EXPECT_EQ(config_->QueryInterface(IID_PPV_ARGS(&selection)), S_OK);
    struct Flag {
        const char* name;
        HRESULT (IHtmlExportConfig::*get)(BOOL*);
        HRESULT (IHtmlExportConfig::*put)(BOOL);
        // The class names some of these settings differently, such as ShowChm for ShowResult or
        // DisplayMap for PersonCharts, so the table spells out which getter belongs to which pair.
        std::function<bool(const CHtmlOptions&)> field;
    };
    const Flag flags[] = {
        {"upload", &IHtmlExportConfig::get_Upload, &IHtmlExportConfig::put_Upload,
         [](const CHtmlOptions& o) { return o.get_FtpUpload(); }},
        {"background", &IHtmlExportConfig::get_UseBackground, &IHtmlExportConfig::put_UseBackground,
         [](const CHtmlOptions& o) { return o.get_UseBackgroundImage(); }},
        {"help", &IHtmlExportConfig::get_MakeHelp, &IHtmlExportConfig::put_MakeHelp,
         [](const CHtmlOptions& o) { return o.get_MakeChm(); }},
        {"show", &IHtmlExportConfig::get_ShowResult, &IHtmlExportConfig::put_ShowResult,
         [](const CHtmlOptions& o) { return o.get_ShowChm(); }},
        {"zip", &IHtmlExportConfig::get_MakeZip, &IHtmlExportConfig::put_MakeZip,
         [](const CHtmlOptions& o) { return o.get_MakeZip(); }},
        {"maps", &IHtmlExportConfig::get_PersonCharts, &IHtmlExportConfig::put_PersonCharts,
         [](const CHtmlOptions& o) { return o.get_DisplayMap(); }},
    };
    for (const Flag& flag : flags) {
        // The first TRUE may already be the default and prove nothing; the two values after it
        // force a change in both directions.
        for (BOOL on : {TRUE, FALSE, TRUE}) {
            EXPECT_EQ(((*config_).*flag.put)(on), S_OK) << flag.name;
            // Starts as the opposite of the expected value, so a getter that answers S_OK without
            // writing is caught.
            BOOL read = !on;
            EXPECT_EQ(((*config_).*flag.get)(&read), S_OK) << flag.name;
            EXPECT_EQ(read, on) << flag.name;
            EXPECT_EQ(flag.field(*options_), on != FALSE) << flag.name;
        }
        EXPECT_EQ(((*config_).*flag.get)(nullptr), E_POINTER) << flag.name;
    }
    // S_FALSE is a success code too, so the answer has to be compared with S_OK; a test with
    // SUCCEEDED would take both answers for yes.
    EXPECT_EQ(config_->is_HelpCompilerInstalled(), CHtmlOptions::can_MakeChm() ? S_OK : S_FALSE);

    // The destination is stored as the writer takes it and made; an empty one is none, not the root.
    const char16_t* text = nullptr;
    // The doubled slash is deliberate: "web//site" must come back as "web/site/", with one
    // separator inside and one at the end.
    ASSERT_EQ(config_->put_Destination(folder_.wide(u"web//site").c_str()), S_OK);
    ASSERT_EQ(config_->get_Destination(&text), S_OK);
    // Wrapped in a string so that the characters are compared and not the two pointers.
    EXPECT_EQ(std::u16string(text), folder_.wide(u"web/site/"));
    EXPECT_EQ(options_->get_Destination(), text);
    EXPECT_TRUE(fs::is_directory(folder_.path("web/site")));
    EXPECT_EQ(config_->put_Destination(u""), S_OK);
    EXPECT_TRUE(options_->get_Destination().empty());
    // Null and empty differ: an empty text clears the destination, a null pointer is refused.
    EXPECT_EQ(config_->put_Destination(nullptr), E_POINTER);

    // Unlike the destination, this path comes back exactly as it went in, with nothing added at
    // its end.
    EXPECT_EQ(config_->put_BackgroundImage(u"/pics/back.jpg"), S_OK);
    ASSERT_EQ(config_->get_BackgroundImage(&text), S_OK);
    EXPECT_EQ(std::u16string(text), u"/pics/back.jpg");
    EXPECT_EQ(options_->get_BackgroundImage(), u"/pics/back.jpg");

    // The author's name is the footer's contact name.
    const HtmlAuthorTexts author{u"Erika Muster", u"Hauptstr. 1", u"erika@example.org",
                                 u"https://example.org", u"(c) 2026 Erika"};
    ASSERT_EQ(config_->put_Author(&author), S_OK);
    HtmlAuthorTexts read{};
    ASSERT_EQ(config_->get_Author(&read), S_OK);
    EXPECT_EQ(std::u16string(read.name), u"Erika Muster");
    EXPECT_EQ(std::u16string(read.address), u"Hauptstr. 1");
    EXPECT_EQ(std::u16string(read.homepage), u"https://example.org");
    EXPECT_EQ(options_->get_Creator(), u"Erika Muster");
    EXPECT_EQ(options_->get_Email(), u"erika@example.org");
    EXPECT_EQ(options_->get_Copyright(), u"(c) 2026 Erika");
    EXPECT_EQ(config_->put_Author(nullptr), E_POINTER);

    ComPtr<IFtpSite> site;
    ASSERT_EQ(config_->get_FtpSite(&site), S_OK);
    // The site must be the options' own object and not a copy, or changes made to it would not
    // reach the writer. Both sides are brought to IFtpSite first, because the address of a base
    // can differ from that of the whole object.
    EXPECT_EQ(static_cast<void*>(site.Get()),
              static_cast<void*>(static_cast<IFtpSite*>(&options_->ftp_Site())));
}

// The accepted ranges are 0 to 10000 for the height, 10 to 500 for the dpi and 1 to 100 for the
// font size. The first three rows are accepted and include both ends of each range; the other six
// each step one past a single end and keep the other two numbers valid.
TEST_F(HtmlExportConfig, NumbersAreTakenInTheWizardsRangesOnly) {
    struct Numbers {
        LONG a, b, c;
        HRESULT result;
    };
    const Numbers cases[] = {{640, 120, 12, S_OK},          {0, 10, 1, S_OK},
                             {10000, 500, 100, S_OK},       {-1, 96, 10, E_INVALIDARG},
                             {10001, 96, 10, E_INVALIDARG}, {500, 9, 10, E_INVALIDARG},
                             {500, 501, 10, E_INVALIDARG},  {500, 96, 0, E_INVALIDARG},
                             {500, 96, 101, E_INVALIDARG}};
    LONG a = 0, b = 0, c = 0;
    for (const Numbers& n : cases) {
        ASSERT_EQ(config_->get_ChartNumbers(&a, &b, &c), S_OK);
        // A refused call must leave all three numbers alone, the valid ones included. After 10000,
        // 500, 100 the row -1, 96, 10 is refused, so 500 and 100 have to stay although 96 and 10
        // were in range. The S_OK here is filler and is not compared.
        const Numbers before{a, b, c, S_OK};
        EXPECT_EQ(config_->put_ChartNumbers(n.a, n.b, n.c), n.result) << n.a << " " << n.b << " " << n.c;
        const Numbers kept = n.result == S_OK ? n : before;
        EXPECT_EQ(options_->get_MapHeight(), kept.a);
        EXPECT_EQ(options_->get_MapFontDpi(), kept.b);
        EXPECT_EQ(options_->get_MapFontSize(), kept.c);
    }
    // One null among the three pointers is enough for the refusal.
    EXPECT_EQ(config_->get_ChartNumbers(&a, nullptr, &c), E_POINTER);

    LONG count = 0;
    // -1 is the lowest number accepted. The loop ends on 7, which is what the refused -2 below
    // must leave in place.
    for (LONG generations : {-1, 0, 7}) {
        EXPECT_EQ(config_->put_Generations(generations), S_OK);
        EXPECT_EQ(config_->get_Generations(&count), S_OK);
        EXPECT_EQ(count, generations);
        EXPECT_EQ(options_->get_Depth(), generations);
    }
    EXPECT_EQ(config_->put_Generations(-2), E_INVALIDARG);
    EXPECT_EQ(options_->get_Depth(), 7);
}

// The interface's kind and the options' slot run in opposite directions: kind 1 is slot 0 and kind
// 0 is slot 1. Format 0 is gif, 1 is jpg and 2 is png, so put_PictureFormat(1, 0, TRUE) turns slot
// 0 into gif and leaves slot 1 at jpg.
TEST_F(HtmlExportConfig, PictureKindOneIsTheFamilyTreeMaps) {
    LONG format = -1;
    BOOL flag = FALSE;
    // The defaults: maps in PNG with the flag, other pictures in JPEG without.
    ASSERT_EQ(config_->get_PictureFormat(1, &format, &flag), S_OK);
    EXPECT_EQ(format, 2);
    EXPECT_TRUE(flag);
    ASSERT_EQ(config_->get_PictureFormat(0, &format, &flag), S_OK);
    EXPECT_EQ(format, 1);
    EXPECT_FALSE(flag);

    ASSERT_EQ(config_->put_PictureFormat(1, 0, TRUE), S_OK);
    EXPECT_EQ(std::u16string(options_->get_PictureType(0)), u"gif");
    EXPECT_TRUE(options_->get_PictureFlag(0));
    EXPECT_EQ(std::u16string(options_->get_PictureType(1)), u"jpg");
    ASSERT_EQ(config_->put_PictureFormat(0, 2, TRUE), S_OK);
    EXPECT_EQ(std::u16string(options_->get_PictureType(1)), u"png");
    EXPECT_TRUE(options_->get_PictureFlag(1));
    // Kind 1 is read again after kind 0 was changed, to show that the two slots do not disturb
    // each other.
    ASSERT_EQ(config_->get_PictureFormat(1, &format, &flag), S_OK);
    EXPECT_EQ(format, 0);

    struct Refused {
        LONG kind, format;
    };
    // One step past either end, for the kind and for the format. The last two lines of the test
    // check that gif and png survived the refusals.
    for (const Refused& r : {Refused{2, 1}, Refused{-1, 1}, Refused{1, -1}, Refused{0, 3}})
        EXPECT_EQ(config_->put_PictureFormat(r.kind, r.format, FALSE), E_INVALIDARG)
            << r.kind << " " << r.format;
    EXPECT_EQ(config_->get_PictureFormat(2, &format, &flag), E_INVALIDARG);
    EXPECT_EQ(std::u16string(options_->get_PictureType(0)), u"gif");
    EXPECT_EQ(std::u16string(options_->get_PictureType(1)), u"png");
}

TEST_F(HtmlExportConfig, IndexesZeroToTwentyTwoOnly) {
    // The loop wants S_OK below kHtmlIndexCount and the list further down wants 23 refused, so
    // both pass together only while the count is at most 23.
    for (LONG i = 0; i < kHtmlIndexCount; ++i) {
        const char16_t* name = nullptr;
        ASSERT_EQ(config_->get_IndexName(i, &name), S_OK) << i;
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::u16string(name), CHtmlOptions::get_IndexName(i)) << i;
        const bool was = options_->get_IndexFlag(i);
        // Flips whatever the flag was, so the test does not depend on which indexes are on by
        // default.
        EXPECT_EQ(config_->put_IndexMade(i, was ? FALSE : TRUE), S_OK) << i;
        BOOL made = was;
        EXPECT_EQ(config_->get_IndexMade(i, &made), S_OK) << i;
        EXPECT_EQ(made != FALSE, !was) << i;
        EXPECT_EQ(options_->get_IndexFlag(i), !was) << i;
    }
    for (LONG i : {-1, 23, 1000}) {
        // Both outputs start with something other than null and FALSE, because a refused getter
        // has to clear them and not just return the error.
        const char16_t* name = u"x";
        BOOL made = TRUE;
        EXPECT_EQ(config_->get_IndexName(i, &name), E_INVALIDARG) << i;
        EXPECT_EQ(name, nullptr);
        EXPECT_EQ(config_->get_IndexMade(i, &made), E_INVALIDARG) << i;
        EXPECT_FALSE(made);
        EXPECT_EQ(config_->put_IndexMade(i, TRUE), E_INVALIDARG) << i;
    }
}

// Exporters over a small tree, with the user's store in the test's registry.
class HtmlExporterSettings : public ::testing::Test {
protected:
    void SetUp() override { coretest::add_Persons(*tree_, {{1, 1}, {2, 2}}); }

    // Both creators have the same signature, so one call serves either. The cast to the class
    // behind IExport is what gives the tests options(). The returned pointer needs a reference of
    // its own, since made gives up its reference on return.
    ComPtr<core::CExportHTML> exporter(const std::string& file, bool help = false) {
        ComPtr<IExport> made;
        const std::u16string path = folder_.wide(file);
        EXPECT_EQ((help ? core::create_HtmlHelpExporter : core::create_HtmlExporter)(
                      path.c_str(), tree_.operator->(), nullptr, &made),
                  S_OK);
        return ComPtr<core::CExportHTML>(dynamic_cast<core::CExportHTML*>(made.Get()));
    }

    // One registry serves all exporters of a test; it is what carries the settings from the first
    // to the next.
    tavtest::TestRegistry registry_;
    tavtest::TempFolder folder_;
    coretest::Tree tree_;
};

TEST_F(HtmlExporterSettings, WhatTheConfigurationChangedIsWhereTheNextExporterStarts) {
    {
        // The block releases the first exporter and its configuration before the next one is made,
        // so whatever is to be kept must be in the store by then.
        ComPtr<core::CExportHTML> first = exporter("a/family.html");
        ComPtr<IHtmlExportConfig> config = config_Of(first->options());
        config->put_MakeZip(TRUE);
        config->put_PersonCharts(FALSE);
        config->put_IndexMade(0, FALSE);
        config->put_IndexMade(22, TRUE);
        // The results of these calls are not checked here, so the numbers must lie inside the
        // accepted ranges; a refused one would show up only in the comparisons below.
        config->put_ChartNumbers(700, 150, 11);
        // This makes slot 0, the maps, jpg. The next exporter is expected to be back at png.
        config->put_PictureFormat(1, 1, TRUE);
        config->put_Generations(-1);
        const HtmlAuthorTexts author{u"Erika", u"", u"erika@example.org", u"", u"(c) Erika"};
        config->put_Author(&author);
        config->put_Destination(folder_.wide(u"chosen").c_str());
    }
    ComPtr<core::CExportHTML> next = exporter("b/family.html");
    const CHtmlOptions& options = next->options();
    EXPECT_TRUE(options.get_MakeZip());
    EXPECT_FALSE(options.get_DisplayMap());
    EXPECT_FALSE(options.get_IndexFlag(0));
    EXPECT_TRUE(options.get_IndexFlag(22));
    EXPECT_EQ(options.get_MapHeight(), 700);
    EXPECT_EQ(options.get_MapFontDpi(), 150);
    EXPECT_EQ(options.get_MapFontSize(), 11);
    EXPECT_EQ(options.get_Depth(), -1);
    EXPECT_EQ(options.get_Creator(), u"Erika");
    EXPECT_EQ(options.get_Copyright(), u"(c) Erika");
    // The picture formats are not stored; the folder is the chosen file's, not the last export's; the help
    // switch is the exporter's own.
    EXPECT_EQ(std::u16string(options.get_PictureType(0)), u"png");
    // The folder comes from the path of the file: "b/family.html" gives "b/", with its separator
    // at the end.
    EXPECT_EQ(options.get_Destination(), folder_.wide(u"b/"));
    EXPECT_FALSE(options.get_MakeChm());
    EXPECT_TRUE(exporter("c/family.chm", true)->options().get_MakeChm());

    // The exporter's settings face reads and writes the same settings.
    ComPtr<IConfigurable> settings;
    ASSERT_EQ(next->QueryInterface(IID_PPV_ARGS(&settings)), S_OK);
    ComPtr<IProperties> store = new_UserSettings();
    // False is saved, then the setting is turned to true, so only a load that really reads the
    // store can bring false back.
    next->options().set_MakeZip(false);
    ASSERT_TRUE(settings->save_Settings(store.Get()));
    next->options().set_MakeZip(true);
    ASSERT_TRUE(settings->load_Settings(store.Get()));
    EXPECT_FALSE(next->options().get_MakeZip());
}

TEST_F(HtmlExporterSettings, ConfigureWithoutTheOptionsLibraryAnswersFalse) {
    ComPtr<core::CExportHTML> made = exporter("family.html");
    ComPtr<IConfigurable> settings;
    ASSERT_EQ(made->QueryInterface(IID_PPV_ARGS(&settings)), S_OK);
    // The wizard is asked for in two ways, through the exporter's settings interface with a tree
    // and through the options with none. Both have to return false.
    EXPECT_FALSE(settings->Configure(nullptr, static_cast<IFamilyTree*>(tree_.operator->()), 0));
    EXPECT_FALSE(made->options().Configure(nullptr, nullptr, 0));
}

TEST_F(HtmlExporterSettings, ExportWritesIntoTheChosenFolder) {
    ComPtr<core::CExportHTML> made = exporter("made/family.html");
    // Where the files go does not depend on the maps, and without them no chart has to be drawn
    // for the persons.
    made->options().set_DisplayMap(false);
    const std::u16string target = folder_.wide(u"made/family.html");
    // Unchanged, the folder of the file goes: the one handed to Export, else the one made with.
    ASSERT_EQ(made->Export(folder_.wide(u"given/family.html").c_str(), 0, nullptr), S_OK);
    EXPECT_TRUE(fs::exists(folder_.path("given/index.html")));
    ASSERT_EQ(made->Export(nullptr, 0, nullptr), S_OK);
    EXPECT_TRUE(fs::exists(folder_.path("made/index.html")));
    // A folder the configuration chose wins over both, also on the next run.
    ASSERT_EQ(config_Of(made->options())->put_Destination(folder_.wide(u"chosen").c_str()), S_OK);
    // The folder is removed after each run, so files of the first run cannot satisfy the checks of
    // the second, which has to create the folder again.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(made->Export(target.c_str(), 0, nullptr), S_OK);
        EXPECT_TRUE(fs::exists(folder_.path("chosen/index.html")));
        EXPECT_TRUE(fs::exists(folder_.path("chosen/index/main.html")));
        fs::remove_all(folder_.path("chosen"));
    }
    // Cleared, the file's folder goes again.
    fs::remove_all(folder_.path("made"));
    // The export with the null path already left an index.html in "made", which is why the folder
    // is removed first: the file found below can then come only from the last run.
    ASSERT_EQ(config_Of(made->options())->put_Destination(u""), S_OK);
    ASSERT_EQ(made->Export(target.c_str(), 0, nullptr), S_OK);
    EXPECT_TRUE(fs::exists(folder_.path("made/index.html")));
}

}  // namespace
