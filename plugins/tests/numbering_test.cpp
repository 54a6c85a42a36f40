// The numbering filters of the numbering plug-in, loaded through the plug-in manager and applied to trees
// with the confirming question answered by a script: kennedy.ged with every system (the numbers read back
// from the written GEDCOM file), the systems' examples on small trees, royal92's ancestors with pedigree
// collapse, and lines deeper than any fixed number text or call stack would take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <set>
#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCore/formats/gedcom/GedcomReader.h"
#include "TavCore/formats/gedcom/WriteGedcom.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tests/scripted_dialog.h"
#include "TavCore/tests/tree_fixtures.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IConfigurable.h"
#include "model/IEvent.h"
#include "model/IFamily.h"
#include "model/IItemCollection.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/ISearch.h"
#include "model/ISelectionTarget.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/testing/harness.h"
#include "plugins/TavPlugins/PluginManager.h"
#include "streams/stringable.h"

// After the layer's headers: the system headers below wx define names the layer's enums use.
#include <wx/msgdlg.h>

namespace {

constexpr GUID kDotted = {0x66DF2115, 0x2E4F, 0x4C66, {0x89, 0xBA, 0x84, 0x4F, 0xA1, 0xDB, 0x0C, 0xEA}};
constexpr GUID kAncestor = {0x8319A690, 0x2FDB, 0x4508, {0xB1, 0x70, 0x9F, 0x8C, 0x54, 0x6B, 0x54, 0x96}};
constexpr GUID kGeneration = {0x3B18350C, 0x543E, 0x4B20, {0x96, 0x11, 0x6B, 0xA2, 0x8B, 0xD9, 0x66, 0x38}};
constexpr GUID kRegister = {0xF79B8CE6, 0x5350, 0x4633, {0xB6, 0x6D, 0x2E, 0x47, 0xC2, 0x1E, 0xC0, 0x65}};
constexpr GUID kRecord = {0xD6A6041B, 0x988E, 0x4EBE, {0x91, 0x91, 0x9A, 0xF7, 0xFE, 0x35, 0x16, 0xD0}};
constexpr GUID kDigit = {0x2E054945, 0xABD4, 0x4C05, {0x80, 0xA3, 0xF5, 0x16, 0x9A, 0x42, 0xA2, 0xC6}};

// The filter of the class from the numbering plug-in installed in bin/.
ComPtr<IPluginFilter> numbering(const GUID& id) {
    static const ComPtr<plugins::CPluginManagerImpl> manager = [] {
        auto made = com::make_object<plugins::CPluginManagerImpl>();
        made->put_Text(text::widen(TAV_BINARY_DIR "/bin").c_str());
        return made;
    }();
    ComPtr<IPluginFilter> filter;
    EXPECT_EQ(manager->find_Plugin(&filter, &id, nullptr), S_OK);
    return filter;
}

// Applies the filter from the start person, answering the question with `answer`; the apply's result.
HRESULT run(IPluginFilter* filter, IFamilyTree* tree, IPerson* start, int answer = wxID_YES,
            std::u16string* question = nullptr) {
    ComPtr<IPersonTarget> target;
    EXPECT_EQ(filter->QueryInterface(IID_PPV_ARGS(&target)), S_OK);
    if (start) {
        EXPECT_EQ(target->set_Person(start), S_OK);
    }
    ComPtr<ITreeFilter> apply;
    EXPECT_EQ(filter->QueryInterface(IID_PPV_ARGS(&apply)), S_OK);
    // No answer: no question may come.
    if (!answer) return apply->apply(tree, 0, nullptr);
    // The question; after a confirmed run the result dialog, closed with OK.
    ui::testing::ExpectModal<wxDialog> script([&](wxDialog& dialog) {
        auto* box = dynamic_cast<wxMessageDialog*>(&dialog);
        if (!box) return static_cast<int>(wxID_OK);
        if (question) *question = text::widen(std::string(box->GetMessage().utf8_str()));
        return answer;
    });
    return apply->apply(tree, 0, nullptr);
}

std::u16string refn(IPerson* person) {
    const char16_t* text = nullptr;
    person->get_RefNumber(&text);
    return text ? text : u"";
}

// Small trees built through the model's faces.
struct Builder {
    // New persons are confirmed in their dialogs.
    coretest::ScriptedDialog dialogs{S_OK};
    coretest::Tree tree;
    IPerson* person(LONG sex = 1) {
        ComPtr<IFamily> root;
        EXPECT_EQ(tree.face.As(&root), S_OK);
        IPerson* made = nullptr;
        EXPECT_EQ(root->new_Child(sex, &made), S_OK);
        return made;
    }
    IFamily* family(IPerson* parent) {
        IFamily* made = nullptr;
        EXPECT_EQ(parent->new_Partner(&made), S_OK);
        return made;
    }
    IPerson* child(IFamily* family, const char16_t* birth = nullptr) {
        IPerson* made = nullptr;
        EXPECT_EQ(family->new_Child(1, &made), S_OK);
        if (birth) {
            ComPtr<IEvent> event;
            EXPECT_EQ(made->get_Event(u"BIRT", &event), S_OK);
            EXPECT_EQ(event->parse_Date(birth), S_OK);
        }
        return made;
    }
    // n children of one family, born in consecutive years.
    std::vector<IPerson*> children(IFamily* family, int n) {
        std::vector<IPerson*> made;
        for (int i = 0; i < n; ++i)
            made.push_back(child(family, text::widen("1.1." + std::to_string(1900 + i)).c_str()));
        return made;
    }
    // A line of n generations below the start person (the start person first).
    std::vector<IPerson*> line(std::size_t n) {
        std::vector<IPerson*> persons{person()};
        persons.reserve(n + 1);
        for (std::size_t i = 0; i < n; ++i)
            persons.push_back(child(family(persons.back())));
        return persons;
    }
};

std::map<LONG, std::u16string> numbers_Of(core::CFamilyTree& tree) {
    std::map<LONG, std::u16string> numbers;
    for (core::CPerson* person : tree.persons())
        numbers[person->id()] = refn(person->person_Face());
    return numbers;
}

// The start person in kennedy.ged: the person without parents with the most descendants.
IPerson* patriarch(core::CFamilyTree& tree) {
    IPerson* best = nullptr;
    std::size_t most = 0;
    for (core::CPerson* person : tree.persons()) {
        IPerson* face = person->person_Face();
        ComPtr<IPerson> father, mother;
        face->get_Parents(&father, &mother);
        if (father || mother) continue;
        std::vector<IPerson*> open{face};
        std::size_t count = 0;
        std::set<IPerson*> seen;
        while (!open.empty()) {
            IPerson* at = open.back();
            open.pop_back();
            if (!seen.insert(at).second) continue;
            ++count;
            ComPtr<IItemCollection> families;
            at->get_Families(&families);
            LONG n = 0;
            if (families) families->get_Count(&n);
            for (LONG i = 1; i <= n; ++i) {
                ComPtr<IUnknown> item;
                ComPtr<IFamily> family;
                ComPtr<IObjectCollection> kids;
                families->get_Item(i, &item);
                if (!item || FAILED(item.As(&family)) || FAILED(family->get_Children(&kids))) continue;
                LONG k = 0;
                kids->get_Count(&k);
                for (LONG j = 1; j <= k; ++j) {
                    ComPtr<IUnknown> kid;
                    ComPtr<IPerson> kidPerson;
                    if (SUCCEEDED(kids->get_Item(j, &kid)) && SUCCEEDED(kid.As(&kidPerson)))
                        open.push_back(kidPerson.Get());
                }
            }
        }
        if (count > most) {
            most = count;
            best = face;
        }
    }
    return best;
}

TEST(Numbering, KennedyNumbersAreWrittenAsReferenceNumbersAndReadBack) {
    struct Case {
        const GUID* id;
        const char16_t* start;
    };
    const Case cases[] = {{&kDotted, u"1"},    {&kAncestor, u"1"}, {&kGeneration, u"a"},
                          {&kRegister, u"1."}, {&kRecord, u"+1."}, {&kDigit, u"1"}};
    for (const Case& c : cases) {
        coretest::Tree tree;
        ASSERT_EQ(
            core::read_GedcomFile(*tree, text::widen(TAV_TESTDATA "/gedcom/kennedy.ged").c_str(), nullptr),
            S_OK);
        IPerson* start = patriarch(*tree);
        ASSERT_TRUE(start);
        // The ancestor system numbers the ancestors of the youngest generation's first person instead.
        ASSERT_EQ(run(numbering(*c.id).Get(), tree.face.Get(), start), S_OK);
        EXPECT_EQ(refn(start), c.start);
        const auto numbers = numbers_Of(*tree);
        std::size_t numbered = 0;
        for (const auto& [id, number] : numbers)
            numbered += !number.empty();
        EXPECT_GT(numbered, *c.id == kAncestor ? 0u : 20u);

        tavtest::TempFolder folder;
        const std::u16string file = folder.wide("numbered.ged");
        ASSERT_EQ(core::WriteGEDCOM(*tree, file.c_str(), nullptr, u"UTF-8", true), S_OK);
        const std::u16string_view start_Number(c.start);
        EXPECT_NE(folder.read("numbered.ged")
                      .find("1 REFN " + std::string(start_Number.begin(), start_Number.end())),
                  std::string::npos);
        coretest::Tree back;
        ASSERT_EQ(core::read_GedcomFile(*back, file.c_str(), nullptr), S_OK);
        EXPECT_EQ(numbers_Of(*back), numbers);
    }
}

TEST(Numbering, ElevenChildrenAcrossTheSystems) {
    struct Case {
        const GUID* id;
        std::u16string tenth, eleventh, start;
    };
    const Case cases[] = {
        {&kDotted, u"1.10", u"1.11", u"1"},       {&kDigit, u"1(10)", u"1(11)", u"1"},
        {&kGeneration, u"a.b10", u"a.b11", u"a"}, {&kRecord, u"11.X", u"12.XI", u"+1."},
        {&kRegister, u"X", u"XI", u"1."},
    };
    for (const Case& c : cases) {
        Builder b;
        IPerson* start = b.person();
        auto kids = b.children(b.family(start), 11);
        ASSERT_EQ(run(numbering(*c.id).Get(), b.tree.face.Get(), start), S_OK);
        EXPECT_EQ(refn(start), c.start);
        EXPECT_EQ(refn(kids[9]), c.tenth);
        EXPECT_EQ(refn(kids[10]), c.eleventh);
    }
}

TEST(Numbering, WalkOrderAndRomanPlaces) {
    // Record: +1., +2.I, 3.I, 4.II, 5.II. Register: 1., I, II, 2.III, IV with the third child's child I.
    {
        Builder b;
        IPerson* start = b.person();
        auto kids = b.children(b.family(start), 2);
        auto grandchildren = b.children(b.family(kids[0]), 2);
        ASSERT_EQ(run(numbering(kRecord).Get(), b.tree.face.Get(), start), S_OK);
        EXPECT_EQ(refn(start), u"+1.");
        EXPECT_EQ(refn(kids[0]), u"+2.I");
        EXPECT_EQ(refn(grandchildren[0]), u"3.I");
        EXPECT_EQ(refn(grandchildren[1]), u"4.II");
        EXPECT_EQ(refn(kids[1]), u"5.II");
    }
    {
        Builder b;
        IPerson* start = b.person();
        auto kids = b.children(b.family(start), 4);
        auto grandchild = b.children(b.family(kids[2]), 1);
        ASSERT_EQ(run(numbering(kRegister).Get(), b.tree.face.Get(), start), S_OK);
        const std::vector<std::u16string> expected = {u"I", u"II", u"2.III", u"IV"};
        EXPECT_EQ(refn(start), u"1.");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(refn(kids[i]), expected[i]);
        EXPECT_EQ(refn(grandchild[0]), u"I");
    }
    {
        // A childless start person; and the 1999th child's place.
        Builder b;
        IPerson* alone = b.person();
        ASSERT_EQ(run(numbering(kRegister).Get(), b.tree.face.Get(), alone), S_OK);
        EXPECT_EQ(refn(alone), u"undefined");
        IPerson* start = b.person();
        auto kids = b.children(b.family(start), 1999);
        ASSERT_EQ(run(numbering(kRecord).Get(), b.tree.face.Get(), start), S_OK);
        EXPECT_EQ(refn(kids[3]), u"5.IV");
        EXPECT_EQ(refn(kids[13]), u"15.XIV");
        EXPECT_EQ(refn(kids[1998]), u"2000.MCMXCIX");
    }
}

TEST(Numbering, ChildrenAreOrderedByBirthAcrossFamiliesAndGrandchildrenFollow) {
    Builder b;
    IPerson* start = b.person();
    IFamily* first = b.family(start);
    IFamily* second = b.family(start);
    IPerson* late = b.child(first, u"1.1.1950");
    IPerson* early = b.child(second, u"1.1.1940");
    IPerson* undated = b.child(first);
    IPerson* yearOnly = b.child(second, u"1940");
    auto deep = b.children(b.family(early), 14);
    ASSERT_EQ(run(numbering(kGeneration).Get(), b.tree.face.Get(), start), S_OK);
    EXPECT_EQ(refn(undated), u"a.b1");
    EXPECT_EQ(refn(yearOnly), u"a.b2");
    EXPECT_EQ(refn(early), u"a.b3");
    EXPECT_EQ(refn(late), u"a.b4");
    EXPECT_EQ(refn(deep[13]), u"a.b3.c14");
    ASSERT_EQ(run(numbering(kDigit).Get(), b.tree.face.Get(), start), S_OK);
    EXPECT_EQ(refn(deep[9]), u"13(10)");
}

TEST(Numbering, SpousesGetTheirPartnersNumberAndAFamilyLetter) {
    tavtest::TestRegistry registry;
    Builder b;
    IPerson* start = b.person();
    std::vector<IPerson*> partners;
    for (int i = 0; i < 3; ++i) {
        IFamily* family = b.family(start);
        ComPtr<IPerson> partner;
        ASSERT_EQ(family->get_Partner(start, &partner), S_OK);
        partners.push_back(partner.Get());
    }
    ComPtr<IPluginFilter> filter = numbering(kDotted);
    ComPtr<IConfigurable> settings;
    ASSERT_EQ(filter.As(&settings), S_OK);
    ComPtr<IProperties> store = create_RegistrySettings();
    ASSERT_TRUE(store->push_Section(u"CNumbering"));
    ASSERT_TRUE(store->write_Int(u"NumSpouse", 1));
    ASSERT_TRUE(store->pop_Section());
    EXPECT_TRUE(settings->load_Settings(store.Get()));
    ASSERT_EQ(run(filter.Get(), b.tree.face.Get(), start), S_OK);
    EXPECT_EQ(refn(start), u"1");
    EXPECT_EQ(refn(partners[0]), u"1*a");
    EXPECT_EQ(refn(partners[1]), u"1*b");
    EXPECT_EQ(refn(partners[2]), u"1*c");
    // The options dialog cancelled: Configure answers true and the option stays.
    {
        ui::testing::ExpectModal<wxDialog> cancel([](wxDialog&) { return static_cast<int>(wxID_CANCEL); });
        EXPECT_TRUE(settings->Configure(nullptr, nullptr, 0));
    }
    ASSERT_EQ(run(filter.Get(), b.tree.face.Get(), start), S_OK);
    EXPECT_EQ(refn(partners[1]), u"1*b");
    store->push_Section(u"CNumbering");
    store->write_Int(u"NumSpouse", 0);
    store->pop_Section();
    settings->load_Settings(store.Get());
}

TEST(Numbering, AnsweringNoWritesNothingAndAsksAgainForTheSamePerson) {
    Builder b;
    IPerson* start = b.person();
    auto kids = b.children(b.family(start), 2);
    ComPtr<IPluginFilter> filter = numbering(kDotted);
    std::u16string first, second;
    EXPECT_EQ(run(filter.Get(), b.tree.face.Get(), start, wxID_NO, &first), E_FAIL);
    EXPECT_EQ(refn(start), u"");
    EXPECT_EQ(refn(kids[0]), u"");
    // No start person given now: the one kept from the declined run is asked about again.
    EXPECT_EQ(run(filter.Get(), b.tree.face.Get(), nullptr, wxID_NO, &second), E_FAIL);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find(u"d'Aboville-System"), std::u16string::npos);
    EXPECT_EQ(refn(kids[1]), u"");
    // Applied to another tree, the kept person (of the first tree) is not used: the search is asked.
    Builder other;
    int searches = 0;
    core::CCoreModule::get().set_ConfigureHook([&](REFIID, IUnknown*) -> HRESULT {
        ++searches;
        return E_FAIL;
    });
    EXPECT_EQ(run(filter.Get(), other.tree.face.Get(), nullptr, 0), E_FAIL);
    core::CCoreModule::get().set_ConfigureHook({});
    EXPECT_EQ(searches, 1);
}

