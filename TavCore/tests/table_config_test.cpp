// The table manager and its configurations: the built-in configurations, the current one, new ones, the
// flattening of field trees and the configuration files written through the profile store.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TavCommon/settings/Properties.h"
#include "TavCore/analysis/tables/CFieldNode.h"
#include "TavCore/analysis/tables/CTableManager.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tests/field_fixtures.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/ICollectionSource.h"
#include "model/IDate.h"
#include "model/IEnumFieldInfo.h"
#include "model/IEnumTableConfigs.h"
#include "model/IEventTypeCollection.h"
#include "model/IFeature.h"
#include "model/IFieldInfoList.h"
#include "model/INote.h"
#include "model/ITableConfigList.h"
#include "platform/com/EnumCursor.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

using namespace coretest;

namespace {

const GUID kNamesAndAddresses = com::make_guid("3A7D8DAF-4170-4C1C-A57E-A97F24DA96C0");

// Checks with EXPECT because the ASSERT macros cannot be used in a function that returns a value.
// If creation fails the result is a null pointer, and the failure is already recorded.
ComPtr<ITableManager> new_Manager(IUnknown* tree) {
    ComPtr<IUnknown> made;
    EXPECT_EQ(create_TableManager(tree, &made), S_OK);
    ComPtr<ITableManager> manager;
    if (made) made.As(&manager);
    return manager;
}

// Copies the manager's list into a vector, so the tests can address a configuration by its
// position.
std::vector<ComPtr<ITableConfig>> configs_Of(ITableManager* manager) {
    ComPtr<ITableConfigList> list;
    EXPECT_EQ(manager->get_Configs(&list), S_OK);
    std::vector<ComPtr<ITableConfig>> configs;
    for (com::CursorOf<ITableConfigList> cursor(list.Get()); !cursor.at_End(); cursor.advance())
        configs.emplace_back(cursor.get());
    return configs;
}

// Gives the columns in list order. The tests compare the pointers themselves, so this shows
// whether two configurations share their field objects.
std::vector<ComPtr<IFieldInfo>> fields_Of(ITableConfig* config) {
    ComPtr<IFieldInfoList> list;
    EXPECT_EQ(config->get_Fields(&list), S_OK);
    std::vector<ComPtr<IFieldInfo>> fields;
    for (com::CursorOf<IFieldInfoList> cursor(list.Get()); !cursor.at_End(); cursor.advance())
        fields.emplace_back(cursor.get());
    return fields;
}

GUID class_Of(IUnknown* object) {
    ComPtr<IClassInfo> info;
    EXPECT_EQ(object->QueryInterface(IID_IClassInfo, &info), S_OK);
    // An object without class information yields the all-zero GUID in addition to the failed check
    // above.
    return info ? *info->get_ClassId() : GUID{};
}

// The text is copied at once, so the result does not depend on the object staying alive. A null
// text becomes an empty string.
std::u16string name_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    EXPECT_EQ(object->QueryInterface(com::iid_of<IStringable>, &stringable), S_OK);
    if (stringable) stringable->get_String(&text);
    return text ? text : u"";
}

// A structure as the profile functions write it: each byte as two hex digits, then the byte sum.
std::string struct_Text(const GUID& id) {
    unsigned char bytes[sizeof(GUID)];
    std::memcpy(bytes, &id, sizeof bytes);
    std::string text;
    unsigned sum = 0;
    // Room for two digits and the terminating zero that snprintf writes.
    char digits[3];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
        sum += byte;
    }
    // Only the low byte of the sum is written: a sum of 0x1FE ends the text with FE.
    std::snprintf(digits, sizeof digits, "%02X", sum & 0xFF);
    return text + digits;
}

