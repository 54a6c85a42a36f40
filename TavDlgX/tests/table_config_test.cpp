// The table configuration dialog (kind 49) over a small field hierarchy: the tree and its checks, the count,
// the field sets it hands out and the restriction to the fields every person of a set has.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "TavCore/analysis/tables/TableDeliveries.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/table/CEditTableManagerDlg.h"
#include "TavDlgX/table/CTableConfigDlg.h"
#include "TavDlgX/table/CTableManagerDlg.h"
#include "TavDlgX/table/FieldSets.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IEmbeddedDialog.h"
#include "model/IEnumFieldInfo.h"
#include "model/IEnumTableConfigs.h"
#include "model/IFieldInfoList.h"
#include "model/IObjectCollection.h"
#include "model/ITableConfigList.h"
#include "platform/com/ComObject.h"
#include "platform/com/EnumCursor.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

// A field whose text of a row object is the row's entry under the field's name.
class CField final : public com::ComObject<IFieldInfo> {
public:
    explicit CField(std::u16string name) : name_(std::move(name)) {}
    // This method, the width and the comparison are left unimplemented: the tests work with names,
    // texts and sub-fields alone, and the out parameters stay untouched.
    HRESULT get_Value(REFIID, void**, IUnknown*) override { return E_NOTIMPL; }
    // Hands out a pointer into the field's own string, valid while the field lives; names_Of
    // copies it for that reason.
    HRESULT get_Name(const char16_t** name) override {
        *name = name_.c_str();
        return S_OK;
    }
    // Defined after CRow, because the cast to CRow needs the complete type.
    HRESULT get_Text(const char16_t** text, IUnknown* object) override;
    HRESULT get_Width(LONG*) override { return E_NOTIMPL; }
    HRESULT compare_Objects(LONG*, IUnknown*, IUnknown*) override { return E_NOTIMPL; }
    // Builds a fresh set over the children on each call. A leaf has no children and gives an empty
    // list, not an error.
    HRESULT get_Fields(IFieldInfoList** fields) override {
        ComPtr<IFieldSet> set;
        make_FieldSet(children, &set);
        return set->get_Fields(fields);
    }
    std::u16string name_;
    // Filled by CManager after construction, which is why it is public. Parents hold references to
    // their children and not the other way round, so no reference cycle arises.
    std::vector<ComPtr<IFieldInfo>> children;
};

// A person as a row: the fields it has a text for.
class CRow final : public com::ComObject<IStringable> {
public:
    // Takes the names of the fields that count as filled for this person; a name not listed gives
    // an empty text in CField::get_Text.
    explicit CRow(std::vector<std::u16string> filled) : filled_(std::move(filled)) {}
    HRESULT get_String(const char16_t** text) override {
        *text = u"row";
        return S_OK;
    }
    // Compares whole names exactly, so the spelling has to match the names CManager gives its
    // fields.
    bool has(const std::u16string& name) const {
        return std::find(filled_.begin(), filled_.end(), name) != filled_.end();
    }

private:
    std::vector<std::u16string> filled_;
};

HRESULT CField::get_Text(const char16_t** text, IUnknown* object) {
    // A null object or one that is not a CRow gives null here and so an empty text. Empty text is
    // how a field counts as absent: Surname gives "x" for a row listing it and "" for a row with
    // only Given and Birth.
    auto* row = dynamic_cast<CRow*>(object);
    *text = row && row->has(name_) ? u"x" : u"";
    return S_OK;
}

class CPersons final : public com::ComObject<IPersonManager> {
public:
    HRESULT get_Persons(IObjectCollection** out) override;
    // Public so that a test can fill it before handing the object to the dialog.
    std::vector<ComPtr<IUnknown>> rows;
};