TEST(Numbering, AStartPersonComesFromTheSearchWhenNoneIsPreset) {
    struct Case {
        bool confirm;
        HRESULT result;
        const char16_t* number;
    };
    for (const Case& c : {Case{true, S_OK, u"1"}, Case{false, E_FAIL, u""}}) {
        Builder b;
        IPerson* start = b.person();
        int searches = 0;
        // The search dialog, scripted: it selects the person and confirms, or is cancelled.
        core::CCoreModule::get().set_ConfigureHook([&](REFIID kind, IUnknown* object) -> HRESULT {
            ++searches;
            ComPtr<ISelectionTarget> search;
            if (kind != IID_ISearch || !object || FAILED(object->QueryInterface(IID_PPV_ARGS(&search))))
                return E_FAIL;
            search->set_Selected(start);
            return c.confirm ? S_OK : E_FAIL;
        });
        EXPECT_EQ(run(numbering(kDotted).Get(), b.tree.face.Get(), nullptr, c.confirm ? wxID_YES : 0),
                  c.result);
        core::CCoreModule::get().set_ConfigureHook({});
        EXPECT_EQ(searches, 1);
        EXPECT_EQ(refn(start), c.number);
    }
}

// A line deeper than any call stack: Record and Register number all of it, the ancestor system stops
// where 64 bits end and names the person it stopped at.
TEST(Numbering, DeepLinesAreNumberedWithoutLimits) {
    Builder b;
    const std::vector<IPerson*> line = b.line(100000);
    ASSERT_EQ(run(numbering(kRecord).Get(), b.tree.face.Get(), line.front()), S_OK);
    EXPECT_EQ(refn(line[1]), u"+2.I");
    EXPECT_EQ(refn(line.back()), u"100001.I");
    ASSERT_EQ(run(numbering(kRegister).Get(), b.tree.face.Get(), line.front()), S_OK);
    EXPECT_EQ(refn(line[99999]), u"100000.I");
    EXPECT_EQ(refn(line.back()), u"I");
    ASSERT_EQ(run(numbering(kAncestor).Get(), b.tree.face.Get(), line.back()), S_OK);
    EXPECT_EQ(refn(line[line.size() - 64]), u"9223372036854775808");
    EXPECT_EQ(refn(line[line.size() - 65]), u"99937.I");  // beyond 64 bits: the Register number stays
}

