// The auto-complete field (kind 0) over the places of kennedy.ged, the string source of text fields'
// autocompletion, and the address dialog (kind 5) over an address owner whose cities are the file's places.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/features/FeatureDialogs.h"
#include "TavDlgX/fields/CAddressDlg.h"
#include "TavDlgX/fields/CAutoComplDlg.h"
#include "TavDlgX/fields/ShellTargets.h"
#include "TavDlgX/fields/StringEnumSource.h"
#include "model/IAddressList.h"
#include "model/IConfigurable.h"
#include "model/IDocumentFile.h"
#include "model/IEnumAddresses.h"
#include "model/IFamilyTree.h"
#include "model/IFeatureCatalog.h"
#include "model/IMessageEvents.h"
#include "platform/com/connection.h"
#include "platform/com/memory.h"
#include "platform/text/text.h"
#include "platform/ui/AutoComplete.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

// Runs the auto-complete field, the string enumerator, the address dialog and the feature dialogs
// on the place list of a loaded GEDCOM tree. The tree is opened once per suite and shared by its
// tests, so places that a test makes or renames stay. The tests therefore use texts of their own
// and compare counts with the list's present size. The base fixture gives the list and a frame,
// and the derived ones add their window to it. Modal dialogs are run by scripts that must be
// registered before the call that opens the dialog.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// The position of the place list in the tree's catalog. The given names are at 0, and the usage
// test takes the position after this one as a list that is not its own.
constexpr LONG kPlaces = 6;

// Any failure gives null, and the fixture then skips its tests instead of failing them.
ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// A null feature, a failing call and a null text all read as the empty string, so the result can
// be compared directly.
std::u16string text_Of(IFeature* feature) {
    const char16_t* text = nullptr;
    if (feature) feature->get_Text(&text);
    return text ? text : u"";
}

// The texts of a list's features, in its order.
std::vector<std::u16string> feature_Texts(IFeatureList* list) {
    std::vector<std::u16string> texts;
    ComPtr<IFeatureCollection> features;
    // A list that cannot be read looks like an empty one. Where that matters, the tests assert the
    // size first.
    if (FAILED(list->get_Features(&features))) return texts;
    for (com::CursorOf<IFeatureCollection> cursor(features.Get()); !cursor.at_End(); cursor.advance())
        texts.push_back(text_Of(cursor.get()));
    return texts;
}

// Keeps a reference to the sender of each notification, so the number of calls and the identity of
// the sender can be checked later.
class CFieldListener final : public com::ComObject<IFieldEvents> {
public:
    HRESULT changed(IUnknown* sender) override {
        senders.emplace_back(sender);
        return S_OK;
    }
    std::vector<ComPtr<IUnknown>> senders;
};

// Records just the kind of a message, which is enough to see that one message came and which kind
// it was.
class CMessageSink final : public com::ComObject<IMessageEvents> {
public:
    HRESULT OnMessage(LONG kind, const char16_t*, LONG_PTR, LONG_PTR) override {
        kinds.push_back(kind);
        return S_OK;
    }
    std::vector<LONG> kinds;
};

// One tree for the program: opening it is the expensive part.
class KennedyPlaces : public ::testing::Test {
protected:
    // Runs once for each suite built on this fixture, including the derived ones. The static
    // pointer takes over the reference, which TearDownTestSuite releases.
    static void SetUpTestSuite() { tree_ = open_Kennedy().Detach(); }
    static void TearDownTestSuite() {
        if (tree_) tree_->Release();
        tree_ = nullptr;
    }
    void SetUp() override {
        // The skip leaves this function only. A derived SetUp goes on after its call to this one
        // and has to ask IsSkipped itself.
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        tavdlgx::set_FirstSplash(nullptr);
        ComPtr<IFeatureCatalog> catalog;
        ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&catalog)), S_OK);
        ASSERT_EQ(catalog->get_List(kPlaces, &places_), S_OK);
        frame_ = new wxFrame(nullptr, wxID_ANY, "fields", wxPoint(20, 20), wxSize(520, 760));
    }
    void TearDown() override {
        // wx defers the deletion of a frame, and the pump afterwards lets it happen before the
        // next test opens its own.
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }

    static inline IFamilyTree* tree_ = nullptr;
    ComPtr<IFeatureList> places_;
    wxFrame* frame_ = nullptr;
};

class AutoComplField : public KennedyPlaces {
protected:
    void SetUp() override {
        KennedyPlaces::SetUp();
        // Without this the rest would build a field on a frame and a list that do not exist.
        if (IsSkipped()) return;
        field_ = std::make_unique<CAutoComplDlg>(nullptr);
        ASSERT_TRUE(field_->Create(kAutoComplTemplate, ui::hwnd_Of(frame_)));
        frame_->Show();
        // The dialog item is a handle. The tests need the wx control behind it to read the
        // selection and to send events.
        combo_ = dynamic_cast<wxComboBox*>(ui::window_Of(field_->GetDlgItem(CAutoComplDlg::kCombo)));
        ASSERT_NE(combo_, nullptr);
    }
    // The field's window and object go first, as the base then destroys the frame they sit in.
    void TearDown() override {
        if (field_) field_->DestroyWindow();
        field_.reset();
        KennedyPlaces::TearDown();
    }
    // Takes the whole text that the field shall hold, not the characters to add. Growing or
    // shrinking is thus the difference between two calls.
    void type(const char16_t* text) {
        ui::testing::type(field_->wx(), CAutoComplDlg::kCombo, ui::to_Wx(text));
    }
    // get_Feature makes the place if the list lacks it, so a test can call this just to have the
    // text in the list. The empty text gives the list's shared empty feature.
    ComPtr<IFeature> feature_Of(const char16_t* text) {
        ComPtr<IFeature> feature;
        places_->get_Feature(text, &feature);
        return feature;
    }
    std::u16string shown() const { return ui::from_Wx(combo_->GetValue()); }

    std::unique_ptr<CAutoComplDlg> field_;
    wxComboBox* combo_ = nullptr;
};

TEST_F(AutoComplField, TypingForwardCompletesFromTheListAndSelectsTheRest) {
    const auto texts = feature_Texts(places_.Get());
    ASSERT_GT(texts.size(), 10u);
    ASSERT_EQ(field_->set_Objects(feature_Of(u"").Get(), places_.Get()), S_OK);
    EXPECT_TRUE(combo_->IsEnabled());
    // The first place text with two characters at least: its first two complete to the first text in
    // ordinal order that is not less than them.
    std::u16string sample;
    // Takes a text of four characters at least, so that something is left to complete and select
    // behind its first two.
    for (const auto& text : texts)
        if (text.size() > 3) {
            sample = text;
            break;
        }
    const std::u16string prefix = sample.substr(0, 2);
    std::u16string expected;
    // Stops at the first hit in list order, which is the smallest one as long as the list is in
    // ordinal order. With the prefix "Bo", a text "Berlin" is passed over and "Bonn" is taken.
    for (const auto& text : texts)
        if (text >= prefix) {
            expected = text;
            break;
        }
    // Holds because the sample itself begins with the prefix: whatever lies between the prefix and
    // the sample in ordinal order begins with it too.
    ASSERT_EQ(expected.compare(0, 2, prefix), 0);
    // Set by the program, the field waits until the text grows beyond 4 characters: one character grows
    // nothing, the second does.
    type(prefix.substr(0, 1).c_str());
    EXPECT_EQ(shown(), prefix.substr(0, 1));
    // The text grows from one character to two here, and that growth sets off the completion.
    type(prefix.c_str());
    EXPECT_EQ(shown(), expected);
    long from = 0, to = 0;
    combo_->GetSelection(&from, &to);
    // The selection starts behind the two typed characters and runs to the end, so the next key
    // replaces the proposed rest.
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, static_cast<long>(expected.size()));
    // Deleting does not complete again.
    type(prefix.substr(0, 1).c_str());
    EXPECT_EQ(shown(), prefix.substr(0, 1));
    // A text no place begins with stays as typed.
    type(u"Zzq");
    // Typed in two steps, so that the second is a real growth and would complete if a place began
    // with it.
    type(u"Zzqx");
    EXPECT_EQ(shown(), u"Zzqx");

    EXPECT_TRUE(ui::testing::check_Layout(field_->wx())) << ui::testing::dump(field_->hwnd());
    field_->wx()->SetSize(frame_->FromDIP(wxSize(220, 30)));
    ui::testing::pump();
    ui::testing::screenshot(field_->wx(), "auto_complete_8783");
}

