// The framework's standard faces, seen through filters of loaded plug-in files: class names from paths,
// the module of get_Path, the icon's square, and the file filter base through a test csv export filter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TavCore/people/sets/CPersonRef.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IAttachment.h"
#include "model/IClassInfo.h"
#include "model/IConfigurable.h"
#include "model/IText.h"
#include "platform/com/connection.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/module.h"
#include "plugins/TavPlugins/PluginManager.h"
#include "plugins/framework/PluginFilter.h"
#include "plugins/framework/Progress.h"
#include "plugins/tests/fixtures/FixtureIds.h"

namespace {

// The manager lives only in this function, so the filter has to stay usable without it. A failed
// search is recorded but not fatal, and the result is then empty, which is why callers assert on
// it before use.
ComPtr<IPluginFilter> test_Filter(const GUID& id) {
    auto manager = com::make_object<plugins::CPluginManagerImpl>();
    manager->put_Text(text::widen(TAV_PLUGIN_FIXTURES).c_str());
    ComPtr<IPluginFilter> filter;
    EXPECT_EQ(manager->find_Plugin(&filter, &id, nullptr), S_OK);
    return filter;
}

TEST(PluginFramework, IconsAreDrawnAsTheLargestCentredSquare) {
    struct Case {
        RECT bounds;
        RECT square;
    };
    // The side is the shorter edge, and the corner is the centre minus half the side. In the last
    // case the side is 4 and the horizontal centre (-5+2)/2 is -1, so the square runs from -3 to
    // 1. Rounding down would give -2 and shift it to -4.
    const Case cases[] = {
        {{0, 0, 100, 40}, {30, 0, 70, 40}},
        {{0, 0, 40, 100}, {0, 30, 40, 70}},
        {{10, 10, 42, 42}, {10, 10, 42, 42}},
        {{-5, 0, 2, 4}, {-3, 0, 1, 4}},  // divisions truncate toward zero
    };
    for (const Case& c : cases) {
        const RECT square = plugin::icon_Square(c.bounds);
        EXPECT_EQ(square.left, c.square.left);
        EXPECT_EQ(square.top, c.square.top);
        EXPECT_EQ(square.right, c.square.right);
        EXPECT_EQ(square.bottom, c.square.bottom);
    }
}

TEST(PluginFramework, ClassNamesPathsAndModulesComeFromThePlugin) {
    struct Case {
        const GUID* id;
        const char16_t* name;
    };
    // In the dialog tests the filter "Zweiter" answers to the shared id as well, so the name
    // expected here also settles which of the two a search by id returns.
    const Case cases[] = {{&fixture::kSharedClass, u"Beide"}, {&fixture::kCsvClass, u"csv"}};
    for (const Case& c : cases) {
        ComPtr<IPluginFilter> filter = test_Filter(*c.id);
        ASSERT_TRUE(filter);
        ComPtr<IClassInfo> info;
        ASSERT_EQ(filter.As(&info), S_OK);
        EXPECT_EQ(text::view(info->get_ClassName()), c.name);
        EXPECT_EQ(*info->get_ClassId(), *c.id);
        // Either out pointer may be missing.
        HMODULE module = nullptr;
        EXPECT_EQ(filter->get_Path(nullptr, &module), S_OK);
        EXPECT_NE(module, nullptr);
        // The module must be that of the loaded plug-in file and not the test program's own.
        EXPECT_NE(module, win::this_Module());
        const char16_t* path = nullptr;
        EXPECT_EQ(filter->get_Path(&path, nullptr), S_OK);
        ComPtr<IStringable> text;
        ASSERT_EQ(filter.As(&text), S_OK);
        const char16_t* form = nullptr;
        EXPECT_EQ(text->get_String(&form), S_OK);
        // As a string, a filter gives its path, not its class name.
        EXPECT_EQ(text::view(form), text::view(path));
    }
}

TEST(PluginFramework, HandedObjectsAreLookedUpByTheirId) {
    ComPtr<IPluginFilter> filter = test_Filter(fixture::kSharedClass);
    ComPtr<IObjectSource> source;
    ComPtr<IObjectLookup> lookup;
    ASSERT_EQ(filter.As(&source), S_OK);
    ASSERT_EQ(filter.As(&lookup), S_OK);
    coretest::Tree tree;
    // `S_FALSE` is a success code in COM, so the answer has to be compared exactly; `SUCCEEDED`
    // would be true for both answers.
    EXPECT_EQ(lookup->has(IID_IFamilyTree), S_FALSE);
    ASSERT_EQ(source->put(IID_IFamilyTree, tree.face.Get()), S_OK);
    EXPECT_EQ(lookup->has(IID_IFamilyTree), S_OK);
    ComPtr<IFamilyTree> back;
    EXPECT_EQ(lookup->get(IID_IFamilyTree, com::void_pp(&back)), S_OK);
    // The very object that was handed over comes back, not a wrapper or a copy.
    EXPECT_EQ(back.Get(), tree.face.Get());
    // Without a handed object the filter answers itself.
    ComPtr<IPluginFilter> self;
    EXPECT_EQ(lookup->get(IID_IPluginFilter, com::void_pp(&self)), S_OK);
    EXPECT_EQ(source->clear(), S_OK);
    EXPECT_EQ(lookup->has(IID_IFamilyTree), S_FALSE);
}

class CsvFilterTest : public ::testing::Test {
protected:
    // All members are faces of one and the same filter. If an assertion here fails, googletest
    // skips the test body, so the tests can use the pointers without checking them.
    void SetUp() override {
        filter_ = test_Filter(fixture::kCsvClass);
        ASSERT_TRUE(filter_);
        ASSERT_EQ(filter_.As(&export_), S_OK);
        ASSERT_EQ(filter_.As(&text_), S_OK);
        ASSERT_EQ(filter_.As(&link_), S_OK);
    }
    std::u16string path() {
        const char16_t* value = nullptr;
        EXPECT_EQ(text_->get_Text(&value), S_OK);
        // A null text is read as an empty one, since a string must not be built from a null
        // pointer.
        return value ? value : u"";
    }