// The ancestor system stops where 64 bits end and names the person it stopped at.
TEST(Numbering, AncestorNumbersStopWhereSixtyFourBitsEnd) {
    Builder b;
    const std::vector<IPerson*> line = b.line(70);
    // The branch beyond the 64th generation stops; the run names where (a closing message).
    HRESULT result = run(numbering(kAncestor).Get(), b.tree.face.Get(), line.back());
    ASSERT_EQ(result, S_OK);
    const std::size_t last = line.size() - 1;
    EXPECT_EQ(refn(line[last]), u"1");
    EXPECT_EQ(refn(line[last - 1]), u"2");
    // Generation 64 above the start person still fits: 2^63.
    EXPECT_EQ(refn(line[last - 63]), u"9223372036854775808");
    EXPECT_EQ(refn(line[last - 64]), u"");
}

// The run closes with a message that counts and names the ancestors beyond 64 bits; a run that numbered
// everybody closes without one.
TEST(Numbering, TheClosingMessageNamesTheAncestorsItCouldNotNumber) {
    Builder b;
    const std::vector<IPerson*> line = b.line(66);
    const std::size_t last = line.size() - 1;
    // The ancestors 64 generations up (the line's person and the partner each family of the line brings) are
    // the first whose numbers would not fit; the walk stops there.
    ComPtr<IStringable> beyond;
    ASSERT_EQ(line[last - 64]->QueryInterface(IID_PPV_ARGS(&beyond)), S_OK);
    const char16_t* name = nullptr;
    ASSERT_EQ(beyond->get_String(&name), S_OK);
    ASSERT_NE(std::u16string(name), u"");
    struct Case {
        IPerson* start;
        std::size_t messages;
    };
    for (const Case& c : {Case{line.back(), 2}, Case{line[last - 3], 1}}) {
        std::vector<std::u16string> shown;
        {
            // The messages are noted; the result dialog between them is closed with OK.
            ui::testing::ExpectModal<wxDialog> script([&](wxDialog& dialog) {
                auto* box = dynamic_cast<wxMessageDialog*>(&dialog);
                if (!box) return static_cast<int>(wxID_OK);
                shown.push_back(text::widen(std::string(box->GetMessage().utf8_str())));
                return static_cast<int>(wxID_YES);
            });
            ASSERT_EQ(run(numbering(kAncestor).Get(), b.tree.face.Get(), c.start, 0), S_OK);
        }
        ASSERT_EQ(shown.size(), c.messages);
        if (c.messages < 2) continue;
        EXPECT_EQ(shown[1].rfind(u"2 ", 0), 0u) << text::to_Utf8(shown[1]);
        EXPECT_NE(shown[1].find(std::u16string(u"\n") + name), std::u16string::npos)
            << text::to_Utf8(shown[1]);
        // The count line and the two names, nothing more.
        EXPECT_EQ(std::count(shown[1].begin(), shown[1].end(), u'\n'), 2) << text::to_Utf8(shown[1]);
    }
}