// The profile file as text, whatever its encoding.
std::string file_Text(const std::string& path) {
    std::string bytes = tavtest::TempFolder::read_File(path);
    // Latin text in UTF-16 has a zero in every second byte, so a file without zeros is taken as a
    // byte encoding and returned unchanged.
    if (bytes.find('\0') == std::string::npos) return bytes;
    std::u16string wide;
    // Joins the bytes low byte first, so 5B 00 becomes an opening bracket. The casts to unsigned
    // char keep a byte such as FF from being sign-extended over the upper half. An odd last byte
    // is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
    // The byte order mark is removed so that it does not end up in front of the first section
    // name.
    if (!wide.empty() && wide[0] == 0xFEFF) wide.erase(0, 1);
    return text::to_Utf8(wide);
}

// A manager over a map of two event types (the map stands in for the tree).
class TableManagerTest : public ::testing::Test {
protected:
    // The members are initialised in the order of declaration, so the map exists before the
    // manager and the manager before its list is read. Each test gets a fresh set.
    ComPtr<IEventTypeMap> map_ = make_Map({{u"BIRT", u"Geburt"}, {u"DEAT", u"Tod"}});
    ComPtr<ITableManager> manager_ = new_Manager(map_.Get());
    std::vector<ComPtr<ITableConfig>> configs_ = configs_Of(manager_.Get());
};

// The order matters beyond this test: others rely on position 1 being empty, 2 being current at
// the start, 5 belonging to IDate and 7 to the notes.
TEST_F(TableManagerTest, NineConfigurationsInTheirOrderTheThirdCurrent) {
    struct Expected {
        // The id of a string resource. The test compares against the loaded text, so it does not
        // depend on the wording.
        UINT name;
        GUID classId;
        size_t fields;
    };
    // Two event types: 47 + 12 fields in all; the name parts and the 27 address parts; one event field per
    // type; images and notes of the person and of each event; the features: 6 name parts, place,
    // occupation, place and cause of each event, city and country of each address.
    const Expected expected[] = {
        {4454, com::make_guid("C711DFBF-52C9-4E08-8D79-99522435FCED"), 59},
        {4455, com::make_guid("5E629A9F-B27D-4DF7-8BE0-04E3BC3BE90D"), 0},
        {4294, com::make_guid("3A7D8DAF-4170-4C1C-A57E-A97F24DA96C0"), 33},
        {4142, com::make_guid("BBF71B57-E875-42DD-A851-924363A1B579"), 2},
        {4161, com::make_guid("AD603037-4144-4F58-8FE9-EFDC94D64658"), 3},
        {4164, com::make_guid("195BEBD1-2370-4D03-AD0F-406B6C72904E"), 2},
        {4456, com::make_guid("2ABB1796-0170-4E1F-BCF1-80A78291F1DF"), 18},
        {4152, com::make_guid("533B3BD5-DCA3-4513-BC14-A8B642C82F45"), 3},
        {4149, com::make_guid("087EC0CB-F14B-4FAB-9524-A39E41DDD8D5"), 1},
    };
    // An assertion, since the loop below indexes expected with the positions of configs_ and would
    // run past its end if there were more than nine.
    ASSERT_EQ(configs_.size(), 9u);
    for (size_t i = 0; i < configs_.size(); ++i) {
        EXPECT_EQ(name_Of(configs_[i].Get()), core::load_String(expected[i].name)) << i;
        EXPECT_EQ(class_Of(configs_[i].Get()), expected[i].classId) << i;
        std::vector<ComPtr<IFieldInfo>> fields = fields_Of(configs_[i].Get());
        EXPECT_EQ(fields.size(), expected[i].fields) << i;
        // Every column of a configuration for an interface reads that interface.
        for (const auto& field : fields) {
            // The first three positions are left out because their columns are not tied to one
            // interface: the names-and-addresses columns, for example, mix IFeature and
            // IStringable.
            if (i >= 3) {
                EXPECT_EQ(class_Of(field.Get()), class_Of(configs_[i].Get())) << i;
            }
        }
    }
    // The names-and-addresses columns are the leaves: the given name first, the home page last.
    std::vector<ComPtr<IFieldInfo>> columns = fields_Of(configs_[2].Get());
    ComPtr<IFieldInfoList> sub;
    LONG count = -1;
    // A leaf still answers get_Fields with success and hands out a list; the list is just empty.
    // Code that walks the fields has to test the count and not the result.
    for (const auto& column : columns) {
        ASSERT_EQ(column->get_Fields(&sub), S_OK);
        ASSERT_EQ(sub->get_Count(&count), S_OK);
        EXPECT_EQ(count, 0);
    }

    // The manager offers its current configuration through the selection interface, asked for by
    // the interface id of a configuration.
    ComPtr<ISelection> selection;
    ASSERT_EQ(manager_.As(&selection), S_OK);
    ComPtr<ITableConfig> current;
    ASSERT_EQ(selection->get_Selected(IID_ITableConfig, &current), S_OK);
    EXPECT_EQ(current.Get(), configs_[2].Get());
}