TEST_F(AutoComplField, TextFaceAndTheFeatureBehindTheText) {
    const std::u16string existing = feature_Texts(places_.Get()).back();
    ASSERT_EQ(field_->set_Objects(feature_Of(u"").Get(), places_.Get()), S_OK);
    ComPtr<IText> text;
    ASSERT_EQ(field_->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    // Put and get: the field's text without its blanks.
    EXPECT_EQ(text->put_Text((u"  " + existing + u" ").c_str()), S_OK);
    const char16_t* got = nullptr;
    EXPECT_EQ(text->get_Text(&got), S_OK);
    EXPECT_EQ(std::u16string(got), existing);
    // The text of an existing place commits to that place, without a dialog.
    set_ChangeFeatureDialog([](const FeatureChange&, IFeature**) -> HRESULT {
        ADD_FAILURE() << "no change dialog expected";
        return E_FAIL;
    });
    ComPtr<IFeature> committed;
    // Asking for the object commits the text first. The text matches an entry of the list, so that
    // very feature comes back and no new one is made.
    EXPECT_EQ(field_->get_Object(IID_PPV_ARGS(&committed)), S_OK);
    EXPECT_TRUE(com::is_SameObject(committed.Get(), feature_Of(existing.c_str()).Get()));
    ComPtr<IFeatureSource> source;
    ASSERT_EQ(field_->QueryInterface(IID_PPV_ARGS(&source)), S_OK);
    ComPtr<IUnknown> behind;
    EXPECT_EQ(source->get_Feature(&behind), S_OK);
    EXPECT_TRUE(com::is_SameObject(behind.Get(), committed.Get()));
    // S_OK means modified and S_FALSE not modified. Both are success codes, so a check with
    // SUCCEEDED would not tell them apart.
    EXPECT_EQ(field_->is_Modified(), S_FALSE);
    // IStringable hands out a text object, not the feature.
    ComPtr<IStringable> named;
    EXPECT_EQ(field_->get_Object(IID_PPV_ARGS(&named)), S_OK);
    ASSERT_NE(named, nullptr);
    EXPECT_FALSE(com::is_SameObject(named.Get(), committed.Get()));
    // The field as a feature: its text, filled or not.
    ComPtr<IEditField> edit;
    ASSERT_EQ(field_->QueryInterface(IID_PPV_ARGS(&edit)), S_OK);
    ComPtr<IUnknown> asField;
    ComPtr<IFeatureList> list;
    // The field stands in for a feature of its own and gives its list along with it. This object
    // follows the field: once the text is emptied below, has_Text fails on the same pointer.
    EXPECT_EQ(edit->get_Field(&asField, &list), S_OK);
    EXPECT_TRUE(com::is_SameObject(list.Get(), places_.Get()));
    ComPtr<IFeature> fieldFeature;
    ASSERT_EQ(asField.As(&fieldFeature), S_OK);
    EXPECT_EQ(fieldFeature->is_Filled(), 1);
    EXPECT_EQ(edit->set_Selection(1, 3), S_OK);
    ui::testing::pump();
    long from = 0, to = 0;
    combo_->GetSelection(&from, &to);
    EXPECT_EQ(std::pair(from, to), std::pair(1L, 3L));
    text->put_Text(u"");
    EXPECT_EQ(fieldFeature->has_Text(), E_FAIL);
    // An empty field commits to the list's shared empty feature.
    EXPECT_EQ(field_->get_Object(IID_PPV_ARGS(&committed)), S_OK);
    EXPECT_TRUE(com::is_SameObject(committed.Get(), feature_Of(u"").Get()));
    set_ChangeFeatureDialog(nullptr);
}

TEST_F(AutoComplField, ChangingAShownFeatureGoesToTheChangeDialogAndANewTextMakesAFeature) {
    ComPtr<IFeature> shown = feature_Of(u"Fieldtown Test");
    ASSERT_EQ(field_->set_Objects(shown.Get(), places_.Get()), S_OK);
    // The local variable hides the fixture's method of the same name, hence the explicit this.
    EXPECT_EQ(this->shown(), u"Fieldtown Test");
    type(u"Fieldtown Tests");
    EXPECT_EQ(field_->is_Modified(), S_OK);
    // The change-feature dialog cancelled fails the commit: the caller's sink hears it, the feature stays
    // and the field stays modified.
    auto sink = com::make_object<CMessageSink>();
    {
        // The value returned by the script ends the dialog, here as a cancel. The braces limit the
        // expectation to the one apply below.
        ui::testing::ExpectModal<CChangeFeatureDlg> cancel([](CChangeFeatureDlg&) { return IDCANCEL; });
        EXPECT_TRUE(FAILED(field_->apply_All(static_cast<IMessageEvents*>(sink.Get()))));
    }
    // The sink hears of the failure exactly once. The pending text is not lost, since the field
    // keeps the old feature and can be applied again.
    EXPECT_EQ(sink->kinds, std::vector<LONG>{-1});
    EXPECT_EQ(field_->feature(), shown.Get());
    // The dialog gets the text, the feature and its list; its choice becomes the field's feature.
    ComPtr<IFeature> chosen = feature_Of(u"Fieldtown Chosen");
    std::u16string asked;
    // Stands in for the dialog and checks what it is given. CopyTo hands out a reference of its
    // own, as the out argument requires.
    set_ChangeFeatureDialog([&](const FeatureChange& change, IFeature** out) -> HRESULT {
        asked = change.text;
        EXPECT_EQ(change.feature, shown.Get());
        EXPECT_EQ(change.list, places_.Get());
        return chosen.CopyTo(out);
    });
    EXPECT_EQ(field_->commit_Text(), S_OK);
    set_ChangeFeatureDialog(nullptr);
    EXPECT_EQ(asked, u"Fieldtown Tests");
    // The field takes the feature that was chosen, even though its text differs from the one
    // typed.
    EXPECT_EQ(field_->feature(), chosen.Get());
    // From an empty feature a new text makes a new place.
    ASSERT_EQ(field_->set_Objects(feature_Of(u"").Get(), places_.Get()), S_OK);
    type(u"Fieldtown Brand New");
    ComPtr<IFeature> made;
    // The shown feature is the empty one, so there is nothing to rename, and the text goes to the
    // list as a new place without asking.
    EXPECT_EQ(field_->get_Object(IID_PPV_ARGS(&made)), S_OK);
    ComPtr<IFeature> found;
    // Uses find_Feature, because get_Feature would make a missing place and so hide that the
    // commit had not.
    EXPECT_EQ(places_->find_Feature(u"Fieldtown Brand New", &found), S_OK);
    EXPECT_TRUE(com::is_SameObject(made.Get(), found.Get()));
}

TEST_F(AutoComplField, NotifiesOncePerFinishedEditAndFollowsTheList) {
    ComPtr<IFeature> shown = feature_Of(u"Fieldtown Renamed Before");
    ASSERT_EQ(field_->set_Objects(shown.Get(), places_.Get()), S_OK);
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(field_->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(com::iid_of<IFieldEvents>, &point), S_OK);
    auto listener = com::make_object<CFieldListener>();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IFieldEvents*>(listener.Get()), &cookie), S_OK);
    // Typing tells nothing; leaving the field tells once, with the field's edit part.
    type(u"Fieldtown R");
    type(u"Fieldtown Ra");
    EXPECT_TRUE(listener->senders.empty());
    // The loss of focus is sent by hand, because real focus depends on the desktop the test runs
    // on. The event object is set as wx would set it for a real event.
    wxFocusEvent leave(wxEVT_KILL_FOCUS, combo_->GetId());
    leave.SetEventObject(combo_);
    combo_->ProcessWindowEvent(leave);
    ASSERT_EQ(listener->senders.size(), 1u);
    // The cast picks one base of the field, and the comparison is by identity, so it does not
    // matter through which interface the sender came.
    EXPECT_TRUE(com::is_SameObject(listener->senders[0].Get(), static_cast<IEditDialog*>(field_.get())));
    point->Unadvise(cookie);

    // The drop-down is filled from the list when opened, and again after the list changed.
    wxCommandEvent open(wxEVT_COMBOBOX_DROPDOWN, combo_->GetId());
    open.SetEventObject(combo_);
    // Opening the drop-down fills it. The count then matches the list, the dirty mark is gone, and
    // the text typed before is still in the field.
    combo_->ProcessWindowEvent(open);
    EXPECT_EQ(combo_->GetCount(), feature_Texts(places_.Get()).size());
    EXPECT_FALSE(field_->is_ListDirty());
    EXPECT_EQ(this->shown(), u"Fieldtown Ra");
    // A rename of the shown place elsewhere shows its new text and marks the drop-down for a refill.
    ASSERT_EQ(places_->rename_Feature(u"Fieldtown Renamed After", shown.Get()), S_OK);
    EXPECT_EQ(this->shown(), u"Fieldtown Renamed After");
    EXPECT_TRUE(field_->is_ListDirty());
}

