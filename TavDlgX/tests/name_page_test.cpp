// The name dialog (kind 4) and the person name page (kind 13) over persons of kennedy.ged: name parts kept
// across switches of the shared field and written on apply, the whole name, the change relay, sex, religion
// and the living flag. The auto-complete fields (kind 0), the pictures (kind 2) and the events (kind 8) are
// small fakes here.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "Panelnub/PanelnubCtrl.h"
#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/namedlg/CNameDlg.h"
#include "TavDlgX/namedlg/CPersonNamePage.h"
#include "TavDlgX/services/ReligionNames.h"
#include "TavDlgX/services/TextObject.h"
#include "TavDlgX/services/UiLogger.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IDocumentFile.h"
#include "model/IEvent.h"
#include "model/IEvent2.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IFeatureList.h"
#include "model/IFeatureSource.h"
#include "model/IFieldEvents.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/IStateSourceLink.h"
#include "platform/com/ListenerRelays.h"
#include "platform/com/OtherFace.h"
#include "platform/log/tests/capture.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/module.h"

// Hands out a new, empty tree through its out argument. open_Kennedy fills it by opening a file
// through the tree's IDocumentFile.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// Each id stands in two places, in its template below and in the class that creates its window
// from it, so a changed id has to go through this constant.
constexpr UINT kFieldTemplate = 7741, kPanelTemplate = 7742, kHolderTemplate = 7743;
constexpr int kFieldEdit = 8352, kHolderHost = 8767;

// One edit is the whole field. The tests type by giving the field's host window together with
// kFieldEdit, so the id must stay the one OnInitDialog binds.
constexpr ui::Item kFieldItems[] = {{kFieldEdit, ui::Ctl::Edit, u"", {0, 0, 40, 12}, ES_AUTOHSCROLL}};
constexpr ui::DialogTemplate kField{kFieldTemplate, {40, 12}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                    kFieldItems};
RES_DIALOG(kField);
constexpr ui::Item kPanelItems[] = {{8000, ui::Ctl::Static, u"", {0, 0, 20, 8}}};
constexpr ui::DialogTemplate kPanel{kPanelTemplate, {20, 8}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                    kPanelItems};
RES_DIALOG(kPanel);
// One Panelnub control fills the holder. make_Page hosts the dialog of kind 13 in it and later
// sizes it to what the page asks for.
constexpr ui::Item kHolderItems[] = {
    {kHolderHost, ui::Ctl::Control, u"", {0, 0, 240, 200}, 0, 0, {}, &kPanelnubClsid}};
constexpr ui::DialogTemplate kHolder{kHolderTemplate, {240, 200}, WS_CHILD | DS_CONTROL, 0, u"", u"", 8,
                                     kHolderItems};
RES_DIALOG(kHolder);

// A null object, one without IStringable, a failed call and a null text all read as an empty
// string, so a test that compares with empty cannot tell them apart. The text is copied into the
// result while the interface is still held, because the pointer belongs to the object.
std::u16string text_Of(IUnknown* object) {
    ComPtr<IStringable> named;
    const char16_t* text = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&named))) || FAILED(named->get_String(&text)) ||
        !text)
        return {};
    return text;
}

// Like text_Of, this folds a failure into an empty string: a part index the name refuses reads the
// same as a part that is empty.
std::u16string part_Of(IName* name, LONG index) {
    const char16_t* text = nullptr;
    return SUCCEEDED(name->get_Part(index, &text)) && text ? text : u"";
}

// The auto-complete field as the name dialog sees it: an edit over a feature of a feature list. Typing tells
// the field's IFieldEvents listeners; apply takes the typed text's feature from the list.
class CFakeField : public CEditDlg {
public:
    explicit CFakeField(IUnknown* context) : CEditDlg(kFieldTemplate, context, nullptr) {}
    const char16_t* get_ClassKeyText() const override { return u"FakeField"; }
    // The id passed in is ignored. Whatever template the host names for this kind, the window is
    // made from the one-edit template above.
    bool Create(UINT, HWND parent) override { return CEditDlg::Create(kFieldTemplate, parent); }
    // The dialog's own interfaces are tried first. The three extra ones come from the faces_
    // member, whose reference counting is forwarded to this field, so handing out a raw pointer to
    // it is enough here.
    void* query_Face(REFIID iid) override {
        if (void* face = CEditDlg::query_Face(iid)) return face;
        if (iid == com::iid_of<IText>) return static_cast<IText*>(&faces_);
        if (iid == com::iid_of<IFeature>) return static_cast<IFeature*>(&faces_);
        if (iid == com::iid_of<IFeatureSource>) return static_cast<IFeatureSource*>(&faces_);
        return nullptr;
    }
    // Loads the field. The feature is taken from the first object, or from the second if the first
    // is null or is no feature; the list can come from the second alone. With no feature at all
    // the call is refused and the edit keeps the text it had.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override {
        feature_ = nullptr;
        list_ = nullptr;
        // The results of these queries are not looked at, since a failed one leaves the pointer
        // null, and that is what the tests below go by.
        if (object) object->QueryInterface(IID_PPV_ARGS(&feature_));
        if (!feature_ && other) other->QueryInterface(IID_PPV_ARGS(&feature_));
        if (other) other->QueryInterface(IID_PPV_ARGS(&list_));
        if (!feature_) return E_INVALIDARG;
        const char16_t* text = nullptr;
        feature_->get_Text(&text);
        // Goes through show, which raises no text event, so loading a feature does not reach the
        // listeners as if somebody had typed.
        show(text ? text : u"");
        return S_OK;
    }
    HRESULT get_Object(REFIID iid, void** out) override {
        *out = nullptr;
        // A caller that asks for the text gets what stands in the edit as a fresh text object, and
        // the feature is left alone. Any other interface is asked of the feature after a commit.
        if (iid == com::iid_of<IStringable>) {
            ComPtr<IStringable> text;
            create_TextObject(value().c_str(), &text);
            return text->QueryInterface(iid, out);
        }
        // The commit has to come before feature_ is read, because it may put another feature in
        // its place.
        const HRESULT hr = commit();
        if (feature_) feature_->QueryInterface(iid, out);
        return hr;
    }
    HRESULT apply_All(IUnknown* report) override {
        // If the base class fails to apply, its error is returned and the typed text is not looked
        // up, so feature_ stays as it was.
        const HRESULT hr = CEditDlg::apply_All(report);
        return FAILED(hr) ? hr : commit();
    }
    // The pointer refers to the buffer inside faces_, which the next read of the text overwrites.
    // A caller that needs the text longer must copy it.
    HRESULT get_String(const char16_t** text) override { return faces_.get_Text(text); }
    bool OnInitDialog() override {
        CEditDlg::OnInitDialog();
        // The edit's text event is a command event, so it travels up to this window and can be
        // bound here by the edit's id.
        Bind(
            wxEVT_TEXT,
            [this](wxCommandEvent&) {
                // The field names itself as the sender. The name dialog listens to this and, as
                // the listener test checks, passes the change on with itself as the sender.
                com::relay_Event(get_Container(), &IFieldEvents::changed,
                                 static_cast<IUnknown*>(this_Edit()));
            },
            kFieldEdit);
        OnInit({});
        return true;
    }

    // Before the window exists and after it is gone the field reads as empty instead of asking a
    // control that is not there.
    std::u16string value() const { return IsWindow() ? ui::get_WindowText(GetDlgItem(kFieldEdit)) : u""; }
    // ChangeValue sets the text without sending wxEVT_TEXT; SetValue would send it, and every load
    // or put_Text would then be relayed as typing. If the control is no wxTextCtrl, nothing
    // happens.
    void show(const std::u16string& text) {
        if (auto* edit = dynamic_cast<wxTextCtrl*>(ui::window_Of(GetDlgItem(kFieldEdit))))
            edit->ChangeValue(ui::to_Wx(text));
    }

