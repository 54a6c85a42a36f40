// The note pane (kind 42): the text stays in the pane until it is applied, the attached file changes the note
// at once, dropped files leave the last one that exists, the context menu follows the attachment, the preview
// switch is kept in the settings; and the list of the attachments' pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "TavCommon/settings/Properties.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "TavDlgX/notes/CNoteDlg.h"
#include "TavDlgX/notes/NoteImages.h"
#include "model/IBusyEvents.h"
#include "model/IChildState.h"
#include "model/IConfigurable.h"
#include "model/IEmbeddedDialog.h"
#include "model/IEnumAttachments.h"
#include "model/IEnumDisplayImages.h"
#include "model/IObjectFactory.h"
#include "platform/com/ComObject.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

namespace fs = std::filesystem;

// A file link with its path; the full path is the path itself. Its settings dialog counts how often it opened
// with a note as the other object, and the user confirms it.
class CFakeAttachment final : public com::ComObject<IAttachment, IConfigurable> {
public:
    // Static because CFakeNote builds a new attachment object each time its list is asked for, so
    // a count kept in the instance would be lost. It also outlives a test, so a test that compares
    // it sets it to 0 first.
    static inline int configuredWithNote = 0;
    explicit CFakeAttachment(std::u16string path) : path_(std::move(path)) {}
    // The pointer leads into path_ and is not the caller's to free. It stays good only until the
    // path is put again or the attachment is released.
    HRESULT get_Path(const char16_t** path) override {
        *path = path_.c_str();
        return S_OK;
    }
    HRESULT get_FullPath(const char16_t*, const char16_t** path) override { return get_Path(path); }
    HRESULT update_Path(const char16_t* path) override { return put_Path(path); }
    HRESULT put_Path(const char16_t* path) override {
        path_ = path ? path : u"";
        return S_OK;
    }
    HRESULT put_RelativePath(const char16_t*, const char16_t* path) override { return put_Path(path); }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT get_File(const char16_t** file) override { return get_Path(file); }
    HRESULT file_Exists() override { return fs::exists(fs::path(path_)) ? S_OK : E_FAIL; }
    bool load_Settings(IProperties*) override { return true; }
    bool save_Settings(IProperties*) override { return true; }
    // Asking the other object for INote is what decides the count: a null object, or one without
    // that interface, is still confirmed but not counted.
    bool Configure(HWND, IUnknown* other, LONG_PTR) override {
        ComPtr<INote> note;
        if (other && SUCCEEDED(other->QueryInterface(IID_PPV_ARGS(&note)))) ++configuredWithNote;
        return true;
    }

private:
    std::u16string path_;
};

// The cast names which of the two interface bases supplies the IUnknown pointer. The returned
// pointer takes its own reference before the temporary from make_object drops its one.
ComPtr<IUnknown> attachment_Of(const std::u16string& path) {
    return ComPtr<IUnknown>(static_cast<IAttachment*>(com::make_object<CFakeAttachment>(path).Get()));
}