// Once its window is gone the field's apply is refused, as every edit dialog's is, instead of answering
// success.
TEST_F(AutoComplField, ApplyAfterTheWindowIsGoneIsRefused) {
    const std::u16string existing = feature_Texts(places_.Get()).back();
    ASSERT_EQ(field_->set_Objects(feature_Of(existing.c_str()).Get(), places_.Get()), S_OK);
    // Succeeds while the window exists, so the refusal after dispose can come only from the lost
    // window.
    EXPECT_EQ(field_->apply_All(nullptr), S_OK);
    field_->dispose();
    EXPECT_EQ(field_->apply_All(nullptr), E_UNEXPECTED);
}

TEST_F(AutoComplField, WithoutAListTheFieldIsClearedAndDisabled) {
    ASSERT_EQ(field_->set_Objects(feature_Of(u"").Get(), places_.Get()), S_OK);
    EXPECT_TRUE(combo_->IsEnabled());
    // The menu's commands: editing the list, resetting and the references need a feature and its list.
    const auto enabled = [&](UINT id) {
        // Starts as enabled, so a false must have been written by the field. A command it does not
        // know would still read as enabled.
        BOOL on = TRUE, checked = FALSE;
        field_->update_Command(id, &on, &checked);
        return on != FALSE;
    };
    EXPECT_TRUE(enabled(CAutoComplDlg::kEditList));
    EXPECT_TRUE(enabled(CAutoComplDlg::kReset));
    EXPECT_TRUE(enabled(CAutoComplDlg::kReferences));
    // The call fails but has an effect: the list and the feature are dropped, the combo box is
    // disabled and the three commands go off.
    EXPECT_EQ(field_->set_Objects(feature_Of(u"").Get(), nullptr), E_INVALIDARG);
    EXPECT_FALSE(combo_->IsEnabled());
    EXPECT_FALSE(enabled(CAutoComplDlg::kEditList));
    EXPECT_FALSE(enabled(CAutoComplDlg::kReset));
    EXPECT_FALSE(enabled(CAutoComplDlg::kReferences));
    EXPECT_EQ(field_->list(), nullptr);
    EXPECT_EQ(field_->feature(), nullptr);
    // A plain text object with a list: an exact place text shows that place.
    auto text = com::make_object<core::CStringItem>(u"Fieldtown Plain");
    // Called for its effect alone. The place has to be in the list before the plain text is given
    // to the field, or there would be no exact match to show.
    feature_Of(u"Fieldtown Plain");
    ASSERT_EQ(field_->set_Objects(static_cast<IStringable*>(text.Get()), places_.Get()), S_OK);
    EXPECT_EQ(text_Of(field_->feature()), u"Fieldtown Plain");
}

TEST_F(KennedyPlaces, ObjectsGivenBeforeTheWindowAreShownWithIt) {
    ComPtr<IFeature> place;
    ASSERT_EQ(places_->get_Feature(u"Fieldtown Early", &place), S_OK);
    CAutoComplDlg field(nullptr);
    // S_FALSE says that the objects were taken but cannot be shown yet. Create then fills the new
    // combo box from them.
    EXPECT_EQ(field.set_Objects(place.Get(), places_.Get()), S_FALSE);
    ASSERT_TRUE(field.Create(kAutoComplTemplate, ui::hwnd_Of(frame_)));
    EXPECT_EQ(ui::get_WindowText(field.GetDlgItem(CAutoComplDlg::kCombo)), u"Fieldtown Early");
    EXPECT_TRUE(ui::window_Of(field.GetDlgItem(CAutoComplDlg::kCombo))->IsEnabled());
    // The field is a local object, so its window has to go here, before the object ends and before
    // TearDown destroys the frame.
    field.DestroyWindow();
}

TEST_F(KennedyPlaces, TheKindsOfTheFieldAndTheAddressDialogAreMade) {
    // Checks just that the factory knows both kinds. The dialogs are released again without
    // getting a window.
    for (int kind : {0, 5}) {
        ComPtr<IEmbeddedDialog> dialog;
        EXPECT_EQ(tavdlgx::create_DialogOfKind(kind, &dialog, nullptr), S_OK) << kind;
    }
}

// ---- the string source of autocompletion

