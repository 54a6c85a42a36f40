// Outside graphics filters: the registry keys they are read from, and the calls into a filter library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pixelon/formats/outside/OutsideFilters.h"
#include "platform/registry/registry.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/module.h"

namespace {

using pixelon::COutsideFilter;
using pixelon::COutsideFilterRegistry;

constexpr const char16_t* KEY = u"Software\\Vendor\\Filters";

// A machine hive in a folder of its own for each test.
class OutsideFilters : public ::testing::Test {
protected:
    void SetUp() override { registry::set_StorageFolder(folder_.path()); }
    // The folder ends with the fixture, so the registry must stop pointing at it before then.
    void TearDown() override { registry::set_StorageFolder(""); }
    // Replaces the whole hive file. The cache is dropped after the write, so the next lookup reads
    // the new text and not keys remembered from before.
    void write_Hive(const std::string& sections) {
        folder_.write("HKEY_LOCAL_MACHINE.reg", "REGEDIT4\n\n" + sections);
        registry::drop_Cache();
    }

    tavtest::TempFolder folder_;
};

// Copies the extensions in the order the filter iterates them, so they can be compared with a
// plain vector.
std::vector<std::u16string> extensions_Of(const COutsideFilter& filter) {
    return {filter.get_Extensions().begin(), filter.get_Extensions().end()};
}

// Of the five subkeys only GIF and TIFF come through. Long has a name of 300 characters and
// NoExtensions lacks its list. For GIF the two lists "gif GIF gfa" and "Gif png" are merged,
// lowercased and freed of duplicates, giving gfa, gif, png in sorted order. The extra blanks in "
// tif  tiff " produce no empty extensions.
TEST_F(OutsideFilters, ReadsEverySubkeyWithPathNameAndExtensions) {
    const std::string longName(300, 'x');
    write_Hive(
        "[HKEY_LOCAL_MACHINE\\Software\\Vendor\\Filters\\GIF]\n"
        "\"Path\"=\"C:\\\\Filters\\\\gifimp.flt\"\n\"Name\"=\"GIF Image\"\n"
        "\"Extensions\"=\"gif GIF gfa\"\n\"ExtensionsEx\"=\"Gif png\"\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Vendor\\Filters\\Long]\n"
        "\"Path\"=\"C:\\\\long.flt\"\n\"Name\"=\"" +
        longName +
        "\"\n\"Extensions\"=\"lng\"\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Vendor\\Filters\\NoExtensions]\n"
        "\"Path\"=\"C:\\\\none.flt\"\n\"Name\"=\"Nothing\"\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Vendor\\Filters\\Number]\n"
        "\"Path\"=\"C:\\\\num.flt\"\n\"Name\"=dword:00000001\n\"Extensions\"=\"num\"\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Vendor\\Filters\\TIFF]\n"
        "\"Path\"=\"C:\\\\tiffimp.flt\"\n\"Name\"=\"Tagged Image\"\n\"Extensions\"=\" tif  tiff \"\n\n");
    COutsideFilterRegistry filters(KEY);
    // Fatal, because the checks below index filters 0 and 1.
    ASSERT_EQ(filters.get_Count(), 2);
    EXPECT_EQ(filters.get_Filter(0).get_Path(), u"C:\\Filters\\gifimp.flt");
    EXPECT_EQ(filters.get_Filter(0).get_Name(), u"GIF Image");
    EXPECT_EQ(extensions_Of(filters.get_Filter(0)), (std::vector<std::u16string>{u"gfa", u"gif", u"png"}));
    EXPECT_EQ(filters.get_Filter(1).get_Name(), u"Tagged Image");
    EXPECT_EQ(extensions_Of(filters.get_Filter(1)), (std::vector<std::u16string>{u"tif", u"tiff"}));
}

TEST_F(OutsideFilters, MissingKeyGivesNoFilters) {
    // The hive exists but holds another key, so what is tested is a missing key, not a missing
    // file.
    write_Hive("[HKEY_LOCAL_MACHINE\\Software\\Other]\n\n");
    EXPECT_EQ(COutsideFilterRegistry(KEY).get_Count(), 0);
    EXPECT_EQ(COutsideFilterRegistry(pixelon::GRAPHICS_IMPORT_FILTERS_KEY).get_Count(), 0);
}

TEST_F(OutsideFilters, OfficeFilterLibraryIsNotInstalled) {
    COutsideFilter filter(u"C:\\Program Files\\Common Files\\Microsoft Shared\\Grphflt\\GIFIMP32.FLT",
                          u"GIF");
    filter.add_Extensions(u"gif");
    // Load, preferences and import each return false when the library cannot be loaded; import
    // must also leave the record's metafile null. The extension added before stays in place.
    EXPECT_FALSE(filter.load());
    EXPECT_FALSE(filter.prepare_Preferences(nullptr));
    pixelon::PictureRecordPtr record = pixelon::new_PictureRecord();
    ASSERT_TRUE(record);
    EXPECT_FALSE(filter.import(u"/tmp/picture.gif", record.get(), nullptr, nullptr));
    EXPECT_EQ(record->metafile, nullptr);
    EXPECT_EQ(filter.get_Extensions().size(), 1u);
}

// The test filter library's call counts and the last file name it was given.
struct Calls {
    int info = 0, pref = 0, import = 0;
    std::string name;
};

// Opens the same library file that filter_ loads. Both handles refer to one loaded module, so the
// counters read here are those the filter's calls change. The handle in module_ also keeps the
// library in memory when filter_ unloads it, and the counts survive.
class FilterLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryW(text::from_Utf8(OUTSIDE_FILTER_FIXTURE).c_str());
        ASSERT_NE(module_, nullptr) << win::get_LoadError();
        reset_ = reinterpret_cast<void (*)(bool)>(GetProcAddress(module_, "FixtureReset"));
        counts_ = reinterpret_cast<void (*)(int*, int*, int*, const char**)>(
            GetProcAddress(module_, "FixtureCounts"));
        ASSERT_TRUE(reset_ && counts_);
        // The counters are static in the library and could carry over from an earlier test.
        reset_(false);
    }
    // GoogleTest runs this even when SetUp failed, hence the null check.
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    Calls calls() const {
        Calls c;
        const char* name = nullptr;
        counts_(&c.info, &c.pref, &c.import, &name);
        // Copies the text out of the library's static buffer, which later imports and resets
        // overwrite.
        c.name = name;
        return c;
    }

    COutsideFilter filter_{text::from_Utf8(OUTSIDE_FILTER_FIXTURE), u"Test filter"};
    HMODULE module_ = nullptr;
    void (*reset_)(bool) = nullptr;
    void (*counts_)(int*, int*, int*, const char**) = nullptr;
};

