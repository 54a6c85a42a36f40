// The table configuration dialog (kind 49) over a small field hierarchy: the tree and its checks, the count,
// the field sets it hands out and the restriction to the fields every person of a set has.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "TavCore/analysis/tables/TableDeliveries.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/table/CTableConfigDlg.h"
#include "TavDlgX/table/FieldSets.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IEmbeddedDialog.h"
#include "model/IEnumFieldInfo.h"
#include "model/IFieldInfoList.h"
#include "model/IObjectCollection.h"
#include "model/ITableConfigList.h"
#include "platform/com/ComObject.h"
#include "platform/com/EnumCursor.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"

namespace {

// A field whose text of a row object is the row's entry under the field's name.
class CField final : public com::ComObject<IFieldInfo> {
public:
    explicit CField(std::u16string name) : name_(std::move(name)) {}
    HRESULT get_Value(REFIID, void**, IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_Name(const char16_t** name) override {
        *name = name_.c_str();
        return S_OK;
    }
    HRESULT get_Text(const char16_t** text, IUnknown* object) override;
    HRESULT get_Width(LONG*) override { return E_NOTIMPL; }
    HRESULT compare_Objects(LONG*, IUnknown*, IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_Fields(IFieldInfoList** fields) override {
        ComPtr<IFieldSet> set;
        make_FieldSet(children, &set);
        return set->get_Fields(fields);
    }
    std::u16string name_;
    std::vector<ComPtr<IFieldInfo>> children;
};

// A person as a row: the fields it has a text for.
class CRow final : public com::ComObject<IStringable> {
public:
    explicit CRow(std::vector<std::u16string> filled) : filled_(std::move(filled)) {}
    HRESULT get_String(const char16_t** text) override {
        *text = u"row";
        return S_OK;
    }
    bool has(const std::u16string& name) const {
        return std::find(filled_.begin(), filled_.end(), name) != filled_.end();
    }

private:
    std::vector<std::u16string> filled_;
};

HRESULT CField::get_Text(const char16_t** text, IUnknown* object) {
    auto* row = dynamic_cast<CRow*>(object);
    *text = row && row->has(name_) ? u"x" : u"";
    return S_OK;
}

class CPersons final : public com::ComObject<IPersonManager> {
public:
    HRESULT get_Persons(IObjectCollection** out) override;
    std::vector<ComPtr<IUnknown>> rows;
};

// The hierarchy: Person (Name (Given, Surname), Birth); the manager keeps it under the all-fields kind.
class CManager final : public com::ComObject<ITableManager> {
public:
    CManager() {
        for (const char16_t* name : {u"Person", u"Name", u"Given", u"Surname", u"Birth"})
            fields.push_back(com::make_object<CField>(name));
        fields[1]->children = {fields[2], fields[3]};
        fields[0]->children = {fields[1], fields[4]};
    }
    HRESULT get_Configs(ITableConfigList**) override { return E_NOTIMPL; }
    HRESULT find_Config(REFGUID, ITableConfig** config) override {
        return make_FieldSet({fields[0], fields[4]}, config);
    }
    HRESULT new_Config(ITableConfig** config, IUnknown* source) override {
        ComPtr<IFieldSet> set;
        if (!source || FAILED(source->QueryInterface(IID_PPV_ARGS(&set)))) return E_INVALIDARG;
        return make_FieldSet(fields_Of(set.Get()), config);
    }
    std::vector<ComPtr<CField>> fields;
};

HRESULT CPersons::get_Persons(IObjectCollection** out) {
    return core::make_Collection(out, get_Unknown(),
                                 core::NodeItems<std::vector<ComPtr<IUnknown>>, tables::AsIs>{&rows});
}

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
    static void SetUpTestSuite() { started_ = dlgxtest::enter_Library(); }
    void SetUp() override {
        ASSERT_TRUE(started_);
        tavdlgx::set_FirstSplash(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "table", wxPoint(20, 20), wxSize(300, 420));
        dialog_ = std::make_unique<CTableConfigDlg>(nullptr);
        ASSERT_TRUE(dialog_->Create(kTableConfigTemplate, ui::hwnd_Of(frame_)));
        frame_->Show();
        manager_ = com::make_object<CManager>();
    }
    void TearDown() override {
        dialog_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    std::vector<std::u16string> handed_Out() {
        ComPtr<IFieldSet> face;
        EXPECT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&face)), S_OK);
        ComPtr<IFieldInfoList> list;
        EXPECT_EQ(face->get_Fields(&list), S_OK);
        return names_Of(list.Get());
    }
    std::u16string count_Text() {
        return ui::from_Wx(ui::window_Of(dialog_->GetDlgItem(CTableConfigDlg::kCount))->GetLabel());
    }
    wxTreeItemId item_Named(const wxString& name) {
        wxTreeItemId found;
        std::function<void(const wxTreeItemId&)> look = [&](const wxTreeItemId& item) {
            if (dialog_->tree()->GetItemText(item) == name) found = item;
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
    EXPECT_FALSE(item_Named("Birth").IsOk() &&
                 dialog_->tree()->GetItemParent(item_Named("Birth")) == dialog_->tree()->GetRootItem());
    EXPECT_TRUE(dialog_->tree()->IsEnabled());
    EXPECT_EQ(dialog_->checked_Count(), 1);
    EXPECT_EQ(count_Text(), std::u16string(format_String(4353, 1)));
    EXPECT_EQ(handed_Out(), std::vector<std::u16string>{u"Surname"});

    // Checks by the mouse change the set at once, the count only at the next refresh.
    dialog_->set_Checked(item_Named("Birth"), true);
    dialog_->set_Checked(item_Named("Person"), true);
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
    EXPECT_EQ(count_Text(), std::u16string(format_String(4354, 0)));

    // A new configuration of the manager from the checked fields.
    dialog_->tree()->SelectItem(item_Named("Name"));
    dialog_->handle_Command(CTableConfigDlg::kSelect);
    ComPtr<IFieldSet> configuration;
    ASSERT_EQ(dialog_->create_Configuration(&configuration), S_OK);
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
    persons->rows.push_back(com::make_object<CRow>(std::vector<std::u16string>{u"Given", u"Birth"}));
    ComPtr<IObjectSource> source;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&source)), S_OK);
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
    EXPECT_EQ(count, 3);
    EXPECT_EQ(snapshot->get_Item(nullptr, 0), E_NOTIMPL);

    EXPECT_EQ(source->clear(), S_OK);
    EXPECT_EQ(handed_Out(), (std::vector<std::u16string>{u"Given", u"Surname", u"Birth"}));
    ui::testing::screenshot(frame_, "table_config_8904");
}

}  // namespace