TEST_F(KennedyPlaces, StringSourceHandsOutTheListsTextsAndSeesChangesAfterReset) {
    ComPtr<IEnumString> texts;
    ASSERT_EQ(new_StringEnumSource(&texts, places_.Get()), S_OK);
    const auto expected = feature_Texts(places_.Get());
    LPOLESTR batch[5] = {};
    ULONG fetched = 0;
    // S_OK means that all five were delivered, so the list needs at least that many texts.
    EXPECT_EQ(texts->Next(5, batch, &fetched), S_OK);
    ASSERT_EQ(fetched, 5u);
    // The strings are allocated for the caller, who has to free each of them with CoTaskMemFree.
    for (ULONG i = 0; i < fetched; ++i) {
        EXPECT_EQ(std::u16string(batch[i]), expected[i]);
        CoTaskMemFree(batch[i]);
    }
    // A clone starts from the beginning.
    ComPtr<IEnumString> clone;
    ASSERT_EQ(texts->Clone(&clone), S_OK);
    // The original already stands behind its fifth text, but the clone delivers the first one, so
    // it does not take over the position.
    EXPECT_EQ(clone->Next(1, batch, &fetched), S_OK);
    EXPECT_EQ(std::u16string(batch[0]), expected[0]);
    CoTaskMemFree(batch[0]);
    // The first text begins with its own first character, so it has to be the first match. It is
    // found although the source stood further on.
    EXPECT_EQ(ui::matching_Texts(texts.Get(), expected[0].substr(0, 1)).front(), expected[0]);

    // An empty list gives nothing; after Reset a text added since is there.
    ComPtr<IFeatureCatalog> catalog;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&catalog)), S_OK);
    ComPtr<IFeatureList> empty;
    // A list that cannot be had or that has texts is set back to null, which keeps the loop going.
    // It ends with the first empty list, or with null after position 12.
    for (LONG kind = 0; kind < 13 && !empty; ++kind)
        if (catalog->get_List(kind, &empty) != S_OK || !feature_Texts(empty.Get()).empty()) empty = nullptr;
    ASSERT_NE(empty, nullptr) << "no empty feature list";
    ComPtr<IEnumString> none;
    ASSERT_EQ(new_StringEnumSource(&none, empty.Get()), S_OK);
    // An empty source is not an error: S_FALSE with a count of zero is the usual end of an
    // enumeration.
    EXPECT_EQ(none->Next(5, batch, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    ComPtr<IFeature> added;
    // The text is added to the list and not to the source. The source gets to know it through the
    // Reset below.
    ASSERT_EQ(empty->get_Feature(u"Quellenort", &added), S_OK);
    EXPECT_EQ(none->Reset(), S_OK);
    // The match ignores letter case, so "QUELL" finds "Quellenort".
    EXPECT_EQ(ui::matching_Texts(none.Get(), u"QUELL"), std::vector<std::u16string>{u"Quellenort"});
    EXPECT_EQ(new_StringEnumSource(nullptr, empty.Get()), E_INVALIDARG);

    // Attached to an edit field; a window without one is refused.
    auto* edit = new wxTextCtrl(frame_, wxID_ANY);
    auto* button = new wxButton(frame_, wxID_ANY, "x");
    EXPECT_EQ(ui::attach_AutoComplete(ui::hwnd_Of(edit), ui::kAutoSuggest, texts.Get()), S_OK);
    // A button has nothing to type into and is refused, as is a missing source in the next line.
    EXPECT_EQ(ui::attach_AutoComplete(ui::hwnd_Of(button), 0, texts.Get()), E_INVALIDARG);
    EXPECT_EQ(ui::attach_AutoComplete(ui::hwnd_Of(edit), 0, nullptr), E_INVALIDARG);
}

TEST(ShellTargets, MailAndHomePageNeverBecomeSomethingElse) {
    struct Case {
        const char16_t* text;
        const char16_t* mail;
        const char16_t* page;
    };
    const Case cases[] = {
        {u"", u"mailto:", u""},
        {u"jfk@example.org", u"mailto:jfk@example.org", u"http://jfk@example.org"},
        {u"a@b.c?attach=/etc/passwd", u"mailto:a@b.c%3Fattach%3D%2Fetc%2Fpasswd",
         u"http://a@b.c?attach=/etc/passwd"},
        {u"www.kennedy.org", u"mailto:www.kennedy.org", u"http://www.kennedy.org"},
        {u"www.kennedy.org:8080/x", u"mailto:www.kennedy.org%3A8080%2Fx", u"http://www.kennedy.org:8080/x"},
        {u" HTTPS://kennedy.org/a ", u"mailto:%20HTTPS%3A%2F%2Fkennedy.org%2Fa%20", u"HTTPS://kennedy.org/a"},
        {u"file:///etc/passwd", u"mailto:file%3A%2F%2F%2Fetc%2Fpasswd", u""},
        {u"/usr/bin/xterm", u"mailto:%2Fusr%2Fbin%2Fxterm", u""},
        {u"javascript:alert(1)", u"mailto:javascript%3Aalert%281%29", u""},
    };
    for (const Case& c : cases) {
        // The mail target is never empty, even for an empty text, while an empty page target means
        // that there is nothing to open.
        EXPECT_EQ(mail_Target(c.text), c.mail) << text::to_Utf8(c.text);
        EXPECT_EQ(homepage_Target(c.text), c.page) << text::to_Utf8(c.text);
    }
}

// ---- the address dialog

// An address as a record keeps it; its city and country come from the tree's lists.
class CFakeAddress final : public com::ComObject<IAddress> {
public:
    // Holds a reference to the list that is later handed out for both the city and the country.
    CFakeAddress(LONG kind, std::u16string name, IFeatureList* cities)
        : kind_(kind), name_(std::move(name)), cities_(cities) {}
    HRESULT is_Empty() override { return S_FALSE; }
    HRESULT get_Kind(LONG* kind) override {
        *kind = kind_;
        return S_OK;
    }
    HRESULT get_KindName(const char16_t** name) override { return out(name, name_); }
    HRESULT get_Street(const char16_t** text) override { return out(text, street); }
    HRESULT get_PostCode(const char16_t** text) override { return out(text, postCode); }
    // Gives the list but no feature, as for an address whose city is still unset. The dialog has
    // to enable its city field from the list alone. Both out arguments may be null.
    HRESULT get_City(IFeature** value, IFeatureList** list) override {
        if (value) *value = nullptr;
        if (list) cities_.CopyTo(list);
        return S_OK;
    }
    HRESULT get_CityText(const char16_t** text) override { return out(text, city); }
    // Uses the places for the country as well, so the country field also has a list to work with.
    HRESULT get_Country(IFeature** value, IFeatureList** list) override { return get_City(value, list); }
    HRESULT get_CountryText(const char16_t** text) override { return out(text, country); }
    HRESULT get_Phone(const char16_t** text) override { return out(text, phone); }
    HRESULT get_Mobile(const char16_t** text) override { return out(text, mobile); }
    HRESULT get_Fax(const char16_t** text) override { return out(text, fax); }
    HRESULT get_Email(const char16_t** text) override { return out(text, email); }
    HRESULT get_HomePage(const char16_t** text) override { return out(text, homePage); }
    HRESULT put_Street(const char16_t* text) override { return in(street, text); }
    HRESULT put_City(const char16_t* text) override { return in(city, text); }
    HRESULT put_PostCode(const char16_t* text) override { return in(postCode, text); }
    HRESULT put_Country(const char16_t* text) override { return in(country, text); }
    HRESULT put_Phone(const char16_t* text) override { return in(phone, text); }
    HRESULT put_Mobile(const char16_t* text) override { return in(mobile, text); }
    HRESULT put_Fax(const char16_t* text) override { return in(fax, text); }
    HRESULT put_Email(const char16_t* text) override { return in(email, text); }
    HRESULT put_HomePage(const char16_t* text) override { return in(homePage, text); }
    HRESULT get_Caption(const char16_t**, const char16_t**) override { return E_NOTIMPL; }
    HRESULT query_Object(REFIID iid, void** object) override { return QueryInterface(iid, object); }
    HRESULT get_Properties(void**) override { return E_NOTIMPL; }
    HRESULT get_Icon(HICON*) override { return E_NOTIMPL; }
    HRESULT get_IconId(LONG*) override { return E_NOTIMPL; }

    // Public, so that a test can fill them before the dialog reads them and compare them after the
    // apply.
    std::u16string street, postCode, city, country, phone, mobile, fax, email, homePage;

private:
    // Hands out a pointer into the member string, valid until that member is written again.
    static HRESULT out(const char16_t** text, const std::u16string& value) {
        *text = value.c_str();
        return S_OK;
    }
    // A null text empties the value instead of being refused.
    static HRESULT in(std::u16string& value, const char16_t* text) {
        value = text ? text : u"";
        return S_OK;
    }
    LONG kind_;
    std::u16string name_;
    ComPtr<IFeatureList> cities_;
};

class CFakeOwner final : public com::ComObject<IAddressOwner> {
public:
    // Not available here, so the dialog has to get its addresses through get_Enumerator.
    HRESULT get_Address(LONG, IAddress**) override { return E_NOTIMPL; }
    HRESULT get_Enumerator(IUnknown** out) override {
        auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(addresses);
        ComPtr<IAddressList> list;
        HRESULT hr =
            core::make_Collection(list.GetAddressOf(), holder.Get(), core::HeldItems<IAddress>{holder.Get()});
        *out = list.Detach();
        return hr;
    }
    HRESULT get_Caption(const char16_t**, const char16_t**) override { return E_NOTIMPL; }
    HRESULT query_Object(REFIID, void**) override { return E_NOTIMPL; }
    HRESULT get_Properties(IObjectSequence**) override { return E_NOTIMPL; }
    HRESULT get_Icon(IDisplayImage**) override { return E_NOTIMPL; }
    HRESULT get_IconId(LONG_PTR*) override { return E_NOTIMPL; }
    std::vector<ComPtr<IUnknown>> addresses;
};

class AddressDialog : public KennedyPlaces {
protected:
    void SetUp() override {
        KennedyPlaces::SetUp();
        if (IsSkipped()) return;
        // Two addresses that differ where the tests look: this one has a post code and a mail
        // address, the other has neither. A value left standing after a switch would therefore
        // show.
        home_ = com::make_object<CFakeAddress>(0, u"Privat", places_.Get());
        home_->street = u"Beals Street 83";
        home_->postCode = u"02146";
        home_->email = u"jfk@example.org";
        work_ = com::make_object<CFakeAddress>(1, u"Gesch\u00e4ftlich", places_.Get());
        work_->street = u"Pennsylvania Avenue 1600";
        owner_ = com::make_object<CFakeOwner>();
        // The order here is the order of the dialog's type list, so entry 0 is the private address
        // and entry 1 the other.
        owner_->addresses = {ComPtr<IUnknown>(static_cast<IAddress*>(home_.Get())),
                             ComPtr<IUnknown>(static_cast<IAddress*>(work_.Get()))};
        dialog_ = std::make_unique<CAddressDlg>(nullptr);
        ASSERT_TRUE(dialog_->Create(kAddressTemplate, ui::hwnd_Of(frame_)));
        wxSize size = frame_->GetClientSize();
        // IncTo only enlarges, in each direction by itself: a client area of 500 by 700 and a best
        // size of 520 by 600 give 520 by 700. The layout check then has enough room.
        size.IncTo(dialog_->wx()->GetBestSize());
        dialog_->wx()->SetSize(size);
        frame_->Show();
        ui::testing::pump();
    }
    void TearDown() override {
        if (dialog_) dialog_->DestroyWindow();
        dialog_.reset();
        KennedyPlaces::TearDown();
    }
    std::u16string field(int id) const { return ui::get_WindowText(dialog_->GetDlgItem(id)); }
    // The city is an embedded field and not a plain edit control, so it is reached through the
    // interface behind the control. The result is null if that control has no IText.
    ComPtr<IText> city() {
        ComPtr<IText> text;
        dialog_->query_Control(dialog_->GetDlgItem(CAddressDlg::kCity), com::iid_of<IText>,
                               com::void_pp(&text));
        return text;
    }

    ComPtr<CFakeAddress> home_, work_;
    ComPtr<CFakeOwner> owner_;
    std::unique_ptr<CAddressDlg> dialog_;
};

TEST_F(AddressDialog, ShowsTheFirstAddressAndAppliesTheFieldsIntoIt) {
    // Without an address there is nothing to edit, and the controls stay off until set_Objects has
    // found one.
    EXPECT_FALSE(ui::window_Of(dialog_->GetDlgItem(CAddressDlg::kStreet))->IsEnabled());
    ASSERT_EQ(dialog_->set_Objects(static_cast<IAddressOwner*>(owner_.Get()), nullptr), S_OK);
    EXPECT_EQ(dialog_->type_Count(), 2u);
    EXPECT_EQ(field(CAddressDlg::kStreet), u"Beals Street 83");
    EXPECT_EQ(field(CAddressDlg::kEmail), u"jfk@example.org");
    EXPECT_TRUE(ui::window_Of(dialog_->GetDlgItem(CAddressDlg::kStreet))->IsEnabled());
    EXPECT_EQ(dialog_->is_Modified(), S_FALSE);
    // E_FAIL means that there is content, not that the call went wrong. The next test gets S_OK
    // here after clear.
    EXPECT_EQ(dialog_->is_Empty(), E_FAIL);
    // An address without a city still takes one: its field is enabled on the list's empty place.
    ASSERT_NE(city(), nullptr);
    // Written through the text interface, as a program would do it. The text is still just in the
    // field, and the stored address gets it with the apply.
    EXPECT_EQ(city()->put_Text(u"Brookline Test"), S_OK);

    ui::testing::type(dialog_->wx(), CAddressDlg::kStreet, ui::to_Wx(u"Abbott Road 131"));
    EXPECT_EQ(dialog_->is_Modified(), S_OK);
    // The owner face: the shown kind answers the live values, the other the stored address; the list has the
    // live values in the selected entry's place.
    ComPtr<IAddressOwner> asOwner;
    ASSERT_EQ(dialog_->QueryInterface(IID_PPV_ARGS(&asOwner)), S_OK);
    ComPtr<IAddress> live, stored;
    // Kind 0 is the one shown, so the dialog answers for it with what stands in its fields,
    // although home_ still has the old street.
    ASSERT_EQ(asOwner->get_Address(0, &live), S_OK);
    const char16_t* street = nullptr;
    live->get_Street(&street);
    EXPECT_EQ(std::u16string(street), u"Abbott Road 131");
    live->get_CityText(&street);
    EXPECT_EQ(std::u16string(street), u"Brookline Test");
    ASSERT_EQ(asOwner->get_Address(1, &stored), S_OK);
    EXPECT_EQ(stored.Get(), static_cast<IAddress*>(work_.Get()));
    // A kind that no address has is an error and not an empty address.
    EXPECT_EQ(asOwner->get_Address(2, &stored), E_FAIL);
    ComPtr<IUnknown> collection;
    ASSERT_EQ(asOwner->get_Enumerator(&collection), S_OK);
    ComPtr<IAddressList> list;
    ASSERT_EQ(collection.As(&list), S_OK);
    ComPtr<IAddress> first, second;
    ASSERT_EQ(list->get_Item(1, &first), S_OK);
    ASSERT_EQ(list->get_Item(2, &second), S_OK);
    // The first entry is the dialog itself, compared by identity, since two interfaces of one
    // object may have different addresses. The second is handed through untouched, so the plain
    // pointer can be compared.
    EXPECT_TRUE(com::is_SameObject(first.Get(), static_cast<IEditDialog*>(dialog_.get())));
    EXPECT_EQ(second.Get(), static_cast<IAddress*>(work_.Get()));

    // Apply writes the fields and the city's text into the shown address.
    EXPECT_EQ(dialog_->apply_All(nullptr), S_OK);
    // Before the apply these values were in the controls alone. The post code was not touched and
    // has to come back unchanged.
    EXPECT_EQ(home_->street, u"Abbott Road 131");
    EXPECT_EQ(home_->postCode, u"02146");
    EXPECT_EQ(home_->city, u"Brookline Test");
    EXPECT_EQ(dialog_->is_Modified(), S_FALSE);
    ComPtr<IFeature> place;
    // The apply also made the new city a place of the tree's list. find_Feature proves it, as it
    // does not make one itself.
    EXPECT_EQ(places_->find_Feature(u"Brookline Test", &place), S_OK);

    EXPECT_TRUE(ui::testing::check_Layout(dialog_->wx())) << ui::testing::dump(dialog_->hwnd());
    dialog_->wx()->Refresh();
    frame_->Update();
    ui::testing::pump();
    ui::testing::screenshot(dialog_->wx(), "address_dialog_8778");
}

TEST_F(AddressDialog, AnotherTypeShowsItsAddressAndClearEmptiesTheFields) {
    // The owner is given as the second object this time, so the dialog has to look at both
    // arguments.
    ASSERT_EQ(dialog_->set_Objects(nullptr, static_cast<IAddressOwner*>(owner_.Get())), S_OK);
    // The list counts from 0, so 1 is the second address.
    ASSERT_TRUE(ui::testing::choose(dialog_->wx(), CAddressDlg::kTypeList, 1));
    EXPECT_EQ(field(CAddressDlg::kStreet), u"Pennsylvania Avenue 1600");
    EXPECT_EQ(dialog_->shown_Address(), static_cast<IAddress*>(work_.Get()));
    // The address shown before had a mail address and this one has none. The empty field shows
    // that the old text was replaced.
    EXPECT_EQ(field(CAddressDlg::kEmail), u"");
    EXPECT_EQ(dialog_->clear(), S_OK);
    EXPECT_EQ(dialog_->is_Empty(), S_OK);
    EXPECT_EQ(field(CAddressDlg::kStreet), u"");
    // Objects that own no addresses: an empty list and disabled controls.
    EXPECT_EQ(dialog_->set_Objects(places_.Get(), nullptr), E_FAIL);
    EXPECT_EQ(dialog_->type_Count(), 0u);
    EXPECT_FALSE(ui::window_Of(dialog_->GetDlgItem(CAddressDlg::kTypeList))->IsEnabled());
}

}  // namespace