    ComPtr<IPluginFilter> filter_;
    ComPtr<IObjectFilter> export_;
    ComPtr<IText> text_;
    ComPtr<IAttachment> link_;
    coretest::Tree tree_;
    // Googletest makes a new fixture object for each test, so each one starts with an empty folder
    // and a fresh filter.
    tavtest::TempFolder folder_{"tav-csv"};
};

// Accepted names are written without a dialog; a refused one brings the file dialog, which cancels here
// (no display) and leaves the path as it was.
TEST_F(CsvFilterTest, SavesOnlyUnderItsOwnExtension) {
    struct Case {
        const char* name;
        HRESULT result;
    };
    // The extension is compared without regard to case. In "csv.d/out" the dot belongs to the
    // folder, so the file itself has no extension and is refused.
    const Case cases[] = {
        {"out.CSV", S_OK}, {"out.csv", S_OK}, {"out.txt", E_FAIL}, {"out", E_FAIL}, {"csv.d/out", E_FAIL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string file = folder_.wide(c.name);
        ASSERT_EQ(text_->put_Text(file.c_str()), S_OK);
        EXPECT_EQ(export_->apply(tree_.face.Get(), tree_.face.Get(), 0, nullptr), c.result);
        // A file must exist exactly when the run succeeded; a refused name may not leave even an
        // empty one.
        EXPECT_EQ(std::filesystem::exists(folder_.path(c.name)), c.result == S_OK);
        // The filter lets go of its target and path after a run; a refused name stays.
        EXPECT_EQ(path(), c.result == S_OK ? u"" : file);
    }
    // Both the tree and the object to export are required, and a missing one is told apart from a
    // refused name by `E_INVALIDARG`.
    EXPECT_EQ(export_->apply(nullptr, tree_.face.Get(), 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(export_->apply(tree_.face.Get(), nullptr, 0, nullptr), E_INVALIDARG);
}

TEST_F(CsvFilterTest, RelativePathsJoinTheBase) {
    struct Case {
        const char16_t* base;
        const char16_t* path;
        const char16_t* stored;
    };
    // The base is joined with a backslash even when it is written with slashes. An absolute path
    // ignores the base, and without a base the path is stored as given.
    const Case cases[] = {
        {u"/data", u"x.csv", u"/data\\x.csv"},
        {u"/data", u"/abs/x.csv", u"/abs/x.csv"},
        {nullptr, u"x.csv", u"x.csv"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(link_->put_RelativePath(c.base, c.path), S_OK);
        EXPECT_EQ(path(), c.stored);
    }
    // The last case left the bare "x.csv" as the path, which names no existing file.
    EXPECT_EQ(link_->file_Exists(), S_FALSE);
    const std::u16string there = folder_.write("there.csv", "a");
    link_->put_Path(there.c_str());
    EXPECT_EQ(link_->file_Exists(), S_OK);
}

TEST_F(CsvFilterTest, AnswersOnlyTheFacesOfItsKind) {
    ComPtr<IUnknown> identity;
    ASSERT_EQ(filter_.As(&identity), S_OK);
    // COM requires one fixed `IUnknown` pointer per object. This class has several bases, and the
    // one reached through `IObjectFilter` is the pointer it must answer with.
    EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(export_.Get()));
    ComPtr<IConfigurable> settings;
    EXPECT_EQ(filter_.As(&settings), E_NOINTERFACE);
    ComPtr<ITreeFilter> tree;
    EXPECT_EQ(filter_.As(&tree), E_NOINTERFACE);
    ComPtr<IFilterInfo> info;
    ASSERT_EQ(filter_.As(&info), S_OK);
    const char16_t* key = nullptr;
    const char16_t* name = nullptr;
    EXPECT_EQ(info->get_Key(&key), S_OK);
    EXPECT_EQ(info->get_Name(&name), S_OK);
    EXPECT_EQ(text::view(key), u"csv");
    EXPECT_EQ(text::view(name), u"Kommagetrennte Werte");
    EXPECT_EQ(info->get_Key(nullptr), E_INVALIDARG);
}

}  // namespace

namespace {

// Records the positions a range reports.
class CRecordingProgress final : public com::ComObject<IProgressSrc> {
public:
    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t*) override { return S_OK; }
    HRESULT set_Message(const char16_t*) override { return S_OK; }
    // `ids` and `highs` grow together, one entry per range; the low bound and the text are not
    // recorded.
    HRESULT add_Range(LONG id, LONG, LONG high, const char16_t*) override {
        ids.push_back(id);
        highs.push_back(high);
        return S_OK;
    }
    HRESULT end_Range(LONG id) override {
        ended.push_back(id);
        return S_OK;
    }
    // The range id is dropped, so `positions` can be assigned to a range only while a test reports
    // through a single one.
    HRESULT set_Pos(LONG, LONG value) override {
        positions.push_back(value);
        return S_OK;
    }
    HRESULT is_Canceled() override { return S_FALSE; }

    std::vector<LONG> ids, highs, ended, positions;
};

TEST(PluginProgress, RangesReportOnlyForwardMovesOfTheirValue) {
    struct Case {
        int steps;
        int range;
        std::vector<int> positions;
        std::vector<LONG> reported;
        LONG high;
    };
    // A position is reported as position * range / steps, and only if that exceeds the last value.
    // With 300 steps, 1 and 2 both give 0, which is reported once, and 3 gives 1. In the third
    // case 3 gives 75, so the 25 and 50 that follow are dropped until 4 gives 100.
    const Case cases[] = {
        {4, 100, {1, 2, 3, 4}, {25, 50, 75, 100}, 100},
        {300, 100, {1, 2, 3}, {0, 1}, 100},
        {4, 100, {3, 1, 2, 4}, {75, 100}, 100},  // going back reports nothing
        {0, 0, {1}, {100}, 100},                 // no steps count as one, no range as 100
        {10, 1000, {5}, {500}, 1000},
    };
    for (const Case& c : cases) {
        auto sink = com::make_object<CRecordingProgress>();
        {
            // The inner block ends the range, and after it the progress, before the checks;
            // `ended` is filled by the range's destructor. The sink is declared outside to outlive
            // both.
            plugin::CProgress progress(static_cast<IProgressSrc*>(sink.Get()), 0);
            plugin::CProgressRange range(progress, c.steps, c.range);
            for (int position : c.positions)
                range.Set(position);
        }
        EXPECT_EQ(sink->positions, c.reported) << c.steps;
        EXPECT_EQ(sink->highs, std::vector<LONG>{c.high});
        EXPECT_EQ(sink->ended, sink->ids);
    }
}

TEST(PluginProgress, RangesMadeAtOnceHaveDifferentIdsAndMovedRangesEndOnce) {
    auto sink = com::make_object<CRecordingProgress>();
    {
        plugin::CProgress progress(static_cast<IProgressSrc*>(sink.Get()), 0);
        plugin::CProgressRange first(progress, 2);
        plugin::CProgressRange second(progress, 2);
        EXPECT_NE(first.id(), second.id());
        // Three range objects now stand for two ranges. The emptied `second` must not end its
        // range again, hence two entries in `ended` below.
        plugin::CProgressRange moved(std::move(second));
        moved.Step();
    }
    EXPECT_EQ(sink->ids.size(), 2u);
    EXPECT_EQ(sink->ended.size(), 2u);
    // Without a caller's source and caption, reports go nowhere.
    plugin::CProgress quiet;
    plugin::CProgressRange range(quiet, 3);
    range.Step(3);
    EXPECT_FALSE(quiet.IsCanceled());
}

}  // namespace

namespace {

// The person-set base that result lists derive from: an empty set still has its event source.
class CEmptyPersons final : public CPersonRef {
public:
    // Always fails and clears the out pointer, so the base class has to cope with having no
    // collection at all.
    HRESULT get_Persons(IObjectCollection** out) override {
        if (out) *out = nullptr;
        return E_FAIL;
    }
};

TEST(PluginPersonSets, TheSetAnswersConnectionPointsThroughItsEventSource) {
    auto persons = com::make_object<CEmptyPersons>();
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(persons->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IPersonManager> back;
    EXPECT_EQ(container->QueryInterface(IID_PPV_ARGS(&back)), S_OK);
    // The container may be a separate object inside the set, but asking it for the set's face must
    // lead back to the same pointer, as COM identity demands.
    EXPECT_EQ(back.Get(), static_cast<IPersonManager*>(persons.Get()));
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(IID_IPersonManager, &point), S_OK);
    const char16_t* text = nullptr;
    ASSERT_EQ(persons->get_String(&text), S_OK);
    // The failed `get_Persons` counts as zero persons; the text is still delivered with `S_OK`.
    EXPECT_EQ(text::view(text), u"0 Personen");
    ComPtr<IFilterCollection> none;
    EXPECT_EQ(persons->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
}

}  // namespace