// A named configuration of the manager.
class CConfig final : public com::ComObject<ITableConfig, IStringable> {
public:
    CConfig(std::u16string name, std::vector<ComPtr<IFieldInfo>> fields)
        : name_(std::move(name)), fields_(std::move(fields)) {}
    // Makes a new set from the stored fields on each call; the set refers to the same field
    // objects and does not clone them.
    HRESULT get_Fields(IFieldInfoList** out) override {
        ComPtr<IFieldSet> set;
        make_FieldSet(fields_, &set);
        return set->get_Fields(out);
    }
    HRESULT get_String(const char16_t** text) override {
        *text = name_.c_str();
        return S_OK;
    }

private:
    std::u16string name_;
    std::vector<ComPtr<IFieldInfo>> fields_;
};

// The hierarchy: Person (Name (Given, Surname), Birth); the manager keeps it under the all-fields kind, and
// two named configurations. Its edit face takes the current configuration, its settings go to a store.
class CManager final : public com::ComObject<ITableManager, IEditDialog, IConfigurable> {
public:
    CManager() {
        // The order fixes the indices used throughout the tests: 0 Person, 1 Name, 2 Given, 3
        // Surname, 4 Birth.
        for (const char16_t* name : {u"Person", u"Name", u"Given", u"Surname", u"Birth"})
            fields.push_back(com::make_object<CField>(name));
        // The children are the same objects as the entries of fields, so a field that comes back
        // from a dialog can be compared by pointer.
        fields[1]->children = {fields[2], fields[3]};
        fields[0]->children = {fields[1], fields[4]};
        // "Namen" comes before "Geburt" here, the reverse of alphabetical order, so a sorted list
        // shows them at swapped positions.
        configs.push_back(
            com::make_object<CConfig>(u"Namen", std::vector<ComPtr<IFieldInfo>>{fields[2], fields[3]}));
        configs.push_back(com::make_object<CConfig>(u"Geburt", std::vector<ComPtr<IFieldInfo>>{fields[4]}));
    }
    // The items are given the address of configs and not a copy, and the manager passes itself
    // along with them.
    HRESULT get_Configs(ITableConfigList** out) override {
        return core::make_Collection(
            out, get_Unknown(), core::NodeItems<std::vector<ComPtr<ITableConfig>>, tables::AsIs>{&configs});
    }
    // Ignores the id and gives the same two top fields for any kind. Birth appears twice in the
    // hierarchy, here beside Person and again as its child, which lets a test check where the tree
    // puts it.
    HRESULT find_Config(REFGUID, ITableConfig** config) override {
        return make_FieldSet({fields[0], fields[4]}, config);
    }
    // The source has to offer a field set; null or another object gives E_INVALIDARG. The new
    // configuration takes the fields the source holds at this moment.
    HRESULT new_Config(ITableConfig** config, IUnknown* source) override {
        ComPtr<IFieldSet> set;
        if (!source || FAILED(source->QueryInterface(IID_PPV_ARGS(&set)))) return E_INVALIDARG;
        return make_FieldSet(fields_Of(set.Get()), config);
    }
    HRESULT set_Objects(IUnknown* object, IUnknown*) override {
        // Cleared first, so after a failed call no earlier configuration is left that could pass
        // for the new one.
        current = nullptr;
        return object ? object->QueryInterface(IID_PPV_ARGS(&current)) : E_INVALIDARG;
    }
    HRESULT get_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT is_Modified() override { return S_OK; }
    HRESULT validate() override { return S_OK; }
    HRESULT apply() override { return S_OK; }
    HRESULT reset() override { return S_OK; }
    // Reads nothing from the properties. Dropping the last configuration makes the load visible,
    // as a refilled list then shows one entry instead of two. It needs at least one configuration,
    // since pop_back on an empty vector is undefined.
    bool load_Settings(IProperties*) override {
        ++loads;
        configs.pop_back();
        return true;
    }
    // Only counts the call; the properties stay as they were given.
    bool save_Settings(IProperties*) override {
        ++saves;
        return true;
    }
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return false; }

    std::vector<ComPtr<CField>> fields;
    std::vector<ComPtr<ITableConfig>> configs;
    // Null until set_Objects succeeds; the last test reads from it what OK delivered.
    ComPtr<IFieldSet> current;
    int loads = 0, saves = 0;
};

