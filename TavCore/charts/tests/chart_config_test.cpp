// The chart configuration: its .gfg form against a file written by hand, round trips of every value through
// files and the registry default, the numbered values and actions, and input a file may hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "TavCommon/settings/CIniSettings.h"
#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCommon/settings/Properties.h"
#include "TavCore/charts/config/CGraphConfigEx.h"
#include "TavCore/charts/config/ConfigFileFilters.h"
#include "TavCore/charts/config/StoreArrays.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/foundation/module/ConfigureAnswer.h"
#include "model/IEventType.h"
#include "model/IEventTypeCollection.h"
#include "model/IEventTypeMap.h"
#include "model/IFamily.h"
#include "model/IObjectSequence.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace TavGraph {
namespace {

using com::ComPtr;

// Profile files sync every key they write: temporary files go to memory when the system has it there.
const bool kMemoryTemp = [] {
    // Runs as the initialiser of a namespace-scope constant, so the variable is set before main
    // starts a test and makes a folder. The last argument replaces a TMPDIR that is already there.
    if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    return true;
}();

// Googletest builds a new fixture for each test, so the folder and the registry member are made
// anew. The helpers move a configuration to and from .gfg text through an ini store, which lets
// the tests compare whole files as strings.
class ChartConfig : public ::testing::Test {
protected:
    // A new object takes its values from the registry default. After a FileSaveAs in the same test
    // it therefore starts from what was saved, not from the built-in values.
    ComPtr<CGraphConfigEx> fresh() { return com::make_object<CGraphConfigEx>(); }

    // The configuration's .gfg text.
    std::string written(CGraphConfigEx* config, const std::string& name = "out.gfg") {
        // The ini store writes into a file that may exist already, so an old one is removed first;
        // otherwise keys from an earlier call under the same name could show up in the text.
        std::filesystem::remove(folder_.path(name));
        ComPtr<IProperties> store;
        store.Attach(create_IniSettings(folder_.wide(name).c_str()));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(config->save_Settings(store.Get()));
        // The store is still held at this point, so the helper relies on each key being written at
        // once. A batch store would have nothing in the file yet.
        return folder_.read(name);
    }

    // Reads a .gfg text into the configuration.
    bool read(CGraphConfigEx* config, const std::string& text, const std::string& name = "in.gfg") {
        // The text replaces the input file before the store is opened on it. Values the text does
        // not mention are left to load_Settings, so a partial file is valid input.
        folder_.file(name, text);
        ComPtr<IProperties> store;
        store.Attach(create_IniSettings(folder_.wide(name).c_str()));
        return config->load_Settings(store.Get());
    }

    // The default configuration's text with lines replaced ("key=value" within the section).
    std::string edited(const std::string& section, const std::string& key, const std::string& value) {
        // The key has to exist in the section: only the section is checked, and the search for the
        // key runs on to the end of the text. The base text comes from a new object, so edits from
        // earlier calls do not add up.
        std::string text = written(fresh().Get());
        const std::string head = "[" + section + "]\r\n";
        std::size_t at = text.find(head);
        EXPECT_NE(at, std::string::npos) << section;
        // Starts on the line break that ends the section head, since the pattern begins with one
        // too; without the - 2 the first key of a section would not be found.
        std::size_t line = text.find("\r\n" + key + "=", at + head.size() - 2);
        std::size_t end = text.find("\r\n", line + 2);
        // line points at the break before the key, so line + 2 keeps that break and cuts at the
        // key itself. The rest is taken from the break after the old value.
        return text.substr(0, line + 2) + key + "=" + value + text.substr(end);
    }