TEST(Numbering, LinesOfThousandsOfGenerationsGetWholeNumbers) {
    Builder b;
    const std::size_t depth = 5000;
    const std::vector<IPerson*> line = b.line(depth);
    struct Case {
        const GUID* id;
        std::u16string prefix;
        std::u16string step;
    };
    const Case cases[] = {{&kDotted, u"1", u".1"}, {&kDigit, u"1", u"1"}};
    for (const Case& c : cases) {
        ASSERT_EQ(run(numbering(*c.id).Get(), b.tree.face.Get(), line.front()), S_OK);
        std::u16string expected = c.prefix;
        for (std::size_t i = 0; i < depth; ++i)
            expected += c.step;
        EXPECT_EQ(refn(line.back()), expected);
    }
    ASSERT_EQ(run(numbering(kGeneration).Get(), b.tree.face.Get(), line.front()), S_OK);
    const std::u16string deepest = refn(line.back());
    EXPECT_EQ(deepest.substr(0, 6), u"a.b1.c");
    EXPECT_NE(refn(line[51]).find(u".Z1"), std::u16string::npos);
    EXPECT_EQ(refn(line[52]), refn(line[51]) + u".[53]1");
    EXPECT_EQ(deepest.substr(deepest.size() - 8), u".[5001]1");
}