HRESULT CPersons::get_Persons(IObjectCollection** out) {
    return core::make_Collection(out, get_Unknown(),
                                 core::NodeItems<std::vector<ComPtr<IUnknown>>, tables::AsIs>{&rows});
}

// Keeps the order of the list, and the tests compare that order too. Each name is copied before
// the cursor moves on; get_Name has to set the pointer, as a string cannot be built from null.
std::vector<std::u16string> names_Of(IFieldInfoList* list) {
    std::vector<std::u16string> names;
    for (com::CursorOf<IFieldInfoList> cursor(list); !cursor.at_End(); cursor.advance()) {
        const char16_t* name = nullptr;
        cursor.get()->get_Name(&name);
        names.emplace_back(name);
    }
    return names;
}

class TableConfig : public ::testing::Test {
protected:
    // Runs once for the whole suite. The result is only stored here and asserted in SetUp, so a
    // failed start fails each test before it touches a dialog.
    static void SetUpTestSuite() { started_ = dlgxtest::enter_Library(); }
    void SetUp() override {
        ASSERT_TRUE(started_);
        tavdlgx::set_FirstSplash(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "table", wxPoint(20, 20), wxSize(300, 420));
        dialog_ = std::make_unique<CTableConfigDlg>(nullptr);
        ASSERT_TRUE(dialog_->Create(kTableConfigTemplate, ui::hwnd_Of(frame_)));
        frame_->Show();
        // A new manager for each test, because loading removes a configuration and OK changes the
        // current one.
        manager_ = com::make_object<CManager>();
    }
    // The dialog goes first, as its window lies in the frame. The frame is null if SetUp stopped
    // early. wxWidgets deletes a top-level window only when events are next processed, so the pump
    // completes the removal before the next test.
    void TearDown() override {
        dialog_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    // Asks for the field set through QueryInterface, as a client of the dialog would. The checks
    // are EXPECT because ASSERT cannot be used in a function that returns a value.
    std::vector<std::u16string> handed_Out() {
        ComPtr<IFieldSet> face;
        EXPECT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&face)), S_OK);
        ComPtr<IFieldInfoList> list;
        EXPECT_EQ(face->get_Fields(&list), S_OK);
        return names_Of(list.Get());
    }
    // Reads the label as shown, which may lag behind checked_Count until the next refresh.
    std::u16string count_Text() {
        return ui::from_Wx(ui::window_Of(dialog_->GetDlgItem(CTableConfigDlg::kCount))->GetLabel());
    }
    // Walks the whole tree without stopping at a match, so the last of several equal names would
    // win. An unknown name gives an invalid item, which callers test with IsOk.
    wxTreeItemId item_Named(const wxString& name) {
        wxTreeItemId found;
        std::function<void(const wxTreeItemId&)> look = [&](const wxTreeItemId& item) {
            if (dialog_->tree()->GetItemText(item) == name) found = item;
            // Each level of the recursion has its own cookie, so walking the children of one item
            // does not disturb the walk of its siblings.
            wxTreeItemIdValue cookie;
            for (auto child = dialog_->tree()->GetFirstChild(item, cookie); child.IsOk();
                 child = dialog_->tree()->GetNextChild(item, cookie))
                look(child);
        };
        look(dialog_->tree()->GetRootItem());
        return found;
    }

    static inline bool started_ = false;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CTableConfigDlg> dialog_;
    ComPtr<CManager> manager_;
};