    tavtest::TestRegistry registry_;
    tavtest::TempFolder folder_;
};

// The text with the value of the first line that starts with the key replaced.
std::string replaced(std::string text, const std::string& key, const std::string& value) {
    // The leading line feed ties the key to the start of a line, so a longer key that merely ends
    // in the same letters does not match. A text without the key comes back unchanged.
    const std::size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return text;
    // Skips the line feed, the key and the equals sign: for Stammtafel found at 0 the value starts
    // at 0 + 2 + 10 = 12. It ends before the carriage return, so the line break stays.
    const std::size_t start = at + 2 + key.size();
    return text.replace(start, text.find('\r', start) - start, value);
}

// Blanks the one value that reading a file does not take over, so that two texts can be compared
// although their chart kinds differ.
std::string without_ChartKind(std::string text) {
    return replaced(std::move(text), "Stammtafel", "");
}

TEST_F(ChartConfig, DefaultWritesTheHandWrittenFile) {
    const std::string golden =
        tavtest::TempFolder::read_File(std::string(TAV_SOURCE_DIR) + "/data/default.gfg");
    // Compares the whole text, so line ends, key order and each default count. A deliberate change
    // to one of them needs the same change in data/default.gfg.
    EXPECT_EQ(written(fresh().Get()), golden);
}

// Each case changes a new configuration, writes it, reads the text into a second object and writes
// that again. The two texts are compared, not the settings in memory.
TEST_F(ChartConfig, EveryValueSurvivesWriteReadWrite) {
    struct Case {
        const char* what;
        std::function<void(CGraphConfigEx&)> change;
    } cases[] = {
        {"values",
         [](CGraphConfigEx& c) {
             // The face name holds quotes, a tab, a backslash and a trailing blank, which a plain
             // ini line could lose or misread, so the round trip also covers the escaping of text
             // values.
             CGraphCfg& s = c.settings();
             s.maxGenerations = 7;
             s.fontFace = u"Dejavu \"Serif\"\t\\ ";
             s.fontSize = 80;
             s.lineWidth = 3;
             s.leftMargin = 11;
             s.topMargin = 12;
             s.numerator = 3;
             s.denominator = 2;
             s.textColor = 0x123456;
             s.pictureRight = false;
             s.picturePerSex = true;
             s.shadow = false;
             s.photos = false;
             s.maleLine = false;
             s.femaleLine = false;
             s.graphMode.mode = 1;
         }},
        {"features and styles",
         [](CGraphConfigEx& c) {
             // Id 9 selects a feature and id 11 deselects one. The ids are not in ascending order,
             // so the order of the list has to survive as well as its members.
             for (int id : {4, 2, 27, 13})
                 c.put_Value(9, id, 0);
             c.put_Value(11, 7, 0);
             c.put_Flag(4, true);
             c.settings().features.families().select(33);
             c.settings().features.families().suppressLines = false;
             // Values differ from index to index, so entries that swap places are noticed. The
             // colour repeats the index in all three bytes: index 33 gives 0x212121.
             for (int i = 0; i < kFeatureKinds; ++i) {
                 c.put_Value(14, i % 8, i);
                 c.put_Value(15, 0x10101 * i, i);
                 c.put_Value(16, 1000 + i, i);
             }
             c.put_Text(1, u"Symbol Face");
             // Three UTF-16 units, of which the last two are the surrogate pair of U+1F600.
             // Symbols are stored as hex units, so both halves must come back in order.
             c.put_Symbol(u"\x263a\xd83d\xde00", u"OCCU");
         }},
        {"distances, lines and frames",
         [](CGraphConfigEx& c) {
             CGraphCfg& s = c.settings();
             // Gives the fractions 1/2, 2/3 and so on up to 8/9. No denominator is 0, since
             // reading would turn that into 1 and the texts would differ.
             for (int t = 0; t < 8; ++t) {
                 s.siblings.numerators[static_cast<std::size_t>(t)] = t + 1;
                 s.siblings.denominators[static_cast<std::size_t>(t)] = t + 2;
             }
             for (int t = 0; t < 4; ++t) {
                 c.put_Value(30, 100 * t, t);
                 c.put_Value(1, 6 - t, t);
             }
             for (int x = 0; x < 3; ++x) {
                 c.put_Value(3, 5 - x, x);
                 c.put_Value(5, 0x111111 * x, x);
             }
             for (int x = 0; x < kPersonCategories; ++x)
                 c.put_Value(7, 0x10203 * x, x);
         }},
        {"text preset", [](CGraphConfigEx& c) { c.put_Value(26, 0, 0); }},
        {"symbol-font preset", [](CGraphConfigEx& c) { c.put_Value(26, 1, 0); }},
    };
    for (const auto& c : cases) {
        auto config = fresh();
        c.change(*config);
        const std::string first = written(config.Get(), "first.gfg");
        auto other = fresh();
        // Set before reading, to show that the chart kind in the file is ignored: the second text
        // must still say 3. That is also why both texts are compared with this value blanked.
        other->settings().chartKind = 3;
        ASSERT_TRUE(read(other.Get(), first)) << c.what;
        const std::string second = written(other.Get(), "second.gfg");
        EXPECT_NE(second.find("Stammtafel=3\r\n"), std::string::npos) << c.what;
        EXPECT_EQ(without_ChartKind(second), without_ChartKind(first)) << c.what;
    }
}

// Configuring the configuration (the chart's "Graphik" settings and "Optionen" in the design window) asks
// the dialog library for its options dialog, with the configuration as the object; a refused dialog answers
// false.
TEST_F(ChartConfig, ConfigureOpensTheOptionsDialogOfTheConfiguration) {
    auto config = fresh();
    struct Asked {
        GUID kind{};
        IUnknown* object = nullptr;
        IUnknown* other = nullptr;
        LONG_PTR context = 0;
        HWND owner = nullptr;
        int count = 0;
    } asked;
    HRESULT answer = S_OK;
    // The callback captures the locals by reference, so a later change of answer takes effect on
    // the next call without installing it again.
    core::set_ConfigureAnswer(
        [&](REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context, HWND owner) {
            // The braced list is evaluated before the assignment, so asked.count on the right is
            // still the old count.
            asked = {kind, object, other, context, owner, asked.count + 1};
            return answer;
        });
    ComPtr<IConfigurable> configurable;
    ASSERT_EQ(config->QueryInterface(IID_PPV_ARGS(&configurable)), S_OK);
    IUnknown* other = static_cast<IGraphConfig*>(fresh().Get());
    // A made-up handle, there only to be recognised when the callback receives it.
    const auto owner = reinterpret_cast<HWND>(0x1234);
    EXPECT_TRUE(configurable->Configure(owner, other, 77));
    EXPECT_EQ(asked.count, 1);
    EXPECT_TRUE(asked.kind == IID_IGraphConfig);
    // The class has several interface bases whose addresses can differ, so the cast picks the
    // IGraphConfig one, matching the interface id passed as the kind.
    EXPECT_EQ(asked.object, static_cast<IGraphConfig*>(config.Get()));
    EXPECT_EQ(asked.other, other);
    EXPECT_EQ(asked.context, 77);
    EXPECT_EQ(asked.owner, owner);
    answer = E_ABORT;
    EXPECT_FALSE(configurable->Configure(owner, nullptr, 0));
    // Takes the callback out before the locals it refers to go out of scope.
    core::set_ConfigureAnswer({});
}

// Runs through both sets, each composer kind and both layouters. Here the chart kinds agree, so
// the two texts must be equal without blanking anything.
TEST_F(ChartConfig, EveryComposerAndLayouterSurvives) {
    for (int setA : {0, 1})
        for (int kind = 0; kind < kComposerCount; ++kind)
            for (int layouter : {0, 1}) {
                auto config = fresh();
                config->settings().composer = get_Composer(kind, setA);
                config->settings().layouterIndex = layouter;
                const std::string first = written(config.Get(), "first.gfg");
                auto other = fresh();
                ASSERT_TRUE(read(other.Get(), first));
                // Composers are compared by address: get_Composer has to return the same object
                // for the same kind and set.
                EXPECT_EQ(other->settings().composer, get_Composer(kind, setA)) << setA << kind;
                EXPECT_EQ(other->settings().layouterIndex, layouter);
                EXPECT_EQ(written(other.Get(), "second.gfg"), first);
            }
}

TEST_F(ChartConfig, OrientationNamesTheSetAndMirrorIsKept) {
    auto config = fresh();
    // The Composer key holds the kind and the Orientation key the set. The second edit starts from
    // the default text again, so kind 1 from the first read goes back to 0 and the result is (0,
    // 1).
    ASSERT_TRUE(read(config.Get(), edited("default\\GraphConfig", "Composer", "1")));
    EXPECT_EQ(config->settings().composer, get_Composer(1, 0));
    ASSERT_TRUE(read(config.Get(), edited("default\\GraphConfig", "Orientation", "1")));
    EXPECT_EQ(config->settings().composer, get_Composer(0, 1));

    auto mirrored = fresh();
    // Action 2 switches to the other set and leaves the kind alone, so composer (0, 0) becomes (0,
    // 1).
    mirrored->do_Action(2);
    EXPECT_EQ(mirrored->settings().composer, get_Composer(0, 1));
    const std::string text = written(mirrored.Get());
    EXPECT_NE(text.find("Orientation=1\r\nLayouter=0\r\nComposer=0\r\n"), std::string::npos);
    auto back = fresh();
    ASSERT_TRUE(read(back.Get(), text));
    EXPECT_EQ(back->settings().composer, get_Composer(0, 1));
}

TEST_F(ChartConfig, SavingSetsTheRegistryDefaultAndNewObjectsTakeIt) {
    auto config = fresh();
    config->put_Font(u"Courier", 50);
    config->do_Action(1);
    const std::u16string path = folder_.wide("saved.gfg");
    // A successful save does three things checked below: it writes the file, remembers the path
    // and stores the values as the registry default.
    ASSERT_EQ(config->FileSaveAs(path.c_str(), nullptr), S_OK);
    const char16_t* name = nullptr;
    config->get_FileName(&name);
    EXPECT_EQ(std::u16string(name), path);
    EXPECT_EQ(written(fresh().Get()), folder_.read("saved.gfg"));

    // Key by key: one stored key changes only its value.
    {
        // The block releases the store before the next configuration is made. The registry section
        // begins with DefaultConfig, while the files use default.
        auto store = create_RegistrySettings();
        store->push_Section(u"DefaultConfig\\GraphConfig");
        store->write_Int(u"LnWidth", 9);
    }
    auto next = fresh();
    EXPECT_EQ(next->settings().lineWidth, 9);
    EXPECT_EQ(next->settings().fontFace, u"Courier");
}

TEST_F(ChartConfig, ASaveRewritesTheFileOnce) {
    // A batch store keeps its writes until the commit, then the file holds what key-by-key writes give.
    const std::u16string batchPath = folder_.wide("batch.gfg");
    ComPtr<IProperties> batch;
    batch.Attach(common::create_IniBatch(batchPath.c_str()));
    ASSERT_TRUE(batch);
    auto config = fresh();
    config->put_Font(u"Dejavu \"Serif\"", 50);
    config->save_Settings(batch.Get());
    // Nothing may reach the disk before the commit; the text after it must equal that of the store
    // that writes each key at once.
    EXPECT_FALSE(std::filesystem::exists(folder_.path("batch.gfg")));
    ASSERT_TRUE(common::commit_IniBatch(batch.Get()));
    EXPECT_EQ(folder_.read("batch.gfg"), written(config.Get()));
    // A structure written in a batch comes after the keys before it.
    batch->write_Int(u"A", 1);
    // The batch stays usable after a commit, and these writes add to the same file. Order is
    // checked because a structure must not overtake the integer keys waiting before it.
    EXPECT_TRUE(batch->write_Struct(u"B", "xy", 2));
    batch->write_Int(u"C", 3);
    batch.Reset();  // the rest is committed on release
    const std::string text = folder_.read("batch.gfg");
    EXPECT_LT(text.find("\nA=1"), text.find("\nB="));
    EXPECT_LT(text.find("\nB="), text.find("\nC=3"));
    // A file that cannot be written fails the commit.
    const std::u16string missing = folder_.wide("no/such/batch.gfg");
    // The folder does not exist, but making the batch and writing to it do not report that; the
    // commit is the first place where the failure shows. A null store is answered with false too.
    batch.Attach(common::create_IniBatch(missing.c_str()));
    batch->write_Int(u"A", 1);
    EXPECT_FALSE(common::commit_IniBatch(batch.Get()));
    EXPECT_FALSE(common::commit_IniBatch(nullptr));
}

TEST_F(ChartConfig, AFailedSaveKeepsTheOldFileAndTheDefault) {
    auto config = fresh();
    const std::u16string path = folder_.wide("kept.gfg");
    ASSERT_EQ(config->FileSaveAs(path.c_str(), nullptr), S_OK);
    const std::string before = folder_.read("kept.gfg");
    // Changes the object in memory only, so the file and the registry default can be told apart
    // from it after the failed save.
    config->put_Font(u"Changed", 10);
    // The temporary file cannot be made: a folder has its name.
    std::filesystem::create_directory(folder_.path("kept.gfg.tmp~"));
    // The save goes through a file named after the target with .tmp~ added, so blocking that name
    // makes it fail before the old file is touched.
    EXPECT_EQ(config->FileSaveAs(path.c_str(), nullptr), E_FAIL);
    EXPECT_EQ(folder_.read("kept.gfg"), before);
    // The registry default still has the face from the first save, so a failed save must not store
    // the new values there.
    EXPECT_EQ(fresh()->settings().fontFace, u"Arial");
    const std::u16string missing = folder_.wide("no/such/folder.gfg");
    EXPECT_EQ(config->FileSaveAs(missing.c_str(), nullptr), E_FAIL);
    const char16_t* name = nullptr;
    config->get_FileName(&name);
    // The remembered path is that of the last successful save, not the one that was just refused.
    EXPECT_EQ(std::u16string(name), path);
}

TEST_F(ChartConfig, NumberedValuesAndTheirEdges) {
    auto config = fresh();
    int value = -1;
    // Value 27 is kept between the limits that values 29 and 28 report: 100 is raised to 655 and
    // 40000 is cut to 32767.
    EXPECT_EQ(config->put_Value(27, 100, 0), S_OK);
    config->get_Value(27, &value, 0);
    EXPECT_EQ(value, 655);
    config->put_Value(27, 40000, 0);
    config->get_Value(27, &value, 0);
    EXPECT_EQ(value, 32767);
    config->get_Value(28, &value, 0);
    EXPECT_EQ(value, 32767);
    config->get_Value(29, &value, 0);
    EXPECT_EQ(value, 655);
    // Reading outside a fixed table fails, but reading past the end of the feature list at id 9
    // succeeds with 0, so a caller can walk the list until it meets a 0.
    EXPECT_EQ(config->get_Value(5, &value, 3), E_FAIL);
    EXPECT_EQ(config->get_Value(7, &value, 34), E_FAIL);
    EXPECT_EQ(config->get_Value(9, &value, 40), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(config->get_Value(33, &value, 0), E_FAIL);
    EXPECT_EQ(config->get_Value(0, nullptr, 0), E_INVALIDARG);
    // Distances are passed as multiples of 1/32767: the default ratio of 4 reads as 4 × 32767 =
    // 131068. Writing 16383 stores the fraction 16383/32767, a little under one half.
    config->get_Value(30, &value, 2);
    EXPECT_EQ(value, 131068);
    config->put_Value(30, 16383, 2);
    EXPECT_EQ(config->settings().generations.numerators[2], 16383);
    EXPECT_EQ(config->settings().generations.denominators[2], 32767);
    config->get_Value(16, &value, 0);
    EXPECT_EQ(value, 24575);

    const char16_t* kind = nullptr;
    const char16_t* named = nullptr;
    config->get_Text(7, &kind, 1);
    // An index outside the names falls back to the text of index 1. The pointers are compared, so
    // it must be the very same string and not an equal copy.
    EXPECT_EQ(config->get_Text(7, &named, 9), S_OK);
    EXPECT_EQ(named, kind);
    config->get_Text(7, &named, -1);
    EXPECT_EQ(named, kind);
    EXPECT_EQ(config->get_Text(11, &named, 0), E_FAIL);
    // A refused id also clears the output, so no pointer from the call before is left in it.
    EXPECT_EQ(named, nullptr);

    // A null face and a size of 0 each mean that the current value stays, so either can be changed
    // without the other.
    EXPECT_EQ(config->put_Font(nullptr, 0), S_OK);
    EXPECT_EQ(config->settings().fontFace, u"Arial");
    EXPECT_EQ(config->settings().fontSize, 64);
    config->put_Font(u"Other", 0);
    EXPECT_EQ(config->settings().fontFace, u"Other");
    EXPECT_EQ(config->settings().fontSize, 64);

    // Value 26 loads a whole preset, symbols and their font together: 0 uses text signs in Arial,
    // 1 uses letters that stand for glyphs of the symbol font. Other numbers, such as 2, fail.
    EXPECT_EQ(config->put_Value(26, 0, 0), S_OK);
    EXPECT_EQ(config->settings().features.symbol(u"DIV"), u"o|o");
    EXPECT_EQ(config->settings().features.symbol_Font(), u"Arial");
    EXPECT_EQ(config->put_Value(26, 1, 0), S_OK);
    EXPECT_EQ(config->settings().features.symbol(u"BIRT"), u"g");
    EXPECT_EQ(config->settings().features.symbol_Font(), u"TarvolinSymbols");
    EXPECT_EQ(config->put_Value(26, 2, 0), E_FAIL);

    const CComposer* composer = config->settings().composer;
    // Both actions answer S_OK although the composer stays the same object.
    EXPECT_EQ(config->do_Action(3), S_OK);
    EXPECT_EQ(config->do_Action(10), S_OK);
    EXPECT_EQ(config->settings().composer, composer);
    config->do_Action(8);
    config->get_Value(32, &value, 0);
    EXPECT_EQ(value, 4);

    const char16_t* debug = nullptr;
    config->get_String(&debug);
    EXPECT_EQ(std::u16string(debug), u"Some Debug Text");
}

// Tries one below the table, the first index after it and one far beyond: for id 7 with 34 entries
// these are -1, 34 and 1034. The last index, 33, must then be accepted.
TEST_F(ChartConfig, IndexedValuesRefuseIndexesOutsideTheirTable) {
    struct Case {
        int id;
        int count;
    } cases[] = {{1, 4}, {3, 3}, {5, 3}, {7, 34}, {14, 34}, {15, 34}, {16, 34}, {30, 4}};
    for (const auto& c : cases) {
        auto config = fresh();
        const std::string before = written(config.Get());
        for (int index : {-1, c.count, c.count + 1000})
            EXPECT_EQ(config->put_Value(c.id, 77, index), E_INVALIDARG) << c.id << " " << index;
        // The value 2 has to differ from the default of the last entry, or the texts would be
        // equal and the next check would fail.
        EXPECT_EQ(config->put_Value(c.id, 2, c.count - 1), S_OK) << c.id;
        // Comparing to a bool keeps a failure message short, where comparing the strings would
        // print both files.
        EXPECT_EQ(written(config.Get()) == before, false) << c.id;
    }
}

TEST_F(ChartConfig, SetToDefaultSelectsAfterTheSelectedIds) {
    auto config = fresh();
    config->put_Value(9, 3, 0);
    config->SetToDefault();
    std::vector<int> ids;
    // Ten slots are more than the list holds; those past the end read as 0 and are skipped.
    for (int i = 0; i < 10; ++i) {
        int id = 0;
        config->get_Value(9, &id, i);
        if (id) ids.push_back(id);
    }
    // Id 3 ends up in front because the defaults 1, 2, 4, 7 and 8 are each selected after it.
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 2, 4, 7, 8}));
    // Selecting a selected id moves it to the end; deselecting an unselected one changes nothing.
    config->put_Value(9, 1, 0);
    config->put_Value(11, 27, 0);
    EXPECT_EQ(config->settings().features.persons().selected, (std::vector<int>{3, 2, 4, 7, 8, 1}));
}

