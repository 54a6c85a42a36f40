// The property dialog (kind 66) over a fake property bag with a nested one: the rows by property type, the
// write-back on apply into the clone or the object itself, the status of a selected row; the object pair
// pane (kind 62) with its two halves and the object list pane (kind 43).
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/treectrl.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/info/CObjectDlg.h"
#include "TavDlgX/info/CObjectPairDlg.h"
#include "TavDlgX/info/CPropertyDlg.h"
#include "model/ICloneable.h"
#include "model/IImageManager.h"
#include "model/IObjectList.h"
#include "model/IObjectPair.h"
#include "model/IObjectSetSource.h"
#include "platform/com/ComObject.h"
#include "platform/com/IObjectInfo.h"
#include "platform/com/memory.h"
#include "platform/com/propbag.h"
#include "platform/resources/dialogs.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/registered_names.h"
#include "streams/stringable.h"

extern "C" HRESULT ConfigureObjectW(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context,
                                    HWND parent);

namespace {

// ---- a property bag that records what is written into it

struct Entry {
    std::u16string name;
    DWORD type;
    com::Variant value;
};

class CBag : public com::ComObject<IPropertyBag2, ICloneable> {
public:
    explicit CBag(std::vector<Entry> entries) : entries(std::move(entries)) {}
    HRESULT Read(ULONG count, PROPBAG2* properties, IErrorLog*, VARIANT* values, HRESULT* results) override {
        for (ULONG index = 0; index < count; ++index) {
            const Entry* found = find(properties[index].pstrName);
            results[index] = found ? VariantCopy(&values[index], &found->value) : E_INVALIDARG;
        }
        return S_OK;
    }
    HRESULT Write(ULONG count, PROPBAG2* properties, VARIANT* values) override {
        for (ULONG index = 0; index < count; ++index) {
            if (refuseWrite) return refuseWrite;
            written.emplace_back(text::view(properties[index].pstrName), com::Variant(values[index]));
        }
        return S_OK;
    }
    HRESULT CountProperties(ULONG* count) override {
        *count = static_cast<ULONG>(entries.size());
        return S_OK;
    }
    HRESULT GetPropertyInfo(ULONG first, ULONG count, PROPBAG2* properties, ULONG* fetched) override {
        *fetched = 0;
        for (ULONG index = first; index < first + count && index < entries.size(); ++index, ++*fetched) {
            const Entry& entry = entries[index];
            PROPBAG2& property = properties[index - first];
            property.dwType = entry.type;
            property.vt = entry.value.vt;
            property.pstrName =
                static_cast<LPOLESTR>(CoTaskMemAlloc((entry.name.size() + 1) * sizeof(char16_t)));
            std::char_traits<char16_t>::copy(property.pstrName, entry.name.c_str(), entry.name.size() + 1);
        }
        return S_OK;
    }
    HRESULT LoadObject(LPCOLESTR, DWORD, IUnknown*, IErrorLog*) override { return E_NOTIMPL; }
    HRESULT clone_Object(REFIID iid, void** out) override {
        if (!cloneable) return E_NOTIMPL;
        clone = com::make_object<CBag>(entries);
        return clone->QueryInterface(iid, out);
    }
    HRESULT new_Object(REFIID, void**) override { return E_NOTIMPL; }

    const Entry* find(const char16_t* name) const {
        for (const Entry& entry : entries)
            if (text::view(name) == entry.name) return &entry;
        return nullptr;
    }
    std::vector<Entry> entries;
    std::vector<std::pair<std::u16string, com::Variant>> written;
    ComPtr<CBag> clone;
    bool cloneable = false;
    HRESULT refuseWrite = S_OK;
};

// An object with a text and nothing else.
class CText final : public com::ComObject<IStringable> {
public:
    HRESULT get_String(const char16_t** text) override {
        *text = u"plain";
        return S_OK;
    }
};

std::u16string text_Of(const VARIANT& value) {
    com::Variant text;
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) return u"?";
    return std::u16string(text::view(text.bstrVal));
}