TEST_F(TableConfig, TheTreeChecksTheConfigurationsFieldsAndCounts) {
    // Only shows that the kind can be created; the checks below work on the fixture's dialog.
    ComPtr<IEmbeddedDialog> made;
    EXPECT_EQ(tavdlgx::create_DialogOfKind(49, &made, nullptr), S_OK);
    // Without a manager: nothing, E_FAIL.
    ComPtr<IFieldSet> one;
    make_FieldSet({manager_->fields[3]}, &one);
    EXPECT_EQ(dialog_->set_Objects(one.Get(), nullptr), E_FAIL);
    EXPECT_EQ(dialog_->tree()->GetCount(), 0u);

    // The first field of the hierarchy is the root; its sub-fields below, depth first.
    ASSERT_EQ(dialog_->set_Objects(one.Get(), static_cast<ITableManager*>(manager_.Get())), S_OK);
    wxTreeItemIdValue cookie;
    EXPECT_EQ(
        dialog_->tree()->GetItemText(dialog_->tree()->GetFirstChild(dialog_->tree()->GetRootItem(), cookie)),
        "Person");
    EXPECT_TRUE(item_Named("Given").IsOk());
    // find_Config lists Birth as a second top field, yet the tree must not show it directly below
    // the root.
    EXPECT_FALSE(item_Named("Birth").IsOk() &&
                 dialog_->tree()->GetItemParent(item_Named("Birth")) == dialog_->tree()->GetRootItem());
    EXPECT_TRUE(dialog_->tree()->IsEnabled());
    EXPECT_EQ(dialog_->checked_Count(), 1);
    // Text 4353 is the wording for exactly one field; 4354 takes the other numbers, as the checks
    // with 3 and 0 below show.
    EXPECT_EQ(count_Text(), std::u16string(format_String(4353, 1)));
    EXPECT_EQ(handed_Out(), std::vector<std::u16string>{u"Surname"});

    // Checks by the mouse change the set at once, the count only at the next refresh.
    dialog_->set_Checked(item_Named("Birth"), true);
    dialog_->set_Checked(item_Named("Person"), true);
    // The set follows the order of the tree and not that of the checks: Birth was checked before
    // Person and still comes last.
    EXPECT_EQ(handed_Out(), (std::vector<std::u16string>{u"Person", u"Surname", u"Birth"}));
    EXPECT_EQ(count_Text(), std::u16string(format_String(4353, 1)));
    dialog_->handle_Command(CTableConfigDlg::kRefresh);
    EXPECT_EQ(count_Text(), std::u16string(format_String(4354, 3)));

    // Clear below "Name" unchecks it and its sub-fields; select on a leaf checks only the leaf.
    dialog_->tree()->SelectItem(item_Named("Name"));
    dialog_->handle_Command(CTableConfigDlg::kClear);
    EXPECT_EQ(handed_Out(), (std::vector<std::u16string>{u"Person", u"Birth"}));
    dialog_->tree()->SelectItem(item_Named("Given"));
    dialog_->handle_Command(CTableConfigDlg::kSelect);
    EXPECT_EQ(handed_Out(), (std::vector<std::u16string>{u"Person", u"Given", u"Birth"}));
    EXPECT_EQ(dialog_->checked_Count(), 3);
    dialog_->tree()->SelectItem(item_Named("Person"));
    dialog_->handle_Command(CTableConfigDlg::kClear);
    // No refresh command is sent here: clearing a branch updates the shown count itself. From
    // "Person" the clear reaches Birth as well, so nothing stays checked.
    EXPECT_EQ(count_Text(), std::u16string(format_String(4354, 0)));

    // A new configuration of the manager from the checked fields.
    dialog_->tree()->SelectItem(item_Named("Name"));
    dialog_->handle_Command(CTableConfigDlg::kSelect);
    ComPtr<IFieldSet> configuration;
    ASSERT_EQ(dialog_->create_Configuration(&configuration), S_OK);
    // Select on "Name" checks the item and its two sub-fields, hence three.
    EXPECT_EQ(fields_Of(configuration.Get()).size(), 3u);

    // Without a field set the dialog is cleared and disabled.
    EXPECT_EQ(dialog_->set_Objects(static_cast<ITableManager*>(manager_.Get()), nullptr), E_FAIL);
    EXPECT_FALSE(dialog_->tree()->IsEnabled());
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx())) << ui::testing::dump(dialog_->hwnd());
}