// ---- the feature dialogs over the same places

namespace {

// A place of use whose dialog counts how often it was opened, and with which other object.
class CUsedAt final : public com::ComObject<IConfigurable> {
public:
    bool load_Settings(IProperties*) override { return true; }
    bool save_Settings(IProperties*) override { return true; }
    // Counts the calls instead of showing anything. The other object is remembered as a plain
    // pointer, so it may be compared later but not called.
    bool Configure(HWND, IUnknown* other, LONG_PTR) override {
        ++opened;
        openedWith = other;
        return true;
    }
    int opened = 0;
    IUnknown* openedWith = nullptr;
};

// The usage dialog with one known place of use; counts its fillings.
class CUsageWithPlace final : public CFeatureUsage {
public:
    // Keeps the place without a reference, so the caller has to hold it for as long as the dialog
    // exists.
    CUsageWithPlace(IFeature* feature, IFeatureList* list, IUnknown* place)
        : CFeatureUsage(feature, list, nullptr, nullptr, nullptr), place_(place) {}
    // Lets the base class fill first and then adds the place, whatever the base answered. The tree
    // thus has an entry even for a feature that no record uses.
    HRESULT fill_Usage(IFeature* feature, IFeatureList* list) override {
        ++fills;
        CFeatureUsage::fill_Usage(feature, list);
        return add_Place(u"Ort", place_);
    }
    int fills = 0;

private:
    IUnknown* place_;
};

// Asks the dialog's command table directly, the way a menu would before it opens, so no menu is
// needed to check a command.
bool command_Enabled(CEditDlg& dialog, UINT command) {
    ui::CmdUI state;
    state.id = command;
    dialog.commands().update(command, state);
    return state.enabled;
}

}  // namespace