// The first import runs GetFilterInfo, GetFilterPref and ImportGR; the second reuses the settings
// and runs ImportGR alone. That gives 1, 1 and 2 calls.
TEST_F(FilterLibrary, ImportAsksForSettingsOnceAndPassesThePath) {
    ASSERT_TRUE(filter_.load());
    pixelon::PictureRecordPtr record = pixelon::new_PictureRecord();
    // The filter answers success without a metafile: no picture came out.
    EXPECT_FALSE(filter_.import(u"/tmp/picture.wmf", record.get(), nullptr, nullptr));
    EXPECT_FALSE(filter_.import(u"/tmp/picture.wmf", record.get(), nullptr, nullptr));
    Calls c = calls();
    EXPECT_EQ(c.info, 1);
    EXPECT_EQ(c.pref, 1);
    EXPECT_EQ(c.import, 2);
    EXPECT_EQ(c.name, "/tmp/picture.wmf");
    // Unloading frees the settings: the next import asks again.
    filter_.unload();
    EXPECT_FALSE(filter_.import(u"/tmp/picture.wmf", record.get(), nullptr, nullptr));
    EXPECT_EQ(calls().info, 2);
}

TEST_F(FilterLibrary, ImportFailsWithoutCallingTheFilter) {
    pixelon::PictureRecordPtr record = pixelon::new_PictureRecord();
    // A record that still holds a metafile.
    record->metafile = reinterpret_cast<HGDIOBJ>(0x1234);
    EXPECT_FALSE(filter_.import(u"/tmp/a.wmf", record.get(), nullptr, nullptr));
    // Cleared so that the last import below is not refused for this reason.
    record->metafile = nullptr;
    EXPECT_FALSE(filter_.import(u"/tmp/a.wmf", nullptr, nullptr, nullptr));
    EXPECT_EQ(calls().import, 0);
    // Settings the filter does not hand out.
    reset_(true);
    EXPECT_FALSE(filter_.import(u"/tmp/a.wmf", record.get(), nullptr, nullptr));
    EXPECT_EQ(calls().info, 1);
    EXPECT_EQ(calls().import, 0);
}

// The path has 201 characters but the name arrives as 124: the slash and 123 letters. The test
// library copies 124 bytes into a zeroed buffer of 128, so the text it reports is terminated.
// Nothing calls load() first, so import has to load the library itself.
TEST_F(FilterLibrary, LongPathIsCutToTheRecord) {
    std::u16string path = u"/" + std::u16string(200, u'a');
    pixelon::PictureRecordPtr record = pixelon::new_PictureRecord();
    EXPECT_FALSE(filter_.import(path.c_str(), record.get(), nullptr, nullptr));
    EXPECT_EQ(calls().name, "/" + std::string(123, 'a'));
}

}  // namespace