TEST_F(TableConfig, TheSwitchKeepsOnlyTheFieldsEveryPersonHas) {
    ComPtr<IFieldSet> chosen;
    make_FieldSet({manager_->fields[2], manager_->fields[3], manager_->fields[4]}, &chosen);
    ASSERT_EQ(dialog_->set_Objects(chosen.Get(), static_cast<ITableManager*>(manager_.Get())), S_OK);
    auto* only = dynamic_cast<wxCheckBox*>(ui::window_Of(dialog_->GetDlgItem(CTableConfigDlg::kOnlyCommon)));
    ASSERT_NE(only, nullptr);
    EXPECT_FALSE(only->IsEnabled());
    // The switch without persons gives the plain checked fields.
    only->SetValue(true);
    EXPECT_EQ(handed_Out(), (std::vector<std::u16string>{u"Given", u"Surname", u"Birth"}));

    auto persons = com::make_object<CPersons>();
    persons->rows.push_back(
        com::make_object<CRow>(std::vector<std::u16string>{u"Given", u"Surname", u"Birth"}));
    // This person lacks Surname, so one missing text is enough to drop a field that the other
    // person has.
    persons->rows.push_back(com::make_object<CRow>(std::vector<std::u16string>{u"Given", u"Birth"}));
    ComPtr<IObjectSource> source;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&source)), S_OK);
    // The id decides what is accepted: the same object is refused under the id of a field set and
    // taken under that of a person manager.
    EXPECT_EQ(source->put(IID_IFieldSet, persons.Get()), E_NOINTERFACE);
    EXPECT_EQ(source->put(IID_IPersonManager, persons.Get()), S_OK);
    EXPECT_TRUE(only->IsEnabled());
    EXPECT_EQ(handed_Out(), (std::vector<std::u16string>{u"Given", u"Birth"}));
    // The list faces give the same; the count is the checked one.
    ComPtr<ICollectionSource> provider;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&provider)), S_OK);
    ComPtr<IUnknown> collection;
    ASSERT_EQ(provider->get_Collection(&collection), S_OK);
    ComPtr<IFieldInfoList> list;
    ASSERT_EQ(collection.As(&list), S_OK);
    EXPECT_EQ(names_Of(list.Get()), (std::vector<std::u16string>{u"Given", u"Birth"}));
    ComPtr<IObjectSnapshot> snapshot;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&snapshot)), S_OK);
    LONG count = 0;
    EXPECT_EQ(snapshot->get_Count(&count), S_OK);
    // Surname is still checked in the tree although the lists leave it out: three checked, two
    // handed out.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(snapshot->get_Item(nullptr, 0), E_NOTIMPL);

    // Without persons there is nothing to compare with, so Surname returns.
    EXPECT_EQ(source->clear(), S_OK);
    EXPECT_EQ(handed_Out(), (std::vector<std::u16string>{u"Given", u"Surname", u"Birth"}));
    dialog_->tree()->ExpandAll();
    ui::testing::pump();
    ui::testing::screenshot(frame_, "table_config_8904");
}