TEST_F(TableManagerTest, FindingAConfigurationByItsClass) {
    ComPtr<ITableConfig> found;
    // The class id of a configuration made for an interface is the id of that interface, so
    // IID_IDate finds the sixth one.
    ASSERT_EQ(manager_->find_Config(IID_IDate, &found), S_OK);
    EXPECT_EQ(found.Get(), configs_[5].Get());
    EXPECT_EQ(manager_->find_Config(com::make_guid("01234567-89AB-CDEF-0123-456789ABCDEF"), &found), E_FAIL);
    // After the miss the pointer is null and no longer the date configuration found by the call
    // before.
    EXPECT_EQ(found, nullptr);
}

// The new configuration has its own name and class id and takes only the columns from its source.
TEST_F(TableManagerTest, NewConfigurationsCopyTheSourcesColumns) {
    ComPtr<ITableConfig> made;
    ASSERT_EQ(manager_->new_Config(&made, configs_[7].Get()), S_OK);
    EXPECT_EQ(name_Of(made.Get()), core::load_String(4388));
    EXPECT_EQ(class_Of(made.Get()), com::make_guid("76108985-C66D-4BB0-88FE-6CDE52C161E3"));
    std::vector<ComPtr<IFieldInfo>> copied = fields_Of(made.Get()), source = fields_Of(configs_[7].Get());
    ASSERT_EQ(copied.size(), source.size());
    for (size_t i = 0; i < copied.size(); ++i)
        EXPECT_EQ(copied[i].Get(), source[i].Get());
    // The manager hands the new configuration to the caller without adding it to its own nine.
    EXPECT_EQ(configs_Of(manager_.Get()).size(), 9u);

    EXPECT_EQ(manager_->new_Config(nullptr, configs_[7].Get()), E_POINTER);
    // A refused source also clears the result, so the configuration made above is not left in it.
    EXPECT_EQ(manager_->new_Config(&made, nullptr), E_INVALIDARG);
    EXPECT_EQ(made, nullptr);
    // A field list's enumerator answers the configuration's id but is no configuration.
    ComPtr<IFieldInfoList> list;
    ASSERT_EQ(configs_[7]->get_Fields(&list), S_OK);
    ComPtr<IEnumFieldInfo> walk;
    ASSERT_EQ(list->get_Enum(&walk), S_OK);
    EXPECT_EQ(manager_->new_Config(&made, walk.Get()), E_INVALIDARG);
}

// A field set of another library that hands its fields out as a collection, as the dialogs' checked fields
// do.
class CForeignFieldSet final : public com::ComObject<ITableConfig, ICollectionSource> {
public:
    explicit CForeignFieldSet(ITableConfig* source) : source_(source) {}
    HRESULT get_Fields(IFieldInfoList** out) override { return source_->get_Fields(out); }
    // Detach passes the list's reference on to the caller, who has to release it. If the source
    // fails, its error is returned together with whatever pointer it left.
    HRESULT get_Collection(IUnknown** out) override {
        ComPtr<IFieldInfoList> fields;
        HRESULT hr = source_->get_Fields(&fields);
        *out = fields.Detach();
        return hr;
    }

private:
    // Keeps the wrapped configuration alive as long as this object.
    ComPtr<ITableConfig> source_;
};