// A note of the data model: a text and at most one file. Its factory stands for its tree's, which makes the
// report that applying in the generic host fills.
class CFakeNote final : public com::ComObject<INote, IObjectFactory> {
public:
    // The requested interface is ignored, as the factory makes notes only. Detach passes the
    // reference on to the caller, who has to release it.
    HRESULT create_Object(REFIID, IUnknown** out) override {
        *out = static_cast<INote*>(com::make_object<CFakeNote>().Detach());
        return S_OK;
    }
    // Public so that tests can set and read them past the interface. An empty path is the one sign
    // that nothing is attached.
    std::u16string text, path;
    // What put_Text answers; a failure keeps the text.
    HRESULT refusal = S_OK;
    HRESULT is_Empty() override { return text.empty() && path.empty() ? S_OK : E_FAIL; }
    HRESULT is_TextOnly() override { return path.empty() ? S_FALSE : S_OK; }
    HRESULT get_Text(const char16_t** out) override {
        *out = text.c_str();
        return S_OK;
    }
    HRESULT put_Text(const char16_t* value) override {
        if (FAILED(refusal)) return refusal;
        text = value ? value : u"";
        return S_OK;
    }
    // Only the path is taken over. The object passed in is not kept, and the caller gets back a
    // different attachment with the same path.
    HRESULT add_Attachment(IAttachment* attachment, IAttachment** out) override {
        const char16_t* file = nullptr;
        attachment->get_Path(&file);
        return add_File(file, out);
    }
    // A second file replaces the first, and null leaves the note without one. The out pointer may
    // be null; otherwise it receives a reference that the caller owns.
    HRESULT add_File(const char16_t* file, IAttachment** out) override {
        path = file ? file : u"";
        if (out) *out = com::make_object<CFakeAttachment>(path).Detach();
        return S_OK;
    }
    // Without a file this succeeds and hands out null, so a caller has to test the pointer and not
    // just the result.
    HRESULT get_Attachments(IAttachmentList** out) override {
        *out = nullptr;
        if (path.empty()) return S_OK;
        std::vector<ComPtr<IUnknown>> items{attachment_Of(path)};
        // The items move into a holder object, because a list reading the local vector would
        // dangle after the return. The holder goes in twice: as the object behind the list and as
        // the place the items are read from.
        auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
        return core::make_Collection(out, holder.Get(), core::HeldItems<IAttachment>{holder.Get()});
    }
    // With at most one file there is nothing to choose, so the argument is ignored. That is why
    // remove_Attachments can pass null.
    HRESULT remove_Attachment(IAttachment*) override {
        path.clear();
        return S_OK;
    }
    HRESULT remove_Attachments() override { return remove_Attachment(nullptr); }
};

// The popup's item of a command, or null.
wxMenuItem* item(wxMenu& menu, UINT id) {
    // The menu is searched by wx ids, so a command id has to be converted first.
    return menu.FindItem(ui::WxIds::to_Wx(static_cast<int>(id)));
}