using FeatureDialogs = KennedyPlaces;

TEST_F(FeatureDialogs, ChangeDialogMakesANewFeatureOrRenamesTheOldOne) {
    ComPtr<IFeature> old;
    ASSERT_EQ(places_->get_Feature(u"Featuretown", &old), S_OK);
    // Taken after "Featuretown" was made, so the one further entry expected below can only be the
    // new text.
    const std::size_t count = feature_Texts(places_.Get()).size();
    ComPtr<IFeature> chosen;
    // "Neu": the list's feature of the new text; the old one keeps its text.
    ui::testing::ExpectModal<CChangeFeatureDlg> newOne(
        [&](CChangeFeatureDlg& d) {
            EXPECT_EQ(d.list()->GetItemCount(), static_cast<int>(count));
            EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CChangeFeatureDlg::kOldValue)), u"Featuretown");
            EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CChangeFeatureDlg::kNewValue)), u"Featuretown Neu");
            EXPECT_TRUE(command_Enabled(d, CChangeFeatureDlg::kReferences));
            // The explanation and the old value are light information fields, also under dark tips.
            for (int id : {CChangeFeatureDlg::kExplanation, CChangeFeatureDlg::kOldValue})
                EXPECT_EQ(ui::window_Of(d.GetDlgItem(id))->GetBackgroundColour(), ui::info_Face()) << id;
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            ui::testing::screenshot(d.wx(), "change_feature_dialog");
            // The click ends the dialog, so the cancel returned afterwards no longer counts:
            // Execute answers 0. When the dialog is still open, as in the last case of this test,
            // the same return value ends it and Execute answers 1.
            ui::testing::click(d.wx(), CChangeFeatureDlg::kNew);
            return IDCANCEL;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(CChangeFeatureDlg::Execute(u"Featuretown Neu", old.Get(), places_.Get(), &chosen, nullptr,
                                         nullptr, nullptr),
              0);
    EXPECT_EQ(text_Of(chosen.Get()), u"Featuretown Neu");
    // "Neu" leaves the old feature alone, and records that hold it keep their text.
    EXPECT_EQ(text_Of(old.Get()), u"Featuretown");
    EXPECT_EQ(feature_Texts(places_.Get()).size(), count + 1);
    // "Neu" with a text the list has gives that feature: no second one.
    ComPtr<IFeature> again;
    {
        ui::testing::ExpectModal<CChangeFeatureDlg> same(
            [&](CChangeFeatureDlg& d) {
                ui::testing::click(d.wx(), CChangeFeatureDlg::kNew);
                return IDCANCEL;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(CChangeFeatureDlg::Execute(u"Featuretown Neu", old.Get(), places_.Get(), &again, nullptr,
                                             nullptr, nullptr),
                  0);
    }
    // The very same object, not just the same text, and the list has not grown.
    EXPECT_EQ(again.Get(), chosen.Get());
    EXPECT_EQ(feature_Texts(places_.Get()).size(), count + 1);
    // "Global": the old feature itself, renamed for everyone once the user confirmed the count of holders.
    ComPtr<IFeature> renamed;
    {
        std::u16string asked;
        ui::testing::ExpectModal<CChangeFeatureDlg> global(
            [&](CChangeFeatureDlg& d) {
                // The script for the question has to be in place before the click, because the
                // click does not return until the question is answered. The question's text goes
                // to an outer variable and is checked once both dialogs are closed.
                ui::testing::ExpectModal<ui::Dialog> confirm([&](ui::Dialog& box) {
                    asked = ui::get_WindowText(ui::GetDlgItem(box.hwnd(), msgbox::kTextId));
                    return IDYES;
                });
                ui::testing::click(d.wx(), CChangeFeatureDlg::kGlobal);
                return IDCANCEL;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(CChangeFeatureDlg::Execute(u"Featurestadt", old.Get(), places_.Get(), &renamed, nullptr,
                                             nullptr, nullptr),
                  0);
        EXPECT_NE(asked.find(u"Featuretown"), std::u16string::npos) << text::to_Utf8(asked);
        EXPECT_NE(asked.find(u"Featurestadt"), std::u16string::npos) << text::to_Utf8(asked);
    }
    // The feature that comes back is the old one with a new text, so whoever holds it shows
    // "Featurestadt" from now on.
    EXPECT_EQ(renamed.Get(), old.Get());
    EXPECT_EQ(text_Of(old.Get()), u"Featurestadt");
    // "Global" without a feature does nothing and the dialog stays open; Cancel leaves the out value.
    IFeature* untouched = old.Get();
    {
        ui::testing::ExpectModal<CChangeFeatureDlg> none(
            [&](CChangeFeatureDlg& d) {
                EXPECT_FALSE(command_Enabled(d, CChangeFeatureDlg::kReferences));
                ui::testing::click(d.wx(), CChangeFeatureDlg::kGlobal);
                return IDCANCEL;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(CChangeFeatureDlg::Execute(u"Featureort", nullptr, places_.Get(), &untouched, nullptr,
                                             nullptr, nullptr),
                  1);
    }
    EXPECT_EQ(untouched, old.Get());
}

// "Patrick" becomes "Patrick Joseph" in kennedy.ged: Enter takes "Neu", so only this record changes; "Global"
// asks again with the number of holders, and No keeps every Patrick.
TEST_F(FeatureDialogs, EnterInTheChangeDialogChangesOnlyThisRecord) {
    ComPtr<IFeatureCatalog> catalog;
    ASSERT_EQ(tree_->QueryInterface(IID_PPV_ARGS(&catalog)), S_OK);
    ComPtr<IFeatureList> names;
    // Position 0 is the list of given names, so this test works on persons' names instead of
    // places.
    ASSERT_EQ(catalog->get_List(0, &names), S_OK);
    ComPtr<IFeature> patrick;
    // Only looks the name up, so the test fails if the file does not have it, instead of going on
    // with a name nobody holds.
    ASSERT_EQ(names->find_Feature(u"Patrick", &patrick), S_OK);
    ComPtr<IFeature> chosen;
    {
        ui::testing::ExpectModal<CChangeFeatureDlg> enter(
            [&](CChangeFeatureDlg& d) {
                EXPECT_EQ(
                    ui::get_WindowText(d.GetDlgItem(CChangeFeatureDlg::kExplanation)).find(u"ander Seite"),
                    std::u16string::npos);
                wxUIActionSimulator keys;
                // The key goes through the desktop's input queue and arrives later. The pump
                // therefore runs until the dialog has ended.
                keys.Char(WXK_RETURN);
                ui::testing::pump_Until([&] { return d.is_Ended(); });
                return IDCANCEL;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(CChangeFeatureDlg::Execute(u"Patrick Joseph", patrick.Get(), names.Get(), &chosen, nullptr,
                                             nullptr, nullptr),
                  0);
    }
    EXPECT_EQ(text_Of(patrick.Get()), u"Patrick");
    EXPECT_EQ(text_Of(chosen.Get()), u"Patrick Joseph");
    std::u16string asked;
    {
        ui::testing::ExpectModal<CChangeFeatureDlg> global(
            [&](CChangeFeatureDlg& d) {
                ui::testing::ExpectModal<ui::Dialog> confirm([&](ui::Dialog& box) {
                    asked = ui::get_WindowText(ui::GetDlgItem(box.hwnd(), msgbox::kTextId));
                    // Answering No takes back the choice of "Global" but not the dialog, which is
                    // still open afterwards and is then ended by the cancel.
                    return IDNO;
                });
                ui::testing::click(d.wx(), CChangeFeatureDlg::kGlobal);
                EXPECT_FALSE(d.is_Ended());
                return IDCANCEL;
            },
            ui::testing::ModalMode::live);
        ComPtr<IFeature> renamed;
        EXPECT_EQ(CChangeFeatureDlg::Execute(u"Paddy", patrick.Get(), names.Get(), &renamed, nullptr, nullptr,
                                             nullptr),
                  1);
    }
    EXPECT_NE(asked.find(u"Patrick"), std::u16string::npos) << text::to_Utf8(asked);
    EXPECT_NE(asked.find(u"Paddy"), std::u16string::npos) << text::to_Utf8(asked);
    // The count is that of the holders: kennedy.ged gives three persons the given name Patrick alone.
    EXPECT_NE(asked.find(u"„Patrick“ wird 3-mal verwendet"), std::u16string::npos) << text::to_Utf8(asked);
    // Neither the refused "Global" nor the "Neu" before it has touched the shared name.
    EXPECT_EQ(text_Of(patrick.Get()), u"Patrick");
}

TEST_F(FeatureDialogs, FeatureDialogRenamesTextsOfTheShownList) {
    ComPtr<IFeature> first, second;
    // Two places, one to rename and one whose text gets in the way later.
    ASSERT_EQ(places_->get_Feature(u"Editort Eins", &first), S_OK);
    ASSERT_EQ(places_->get_Feature(u"Editort Zwei", &second), S_OK);
    ui::testing::ExpectModal<CEditFeaturesDlg> script(
        [&](CEditFeaturesDlg& d) {
            // The tree's lists, the places selected and their texts shown.
            EXPECT_GT(d.lists()->GetCount(), 1u);
            EXPECT_TRUE(com::is_SameObject(d.current_List(), places_.Get()));
            EXPECT_EQ(d.texts()->GetCount(), feature_Texts(places_.Get()).size());
            // FindString ignores letter case unless told otherwise. The searches after the rename
            // pass true, since the old and the new text differ in case alone.
            const int at = d.texts()->FindString("Editort Eins");
            EXPECT_NE(at, wxNOT_FOUND);
            ui::testing::choose(d.wx(), CEditFeaturesDlg::kTexts, at);
            EXPECT_EQ(d.selected_Text(), first.Get());
            EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CEditFeaturesDlg::kOldText)), u"Editort Eins");
            EXPECT_TRUE(command_Enabled(d, CEditFeaturesDlg::kReferences));
            // Another letter case is a rename; the list is filled again and the entry found again.
            ui::testing::type(d.wx(), CEditFeaturesDlg::kNewText, "editort eins");
            // The new text equals the old one but for its case. It must not count as a text that
            // is already taken.
            ui::testing::click(d.wx(), CEditFeaturesDlg::kChange);
            EXPECT_EQ(text_Of(first.Get()), u"editort eins");
            EXPECT_NE(d.texts()->FindString("editort eins", true), wxNOT_FOUND);
            // The text of another feature changes nothing and drops the selection; the edits stay.
            ui::testing::choose(d.wx(), CEditFeaturesDlg::kTexts,
                                d.texts()->FindString("editort eins", true));
            ui::testing::type(d.wx(), CEditFeaturesDlg::kNewText, "Editort Zwei");
            // "Editort Zwei" belongs to another feature. Renaming to it would leave two features
            // with one text, so the click changes nothing.
            ui::testing::click(d.wx(), CEditFeaturesDlg::kChange);
            EXPECT_EQ(text_Of(first.Get()), u"editort eins");
            EXPECT_EQ(d.selected_Text(), nullptr);
            EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CEditFeaturesDlg::kNewText)), u"Editort Zwei");
            // An empty text commits nothing.
            EXPECT_EQ(d.commit_Text(), E_FAIL);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            ui::testing::screenshot(d.wx(), "edit_features_dialog");
            return IDOK;
        },
        ui::testing::ModalMode::live);
    // The interface id picks the dialog, and the IDOK of the script comes back as S_OK. A cancel
    // gives E_FAIL, as the next test shows.
    EXPECT_EQ(ConfigureObjectW(com::iid_of<IFeatureList>, places_.Get(), nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(text_Of(second.Get()), u"Editort Zwei");
}

TEST_F(FeatureDialogs, FeatureDialogOfAListWithoutHolderShowsThatList) {
    // A list that is known only by itself: the one entry, selected.
    class CLonelyList final : public com::ComObject<IFeatureList> {
    public:
        explicit CLonelyList(IFeatureList* inner) : inner_(inner) {}
        // This is what makes the list lonely: it names no catalog, so the dialog cannot get at the
        // other lists. The other methods pass their calls on to the real place list.
        HRESULT get_Parent(IFeatureCatalog** out) override {
            *out = nullptr;
            return E_FAIL;
        }
        HRESULT get_Features(IFeatureCollection** out) override { return inner_->get_Features(out); }
        HRESULT get_Feature(const char16_t* tag, IFeature** out) override {
            return inner_->get_Feature(tag, out);
        }
        HRESULT find_Feature(const char16_t* tag, IFeature** out) override {
            return inner_->find_Feature(tag, out);
        }
        HRESULT rename_Feature(const char16_t* tag, IFeature* f) override {
            return inner_->rename_Feature(tag, f);
        }

    private:
        ComPtr<IFeatureList> inner_;
    };
    auto lonely = com::make_object<CLonelyList>(places_.Get());
    ui::testing::ExpectModal<CEditFeaturesDlg> script([&](CEditFeaturesDlg& d) {
        EXPECT_EQ(d.lists()->GetCount(), 1u);
        // The one entry is selected without a click, as there is nothing to choose from.
        EXPECT_EQ(d.lists()->GetSelection(), 0);
        return IDCANCEL;
    });
    EXPECT_EQ(CEditFeaturesDlg::Execute(static_cast<IFeatureList*>(lonely.Get()), nullptr, nullptr, nullptr),
              E_FAIL);
}

TEST_F(FeatureDialogs, UsageDialogOpensTheSelectedPlaceAndFollowsOnlyItsList) {
    ComPtr<IFeature> feature;
    ASSERT_EQ(places_->get_Feature(u"Usageort", &feature), S_OK);
    auto place = com::make_object<CUsedAt>();
    // The place is declared before the dialog and so ends after it, which the plain pointer inside
    // the dialog needs.
    CUsageWithPlace dialog(feature.Get(), places_.Get(), static_cast<IConfigurable*>(place.Get()));
    ui::testing::ExpectModal<CUsageWithPlace> script(
        [&](CUsageWithPlace& d) {
            EXPECT_EQ(ui::get_WindowText(d.GetDlgItem(CFeatureUsage::kFeature)), u"Usageort");
            // Opening the dialog fills the tree once. The later checks count from here.
            EXPECT_EQ(d.fills, 1);
            // Nothing selected: nothing to open.
            EXPECT_FALSE(command_Enabled(d, CFeatureUsage::kInformationCommand));
            wxTreeCtrl* tree = d.tree();
            wxTreeItemIdValue cookie;
            // The feature was just made and no record uses it, so the first entry under the root
            // is the place that CUsageWithPlace added.
            tree->SelectItem(tree->GetFirstChild(tree->GetRootItem(), cookie));
            EXPECT_TRUE(command_Enabled(d, CFeatureUsage::kInformationCommand));
            // The button opens the selected entry through its IConfigurable, which here counts the
            // call.
            ui::testing::click(d.wx(), CFeatureUsage::kInformation);
            EXPECT_EQ(place->opened, 1);
            // A change of another list leaves the tree; a change of its own list fills it again.
            ComPtr<IFeatureCatalog> catalog;
            ComPtr<IFeatureList> other;
            tree_->QueryInterface(IID_PPV_ARGS(&catalog));
            catalog->get_List(kPlaces + 1, &other);
            // S_FALSE says that the change was not for this dialog, and the count stays at 1.
            EXPECT_EQ(d.refresh_If(other.Get()), S_FALSE);
            EXPECT_EQ(d.fills, 1);
            ComPtr<IFeature> added;
            places_->get_Feature(u"Usageort Zwei", &added);
            ComPtr<IFeature> renamed;
            EXPECT_EQ(places_->get_Feature(u"Usageort Drei", &renamed), S_OK);
            // The changes go through the list without a call to the dialog. How many refills they
            // cause is left open, so the check asks for at least one beyond the first.
            places_->rename_Feature(u"Usageort Vier", renamed.Get());
            EXPECT_GE(d.fills, 2);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
            ui::testing::screenshot(d.wx(), "feature_usage_dialog");
            return IDOK;
        },
        ui::testing::ModalMode::live);
    // Runs the script registered above, whose IDOK becomes the result.
    EXPECT_EQ(dialog.DoModal(), IDOK);
}