TEST_F(TableManagerTest, AFieldSetOfAnotherLibraryGivesItsFieldsToANewConfiguration) {
    auto foreign = com::make_object<CForeignFieldSet>(configs_[7].Get());
    ComPtr<ITableConfig> made;
    // The object has two interface bases, each with its own IUnknown, so the cast has to name the
    // one to convert from.
    ASSERT_EQ(manager_->new_Config(&made, static_cast<ITableConfig*>(foreign.Get())), S_OK);
    std::vector<ComPtr<IFieldInfo>> copied = fields_Of(made.Get()), source = fields_Of(configs_[7].Get());
    ASSERT_EQ(copied.size(), source.size());
    for (size_t i = 0; i < copied.size(); ++i)
        EXPECT_EQ(copied[i].Get(), source[i].Get());
    EXPECT_EQ(configs_Of(manager_.Get()).size(), 9u);
}

// Of the two objects given, the first that is a configuration becomes current: null and position 4
// select 4, while positions 1 and 4 select 1. If neither is one, the earlier choice is lost as
// well.
TEST_F(TableManagerTest, TheEditTargetChoosesTheCurrentConfiguration) {
    ComPtr<IEditDialog> edit;
    ASSERT_EQ(manager_.As(&edit), S_OK);
    ComPtr<ISelection> selection;
    ASSERT_EQ(manager_.As(&selection), S_OK);
    ComPtr<ITableConfig> current;

    ASSERT_EQ(edit->set_Objects(nullptr, configs_[4].Get()), S_OK);
    ASSERT_EQ(selection->get_Selected(IID_ITableConfig, &current), S_OK);
    EXPECT_EQ(current.Get(), configs_[4].Get());
    // validate answers S_OK while there is a current configuration and S_FALSE when there is none;
    // both are success codes, so SUCCEEDED would not tell them apart.
    EXPECT_EQ(edit->validate(), S_OK);

    // An enumerator of fields does not become current.
    ComPtr<IFieldInfoList> list;
    ASSERT_EQ(configs_[0]->get_Fields(&list), S_OK);
    ComPtr<IEnumFieldInfo> walk;
    ASSERT_EQ(list->get_Enum(&walk), S_OK);
    ASSERT_EQ(edit->set_Objects(walk.Get(), map_.Get()), S_OK);
    EXPECT_EQ(selection->get_Selected(IID_ITableConfig, &current), E_FAIL);
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(edit->validate(), S_FALSE);

    ASSERT_EQ(edit->set_Objects(configs_[1].Get(), configs_[4].Get()), S_OK);
    ASSERT_EQ(selection->get_Selected(IID_ITableConfig, &current), S_OK);
    EXPECT_EQ(current.Get(), configs_[1].Get());
    ASSERT_EQ(edit->reset(), S_OK);
    EXPECT_EQ(selection->get_Selected(IID_ITableConfig, &current), E_FAIL);

    // The object handed back is the manager itself, not the configuration that was chosen.
    ComPtr<ITableManager> back;
    ASSERT_EQ(edit->get_Object(IID_ITableManager, &back), S_OK);
    EXPECT_EQ(back.Get(), manager_.Get());
}

TEST_F(TableManagerTest, EveryFaceIsOneObjectWithOneCount) {
    ITableConfig* config = configs_[3].Get();
    // AddRef returns the new count, say 5. The two queries below raise it to 7 and Release brings
    // it to 6, which is before + 1. If a face kept a count of its own, the last number would be
    // lower.
    ULONG before = config->AddRef();
    ComPtr<IStringable> stringable;
    ASSERT_EQ(config->QueryInterface(com::iid_of<IStringable>, &stringable), S_OK);
    ComPtr<ITableConfig> back;
    ASSERT_EQ(stringable->QueryInterface(IID_ITableConfig, &back), S_OK);
    EXPECT_EQ(back.Get(), config);
    EXPECT_EQ(config->Release(), before + 1);

    // The list of configurations keeps the manager alive.
    ComPtr<ITableConfigList> list;
    ASSERT_EQ(manager_->get_Configs(&list), S_OK);
    // The fixture's references to the configurations and the manager have to go first, otherwise
    // they could keep the manager alive and the check would prove nothing.
    configs_.clear();
    manager_.Reset();
    LONG count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 9);
}