// Gives each test a shown frame with the pane in it and a folder of its own for files. No note is
// set yet; a test that needs one calls show_Note.
class NotePaneTest : public ::testing::Test {
protected:
    // ASSERT macros cannot be used in a constructor, so the result of Create is only stored here.
    // Tests begin with ASSERT_TRUE(created_) to stop before they touch controls that do not exist.
    NotePaneTest() : frame_(new wxFrame(nullptr, wxID_ANY, "Notiz", wxPoint(20, 20), wxSize(420, 220))) {
        created_ = pane_.Create(kNoteTemplate, ui::hwnd_Of(frame_));
        if (created_) pane_.wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
        // The process id keeps test programs running at the same time out of each other's files.
        // Tests within one process share the name, one after the other, which works because the
        // destructor removes the folder.
        folder_ = fs::temp_directory_path() / ("note_pane_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    // The pane goes before the frame, which is its parent. The error code overload keeps
    // remove_all from throwing on a file system error, since an exception leaving a destructor
    // would end the program.
    ~NotePaneTest() override {
        pane_.DestroyWindow();
        frame_->Destroy();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    wxWindow* control(int id) { return ui::window_Of(pane_.GetDlgItem(id)); }
    wxTextCtrl* edit() { return dynamic_cast<wxTextCtrl*>(control(CNoteDlg::kTextEdit)); }
    // Puts a real file on disk, since the pane is tested with paths that exist and paths that do
    // not. The temporary stream closes at the end of its statement, so the file is complete before
    // its path is returned.
    std::u16string file(const char* name) {
        const fs::path path = folder_ / name;
        std::ofstream(path) << "x";
        return path.u16string();
    }
    // The text is set before the pane receives the note, so it counts as the stored state and not
    // as a change. Tests that ignore the returned pointer rely on the pane to keep the note alive.
    ComPtr<CFakeNote> show_Note(const std::u16string& text) {
        auto note = com::make_object<CFakeNote>();
        note->text = text;
        EXPECT_EQ(pane_.set_Objects(static_cast<INote*>(note.Get()), nullptr), S_OK);
        return note;
    }

    wxFrame* frame_;
    // A member of the fixture, so its life ends with the fixture and not with its last reference.
    // Interface pointers queried from it must be gone by the end of the test body.
    CNoteDlg pane_{nullptr};
    bool created_ = false;
    fs::path folder_;
};

TEST_F(NotePaneTest, WithoutANoteNothingCanBeEditedOrAdded) {
    ASSERT_TRUE(created_);
    EXPECT_FALSE(control(CNoteDlg::kTextEdit)->IsEnabled());
    EXPECT_FALSE(control(CNoteDlg::kMenuButton)->IsEnabled());
    EXPECT_EQ(pane_.is_Modified(), S_FALSE);
    // The file does exist, so the missing note is the only reason left for the failure.
    EXPECT_EQ(pane_.add_Note(file("a.txt").c_str(), nullptr), E_FAIL);
    // No popup opens: one would fail the test.
    EXPECT_EQ(pane_.show_Menu(POINT{40, 40}), S_FALSE);
    // Clearing without a note only empties the fields.
    EXPECT_EQ(pane_.reset(), S_OK);
}

TEST_F(NotePaneTest, TextReachesTheNoteOnlyWhenApplied) {
    ASSERT_TRUE(created_);
    auto note = show_Note(u"alt");
    EXPECT_TRUE(control(CNoteDlg::kTextEdit)->IsEnabled());
    EXPECT_EQ(ui::from_Wx(edit()->GetValue()), u"alt");
    // Filling the field from the note must not count as an edit.
    EXPECT_EQ(pane_.is_Modified(), S_FALSE);
    // SetValue sends the text event just as typing does; ChangeValue would change the field
    // silently.
    edit()->SetValue("neu");
    EXPECT_EQ(note->text, u"alt");
    EXPECT_EQ(pane_.is_Modified(), S_OK);
    // The pane's own note and text faces read the live field.
    ComPtr<IText> text;
    ASSERT_EQ(pane_.QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* shown = nullptr;
    EXPECT_EQ(text->get_Text(&shown), S_OK);
    EXPECT_EQ(std::u16string(shown), u"neu");
    EXPECT_EQ(pane_.apply_All(nullptr), S_OK);
    EXPECT_EQ(note->text, u"neu");
    EXPECT_EQ(pane_.is_Modified(), S_FALSE);
    // A note that refuses the text: the apply fails with its reason and the pane stays modified.
    edit()->SetValue("abgelehnt");
    note->refusal = E_ACCESSDENIED;
    EXPECT_EQ(pane_.apply_All(nullptr), E_ACCESSDENIED);
    EXPECT_EQ(note->text, u"neu");
    EXPECT_EQ(pane_.is_Modified(), S_OK);
}

TEST_F(NotePaneTest, EmptinessFollowsTheEditField) {
    ASSERT_TRUE(created_);
    show_Note(u"");
    ComPtr<INote> face;
    ASSERT_EQ(pane_.QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    // A lone line break looks blank but is one character, so it has to answer like "x" and not
    // like the empty text. Both questions, is_Unknown and is_Empty, must agree for each text.
    for (auto [text, empty] : {std::pair{u"", S_OK}, {u"x", E_FAIL}, {u"\n", E_FAIL}}) {
        EXPECT_EQ(face->put_Text(text), S_OK);
        EXPECT_EQ(pane_.is_Unknown(), empty);
        EXPECT_EQ(face->is_Empty(), empty);
    }
}

// What the pane tells its host: the state flags and the object it now shows.
class CHostProbe final : public com::ComObject<IChildState, IBusyEvents> {
public:
    // Only the latest flag is kept; who sent it is ignored.
    HRESULT set_Modified(BOOL flag, IUnknown*, LONG_PTR) override {
        modified = flag != FALSE;
        return S_OK;
    }
    HRESULT set_Valid(BOOL flag, IUnknown*, LONG_PTR) override {
        valid = flag != FALSE;
        return S_OK;
    }
    HRESULT begin_Busy(const char16_t*) override { return S_OK; }
    HRESULT end_Busy() override { return S_OK; }
    HRESULT set_Progress(IUnknown* object, LONG_PTR) override {
        shown = object;
        return S_OK;
    }
    bool modified = false, valid = false;
    // Borrowed without a reference and meant for comparing addresses only. Null means that no
    // object has been reported yet.
    IUnknown* shown = nullptr;
};

// Returns void because ASSERT macros need that; a failure ends this helper but not the test that
// called it. The cookie is dropped, so the sink is never disconnected by hand, and the
// connection's own reference keeps it alive.
void advise(IUnknown* source, IUnknown* sink, REFIID iid) {
    ComPtr<IConnectionPointContainer> container;
    ComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
    ASSERT_EQ(source->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(iid, &point), S_OK);
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
}

TEST_F(NotePaneTest, HostHearsTheStateAndTheNoteShown) {
    ASSERT_TRUE(created_);
    auto probe = com::make_object<CHostProbe>();
    IUnknown* pane = static_cast<IEditDialog*>(&pane_);
    advise(pane, static_cast<IChildState*>(probe.Get()), com::iid_of<IChildState>);
    // The same probe is connected a second time, for the other interface. By the rules of COM the
    // connection point asks the sink for the interface it needs, so passing the IChildState
    // pointer is enough.
    advise(pane, static_cast<IChildState*>(probe.Get()), com::iid_of<IBusyEvents>);
    // Shown after both connections are made, so that reports sent while the note is being set also
    // reach the probe.
    auto note = show_Note(u"");
    ComPtr<INote> face;
    ASSERT_EQ(pane_.QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    struct Step {
        const char16_t* text;
        bool valid, modified;
    };
    // The note's text is empty, so "x" is a change, and putting the empty text back has to clear
    // the modified flag without any apply. Both flags differ between the steps, so a missing
    // report fails one of them.
    for (const Step& step : {Step{u"x", false, true}, Step{u"", true, false}}) {
        face->put_Text(step.text);
        EXPECT_EQ(probe->valid, step.valid) << static_cast<int>(step.valid);
        EXPECT_EQ(probe->modified, step.modified) << static_cast<int>(step.valid);
    }
    // Focus events arrive through the event loop, so the report has to be waited for and cannot be
    // checked right after the call.
    edit()->SetFocus();
    ui::testing::pump_Until([&] { return probe->shown != nullptr; });
    // The cast takes the same path through INote that show_Note used. Going through the other base
    // could give a different address for the same object.
    EXPECT_EQ(probe->shown, static_cast<IUnknown*>(static_cast<INote*>(note.Get())));
}

TEST_F(NotePaneTest, EnterBreaksTheLine) {
    ASSERT_TRUE(created_);
    show_Note(u"eins");
    // The break goes in at the caret, so the caret must stand behind "eins" for the expected text
    // to come out.
    edit()->SetInsertionPointEnd();
    pane_.handle_Command(1);
    EXPECT_EQ(ui::from_Wx(edit()->GetValue()), u"eins\n");
}

TEST_F(NotePaneTest, DroppedFilesLeaveTheLastThatExists) {
    ASSERT_TRUE(created_);
    auto note = show_Note(u"");
    const std::u16string first = file("a.rtf"), second = file("b.txt");
    const std::u16string missing = (folder_ / "fehlt.doc").u16string();
    // Of the three paths a.rtf exists but is not the last, b.txt is the last that exists, and
    // fehlt.doc was never created. So b.txt stays, and the missing file at the end does not turn
    // the call into a failure.
    EXPECT_EQ(pane_.drop_Files({first, second, missing}), S_OK);
    EXPECT_EQ(note->path, second);
    EXPECT_EQ(pane_.label_Text(), second);
    // A folder counts as existing.
    EXPECT_EQ(pane_.drop_Files({folder_.u16string()}), S_OK);
    EXPECT_EQ(note->path, folder_.u16string());
    // When none of the paths exists the call fails and the earlier attachment stays.
    EXPECT_EQ(pane_.drop_Files({missing}), E_FAIL);
    EXPECT_EQ(note->path, folder_.u16string());
    // Without the preview the label stays empty.
    EXPECT_EQ(pane_.set_Preview(false), S_OK);
    EXPECT_EQ(pane_.label_Text(), u"");
    // Switched on again before the deletion, so that the empty label at the end comes from the
    // missing attachment and not from the hidden preview.
    EXPECT_EQ(pane_.set_Preview(true), S_OK);
    EXPECT_EQ(pane_.delete_Attachment(), S_OK);
    EXPECT_EQ(note->path, u"");
    EXPECT_EQ(pane_.label_Text(), u"");
}

TEST_F(NotePaneTest, ContextMenuFollowsTheAttachment) {
    ASSERT_TRUE(created_);
    auto note = show_Note(u"Text");
    {
        // The lambda looks at the menu in the user's place, and its result is the command chosen;
        // 0 chooses none. The block ends this expectation before the next one is set up.
        ui::testing::ExpectPopup look([](wxMenu& menu) {
            EXPECT_EQ(item(menu, CNoteDlg::kFirstAttachment), nullptr);
            wxMenuItem* preview = item(menu, CNoteDlg::kPreview);
            // The pointer is tested first, so a missing item fails the check and does not crash
            // the test.
            EXPECT_TRUE(preview && !preview->IsEnabled());
            wxMenuItem* browse = item(menu, CNoteDlg::kBrowse);
            wxMenuItem* remove = item(menu, CNoteDlg::kDelete);
            EXPECT_TRUE(browse && browse->IsEnabled());
            EXPECT_TRUE(remove && !remove->IsEnabled());
            return 0u;
        });
        EXPECT_EQ(pane_.show_Menu(POINT{40, 40}), S_OK);
        ui::testing::pump();
    }
    const std::u16string path = file("brief.txt");
    ASSERT_EQ(pane_.add_Note(path.c_str(), nullptr), S_OK);
    {
        ui::testing::ExpectPopup pick([&](wxMenu& menu) {
            wxMenuItem* attachment = item(menu, CNoteDlg::kFirstAttachment);
            // ASSERT is not possible in a lambda that returns a value, so the check is followed by
            // an if.
            EXPECT_TRUE(attachment != nullptr);
            if (attachment) {
                // GetItemLabelText leaves out mnemonics and accelerators, so the label can be
                // compared with the plain path.
                EXPECT_EQ(ui::from_Wx(attachment->GetItemLabelText()), path);
            }
            wxMenuItem* preview = item(menu, CNoteDlg::kPreview);
            EXPECT_TRUE(preview && preview->IsEnabled() && preview->IsChecked());
            // The preview was on, as the check mark showed, so choosing its command must switch it
            // off. The checks after the block look for that.
            return CNoteDlg::kPreview;
        });
        EXPECT_EQ(pane_.show_Menu(POINT{40, 40}), S_OK);
        ui::testing::pump();
    }
    EXPECT_FALSE(pane_.get_Preview());
    EXPECT_EQ(pane_.label_Text(), u"");
}

TEST_F(NotePaneTest, AttachmentSettingsOpenWithThePanesNote) {
    ASSERT_TRUE(created_);
    show_Note(u"");
    EXPECT_EQ(pane_.configure_Attachment(nullptr), E_INVALIDARG);
    EXPECT_TRUE(FAILED(pane_.edit_Attachment()));
    ASSERT_EQ(pane_.add_Note(file("akte.rtf").c_str(), nullptr), S_OK);
    // The count is shared by all attachments in the process, so it starts again from 0 here.
    CFakeAttachment::configuredWithNote = 0;
    EXPECT_EQ(pane_.edit_Attachment(), S_OK);
    // The submenu's items by position; past the list nothing opens.
    EXPECT_EQ(pane_.configure_AttachmentAt(0), S_OK);
    EXPECT_EQ(pane_.configure_AttachmentAt(1), S_FALSE);
    // One from edit_Attachment and one from position 0; position 1 lies past the single attachment
    // and adds nothing.
    EXPECT_EQ(CFakeAttachment::configuredWithNote, 2);
}

TEST_F(NotePaneTest, PreviewIsKeptInItsSection) {
    ASSERT_TRUE(created_);
    const std::u16string ini = (folder_ / "note.ini").u16string();
    ComPtr<IProperties> store;
    // Attach takes over the reference that create_IniSettings returns. Assigning the raw pointer
    // would add a second one that nobody releases.
    store.Attach(create_IniSettings(ini.c_str()));
    ASSERT_TRUE(store);
    EXPECT_EQ(pane_.set_Preview(false), S_OK);
    EXPECT_TRUE(pane_.save_Settings(store.Get()));
    // The first store is let go before the same file is opened again, so the setting loaded below
    // must have gone through the file.
    store = nullptr;
    store.Attach(create_IniSettings(ini.c_str()));
    std::ifstream written{fs::path(ini)};
    // The extra parentheses around the first argument are needed: without them this line would
    // declare a function and not a string.
    const std::string content((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("[default\\CNoteDlg]"), std::string::npos) << content;
    EXPECT_NE(content.find("Preview="), std::string::npos) << content;
    CNoteDlg other(nullptr);
    // A new pane starts with the preview on, so the false after loading can only come from the
    // store.
    EXPECT_TRUE(other.get_Preview());
    EXPECT_TRUE(other.load_Settings(store.Get()));
    EXPECT_FALSE(other.get_Preview());
}

TEST_F(NotePaneTest, KindFortyTwoIsTheNotePaneAndItsTemplateLaysOut) {
    ASSERT_TRUE(created_);
    show_Note(u"Eine Notiz\nüber zwei Zeilen");
    pane_.add_Note(file("bild.txt").c_str(), nullptr);
    // Tall enough for the whole path; a longer one is cut off at the pane's edge.
    frame_->SetClientSize(420, 320);
    pane_.wx()->SetSize(frame_->GetClientSize());
    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(pane_.wx()));
    ui::testing::screenshot(frame_, "note_pane_8859");
    ComPtr<IEmbeddedDialog> dialog;
    EXPECT_EQ(tavdlgx::create_DialogOfKind(42, &dialog, nullptr), S_OK);
    EXPECT_TRUE(dialog);
}

// A note configured through the library's entry point: the pane in the generic host, the typed text in the
// note once OK applies it.
TEST(NotePaneHosted, TypedTextReachesTheNoteOnOk) {
    tavdlgx::set_FirstSplash(nullptr);
    auto note = com::make_object<CFakeNote>();
    note->text = u"alt";
    // The script is set up before the call, since ConfigureObjectW returns only after the dialog
    // has closed. The lambda runs while the dialog is open.
    ui::testing::ExpectModal<CEditGenericDlg> script(
        [&](CEditGenericDlg& d) {
            wxWindow* edit = ui::testing::find_Control(d.wx(), CNoteDlg::kTextEdit);
            if (!edit) {
                ADD_FAILURE() << "no note pane";
                // Ends the dialog when there is nothing to type into; otherwise the test would
                // hang in it.
                return IDCANCEL;
            }
            // The text field belongs to the pane, not directly to the dialog, so the pane is
            // passed as the parent in which the id is looked up.
            ui::testing::type(edit->GetParent(), CNoteDlg::kTextEdit, "neu");
            // Not before OK.
            EXPECT_EQ(note->text, u"alt");
            ui::testing::click(d.wx(), IDOK);
            return -1;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(ConfigureObjectW(com::iid_of<INote>, static_cast<INote*>(note.Get()), nullptr, 0, nullptr),
              S_OK);
    EXPECT_EQ(note->text, u"neu");
}

// The pictures of the attachments: the list's items from 1, an enumerator that gives up a batch when one item
// cannot be converted, and one that walks the rest.
HRESULT image_Of(IDisplayImage** out, IUnknown* object) {
    *out = nullptr;
    ComPtr<IAttachment> attachment;
    const char16_t* path = nullptr;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&attachment))) || FAILED(attachment->get_Path(&path)))
        return E_FAIL;
    // This result differs from the E_FAIL of an index outside the list, so the test can tell a
    // broken item from a missing one.
    if (std::u16string(path) == u"kaputt") return E_UNEXPECTED;
    // Any object answers for the picture here; the test counts and compares only.
    return object->QueryInterface(com::iid_of<IUnknown>, reinterpret_cast<void**>(out));
}

TEST(NoteImages, ItemsAreConvertedAndAFailedItemEndsTheBatch) {
    std::vector<ComPtr<IUnknown>> items;
    for (const char16_t* path : {u"a", u"b", u"kaputt", u"d"})
        items.push_back(attachment_Of(path));
    auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    ComPtr<IAttachmentList> attachments;
    ASSERT_EQ(core::make_Collection(attachments.GetAddressOf(), holder.Get(),
                                    core::HeldItems<IAttachment>{holder.Get()}),
              S_OK);
    ComPtr<IDisplayImageList> images;
    ASSERT_EQ(make_AttachmentImages(attachments.Get(), &image_Of, &images), S_OK);
    LONG count = 0;
    EXPECT_EQ(images->get_Count(&count), S_OK);
    // The broken item is counted too; its failure shows only when it is fetched.
    EXPECT_EQ(count, 4);
    struct Case {
        LONG index;
        HRESULT result;
    };
    // Indexes run from 1 to 4, so 0 and 5 fall outside. Item 3 is "kaputt", and item 4 still
    // converts after that failure.
    for (const Case& c : {Case{0, E_FAIL}, {1, S_OK}, {3, E_UNEXPECTED}, {4, S_OK}, {5, E_FAIL}}) {
        ComPtr<IDisplayImage> image;
        EXPECT_EQ(images->get_Item(c.index, &image), c.result) << c.index;
        EXPECT_EQ(image != nullptr, c.result == S_OK) << c.index;
    }
    ComPtr<IEnumDisplayImages> walk;
    ASSERT_EQ(images->get_Enum(&walk), S_OK);
    IDisplayImage* batch[4] = {};
    // A value that no call here returns, so the 0 expected below proves that Next wrote it even
    // though it failed.
    ULONG fetched = 9;
    // a, b and the broken third: the call fails and hands out nothing.
    EXPECT_EQ(walk->Next(4, batch, &fetched), E_UNEXPECTED);
    EXPECT_EQ(fetched, 0u);
    // Back to the start, so the next batch holds a and b whatever position the failed call left
    // behind.
    ASSERT_EQ(walk->Reset(), S_OK);
    EXPECT_EQ(walk->Next(2, batch, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    // Next hands out owned references in a plain array, so each has to be released by hand.
    for (ULONG i = 0; i < fetched; ++i)
        batch[i]->Release();
    // Two of the four items are left, so five cannot be skipped.
    EXPECT_EQ(walk->Skip(5), S_FALSE);
    // An empty note has an empty list.
    ComPtr<IDisplayImageList> none;
    ASSERT_EQ(make_AttachmentImages(nullptr, &image_Of, &none), S_OK);
    EXPECT_EQ(none->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
}

}  // namespace