// Pedigree collapse in royal92.ged: an ancestor on both the father's and the mother's side keeps the
// number of the father's side (the second bit of its number is 0).
TEST(Numbering, Royal92AncestorsOnBothSidesKeepTheFathersSideNumber) {
    coretest::Tree tree;
    ASSERT_EQ(core::read_GedcomFile(*tree, text::widen(TAV_TESTDATA "/gedcom/royal92.ged").c_str(), nullptr),
              S_OK);
    auto ancestors = [](IPerson* person) {
        std::set<IPerson*> seen;
        std::vector<IPerson*> open{person};
        while (!open.empty()) {
            IPerson* at = open.back();
            open.pop_back();
            if (!at || !seen.insert(at).second) continue;
            ComPtr<IPerson> father, mother;
            at->get_Parents(&father, &mother);
            open.push_back(father.Get());
            open.push_back(mother.Get());
        }
        return seen;
    };
    IPerson* start = nullptr;
    std::vector<IPerson*> shared;
    for (core::CPerson* person : tree->persons()) {
        ComPtr<IPerson> father, mother;
        person->person_Face()->get_Parents(&father, &mother);
        if (!father || !mother) continue;
        const auto fathers = ancestors(father.Get());
        const auto mothers = ancestors(mother.Get());
        shared.clear();
        for (IPerson* a : fathers)
            if (mothers.count(a)) shared.push_back(a);
        if (shared.size() >= 4) {
            start = person->person_Face();
            break;
        }
    }
    ASSERT_TRUE(start);
    ASSERT_EQ(run(numbering(kAncestor).Get(), tree.face.Get(), start), S_OK);
    for (IPerson* a : shared) {
        const std::u16string number = refn(a);
        ASSERT_FALSE(number.empty());
        const std::uint64_t n = std::stoull(std::string(number.begin(), number.end()));
        int top = 63;
        while (!(n >> top & 1))
            --top;
        ASSERT_GE(top, 1);
        EXPECT_EQ(n >> (top - 1) & 1, 0u) << "number " << n;
    }
}

}  // namespace