private:
    IUnknown* this_Edit() { return static_cast<IEditDialog*>(this); }
    // The feature behind the typed text, from the list.
    HRESULT commit() {
        // The lookup is skipped while the text still equals that of the held feature. With "Jack"
        // loaded and "Johnny" typed the two differ, so the list is asked for "Johnny" and its
        // feature takes the place of the old one.
        const std::u16string text = value();
        const char16_t* held = nullptr;
        if (feature_ && SUCCEEDED(feature_->get_Text(&held)) && held && text == held) return S_OK;
        // Without a list there is nowhere to find a feature for new text. The old feature is kept,
        // the call still succeeds, and the typed text lives on in the edit alone.
        if (!list_) return S_OK;
        // Dropped before the lookup, so that a failing list does not leave the former feature
        // standing for text it does not match.
        feature_ = nullptr;
        return list_->get_Feature(text.c_str(), &feature_);
    }

    // Carries the three interfaces the dialog base lacks. The IUnknown methods go to the owner, so
    // a client holding one of these faces holds the field itself and can query its way back to the
    // dialog. The owner is kept as a plain pointer: a counted one would be a cycle that never
    // ends.
    class CFaces final : public com::MemberFace<IText>,
                         public com::MemberFace<IFeature>,
                         public com::MemberFace<IFeatureSource> {
    public:
        explicit CFaces(CFakeField* owner)
            : MemberFace<IText>(static_cast<IEditDialog*>(owner)),
              MemberFace<IFeature>(static_cast<IEditDialog*>(owner)),
              MemberFace<IFeatureSource>(static_cast<IEditDialog*>(owner)),
              owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override { return owner_->QueryInterface(iid, out); }
        ULONG AddRef() override { return owner_->AddRef(); }
        ULONG Release() override { return owner_->Release(); }
        // Refreshes the buffer from the edit at each call, so the pointer returned by an earlier
        // call is no longer good after this one.
        HRESULT get_Text(const char16_t** text) override {
            text_ = owner_->value();
            *text = text_.c_str();
            return S_OK;
        }
        // Text put by program goes through show and therefore raises no change notice, unlike
        // typed text. A null text empties the field.
        HRESULT put_Text(const char16_t* text) override {
            owner_->show(text ? text : u"");
            return S_OK;
        }
        // This and is_Filled answer the same question in two conventions, E_FAIL or S_OK here and
        // 0 or 1 there. Both judge by what stands in the edit, not by the held feature.
        HRESULT has_Text() override { return owner_->value().empty() ? E_FAIL : S_OK; }
        LONG is_Filled() override { return owner_->value().empty() ? 0 : 1; }
        // Uses are not counted in this fake: the two answers are constants and change nothing.
        LONG add_Use() override { return 1; }
        LONG remove_Use() override { return 0; }
        // Gives the caller a reference of its own. This is the feature as loaded or last
        // committed; text typed since is not looked up here, and with nothing loaded the call
        // succeeds with null.
        HRESULT get_Feature(IUnknown** out) override {
            *out = ComPtr<IUnknown>(owner_->feature_).Detach();
            return S_OK;
        }

    private:
        CFakeField* owner_;
        std::u16string text_;
    };

    // Built while the field itself is still under construction and before the two members below,
    // so the constructor of CFaces may store the owner but must not use it.
    CFaces faces_{this};
    // The feature the field stands for; set_Objects loads it and commit may replace it.
    ComPtr<IFeature> feature_;
    // Where commit finds features for typed text. Null when the second object given to set_Objects
    // offers no list.
    ComPtr<IFeatureList> list_;
};

// The pictures or the events dialog: keeps its objects and answers IEventList with the object's.
class CFakePanel : public CEditDlg {
public:
    explicit CFakePanel(IUnknown* context) : CEditDlg(kPanelTemplate, context, nullptr) {}
    const char16_t* get_ClassKeyText() const override { return u"FakePanel"; }
    bool Create(UINT, HWND parent) override { return CEditDlg::Create(kPanelTemplate, parent); }
    // The event list is the object's, with the object's count.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        // The dialog's own interfaces win, and the object is asked when the answer is exactly
        // E_NOINTERFACE. Another failure is returned as it is. Since the object answers for
        // itself, the list a caller receives has the object's identity, not the panel's.
        const HRESULT hr = CEditDlg::QueryInterface(iid, out);
        return hr != E_NOINTERFACE ? hr
                                   : com::query_Other(get_ObjectPtr(), {com::iid_of<IEventList>}, iid, out);
    }
    bool OnInitDialog() override {
        CEditDlg::OnInitDialog();
        OnInit({});
        return true;
    }
};

// A pane whose dialog refuses every object.
class CFailingPanel : public CFakePanel {
public:
    using CFakePanel::CFakePanel;
    // Fails without passing the objects to the base class. The pictures test uses this to see how
    // the page reacts when a pane fails on its way through.
    HRESULT set_Objects(IUnknown*, IUnknown*) override { return E_FAIL; }
};

// The dialog that holds the page: it answers the person it edits.
class CHolderDlg : public CEditDlg {
public:
    CHolderDlg() : CEditDlg(kHolderTemplate, nullptr, nullptr) {}
    const char16_t* get_ClassKeyText() const override { return u"Holder"; }
    // The person is the person's own object, with its count.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        // The order is the reverse of CFakePanel: the person is asked first, and for IPerson
        // alone, so whoever asks the holder for a person gets the real object. That is what lets a
        // test compare the sender of a change with the person itself.
        const HRESULT hr = com::query_Other(person.Get(), {com::iid_of<IPerson>}, iid, out);
        return hr != E_NOINTERFACE ? hr : CEditDlg::QueryInterface(iid, out);
    }
    // Has to be set before the page is hosted, as make_Page does, since the holder has no other
    // source for the person.
    ComPtr<IPerson> person;
};

// A listener of the change notification that notes the senders.
class CChangeListener final : public com::ComObject<IFieldEvents> {
public:
    // Takes a reference to the sender, so it can still be compared after the call, and reads the
    // sender's text at once. The text thus shows what the sender answered at the moment of the
    // notice, not what it says when the test looks.
    HRESULT changed(IUnknown* sender) override {
        senders.emplace_back(sender);
        texts.push_back(text_Of(sender));
        return S_OK;
    }
    std::vector<ComPtr<IUnknown>> senders;
    std::vector<std::u16string> texts;
};