TEST_F(ChartConfig, FileValuesWithinLimits) {
    const std::string F = "default\\GraphConfig\\CGraphFeature";
    struct Case {
        const char* what;
        std::string section, key, value;
        std::function<void(const CGraphCfg&)> check;
    } cases[] = {
        {"style count 50 reads 34", F, "StyleCount", "50",
         [](const CGraphCfg& s) { EXPECT_EQ(s.features.style(4).bits, kStyleBold); }},
        {"style count 2 keeps the others", F + "\\Style4", "Style", "6",
         [](const CGraphCfg& s) { EXPECT_EQ(s.features.style(4).bits, kStyleBold); }},
        {"graph mode 3 reads 1", "default\\GraphConfig\\CGraphMode", "GraphModus", "3",
         [](const CGraphCfg& s) { EXPECT_EQ(s.graphMode.mode, 1); }},
        {"composer 9 keeps the composer", "default\\GraphConfig", "Composer", "9",
         [](const CGraphCfg& s) { EXPECT_EQ(s.composer, get_Composer(0, 0)); }},
        {"composer -1 keeps the composer", "default\\GraphConfig", "Composer", "-1",
         [](const CGraphCfg& s) { EXPECT_EQ(s.composer, get_Composer(0, 0)); }},
        {"layouter 2 keeps the layouter", "default\\GraphConfig", "Layouter", "2",
         [](const CGraphCfg& s) { EXPECT_EQ(s.layouterIndex, 0); }},
        {"odd hex symbol ends at its last whole unit", F + "\\Event0", "Symbol", "002a00620",
         [](const CGraphCfg& s) { EXPECT_EQ(s.features.symbol(u"BIRT"), u"*b"); }},
        {"a star symbol", F + "\\Event0", "Symbol", "002a0000",
         [](const CGraphCfg& s) { EXPECT_EQ(s.features.symbol(u"BIRT"), u"*"); }},
        {"zero denominator reads as 1", "default\\GraphConfig\\VertDistance\\Denominator", "key0002", "0",
         [](const CGraphCfg& s) { EXPECT_EQ(s.generations.denominators[2], 1); }},
        {"short connector array", "default\\GraphConfig\\CGraphLines\\Verbindung", "count", "2",
         [](const CGraphCfg& s) {
             // Entries 2 and 3 lie beyond the count of 2, and all four must come out as 0.
             EXPECT_EQ(s.lines.styles, (std::array<int, 4>{0, 0, 0, 0}));
         }},
    };
    for (const auto& c : cases) {
        auto config = fresh();
        std::string text = edited(c.section, c.key, c.value);
        // This case needs two edits: style 4 gets the value 6, and the count drops to 2, so style
        // 4 is not read and keeps its bold default. The case is found by the words in its name, so
        // renaming it would lose the second edit.
        if (std::string(c.what).find("count 2") != std::string::npos)
            text = replaced(text, "StyleCount", "2");
        ASSERT_TRUE(read(config.Get(), text)) << c.what;
        c.check(config->settings());
    }
}