// What was written, as "name=value:type".
std::vector<std::string> writes(const CBag& bag) {
    std::vector<std::string> found;
    for (const auto& [name, value] : bag.written)
        found.push_back(text::to_Utf8(name) + "=" + text::to_Utf8(text_Of(value)) + ":" +
                        std::to_string(value.vt));
    return found;
}

class PropertyDialog : public ::testing::Test {
protected:
    void SetUp() override {
        tavdlgx::set_FirstSplash(nullptr);
        place_ =
            com::make_object<CBag>(std::vector<Entry>{{u"Ort", PROPBAG2_TYPE_DATA, com::Variant(u"Boston")}});
        bag_ = com::make_object<CBag>(std::vector<Entry>{
            {u"Name", PROPBAG2_TYPE_DATA, com::Variant(u"Kennedy")},
            {u"Alter", PROPBAG2_TYPE_DATA, com::Variant(LONG{46})},
            {u"Lebt", PROPBAG2_TYPE_DATA, com::Variant(false)},
            {u"Geburtsort", PROPBAG2_TYPE_OBJECT,
             com::Variant(static_cast<IUnknown*>(static_cast<IPropertyBag2*>(place_.Get())))},
            {u"Seite", PROPBAG2_TYPE_URL, com::Variant(u"http://example.org")},
        });
        frame_ = new wxFrame(nullptr, wxID_ANY, "properties", wxPoint(20, 20), wxSize(520, 360));
        dialog_ = std::make_unique<CPropertyDlg>(nullptr);
        ASSERT_TRUE(dialog_->Create(kPropertyTemplate, ui::hwnd_Of(frame_)));
        dialog_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
    }
    void TearDown() override {
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    // The labels of the rows at the top level, and of a group's rows.
    std::vector<std::u16string> labels(wxPGProperty* parent = nullptr) {
        std::vector<std::u16string> found;
        wxPGProperty* root = parent ? parent : dialog_->grid()->GetRoot();
        for (unsigned index = 0; index < root->GetChildCount(); ++index)
            found.push_back(ui::from_Wx(root->Item(index)->GetLabel()));
        return found;
    }
    wxPGProperty* row(const char* label) {
        for (wxPropertyGridIterator it = dialog_->grid()->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
            if ((*it)->GetLabel() == label) return *it;
        return nullptr;
    }

    ComPtr<CBag> place_, bag_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CPropertyDlg> dialog_;
};

}  // namespace

TEST_F(PropertyDialog, ShowsDataAndObjectRowsAndWritesEveryRowBackInPlace) {
    ASSERT_EQ(dialog_->set_Objects(static_cast<IPropertyBag2*>(bag_.Get()), nullptr), S_OK);
    ui::testing::pump();
    // The URL property has no row; the nested object is a group of its own rows.
    EXPECT_EQ(labels(), (std::vector<std::u16string>{u"Name", u"Alter", u"Lebt", u"Geburtsort"}));
    ASSERT_NE(row("Geburtsort"), nullptr);
    EXPECT_EQ(labels(row("Geburtsort")), std::vector<std::u16string>{u"Ort"});
    // No clone: the object itself is edited.
    EXPECT_EQ(dialog_->edited_Object(), static_cast<IPropertyBag2*>(bag_.Get()));
    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx()));

    // A changed number goes back as a number; unchanged rows are written too, nested ones into their bag.
    dialog_->grid()->SetPropertyValue(row("Alter"), 47L);
    dialog_->grid()->SetPropertyValue(row("Ort"), wxString("Brookline"));
    EXPECT_EQ(dialog_->apply_All(nullptr), S_OK);
    EXPECT_EQ(writes(*bag_), (std::vector<std::string>{"Name=Kennedy:8", "Alter=47:3", "Lebt=0:11"}));
    EXPECT_EQ(writes(*place_), std::vector<std::string>{"Ort=Brookline:8"});

    // The selected row's name and value in the status text.
    ui::SendMessage(dialog_->hwnd(), RegisterWindowMessageW(u"BCGM_SELECTION_CHANGED"), CPropertyDlg::kGrid,
                    reinterpret_cast<LPARAM>(row("Alter")));
    EXPECT_EQ(ui::get_WindowText(dialog_->GetDlgItem(CPropertyDlg::kStatus)), u"Alter (47)");
    ui::testing::pump();
    ui::testing::screenshot(frame_, "property_dialog_8921");

    // A refused write stops the walk and is the answer.
    bag_->written.clear();
    bag_->refuseWrite = E_ACCESSDENIED;
    EXPECT_EQ(dialog_->apply_All(nullptr), E_ACCESSDENIED);
    EXPECT_TRUE(place_->written.size() == 1u);

    // An object that is no bag changes nothing, and succeeds.
    auto plain = com::make_object<CText>();
    EXPECT_EQ(dialog_->set_Objects(plain.Get(), nullptr), S_OK);
    EXPECT_EQ(labels(), (std::vector<std::u16string>{u"Name", u"Alter", u"Lebt", u"Geburtsort"}));
}