// An events list whose death event holds data when told.
class CEventStub final : public com::ComObject<IEvent> {
public:
    // The answer is fixed at construction. A filled event says S_FALSE to is_Unknown, an empty one
    // S_OK; the other details are refused with E_NOTIMPL, apart from the image and the note, which
    // it says it does not have.
    explicit CEventStub(bool filled) : filled_(filled) {}
    HRESULT is_Unknown() override { return filled_ ? S_FALSE : S_OK; }
    HRESULT has_Image() override { return S_FALSE; }
    HRESULT has_Note() override { return S_FALSE; }
    HRESULT get_Text(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Type(IEventType**) override { return E_NOTIMPL; }
    HRESULT get_Type(const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Date(IDate**) override { return E_NOTIMPL; }
    HRESULT get_Place(IFeature**, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT get_Images(IImageManager**) override { return E_NOTIMPL; }
    HRESULT get_Note(INote**) override { return E_NOTIMPL; }
    HRESULT get_Sources(ISourceable**) override { return E_NOTIMPL; }
    HRESULT get_Cause(IFeature**, IFeatureList**) override { return E_NOTIMPL; }
    HRESULT set_Cause(const char16_t*) override { return E_NOTIMPL; }
    HRESULT set_Place(const char16_t*) override { return E_NOTIMPL; }
    HRESULT copy_To(IUnknown*) override { return E_NOTIMPL; }
    HRESULT put_NoteText(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_PackedDate(LONG) override { return E_NOTIMPL; }
    HRESULT parse_Date(const char16_t*) override { return E_NOTIMPL; }

private:
    bool filled_;
};

// A list that knows a single tag. It goes into the fake events pane as its object, and from there
// the page finds it by asking the pane for IEventList.
class CEventsStub final : public com::ComObject<IEventList> {
public:
    HRESULT enum_Events(IEnumEvents**) override { return E_NOTIMPL; }
    HRESULT get_TypeMap(IEventTypeMap**) override { return E_NOTIMPL; }
    HRESULT get_Event(IEventType*, IEvent**) override { return E_NOTIMPL; }
    HRESULT remove_Event(IEventType*) override { return E_NOTIMPL; }
    // Any tag but DEAT fails with a null event. Each call makes a new event from the present value
    // of dead, so switching the flag shows in the next event fetched, while one fetched before
    // keeps its old answer.
    HRESULT get_EventByTag(const char16_t* tag, IEvent** event) override {
        *event = nullptr;
        if (std::u16string(tag) != u"DEAT") return E_FAIL;
        *event = com::make_object<CEventStub>(dead).Detach();
        return S_OK;
    }
    // Switched by the test between two state notices, to tell a notice without a death from one
    // with a death.
    bool dead = false;
};

// A name that keeps its parts as plain features and counts what is written into it.
class CTextFeature final : public com::ComObject<IFeature, IStringable> {
public:
    // The text never changes afterwards. CCountingName replaces the whole feature when a part is
    // written, so a feature handed out earlier keeps its text for whoever still holds it.
    explicit CTextFeature(std::u16string text) : text_(std::move(text)) {}
    HRESULT get_Text(const char16_t** text) override {
        *text = text_.c_str();
        return S_OK;
    }
    HRESULT get_String(const char16_t** text) override { return get_Text(text); }
    HRESULT has_Text() override { return text_.empty() ? E_FAIL : S_OK; }
    LONG is_Filled() override { return text_.empty() ? 0 : 1; }
    LONG add_Use() override { return 1; }
    LONG remove_Use() override { return 0; }

private:
    std::u16string text_;
};

// Stands in for a name of the tree where a test must know how often the dialog writes. Reading
// leaves the counter alone; both ways of setting a part raise it.
class CCountingName final : public com::ComObject<IName> {
public:
    // All six slots get a feature first, so that reading a part never meets a null pointer. Slots
    // 0 and 2, which the dialog shows as given name and surname, then receive their texts.
    CCountingName() {
        for (auto& part : parts_)
            part = com::make_object<CTextFeature>(u"");
        parts_[0] = com::make_object<CTextFeature>(u"Rose");
        parts_[2] = com::make_object<CTextFeature>(u"Fitzgerald");
    }
    HRESULT get_Text(const char16_t** text) override { return parts_[0]->get_Text(text); }
    HRESULT get_PartLabel(LONG, const char16_t** label) override {
        *label = u"Teil";
        return S_OK;
    }
    HRESULT get_Part(LONG index, const char16_t** text) override {
        return index < 0 || index > 5 ? E_FAIL : parts_[static_cast<std::size_t>(index)]->get_Text(text);
    }
    // Offers no list for any part, so the pool is set to null, and that happens even when the
    // index is refused. The value carries a reference for the caller.
    HRESULT get_PartValue(LONG index, IFeature** value, IFeatureList** pool) override {
        if (pool) *pool = nullptr;
        if (index < 0 || index > 5) return E_FAIL;
        *value = ComPtr<IFeature>(parts_[static_cast<std::size_t>(index)]).Detach();
        return S_OK;
    }
    // Counts the call, not the difference: writing the text a part already has raises the counter
    // too. The test of unchanged dialogs relies on that, as a needless rewrite would otherwise go
    // unseen.
    HRESULT set_Part(LONG index, const char16_t* text) override {
        ++writes;
        parts_[static_cast<std::size_t>(index)] = com::make_object<CTextFeature>(text ? text : u"");
        return S_OK;
    }
    // Goes through set_Part, so it counts as one write. A source that offers no text writes an
    // empty part.
    HRESULT set_PartFrom(LONG index, IUnknown* source) override {
        return set_Part(index, text_Of(source).c_str());
    }
    int writes = 0;

private:
    std::array<ComPtr<IFeature>, 6> parts_;
};

// Returns null when the file is not there, the tree cannot be made or the file cannot be opened.
// The fixture turns null into skipped tests, not failed ones.
ComPtr<IFamilyTree> open_Kennedy() {
    const std::string file = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";
    ComPtr<IFamilyTree> tree;
    if (!std::filesystem::exists(file) || FAILED(CreateFamilyTreeW(&tree))) return nullptr;
    ComPtr<IDocumentFile> document;
    if (FAILED(tree.As(&document)) || FAILED(document->FileOpen(text::from_Utf8(file).c_str(), nullptr)))
        return nullptr;
    return tree;
}

// A death answers for its data itself (its cause counts, its flag does not); other events are empty when
// unknown.
bool has_DataEvent(IPerson* person, const char16_t* tag) {
    ComPtr<IEvent> event;
    // A person without the event counts as having no data, and so does a call that fails.
    if (FAILED(person->get_Event(tag, &event)) || !event) return false;
    ComPtr<IEvent2> death;
    // Anything other than S_OK counts as data, an error code included. If the event offers
    // IEvent2, that answer is final and is_Unknown is not asked.
    if (SUCCEEDED(event.As(&death))) return death->is_Empty() != S_OK;
    return event->is_Unknown() != S_OK;
}

class NameDialogsOnKennedy : public ::testing::Test {
protected:
    // The tree is opened once and shared by the whole suite. A test that writes into a person
    // therefore has to put the values back, or the tests after it start from changed data.
    static void SetUpTestSuite() {
        entered_ = dlgxtest::enter_Library();
        // Detach passes the one reference to the plain static pointer, and TearDownTestSuite gives
        // it back.
        tree_ = open_Kennedy().Detach();
        // No first-dialog splash in a test.
        tavdlgx::set_FirstSplash([](unsigned) { return S_OK; });
    }
    static void TearDownTestSuite() {
        // The tree goes before the library is left. Leaving is tied to entered_, so a suite that
        // could not enter does not try to leave.
        if (tree_) tree_->Release();
        tree_ = nullptr;
        if (entered_) ui::ModuleApp::exit_All();
    }
    void SetUp() override {
        // Skipping here still runs TearDown, which is why TearDown checks each pointer: on this
        // path no frame, no dialog and no saved factory exists yet.
        if (!tree_) GTEST_SKIP() << "no kennedy.ged";
        // The library's own dialogs of these kinds, when it has them, come back after the test.
        builtIn_[0] = tavdlgx::set_KindFactory(
            0, [](IUnknown* context) { return std::make_unique<CFakeField>(context); });
        // set_KindFactory returns the factory it replaces. It is kept under its kind so that
        // TearDown can put it back.
        for (int kind : {2, 8})
            builtIn_[kind] = tavdlgx::set_KindFactory(
                kind, [](IUnknown* context) { return std::make_unique<CFakePanel>(context); });
        // A wxWidgets top-level window is ended with Destroy, not with delete, hence the plain
        // pointer.
        frame_ = new wxFrame(nullptr, wxID_ANY, "name", wxPoint(20, 20), wxSize(560, 480));
        frame_->Show();
    }
    // The order matters. Each dialog loses its window first and its object next, and only then
    // goes the frame: destroyed earlier, it would take the child windows with it while the dialog
    // objects still hold them. The pump lets the delayed deletion of the frame happen before the
    // next test.
    void TearDown() override {
        if (name_) name_->DestroyWindow();
        name_.reset();
        if (holder_) holder_->DestroyWindow();
        holder_.reset();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
        // An empty factory is put back too, which returns the kind to having no dialog. This also
        // undoes what a test itself set for kinds 0 and 2.
        for (auto& [kind, factory] : builtIn_)
            tavdlgx::set_KindFactory(kind, std::move(factory));
        builtIn_.clear();
    }

    // The first person for whom the test holds.
    IPerson* person_Where(const std::function<bool(IPerson*)>& test) {
        ComPtr<IPersonManager> all;
        ComPtr<IObjectCollection> persons;
        LONG count = 0;
        if (FAILED(tree_->QueryInterface(IID_PPV_ARGS(&all))) || FAILED(all->get_Persons(&persons)) ||
            FAILED(persons->get_Count(&count)))
            return nullptr;
        // The collection counts from 1, so the last item is the one at count. An item that cannot
        // be had or is no person is passed over.
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<IUnknown> item;
            ComPtr<IPerson> person;
            if (SUCCEEDED(persons->get_Item(i, &item)) && SUCCEEDED(item.As(&person)) && test(person.Get()))
                return person.Get();  // persons live as long as their tree
        }
        return nullptr;
    }

    // Uses EXPECT, because the ASSERT macros return without a value and cannot stand in a function
    // that returns a reference.
    CNameDlg& make_NameDialog() {
        name_ = std::make_unique<CNameDlg>(nullptr);
        EXPECT_TRUE(name_->Create(kNameTemplate, ui::hwnd_Of(frame_)));
        // A hosted dialog is sized by its host; this one has none, so it takes its own best size
        // for the layout check and the screenshot.
        name_->wx()->SetSize(name_->wx()->GetBestSize());
        return *name_;
    }
    wxWindow* part_Field() { return ui::window_Of(name_->GetDlgItem(CNameDlg::kPartField)); }
    std::u16string field_Text(CEditDlg& dialog, int host) {
        ComPtr<IText> text;
        const char16_t* value = nullptr;
        if (FAILED(dialog.query_Control(dialog.GetDlgItem(host), com::iid_of<IText>, com::void_pp(&text))) ||
            FAILED(text->get_Text(&value)))
            return u"<none>";
        return value;
    }
    // Finds the row by the part index stored as its client data, so the test does not depend on
    // the order of the rows. False means that no row carries the part, or that the control is no
    // choice.
    bool choose_Part(LONG index) {
        auto* choice = dynamic_cast<wxChoice*>(ui::window_Of(name_->GetDlgItem(CNameDlg::kPartChoice)));
        for (unsigned item = 0; choice && item < choice->GetCount(); ++item)
            if (reinterpret_cast<intptr_t>(choice->GetClientData(item)) == index)
                return ui::testing::choose(name_->wx(), CNameDlg::kPartChoice, static_cast<int>(item));
        return false;
    }

    // The page inside a Panelnub control of a dialog that edits the person.
    CPersonNamePage* make_Page(IPerson* person) {
        // The steps build on each other: the person goes into the holder, the holder gets its
        // window, and the page is then hosted in that window's control. The pointer returned is
        // not counted and is good until close_Page or TearDown takes the holder down.
        holder_ = std::make_unique<CHolderDlg>();
        holder_->person = person;
        if (!holder_->Create(kHolderTemplate, ui::hwnd_Of(frame_))) return nullptr;
        holder_->wx()->SetSize(frame_->GetClientSize());
        if (FAILED(host_Dialog(*holder_, kHolderHost, 13, nullptr))) return nullptr;
        ui::window_Of(holder_->GetDlgItem(kHolderHost))->SetSize(frame_->GetClientSize());
        ComPtr<IEditDialog> page;
        holder_->query_Control(holder_->GetDlgItem(kHolderHost), com::iid_of<IEditDialog>,
                               com::void_pp(&page));
        // The host gives out an interface; the tests need the class itself for calls such as
        // selected_Sex. A page of another class yields null, which the callers assert against.
        auto* shown = dynamic_cast<CPersonNamePage*>(page.Get());
        if (!shown) return nullptr;
        // The frame as large as the page wants.
        const wxSize wanted = shown->wx()->GetBestSize();
        // The size found on the page is applied from the outside in: frame, holder, host control.
        frame_->SetClientSize(wanted);
        holder_->wx()->SetSize(wanted);
        ui::window_Of(holder_->GetDlgItem(kHolderHost))->SetSize(wanted);
        return shown;
    }
    // Takes the page down as TearDown does, window first, so that a test can build several pages
    // in a loop.
    void close_Page() {
        if (holder_) holder_->DestroyWindow();
        holder_.reset();
        ui::testing::pump();
    }

    // Plain pointer that owns one reference, taken in SetUpTestSuite and given back in
    // TearDownTestSuite.
    static inline IFamilyTree* tree_ = nullptr;
    static inline bool entered_ = false;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CNameDlg> name_;
    std::unique_ptr<CHolderDlg> holder_;
    // The factories in place before SetUp, by kind. An empty entry means that the library had no
    // dialog for the kind.
    std::map<int, tavdlgx::DialogFactory> builtIn_;
};

TEST_F(NameDialogsOnKennedy, TheSharedFieldShowsTheFirstFilledPartInPartOrder) {
    IPerson* person = person_Where([](IPerson*) { return true; });
    ASSERT_NE(person, nullptr);
    ComPtr<IName> name;
    ASSERT_EQ(person->get_Name(&name), S_OK);
    CNameDlg& dialog = make_NameDialog();
    // What to fill and which part must then be on show. With nothing filled the title is shown,
    // but it also comes last: title and nickname together show the nickname. The last case lists
    // the suffix before the prefix and still expects the prefix, so the order of filling does not
    // count.
    struct Case {
        std::vector<std::pair<LONG, const char16_t*>> parts;
        LONG shown;
    } cases[] = {
        {{}, CNameDlg::kTitlePart},
        {{{CNameDlg::kTitlePart, u"Dr."}}, CNameDlg::kTitlePart},
        {{{CNameDlg::kTitlePart, u"Dr."}, {CNameDlg::kNicknamePart, u"Jack"}}, CNameDlg::kNicknamePart},
        {{{CNameDlg::kSuffixPart, u"Jr."}, {CNameDlg::kPrefixPart, u"von"}}, CNameDlg::kPrefixPart},
    };
    for (const Case& c : cases) {
        // These are the four parts that share one field. They are emptied for each case, or a text
        // from the case before could be the first filled part.
        for (LONG index : {1, 3, 4, 5})
            name->set_Part(index, u"");
        for (const auto& [index, text] : c.parts)
            name->set_Part(index, text);
        // The same dialog is loaded again for every case, so the choice has to be worked out anew
        // on each load and not kept from the last one.
        ASSERT_EQ(dialog.set_Objects(name.Get(), person), S_OK);
        EXPECT_EQ(dialog.chosen_Part(), c.shown);
        const char16_t* label = nullptr;
        name->get_PartLabel(c.shown, &label);
        EXPECT_EQ(ui::get_WindowText(dialog.GetDlgItem(CNameDlg::kPartLabel)), label);
        auto* choice = dynamic_cast<wxChoice*>(ui::window_Of(dialog.GetDlgItem(CNameDlg::kPartChoice)));
        ASSERT_NE(choice->GetSelection(), wxNOT_FOUND);
        // The selected row is checked by its client data, so that list and label are known to
        // speak of the same part.
        EXPECT_EQ(
            reinterpret_cast<intptr_t>(choice->GetClientData(static_cast<unsigned>(choice->GetSelection()))),
            c.shown);
        EXPECT_EQ(field_Text(dialog, CNameDlg::kPartField), part_Of(name.Get(), c.shown));
        EXPECT_EQ(field_Text(dialog, CNameDlg::kGivenName), part_Of(name.Get(), 0));
        EXPECT_EQ(field_Text(dialog, CNameDlg::kSurname), part_Of(name.Get(), 2));
        // Loading goes through the fields' own setters and must not count as a change by the user.
        EXPECT_EQ(dialog.is_Modified(), S_FALSE);
    }
    for (LONG index : {1, 3, 4, 5})
        name->set_Part(index, u"");
    EXPECT_TRUE(ui::testing::check_Layout(dialog.wx()));
    // The frame is painted and pending messages are handled first, so the picture shows the
    // finished dialog.
    frame_->Update();
    ui::testing::pump();
    ui::testing::screenshot(frame_, "name_dialog");
}

TEST_F(NameDialogsOnKennedy, PartsTypedKeepTheirTextAcrossSwitchesAndApplyWritesThem) {
    IPerson* person = person_Where([](IPerson*) { return true; });
    ASSERT_NE(person, nullptr);
    ComPtr<IName> name;
    ASSERT_EQ(person->get_Name(&name), S_OK);
    // Kept because the given name is overwritten further down and has to be put back at the end.
    const std::u16string given = part_Of(name.Get(), 0);
    name->set_Part(CNameDlg::kNicknamePart, u"Jack");
    name->set_Part(CNameDlg::kTitlePart, u"Dr.");
    CNameDlg& dialog = make_NameDialog();
    ASSERT_EQ(dialog.set_Objects(name.Get(), person), S_OK);
    ASSERT_EQ(dialog.chosen_Part(), CNameDlg::kNicknamePart);
    ASSERT_TRUE(choose_Part(CNameDlg::kTitlePart));
    EXPECT_EQ(dialog.chosen_Part(), CNameDlg::kTitlePart);
    EXPECT_EQ(field_Text(dialog, CNameDlg::kPartField), u"Dr.");
    ASSERT_TRUE(ui::testing::type(part_Field(), kFieldEdit, "Prof."));
    // Switching away must save "Prof." before the field is loaded with the nickname. The next two
    // steps do the same in the other direction, so both parts are typed into and both are left
    // once.
    ASSERT_TRUE(choose_Part(CNameDlg::kNicknamePart));
    EXPECT_EQ(field_Text(dialog, CNameDlg::kPartField), u"Jack");
    ASSERT_TRUE(ui::testing::type(part_Field(), kFieldEdit, "Johnny"));
    ASSERT_TRUE(choose_Part(CNameDlg::kTitlePart));
    EXPECT_EQ(field_Text(dialog, CNameDlg::kPartField), u"Prof.");
    // The dialog's name reads what was typed; the edited name is untouched until applied.
    ComPtr<IName> shown;
    ASSERT_EQ(dialog.QueryInterface(IID_PPV_ARGS(&shown)), S_OK);
    EXPECT_EQ(part_Of(shown.Get(), CNameDlg::kNicknamePart), u"Johnny");
    EXPECT_EQ(part_Of(shown.Get(), CNameDlg::kTitlePart), u"Prof.");
    EXPECT_EQ(part_Of(name.Get(), CNameDlg::kTitlePart), u"Dr.");
    EXPECT_EQ(dialog.is_Modified(), S_OK);
    // At this point the title is in the visible field and the nickname is held by the dialog
    // alone. Both must arrive in the name, so one call covers the part on screen and a part off
    // screen.
    EXPECT_EQ(dialog.apply_All(nullptr), S_OK);
    EXPECT_EQ(part_Of(name.Get(), CNameDlg::kNicknamePart), u"Johnny");
    EXPECT_EQ(part_Of(name.Get(), CNameDlg::kTitlePart), u"Prof.");
    // The given name was not typed into, and applying must leave its text as it was.
    EXPECT_EQ(part_Of(name.Get(), 0), given);
    EXPECT_EQ(dialog.is_Modified(), S_FALSE);

    // get_Object writes what stands in the fields, the parts not on screen through the scratch field.
    ASSERT_TRUE(ui::testing::type(ui::window_Of(dialog.GetDlgItem(CNameDlg::kGivenName)), kFieldEdit, "Jo"));
    ASSERT_TRUE(choose_Part(CNameDlg::kSuffixPart));
    ASSERT_TRUE(ui::testing::type(part_Field(), kFieldEdit, "III"));
    ComPtr<IName> written;
    // No apply_All comes before this: get_Object itself must bring the typed texts into the name.
    // What it returns is the edited name, not a copy, as the next check shows.
    ASSERT_EQ(dialog.get_Object(IID_PPV_ARGS(&written)), S_OK);
    EXPECT_TRUE(com::is_SameObject(written.Get(), name.Get()));
    EXPECT_EQ(part_Of(name.Get(), 0), u"Jo");
    EXPECT_EQ(part_Of(name.Get(), CNameDlg::kSuffixPart), u"III");
    EXPECT_EQ(part_Of(name.Get(), CNameDlg::kNicknamePart), u"Johnny");
    EXPECT_EQ(part_Of(name.Get(), CNameDlg::kTitlePart), u"Prof.");
    // Empties the shared parts and restores the given name for the tests that follow on the same
    // tree.
    for (LONG index : {1, 3, 4, 5})
        name->set_Part(index, u"");
    name->set_Part(0, given.c_str());
}

TEST_F(NameDialogsOnKennedy, TheWholeNameAndItsChangesReachTheListeners) {
    IPerson* person = person_Where([](IPerson*) { return true; });
    ASSERT_NE(person, nullptr);
    ComPtr<IName> name;
    ASSERT_EQ(person->get_Name(&name), S_OK);
    const std::u16string given = part_Of(name.Get(), 0), surname = part_Of(name.Get(), 2);
    // The parts are chosen so that the whole name shows its rule: it is put together from parts 0,
    // 3 and 2 in that order, giving "a b c". Part 4 is empty and must leave no extra blank; parts
    // 1 and 5 are filled and must not appear.
    for (const auto& [index, text] : std::vector<std::pair<LONG, const char16_t*>>{
             {0, u"a"}, {3, u"b"}, {2, u"c"}, {4, u""}, {1, u"nick"}, {5, u"Dr."}})
        name->set_Part(index, text);
    CNameDlg& dialog = make_NameDialog();
    ASSERT_EQ(dialog.set_Objects(name.Get(), person), S_OK);
    EXPECT_EQ(text_Of(static_cast<IEditDialog*>(&dialog)), u"a b c");

    auto listener = com::make_object<CChangeListener>();
    // Holds the connection between dialog and listener. It is cleared at the end of the test,
    // before the dialog is taken down.
    ComPtr<common::IAdviseList> connections;
    ASSERT_EQ(common::CreateAdviseList(&connections), S_OK);
    ASSERT_EQ(connections->advise(static_cast<IEditDialog*>(&dialog),
                                  static_cast<IFieldEvents*>(listener.Get()), com::iid_of<IFieldEvents>),
              S_OK);
    // Typing replaces the old text, so the surname goes from "c" to "d" in one step and one notice
    // is expected.
    ASSERT_TRUE(ui::testing::type(ui::window_Of(dialog.GetDlgItem(CNameDlg::kSurname)), kFieldEdit, "d"));
    ASSERT_EQ(listener->senders.size(), 1u);
    // The field reported itself to the dialog; outside listeners must see the dialog as the
    // sender.
    EXPECT_TRUE(com::is_SameObject(listener->senders[0].Get(), static_cast<IEditDialog*>(&dialog)));
    // Recorded during the notice, so the dialog already had the new surname when it told its
    // listeners.
    EXPECT_EQ(listener->texts[0], u"a b d");
    // The shared field is not relayed.
    ASSERT_TRUE(ui::testing::type(part_Field(), kFieldEdit, "x"));
    EXPECT_EQ(listener->senders.size(), 1u);
    connections->clear();
    for (LONG index : {1, 3, 4, 5})
        name->set_Part(index, u"");
    name->set_Part(0, given.c_str());
    name->set_Part(2, surname.c_str());
}

TEST_F(NameDialogsOnKennedy, WithoutANameTheChoiceIsDisabledAndNothingIsWritten) {
    IPerson* person = person_Where([](IPerson*) { return true; });
    ASSERT_NE(person, nullptr);
    CNameDlg& dialog = make_NameDialog();
    // A person is no name, so the first argument is refused. The dialog stays open in this state,
    // and the checks below ask what it still answers.
    EXPECT_EQ(dialog.set_Objects(person, nullptr), E_INVALIDARG);
    EXPECT_FALSE(ui::window_Of(dialog.GetDlgItem(CNameDlg::kPartChoice))->IsEnabled());
    EXPECT_FALSE(ui::window_Of(dialog.GetDlgItem(CNameDlg::kPartLabel))->IsEnabled());
    ComPtr<IName> none;
    EXPECT_EQ(dialog.get_Object(IID_PPV_ARGS(&none)), E_FAIL);
    // Preset to something other than null, so the null check below proves that the failing call
    // cleared it.
    const char16_t* label = u"x";
    ComPtr<IName> face;
    ASSERT_EQ(dialog.QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    EXPECT_EQ(face->get_PartLabel(1, &label), E_FAIL);
    EXPECT_EQ(label, nullptr);
    // A part that has neither field nor state cannot be put.
    EXPECT_EQ(face->set_Part(3, u"von"), E_FAIL);
    ComPtr<IName> name;
    ASSERT_EQ(person->get_Name(&name), S_OK);
    // A refused load is not final: given a real name, the same dialog becomes usable again.
    ASSERT_EQ(dialog.set_Objects(name.Get(), person), S_OK);
    EXPECT_TRUE(ui::window_Of(dialog.GetDlgItem(CNameDlg::kPartChoice))->IsEnabled());
}

TEST_F(NameDialogsOnKennedy, ThePageShowsThePersonAndAppliesSexReligionAndLiving) {
    IPerson* person = person_Where([](IPerson* p) {
        LONG sex = 0;
        // Without families the sex may be changed, and without a death or a burial the living flag
        // may be too. The test needs both controls open and starts from sex 1 so that choosing 2
        // is a change.
        return p->has_Families() != S_OK && SUCCEEDED(p->get_Sex(&sex)) && sex == 1 &&
               !has_DataEvent(p, u"DEAT") && !has_DataEvent(p, u"BURI");
    });
    ASSERT_NE(person, nullptr);
    CPersonNamePage* page = make_Page(person);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->set_Objects(person, tree_), S_OK);
    LONG religion = 0;
    person->get_Religion(&religion);
    EXPECT_EQ(page->selected_Sex(), 1);
    EXPECT_EQ(page->selected_Religion(), religion);
    auto* religions =
        dynamic_cast<wxChoice*>(ui::window_Of(page->GetDlgItem(CPersonNamePage::kReligionList)));
    ASSERT_NE(religions, nullptr);
    // The rows number 0 to 33, and the text of the last one is checked to be sure that the list is
    // filled to its end.
    ASSERT_EQ(religions->GetCount(), 34u);
    EXPECT_EQ(ui::from_Wx(religions->GetString(33)), std::u16string(load_String(4290)));
    const bool living = person->is_Living() == S_OK;
    EXPECT_EQ(page->living_Checked(), living);
    wxWindow* window = page->wx();
    EXPECT_TRUE(ui::window_Of(page->GetDlgItem(CPersonNamePage::kSexList))->IsEnabled());
    EXPECT_TRUE(ui::window_Of(page->GetDlgItem(CPersonNamePage::kLiving))->IsEnabled());
    ComPtr<IName> name;
    person->get_Name(&name);
    EXPECT_EQ(text_Of(static_cast<IEditDialog*>(page)), text_Of(name.Get()));
    // Written as "not S_OK", so any other answer passes as unmodified.
    EXPECT_NE(page->is_Modified(), S_OK);

    // Choosing the sex tells the listeners of the holder's person and the page reads as changed.
    auto listener = com::make_object<CChangeListener>();
    ComPtr<common::IAdviseList> connections;
    ASSERT_EQ(common::CreateAdviseList(&connections), S_OK);
    ASSERT_EQ(connections->advise(static_cast<IEditDialog*>(page), static_cast<IFieldEvents*>(listener.Get()),
                                  com::iid_of<IFieldEvents>),
              S_OK);
    ASSERT_TRUE(ui::testing::choose(window, CPersonNamePage::kSexList, 2));
    ASSERT_EQ(listener->senders.size(), 1u);
    // Unlike the name dialog, the page names the person as the sender, the very object the holder
    // gave it.
    EXPECT_TRUE(com::is_SameObject(listener->senders[0].Get(), person));
    EXPECT_EQ(page->is_Modified(), S_OK);
    ComPtr<IPerson> shown;
    // The page answers IPerson itself and reports what is chosen on screen, here 2. The check on
    // the real person after it still finds 1, because nothing has been applied.
    ASSERT_EQ(page->QueryInterface(IID_PPV_ARGS(&shown)), S_OK);
    LONG sex = 0;
    EXPECT_EQ(shown->get_Sex(&sex), S_OK);
    EXPECT_EQ(sex, 2);
    ComPtr<IName> pageName;
    EXPECT_EQ(shown->get_Name(&pageName), S_OK);
    // The page's person face answers for the parts the page edits and refuses others. The variable
    // sex is merely a place for the out value here and is read anew in the next step.
    EXPECT_EQ(shown->get_Age(&sex), E_NOTIMPL);
    person->get_Sex(&sex);
    EXPECT_EQ(sex, 1);

    // Asking for the person applies the page first.
    const LONG otherReligion = religion == 5 ? 6 : 5;
    page->select_ReligionItem(otherReligion);
    ASSERT_TRUE(ui::testing::click(window, CPersonNamePage::kLiving));
    EXPECT_EQ(page->living_Checked(), !living);
    ComPtr<IPerson> applied;
    // The one call that writes: sex, religion and the living flag all reach the person through it,
    // and the page then reads as unchanged.
    ASSERT_EQ(page->get_Object(IID_PPV_ARGS(&applied)), S_OK);
    person->get_Sex(&sex);
    EXPECT_EQ(sex, 2);
    LONG nowReligion = 0;
    person->get_Religion(&nowReligion);
    EXPECT_EQ(nowReligion, otherReligion);
    EXPECT_EQ(person->is_Living() == S_OK, !living);
    EXPECT_NE(page->is_Modified(), S_OK);
    // Puts the three values back, because the person belongs to the tree shared by the suite.
    person->put_Sex(1);
    person->put_Religion(religion);
    person->put_Living(living ? 1 : 0);
    connections->clear();

    EXPECT_TRUE(ui::testing::check_Layout(window));
    frame_->Update();
    ui::testing::pump();
    ui::testing::screenshot(frame_, "person_name_page");
}

TEST_F(NameDialogsOnKennedy, TheSexListFollowsPartnerLinksAndTheLivingFlagDeaths) {
    // Two persons with opposite starting points: one whose sex and living flag are both open, and
    // one whose death holds data.
    IPerson* single =
        person_Where([](IPerson* p) { return p->has_Families() != S_OK && p->is_Living() == S_OK; });
    IPerson* dead = person_Where([](IPerson* p) { return has_DataEvent(p, u"DEAT"); });
    ASSERT_NE(single, nullptr);
    ASSERT_NE(dead, nullptr);
    CPersonNamePage* page = make_Page(single);
    ASSERT_NE(page, nullptr);
    wxWindow* sexList = ui::window_Of(page->GetDlgItem(CPersonNamePage::kSexList));
    wxWindow* living = ui::window_Of(page->GetDlgItem(CPersonNamePage::kLiving));

    // A death with data: the flag is cleared and cannot be set.
    ASSERT_EQ(page->set_Objects(dead, tree_), S_OK);
    EXPECT_FALSE(page->living_Checked());
    EXPECT_FALSE(living->IsEnabled());
    // Whether this person has families depends on the data, so the expected state of the sex list
    // is taken from the person and not fixed.
    EXPECT_EQ(dead->has_Families() == S_OK, !sexList->IsEnabled());

    // A partner linked to the shown person: the tree tells the page, and the sex may no longer change.
    ASSERT_EQ(page->set_Objects(single, tree_), S_OK);
    EXPECT_TRUE(sexList->IsEnabled());
    EXPECT_TRUE(living->IsEnabled());
    IFamily* family = nullptr;  // the tree's, handed out without a reference
    ASSERT_EQ(single->add_Partner(dead, &family), S_OK);
    // The page was not loaded again in between; the list follows the tree by itself.
    EXPECT_FALSE(sexList->IsEnabled());
    // Removing the family opens the list again and also returns the shared tree to its former
    // state.
    ASSERT_EQ(single->del_Family(family), S_OK);
    EXPECT_TRUE(sexList->IsEnabled());

    // A death entered in the events: a change of the events' state clears the flag.
    ComPtr<IEditDialog> events;
    ASSERT_EQ(page->query_Control(page->GetDlgItem(CPersonNamePage::kEventsHost), com::iid_of<IEditDialog>,
                                  com::void_pp(&events)),
              S_OK);
    auto list = com::make_object<CEventsStub>();
    // The stub becomes the object of the fake pane, which passes a request for IEventList on to
    // it. From here on the page sees the stub's events.
    events->set_Objects(static_cast<IEventList*>(list.Get()), nullptr);
    ComPtr<IStateSourceLink> link;
    ASSERT_EQ(page->QueryInterface(IID_PPV_ARGS(&link)), S_OK);
    ComPtr<IStateEvents> state;
    ASSERT_EQ(events->QueryInterface(IID_PPV_ARGS(&state)), S_OK);
    ComPtr<common::IAdviseList> connections;
    ASSERT_EQ(common::CreateAdviseList(&connections), S_OK);
    // Connects the page to the pane's state notices. Without it the calls of set_Modified below
    // would not reach the page.
    ASSERT_EQ(link->link_StateSource(state.Get(), connections.Get()), S_OK);
    EXPECT_TRUE(page->living_Checked());
    // A state notice alone must not clear the flag: the stub holds no death yet, so the box stays
    // checked and enabled.
    state->set_Modified(TRUE, events.Get(), 0);
    EXPECT_TRUE(page->living_Checked());
    EXPECT_TRUE(living->IsEnabled());
    // Nothing tells the page of this. It finds the death when the next state notice makes it look.
    list->dead = true;
    {
        ComPtr<IEventList> seen;
        EXPECT_EQ(page->get_EventList(&seen), S_OK);
        // The pointers are compared directly: the page must hand on the pane's own list and not
        // wrap it.
        EXPECT_EQ(seen.Get(), static_cast<IEventList*>(list.Get()));
    }
    // Goes from TRUE back to FALSE, so the state changes once more. The list now holds a filled
    // death, and the flag is cleared and locked.
    state->set_Modified(FALSE, events.Get(), 0);
    EXPECT_FALSE(page->living_Checked());
    EXPECT_FALSE(living->IsEnabled());
    connections->clear();

    // Without a person the page empties and refuses.
    EXPECT_EQ(page->set_Objects(nullptr, tree_), E_INVALIDARG);
    EXPECT_FALSE(sexList->IsEnabled());
    EXPECT_EQ(page->apply_for_Validation(nullptr), E_INVALIDARG);
}

// A pictures dialog that refuses the person stops the page before sex, religion and living, and applying it
// writes none of them; a pictures pane whose dialog this build lacks stays empty and the fields still show.
TEST_F(NameDialogsOnKennedy, APicturesPaneThatFailsStopsThePageAndAnEmptyOneDoesNot) {
    struct Case {
        const char* name;
        // Takes the place of the factory for kind 2 set in SetUp. Null leaves the kind without any
        // dialog.
        tavdlgx::DialogFactory pictures;
        bool shown;
    };
    const Case cases[] = {
        {"failing pictures dialog",
         [](IUnknown* context) { return std::make_unique<CFailingPanel>(context); }, false},
        {"no pictures dialog", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The returned factory is not needed: the library's own one was saved in SetUp and comes
        // back in TearDown.
        tavdlgx::set_KindFactory(2, c.pictures);
        IPerson* person = person_Where([](IPerson* p) {
            // Starts from sex 2, so a page that wrote its empty state or a default of 1 would be
            // noticed below.
            LONG sex = 0;
            return SUCCEEDED(p->get_Sex(&sex)) && sex == 2;
        });
        ASSERT_NE(person, nullptr);
        CPersonNamePage* page = make_Page(person);
        ASSERT_NE(page, nullptr);
        LONG religion = 0;
        person->get_Religion(&religion);
        const bool living = person->is_Living() == S_OK;
        EXPECT_EQ(SUCCEEDED(page->set_Objects(person, tree_)), c.shown);
        // kNoSex shows that the page stopped before it filled the sex list; a page that got
        // through has a sex selected.
        EXPECT_EQ(page->selected_Sex() != CPersonNamePage::kNoSex, c.shown);
        EXPECT_NE(page->is_Modified(), S_OK);
        // Applying succeeds in both cases. After the failure it must do so without writing, which
        // the comparisons with the values read before show.
        EXPECT_TRUE(SUCCEEDED(page->apply_All(nullptr)));
        LONG sex = 0, nowReligion = 0;
        person->get_Sex(&sex);
        person->get_Religion(&nowReligion);
        EXPECT_EQ(sex, 2);
        EXPECT_EQ(nowReligion, religion);
        EXPECT_EQ(person->is_Living() == S_OK, living);
        // The next round needs its own page, made with the next factory.
        close_Page();
    }
}

// With the library's own auto-complete field (when this build has it): the parts show in the fields, and a
// part put through the dialog is written on apply.
TEST_F(NameDialogsOnKennedy, TheLibrarysFieldsShowAndWriteTheParts) {
    if (!builtIn_[0]) GTEST_SKIP() << "the library has no auto-complete field yet";
    // Undoes the fake from SetUp for this one test. The saved factory is copied, so TearDown can
    // still put it back.
    tavdlgx::set_KindFactory(0, builtIn_[0]);
    // Needs a given name to see in its field and an empty title, so that the "Dr." put below is
    // sure to be a change.
    IPerson* person = person_Where([](IPerson* p) {
        ComPtr<IName> name;
        return SUCCEEDED(p->get_Name(&name)) && !part_Of(name.Get(), 0).empty() &&
               part_Of(name.Get(), CNameDlg::kTitlePart).empty();
    });
    ASSERT_NE(person, nullptr);
    ComPtr<IName> name;
    ASSERT_EQ(person->get_Name(&name), S_OK);
    CNameDlg& dialog = make_NameDialog();
    ASSERT_EQ(dialog.set_Objects(name.Get(), person), S_OK);
    EXPECT_EQ(field_Text(dialog, CNameDlg::kGivenName), part_Of(name.Get(), 0));
    EXPECT_EQ(field_Text(dialog, CNameDlg::kSurname), part_Of(name.Get(), 2));
    ASSERT_EQ(dialog.chosen_Part(), CNameDlg::kTitlePart);
    ComPtr<IName> face;
    ASSERT_EQ(dialog.QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    // The part is set through the dialog's IName while it is on screen, so it must show in the
    // field at once and count as a modification, yet reach the person's name only on apply.
    ASSERT_EQ(face->set_Part(CNameDlg::kTitlePart, u"Dr."), S_OK);
    EXPECT_EQ(field_Text(dialog, CNameDlg::kPartField), u"Dr.");
    EXPECT_EQ(dialog.is_Modified(), S_OK);
    EXPECT_TRUE(SUCCEEDED(dialog.apply_All(nullptr)));
    EXPECT_EQ(part_Of(name.Get(), CNameDlg::kTitlePart), u"Dr.");
    EXPECT_EQ(dialog.is_Modified(), S_FALSE);
    name->set_Part(CNameDlg::kTitlePart, u"");
}

// An unchanged dialog hands out its name without writing into it; once a field changed, every part is
// written, the parts off screen through the scratch field.
TEST_F(NameDialogsOnKennedy, OnlyAChangedDialogWritesTheNameItHandsOut) {
    auto name = com::make_object<CCountingName>();
    CNameDlg& dialog = make_NameDialog();
    // Loaded without a second object; the name alone is enough for the dialog.
    ASSERT_EQ(dialog.set_Objects(static_cast<IName*>(name.Get()), nullptr), S_OK);
    ComPtr<IName> out;
    ASSERT_EQ(dialog.get_Object(IID_PPV_ARGS(&out)), S_OK);
    EXPECT_TRUE(com::is_SameObject(out.Get(), name.Get()));
    EXPECT_EQ(name->writes, 0);
    ASSERT_TRUE(
        ui::testing::type(ui::window_Of(dialog.GetDlgItem(CNameDlg::kGivenName)), kFieldEdit, "Rosa"));
    ASSERT_EQ(dialog.get_Object(IID_PPV_ARGS(&out)), S_OK);
    // One write for each of the parts 0 to 5, though a single field was changed. Three of them are
    // on screen: given name, surname and the shared field; the other three are not.
    EXPECT_EQ(name->writes, 6);
    EXPECT_EQ(part_Of(name.Get(), 0), u"Rosa");
    // Also written again, with the text it had.
    EXPECT_EQ(part_Of(name.Get(), 2), u"Fitzgerald");
}

}  // namespace

// The religion table is the core's source linked into the library: the names in the library's language, kept
// for the whole run (also after the texts' context is gone), codes by their first two letters, and an
// unknown code logged by the library's logger, never printed.
TEST(ReligionNames, ComeFromTheSharedTableInTheLibrarysLanguage) {
    ASSERT_TRUE(dlgxtest::enter_Library());
    const std::u16string catholic = load_String(4284);
    ASSERT_FALSE(catholic.empty());
    // The pointer itself is kept, not a copy, because the end of the test reads it after the
    // library has been left.
    const char16_t* kept = get_ReligionText(27);
    EXPECT_EQ(std::u16string(kept), catholic);
    // The table runs from 0 to 33. An index just past either end, 34 or -1, gives the entry for 0
    // instead of failing.
    EXPECT_EQ(std::u16string(get_ReligionText(34)), std::u16string(get_ReligionText(0)));
    EXPECT_EQ(std::u16string(get_ReligionText(-1)), std::u16string(get_ReligionText(0)));
    EXPECT_EQ(std::u16string(get_ReligionCode(27)), u"RK");

    auto appender = std::make_shared<tavtest::CapturingAppender>();
    const auto& logger = get_UiLogger()->get_Log4cxx();
    // The logger is shared by the process, so its level is noted here and restored with its
    // additivity after the calls.
    const auto level = logger->getLevel();
    logger->setLevel(log4cxx::Level::getDebug());
    // Keeps the events from also going to the appenders of the parent loggers.
    logger->setAdditivity(false);
    logger->addAppender(appender);
    struct Case {
        const char16_t* text;
        LONG index;
    };
    // Case does not matter and neither does anything after the second letter: "rK-kath." is read
    // as "rk" and gives 27. A question mark and an empty text give 0 as "XY" does, but "XY" alone
    // is to be logged as unknown.
    const Case cases[] = {{u"rk", 27}, {u"rK-kath.", 27}, {u"OR", 24}, {u"ju", 13},
                          {u"GK", 10}, {u"?", 0},         {u"", 0},    {u"XY", 0}};
    testing::internal::CaptureStdout();
    for (const Case& c : cases)
        EXPECT_EQ(find_Religion(c.text), c.index) << text::to_Utf8(c.text);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    logger->removeAppender(appender);
    logger->setAdditivity(true);
    logger->setLevel(level);
    const std::vector<tavtest::Event> events = appender->events();
    // Eight lookups, one event: known codes, the question mark and the empty text must stay
    // silent.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, "religion=? XY");
    EXPECT_EQ(events[0].logger, "com.morav.qx.ui");

    ui::ModuleApp::exit_All();
    // The names outlive the texts they were read from.
    EXPECT_EQ(std::u16string(kept), catholic);
    // A fresh call after leaving must still find the name, so the table cannot be reading the
    // library's texts again at this point.
    EXPECT_EQ(std::u16string(get_ReligionText(27)), catholic);
}