TEST_F(ChartConfig, FeatureArraysKeepOnlyTheirRangeOnce) {
    const std::string text =
        "[default\\GraphConfig\\CGraphFeature\\FeaturePerson\\Feature]\r\ncount=40\r\n"
        "key0000=4\r\nkey0001=2\r\nkey0002=99\r\nkey0003=4\r\nkey0004=30\r\nkey0005=-1\r\n"
        "[default\\GraphConfig\\CGraphFeature\\FeaturePerson]\r\nSuppressLines=1\r\n"
        "[default\\GraphConfig\\CGraphFeature\\FeatureFamilie\\Feature]\r\ncount=3\r\n"
        "key0000=5\r\nkey0001=5\r\nkey0002=28\r\n"
        "[default\\GraphConfig\\CGraphFrames\\BkClr]\r\ncount=2\r\nkey0000=1\r\nkey0001=2\r\n";
    // The text holds just a few sections, so all else stays at its default. The count of 40 is
    // larger than the number of keys given.
    auto config = fresh();
    ASSERT_TRUE(read(config.Get(), text));
    const CGraphFeature& f = config->settings().features;
    // Traced: 4 is selected, then 2; 99 is out of range; the second 4 moves to the end, giving 2,
    // 4; 30 and -1 are out of range as well.
    EXPECT_EQ(f.persons().selected, (std::vector<int>{2, 4}));
    EXPECT_TRUE(f.persons().suppressLines);
    // Selected and unselected features together must still make up the 27 person features, so none
    // is lost or listed twice.
    EXPECT_EQ(f.persons().selected.size() + f.persons().unselected.size(), 27u);
    // Id 5 belongs to the persons and is dropped both times; 28 is a family feature and stays.
    EXPECT_EQ(f.families().selected, (std::vector<int>{28}));
    EXPECT_EQ(config->settings().frames.backgrounds[1], 2u);
    // The array in the file has two entries, so the third background keeps its default.
    EXPECT_EQ(config->settings().frames.backgrounds[2], 0xF0F0F0u);
}