TEST_F(PropertyDialog, EditsACloneWhenTheObjectCanBeCloned) {
    bag_->cloneable = true;
    ASSERT_EQ(dialog_->set_Objects(nullptr, static_cast<IPropertyBag2*>(bag_.Get())), S_OK);
    ASSERT_TRUE(bag_->clone);
    EXPECT_EQ(dialog_->given_Object(), static_cast<IPropertyBag2*>(bag_.Get()));
    EXPECT_EQ(dialog_->edited_Object(), static_cast<IPropertyBag2*>(bag_->clone.Get()));
    EXPECT_EQ(dialog_->apply_All(nullptr), S_OK);
    EXPECT_TRUE(bag_->written.empty());
    EXPECT_EQ(bag_->clone->written.size(), 3u);
    // Reset empties the grid.
    EXPECT_EQ(dialog_->reset(), S_OK);
    EXPECT_TRUE(labels().empty());
}

// ---- the object pair pane

namespace {

constexpr UINT kHalfTemplate = 7875;
constexpr ui::Item kHalfItems[] = {{1001, ui::Ctl::Static, u"", {0, 0, 40, 12}}};
constexpr ui::DialogTemplate kHalf{kHalfTemplate, {40, 12}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                   kHalfItems};
RES_DIALOG(kHalf);

// Stands in for the pane of a half: records its object and applies, and may refuse.
class CHalfStandIn : public CEditDlg {
public:
    explicit CHalfStandIn(IUnknown* context) : CEditDlg(kHalfTemplate, context, nullptr) {}
    const char16_t* get_ClassKeyText() const override { return u"HalfStandIn"; }
    bool Create(UINT, HWND parent) override { return CEditDlg::Create(kHalfTemplate, parent); }
    bool OnInitDialog() override {
        CEditDlg::OnInitDialog();
        OnInit({});
        return true;
    }
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override {
        if (object) shown.push_back(object);
        return CEditDlg::set_Objects(object, other);
    }
    HRESULT apply_All(IUnknown*) override {
        applied.push_back(get_ObjectPtr());
        return get_ObjectPtr() == refusing ? E_ABORT : S_OK;
    }
    static inline std::vector<IUnknown*> shown, applied;
    static inline IUnknown* refusing = nullptr;
};

constexpr LONG kHalfKind = 3;

class CPair final : public com::ComObject<IObjectPair> {
public:
    CPair(LONG firstKind, IUnknown* first, LONG secondKind, IUnknown* second)
        : firstKind_(firstKind), secondKind_(secondKind), first_(first), second_(second) {}
    HRESULT get_FirstKind(LONG* kind) override { return copy_Kind(firstKind_, kind); }
    HRESULT get_First(REFIID iid, void** out) override { return first_->QueryInterface(iid, out); }
    HRESULT get_SecondKind(LONG* kind) override { return copy_Kind(secondKind_, kind); }
    HRESULT get_Second(REFIID iid, void** out) override { return second_->QueryInterface(iid, out); }

private:
    static HRESULT copy_Kind(LONG value, LONG* kind) {
        *kind = value;
        return S_OK;
    }
    LONG firstKind_, secondKind_;
    IUnknown* first_;
    IUnknown* second_;
};

class PanesOfObjects : public ::testing::Test {
protected:
    void SetUp() override {
        tavdlgx::set_FirstSplash(nullptr);
        old_ = tavdlgx::set_KindFactory(
            kHalfKind, [](IUnknown* context) { return std::make_unique<CHalfStandIn>(context); });
        CHalfStandIn::shown.clear();
        CHalfStandIn::applied.clear();
        CHalfStandIn::refusing = nullptr;
        frame_ = new wxFrame(nullptr, wxID_ANY, "objects", wxPoint(20, 20), wxSize(420, 320));
        frame_->Show();
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        ui::testing::pump();
        tavdlgx::set_KindFactory(kHalfKind, std::move(old_));
    }
    wxFrame* frame_ = nullptr;
    tavdlgx::DialogFactory old_;
};

}  // namespace