TEST_F(TableConfig, TheManagerDialogListsTheConfigurationsAndMakesNewOnes) {
    CTableManagerDlg manager(nullptr);
    ASSERT_TRUE(manager.Create(kTableManagerTemplate, ui::hwnd_Of(frame_)));
    ComPtr<IEmbeddedDialog> made;
    EXPECT_EQ(tavdlgx::create_DialogOfKind(50, &made, nullptr), S_OK);
    EXPECT_EQ(manager.set_Objects(nullptr, nullptr), E_FAIL);
    ASSERT_EQ(manager.set_Objects(static_cast<ITableManager*>(manager_.Get()), nullptr), S_OK);
    auto* list = dynamic_cast<wxChoice*>(ui::window_Of(manager.GetDlgItem(CTableManagerDlg::kList)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 2u);
    // Listing the configurations selects none of them; the choice is left to the caller or the
    // user.
    EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);

    // Picking a configuration shows it checked in the embedded dialog.
    ASSERT_EQ(manager.select_Configuration(manager_->configs[0].Get()), S_OK);
    EXPECT_EQ(list->GetStringSelection(), "Namen");
    ComPtr<IFieldSet> first, second;
    // Asked twice on purpose: each call has to give a set of its own, so that one receiver's set
    // is not shared with another.
    ASSERT_EQ(manager.get_Object(IID_IFieldSet, reinterpret_cast<void**>(first.GetAddressOf())), S_OK);
    ASSERT_EQ(manager.get_Object(IID_IFieldSet, reinterpret_cast<void**>(second.GetAddressOf())), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(fields_Of(first.Get()).size(), 2u);

    // The file operations go through the manager's settings; a load refills the list.
    tavtest::TempFolder folder;
    const std::u16string path = text::from_Utf8(folder.path() + "/tables.TableConfig");
    // Saved first, so that the load below is given a path that has already been written.
    EXPECT_EQ(manager.save_File(path.c_str(), manager_.Get()), S_OK);
    EXPECT_EQ(manager_->saves, 1);
    EXPECT_EQ(manager.load_File(path.c_str(), manager_.Get()), S_OK);
    EXPECT_EQ(manager_->loads, 1);
    // The manager drops "Geburt" while loading; a count still at 2 would mean the list was not
    // refilled.
    EXPECT_EQ(list->GetCount(), 1u);
    frame_->Show();
    EXPECT_TRUE(ui::testing::check_Layout(manager.wx())) << ui::testing::dump(manager.hwnd());
    ui::testing::screenshot(manager.wx(), "table_manager_8905");
}

TEST_F(TableConfig, OkGivesTheManagerANewConfigurationAndClosingGivesNothing) {
    // One script answers both modal runs of this test, and the counter tells them apart: the first
    // picks an entry and clicks OK, the second just closes.
    int runs = 0;
    ui::testing::ExpectModal<CEditTableManagerDlg> edit(
        [&](CEditTableManagerDlg& dialog) {
            if (++runs == 1) {
                EXPECT_EQ(ui::window_Of(dialog.hwnd())->GetLabel(), ui::to_Wx(load_String(8906)));
                EXPECT_TRUE(ui::testing::check_Layout(dialog.wx())) << ui::testing::dump(dialog.hwnd());
                ui::testing::screenshot(dialog.wx(), "edit_table_manager_8906");
                // The list is sorted: "Geburt" comes first.
                ui::testing::choose(dialog.wx(), CTableManagerDlg::kList, 0);
                ui::testing::click(dialog.wx(), IDOK);
            }
            // Also reached after the click on OK in the first run; the S_OK expected below shows
            // that the click decides the outcome.
            return IDCANCEL;
        },
        ui::testing::ModalMode::live);
    // Blocks until the dialog closes, so the result and the manager's current configuration can be
    // checked right after it.
    EXPECT_EQ(ConfigureObjectW(IID_ITableManager, static_cast<ITableManager*>(manager_.Get()), nullptr, 0,
                               ui::hwnd_Of(frame_)),
              S_OK);
    // Stops the test if OK delivered nothing, as the next line reads the set.
    ASSERT_NE(manager_->current, nullptr);
    const auto fields = fields_Of(manager_->current.Get());
    ASSERT_EQ(fields.size(), 1u);
    // Entry 0 of the sorted list is "Geburt", whose single field is Birth at index 4. Both sides
    // are IFieldInfo pointers, so equality means the same field object and not one of the same
    // name.
    EXPECT_EQ(fields[0].Get(), static_cast<IFieldInfo*>(manager_->fields[4].Get()));
    // Closed without OK: the current configuration stays.
    const ComPtr<IFieldSet> kept = manager_->current;
    EXPECT_EQ(ConfigureObjectW(IID_ITableManager, static_cast<ITableManager*>(manager_.Get()), nullptr, 0,
                               ui::hwnd_Of(frame_)),
              E_FAIL);
    EXPECT_EQ(manager_->current.Get(), kept.Get());
}

}  // namespace