TEST_F(ChartConfig, HexSymbols) {
    // Each UTF-16 unit becomes four hex digits, and a zero unit closes the symbol.
    EXPECT_EQ(encode_Symbol(u"*"), u"002a0000");
    struct Case {
        std::u16string hex, symbol;
    } cases[] = {{u"002a0000", u"*"},     {u"002A", u"*"},         {u"00", u""},
                 {u"00410042004", u"AB"}, {u"0041zz420042", u"A"}, {u"d83dde000000", u"\xd83d\xde00"}};
    // Decoding takes four digits at a time, in either case, and stops at the zero unit, at an
    // incomplete group or at a bad digit. So 00410042004 gives AB with three digits left over, and
    // 0041zz420042 gives only A, although a valid group follows the bad one.
    for (const auto& c : cases)
        EXPECT_EQ(decode_Symbol(c.hex), c.symbol) << text::to_Utf8(c.hex);
}

TEST_F(ChartConfig, DistancePixels) {
    CGraphCfg s;
    s.compute_Distances(50);
    // The results fit a ratio times the default font size of 64: 4 × 64 = 256 and 1.5 × 64 = 96
    // here; below, 4 × 64 plus the argument 50 is 306, and 6 × 64 is 384.
    EXPECT_EQ(s.siblings.pixels, (std::array<int, 8>{0, 0, 256, 96, 0, 0, 256, 96}));
    EXPECT_EQ(s.generations.pixels, (std::array<int, 4>{0, 0, 306, 384}));
}