TEST_F(PanesOfObjects, APairShowsItsHalvesAndAppliesTheUpperOneFirst) {
    auto first = com::make_object<CText>();
    auto second = com::make_object<CText>();
    CObjectPairDlg pane(nullptr);
    ASSERT_TRUE(pane.Create(kObjectPairTemplate, ui::hwnd_Of(frame_)));
    pane.wx()->SetSize(frame_->GetClientSize());

    // A first half of kind 0: the upper control stays empty and its caption as it was.
    auto halfOnly = com::make_object<CPair>(0, first.Get(), kHalfKind, second.Get());
    ASSERT_EQ(pane.set_Objects(static_cast<IObjectPair*>(halfOnly.Get()), nullptr), S_OK);
    ui::testing::pump();
    EXPECT_EQ(ui::get_WindowText(pane.GetDlgItem(CObjectPairDlg::kFirstCaption)), u"Static");
    EXPECT_EQ(ui::get_WindowText(pane.GetDlgItem(CObjectPairDlg::kSecondCaption)), u"plain");
    EXPECT_EQ(CHalfStandIn::shown, std::vector<IUnknown*>{static_cast<IStringable*>(second.Get())});
    EXPECT_EQ(pane.attach_Half(nullptr, kHalfKind, CObjectPairDlg::kFirstCaption, CObjectPairDlg::kFirstPane),
              E_INVALIDARG);

    // Both halves; the upper one refuses its apply: the lower one is not applied.
    auto both = com::make_object<CPair>(kHalfKind, first.Get(), kHalfKind, second.Get());
    ASSERT_EQ(pane.set_Objects(nullptr, static_cast<IObjectPair*>(both.Get())), S_OK);
    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(pane.wx()));
    frame_->Refresh();
    frame_->Update();
    ui::testing::pump(std::chrono::milliseconds(100));
    ui::testing::screenshot(frame_, "object_pair_8862");
    CHalfStandIn::refusing = static_cast<IStringable*>(first.Get());
    EXPECT_EQ(pane.apply_All(nullptr), E_ABORT);
    EXPECT_EQ(CHalfStandIn::applied, std::vector<IUnknown*>{static_cast<IStringable*>(first.Get())});
    CHalfStandIn::refusing = nullptr;
    CHalfStandIn::applied.clear();
    EXPECT_EQ(pane.apply_All(nullptr), S_OK);
    EXPECT_EQ(CHalfStandIn::applied, (std::vector<IUnknown*>{static_cast<IStringable*>(first.Get()),
                                                             static_cast<IStringable*>(second.Get())}));
    pane.DestroyWindow();
}