// One flag allows the step down into sub-fields, the other lets a field that has sub-fields come
// out itself. With both off, the name field at position 3 yields nothing, although its six parts
// are at positions 4 to 9.
TEST(FlattenFields, TheFlagsChooseLeavesInnerNodesOrNothing) {
    auto root = new_PersonFieldCatalog(make_Map({}).Get());
    std::vector<CFieldNode*> nodes;
    root->collect_Nodes(&nodes);
    ComPtr<IFieldInfo> name, number;
    ASSERT_EQ(nodes[3]->get_FieldInfo(&name), S_OK);
    ASSERT_EQ(nodes[1]->get_FieldInfo(&number), S_OK);
    // Returns a plain pointer after giving up its own reference. The callers only compare it,
    // which relies on a node handing out the same field object on every request.
    auto info = [&](size_t index) {
        ComPtr<IFieldInfo> field;
        EXPECT_EQ(nodes[index]->get_FieldInfo(&field), S_OK);
        return field.Get();
    };
    struct Case {
        bool descend, inner;
        // Positions in nodes that are expected when flattening starts at the name field.
        std::vector<size_t> fromName;
    };
    const Case cases[] = {
        {true, true, {3, 4, 5, 6, 7, 8, 9}},
        {true, false, {4, 5, 6, 7, 8, 9}},
        {false, true, {3}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        FieldList out;
        flatten_Fields(name.Get(), &out, c.descend, c.inner);
        std::vector<IFieldInfo*> expected, got;
        for (size_t index : c.fromName)
            expected.push_back(info(index));
        for (const auto& field : out)
            got.push_back(field.Get());
        EXPECT_EQ(got, expected) << c.descend << c.inner;
        // A field without sub-fields comes out whatever the flags.
        FieldList single;
        // The number field is a leaf, so it comes out even with both flags off; inner applies only
        // to fields that have sub-fields.
        flatten_Fields(number.Get(), &single, c.descend, c.inner);
        ASSERT_EQ(single.size(), 1u);
        EXPECT_EQ(single[0].Get(), number.Get());
    }
    // The whole catalog, each parent before its sub-fields.
    ComPtr<IFieldInfo> top;
    ASSERT_EQ(root->get_FieldInfo(&top), S_OK);
    FieldList all;
    flatten_Fields(top.Get(), &all, true, true);
    // The starting field is part of the result, so the flattened list matches the collected nodes
    // one for one, the root included.
    ASSERT_EQ(all.size(), nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(all[i].Get(), info(i)) << i;
}

class TableConfigFileTest : public TableManagerTest {
protected:
    tavtest::TempFolder folder_;

    // Saves the object through its settings interface into a file of the test's own folder and
    // returns what was written as UTF-8 text.
    std::string save(IUnknown* object, const char* file) {
        ComPtr<IProperties> store;
        // Attach takes over the reference that create_IniSettings returns, without adding another
        // that nobody would release.
        store.Attach(create_IniSettings(folder_.wide(file).c_str()));
        ComPtr<IConfigurable> configurable;
        EXPECT_EQ(object->QueryInterface(IID_IConfigurable, &configurable), S_OK);
        EXPECT_TRUE(configurable->save_Settings(store.Get()));
        // The store is let go before the file is read, so that nothing is still held open or
        // unwritten by it.
        store.Reset();
        return file_Text(folder_.path(file));
    }
};

TEST_F(TableConfigFileTest, AConfigurationWritesItsCountAndTheClassOfEachColumn) {
    std::string notes = save(configs_[7].Get(), "notes.TableConfig");
    // All three columns read the note interface, so their entries carry the same text and differ
    // only in the key.
    std::string item = struct_Text(IID_INote);
    EXPECT_NE(notes.find("[default\\TableConfig]"), std::string::npos) << notes;
    EXPECT_NE(notes.find("Count=3"), std::string::npos) << notes;
    for (const char* key : {"Item0=", "Item1=", "Item2="})
        EXPECT_NE(notes.find(std::string(key) + item), std::string::npos) << key << "\n" << notes;
    // Item keys count from 0, so three columns end with Item2.
    EXPECT_EQ(notes.find("Item3"), std::string::npos);

    // A configuration without columns still writes its count, with no item entries after it.
    std::string empty = save(configs_[1].Get(), "empty.TableConfig");
    EXPECT_NE(empty.find("Count=0"), std::string::npos) << empty;
    EXPECT_EQ(empty.find("Item"), std::string::npos) << empty;

    // Through the manager: its current configuration in a section below its own; the columns in order.
    std::string current = save(manager_.Get(), "manager.TableConfig");
    EXPECT_NE(current.find("[default\\TableManager\\TableConfig]"), std::string::npos) << current;
    EXPECT_NE(current.find("Count=33"), std::string::npos) << current;
    EXPECT_NE(current.find("Item0=" + struct_Text(IID_IFeature)), std::string::npos) << current;
    EXPECT_NE(current.find("Item6=" + struct_Text(com::iid_of<IStringable>)), std::string::npos) << current;
    EXPECT_NE(current.find("Item7=" + struct_Text(IID_IFeature)), std::string::npos) << current;
}

TEST_F(TableConfigFileTest, LoadingReadsNothingAndChangesNothing) {
    // The count is not a number, the item is not a valid structure text, and the last line holds
    // bytes that are not valid UTF-8.
    const std::string damaged = "[default\\TableConfig]\nCount=zwei\nItem0=XYZ\n\xff\xfe garbage";
    std::string path = folder_.file("damaged.TableConfig", damaged);
    ComPtr<IProperties> store;
    store.Attach(create_IniSettings(folder_.wide("damaged.TableConfig").c_str()));
    size_t before = fields_Of(configs_[7].Get()).size();
    ComPtr<IConfigurable> config, manager;
    ASSERT_EQ(configs_[7].As(&config), S_OK);
    ASSERT_EQ(manager_.As(&manager), S_OK);
    // The two answers differ: a configuration reports false and the manager true, although the
    // column count stays the same after both.
    EXPECT_FALSE(config->load_Settings(store.Get()));
    EXPECT_TRUE(manager->load_Settings(store.Get()));
    EXPECT_EQ(fields_Of(configs_[7].Get()).size(), before);
    store.Reset();
    // The comparison is made byte for byte once the store is released, so a rewrite on closing
    // would show up as well.
    EXPECT_EQ(tavtest::TempFolder::read_File(path), damaged);
}

// Here a real tree supplies the event types in place of the small map of the fixture, and the
// manager comes from the tree's own factory.
TEST(TableManagerOfTree, TheTreesFactoryMakesAManagerOverItsEventTypes) {
    ComPtr<IFamilyTree> tree = new_Tree();
    ComPtr<IUnknown> made;
    ASSERT_EQ(tree_Of(tree.Get())->create_Object(IID_ITableManager, &made), S_OK);
    ComPtr<ITableManager> manager;
    ASSERT_EQ(made.As(&manager), S_OK);
    std::vector<ComPtr<ITableConfig>> configs = configs_Of(manager.Get());
    ASSERT_EQ(configs.size(), 9u);
    ComPtr<IEventTypeMap> map;
    ASSERT_EQ(tree.As(&map), S_OK);
    ComPtr<IEventTypeCollection> types;
    // The number of types is read from the tree, so the test does not fix how many a new tree has.
    ASSERT_EQ(map->enumerate(&types), S_OK);
    LONG count = 0;
    ASSERT_EQ(types->get_Count(&count), S_OK);
    // The full configuration has 47 fixed fields and six per event type; the two types of the
    // fixture give 47 + 12 = 59 by the same rule.
    EXPECT_EQ(fields_Of(configs[0].Get()).size(), 47u + 6u * static_cast<size_t>(count));
    // The fourth configuration has one column per event type.
    EXPECT_EQ(fields_Of(configs[3].Get()).size(), static_cast<size_t>(count));
}

}  // namespace