TEST_F(ChartConfig, BoxViewsSeeTheirFeatureList) {
    auto config = fresh();
    ComPtr<IGraphConfig> family;
    // The view for families works on the same settings, not on a copy: feature 33 selected through
    // it appears in the family list of the configuration itself.
    ASSERT_EQ(config->get_BoxConfig(IID_IFamily, &family), S_OK);
    int value = 0;
    family->get_Value(13, &value, 0);
    EXPECT_EQ(value, 6);
    family->get_Value(9, &value, 0);
    EXPECT_EQ(value, 29);
    family->put_Value(9, 33, 0);
    EXPECT_EQ(config->settings().features.families().selected, (std::vector<int>{29, 30, 33}));
    // The view does not use the index it is given here: 99 is far outside the table, yet the
    // family distance of 6 comes back, in units of 1/32767.
    family->get_Value(30, &value, 99);
    EXPECT_EQ(value, 32767 * 6);
    bool flag = false;
    family->get_Flag(4, &flag);
    EXPECT_TRUE(flag);
    ComPtr<IGraphConfig> none;
    EXPECT_EQ(config->get_BoxConfig(IID_ICloneable, &none), E_NOINTERFACE);
}

TEST_F(ChartConfig, DescriptionLinkedFileAndOwner) {
    auto config = fresh();
    ComPtr<IObjectInfo> info;
    ASSERT_EQ(config->QueryInterface(IID_PPV_ARGS(&info)), S_OK);
    const char16_t* kind = nullptr;
    // Starts as a non-null text, so the null seen afterwards shows that the call cleared it.
    const char16_t* text = u"x";
    EXPECT_EQ(info->get_Caption(&kind, &text), S_OK);
    EXPECT_NE(kind, nullptr);
    EXPECT_EQ(text, nullptr);
    ComPtr<IUnknown> rows;
    ASSERT_EQ(info->get_Properties(&rows), S_OK);
    ComPtr<IObjectSequence> sequence;
    ASSERT_EQ(rows->QueryInterface(IID_PPV_ARGS(&sequence)), S_OK);
    LONG count = 0;
    sequence->get_Count(&count);
    ASSERT_EQ(count, 5);
    const char16_t* expected[] = {u"Arial", u"64"};
    // Items are counted from 1, hence the i - 1 for the array of expected values.
    for (LONG i = 1; i <= 2; ++i) {
        ComPtr<IObjectInfo> row;
        ASSERT_EQ(sequence->get_Item(i, &row), S_OK);
        const char16_t* value = nullptr;
        // The first output may be null when the caller wants just the value.
        row->get_Caption(nullptr, &value);
        EXPECT_EQ(std::u16string(value ? value : u"?"), expected[i - 1]) << i;
    }

    // The remembered path as a linked file: IFileLink is the same face.
    ComPtr<IAttachment> file;
    ASSERT_EQ(config->QueryInterface(IID_PPV_ARGS(&file)), S_OK);
    ComPtr<IFileLink> link;
    EXPECT_EQ(config->QueryInterface(IID_PPV_ARGS(&link)), S_OK);
    file->update_Path(u"/a/b.gfg");
    const char16_t* path = nullptr;
    file->get_FullPath(u"/elsewhere", &path);
    EXPECT_EQ(std::u16string(path), u"/a/b.gfg");
    // Base and relative name are joined to one path, so the configuration reports /base/c.gfg.
    file->put_RelativePath(u"/base/", u"c.gfg");
    config->get_FileName(&path);
    EXPECT_EQ(std::u16string(path), u"/base/c.gfg");
    // A null path is ignored by put_Path but empties the remembered path in update_Path; callers
    // cannot swap one for the other.
    file->put_Path(nullptr);
    config->get_FileName(&path);
    EXPECT_EQ(std::u16string(path), u"/base/c.gfg");
    file->update_Path(nullptr);
    config->get_FileName(&path);
    EXPECT_EQ(std::u16string(path), u"");
    EXPECT_EQ(file->move_Base(u"/x", u"/y"), E_NOTIMPL);

    // The owner chart, when one is set.
    ComPtr<IParentLink> parent;
    ASSERT_EQ(config->QueryInterface(IID_PPV_ARGS(&parent)), S_OK);
    ComPtr<IUnknown> owner;
    EXPECT_EQ(parent->get_Parent(&owner), E_FAIL);
    EXPECT_EQ(owner, nullptr);
    auto chart = fresh();
    config->settings().owner = static_cast<IGraphConfig*>(chart.Get());
    ASSERT_EQ(parent->get_Parent(&owner), S_OK);
    ComPtr<IUnknown> chartUnknown;
    chart->QueryInterface(IID_PPV_ARGS(&chartUnknown));
    // COM identity can be compared only through the IUnknown that QueryInterface returns, so the
    // chart is asked for it first.
    EXPECT_EQ(owner, chartUnknown);
    // The chart is declared after the configuration and so is destroyed before it; the owner is
    // cleared while the chart still exists.
    config->settings().owner = nullptr;
    ComPtr<IUnknown> members;
    EXPECT_EQ(parent->get_Members(&members), E_FAIL);
}