namespace {

class CObjects final : public com::ComObject<IObjectSetSource, IObjectList> {
public:
    HRESULT get_Objects(IObjectList** out) override {
        *out = this;
        AddRef();
        return S_OK;
    }
    HRESULT get_Count(LONG* count) override {
        *count = static_cast<LONG>(items.size());
        return S_OK;
    }
    HRESULT get_Item(LONG index, IUnknown** out) override {
        if (index < 1 || index > static_cast<LONG>(items.size())) return E_INVALIDARG;
        *out = items[static_cast<std::size_t>(index - 1)].Get();
        (*out)->AddRef();
        return S_OK;
    }
    HRESULT get_Enum(IUnknown**) override { return E_NOTIMPL; }
    std::vector<ComPtr<IUnknown>> items;
};

class CNamed final : public com::ComObject<IObjectInfo> {
public:
    explicit CNamed(std::u16string text) : text_(std::move(text)) {}
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override {
        if (kind) *kind = u"Person";
        if (text) *text = text_.c_str();
        return S_OK;
    }
    HRESULT get_Properties(IUnknown** out) override {
        *out = nullptr;
        return S_FALSE;
    }

private:
    std::u16string text_;
};

}  // namespace

TEST_F(PanesOfObjects, AnObjectListShowsEachObjectOnceAndEmptiesWithoutASource) {
    auto objects = com::make_object<CObjects>();
    for (const char16_t* name : {u"Kennedy, John", u"Bouvier, Jacqueline"})
        objects->items.push_back(
            ComPtr<IUnknown>(static_cast<IObjectInfo*>(com::make_object<CNamed>(name).Get())));
    CObjectDlg pane(nullptr);
    ASSERT_TRUE(pane.Create(kObjectListTemplate, ui::hwnd_Of(frame_)));
    pane.wx()->SetSize(frame_->GetClientSize());
    ASSERT_EQ(pane.set_Objects(static_cast<IObjectSetSource*>(objects.Get()), nullptr), S_OK);
    ui::testing::pump();
    ASSERT_EQ(pane.objects().size(), 2u);
    std::vector<std::u16string> texts;
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = pane.tree()->GetRootItem();
    for (wxTreeItemId item = pane.tree()->GetFirstChild(root, cookie); item.IsOk();
         item = pane.tree()->GetNextChild(root, cookie))
        texts.push_back(ui::from_Wx(pane.tree()->GetItemText(item)));
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"Kennedy, John", u"Bouvier, Jacqueline"}));
    EXPECT_TRUE(ui::window_Of(pane.GetDlgItem(CObjectDlg::kTree))->IsEnabled());
    EXPECT_TRUE(ui::testing::check_Layout(pane.wx()));
    ui::testing::screenshot(frame_, "object_list_8861");

    // Filled again, the same objects are there once; without a source the pane is empty and disabled.
    EXPECT_EQ(pane.fill(), S_OK);
    EXPECT_EQ(pane.tree()->GetCount(), 2u);
    ASSERT_EQ(pane.set_Objects(nullptr, nullptr), S_OK);
    EXPECT_TRUE(pane.objects().empty());
    EXPECT_EQ(pane.tree()->GetCount(), 0u);
    EXPECT_FALSE(ui::window_Of(pane.GetDlgItem(CObjectDlg::kTree))->IsEnabled());
    pane.DestroyWindow();
}

TEST(PictureFrame, WithoutAnImageManagerNothingOpens) {
    // Any dialog opened here would fail the test.
    auto plain = com::make_object<CText>();
    EXPECT_EQ(ConfigureObjectW(com::iid_of<IImageManager>, plain.Get(), plain.Get(), 0, nullptr), E_FAIL);
    EXPECT_EQ(ConfigureObjectW(com::iid_of<IImageManager>, nullptr, nullptr, 0, nullptr), E_FAIL);
}