TEST_F(ChartConfig, EventTypesOfTheSymbolTags) {
    auto config = fresh();
    // Adds a symbol for a tag that no built-in event type has. The map answers only tags that have
    // both, a symbol and a type.
    config->put_Symbol(u"x", u"ZZZZ");
    ComPtr<IEventTypeMap> types;
    ASSERT_EQ(config->get_EventTypes(&types), S_OK);
    struct Case {
        const char16_t* tag;
        HRESULT expected;
    } cases[] = {
        {u"BIRT", S_OK},    // a person event
        {u"MARR", S_OK},    // a family event
        {u"ZZZZ", E_FAIL},  // a symbol but no built-in type
        {u"CONF", E_FAIL},  // a built-in type but no symbol
    };
    for (const Case& c : cases) {
        ComPtr<IEventType> type;
        EXPECT_EQ(types->get_EventType(c.tag, &type), c.expected) << text::to_Utf8(c.tag);
        EXPECT_EQ(type != nullptr, c.expected == S_OK);
    }
    ComPtr<IEventTypeCollection> all;
    ASSERT_EQ(types->enumerate(&all), S_OK);
    LONG count = 0;
    all->get_Count(&count);
    // Counts just the tags with a type, so the added ZZZZ is not among the seven.
    EXPECT_EQ(count, 7);
    ComPtr<IEventType> made;
    EXPECT_EQ(types->find(u"BIRT", &made), E_NOTIMPL);
    // The view keeps the configuration alive.
    config.Reset();
    ComPtr<IEventType> later;
    EXPECT_EQ(types->get_EventType(u"DEAT", &later), S_OK);
}

TEST_F(ChartConfig, FileFilterListsNameTheConfigurationClass) {
    // Open and export filters come from two functions with the same signature and have to give the
    // same single row.
    for (auto create : {&create_ConfigFileFilters, &create_ConfigExportFilters}) {
        ComPtr<IFileFilters> filters;
        ASSERT_EQ(create(&filters), S_OK);
        ComPtr<IFilterInfoList> list;
        ASSERT_EQ(filters->get_Filters(&list), S_OK);
        int count = 0;
        list->get_Count(&count);
        ASSERT_EQ(count, 1);
        ComPtr<IFilterInfo> row;
        ASSERT_EQ(list->get_Item(1, &row), S_OK);
        const char16_t* key = nullptr;
        row->get_Key(&key);
        EXPECT_EQ(std::u16string(key), u"*.gfg");
        ComPtr<IPersist> persist;
        // The row names the class it belongs to through IPersist, so code that has only a filter
        // can tell which object reads the file.
        ASSERT_EQ(row->QueryInterface(IID_PPV_ARGS(&persist)), S_OK);
        CLSID id{};
        persist->GetClassID(&id);
        EXPECT_EQ(id, CLSID_GraphConfig);
    }
}

}  // namespace
}  // namespace TavGraph
