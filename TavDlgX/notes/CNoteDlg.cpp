// DlgXModule.h speaks HRESULT.
#include "platform/com/hresult.h"

#include "TavDlgX/notes/CNoteDlg.h"

#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "TavCore/formats/FilterText.h"
#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/notes/NoteImages.h"
#include "TavDlgX/style/SmallControls.h"
#include "appcontext/CAppContext.h"
#include "general/IGeneral.h"
#include "model/IBabel.h"
#include "platform/com/clipboard.h"
#include "platform/com/dataobject.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr int kNoteIcon = 8985, kNoteIconAway = 8986;

// The file types the browse dialog offers: rich text, and text or Word documents.
const GUID kRtfExporter = com::make_guid("5ECA2286-869E-40B2-9C19-6F56D97ED35A");
const GUID kTextExporter = com::make_guid("BB573983-2FC8-4331-82A1-4518AE29C47F");
// The row of zeros ends the list, as no length is passed with it; new rows go before it.
const CFileFilter kNoteFiles[] = {
    {4418, u"*.rtf", &kRtfExporter},
    {4419, u"*.txt;*.doc", &kTextExporter},
    {0, nullptr, nullptr},
};

// Gives an empty string for no attachment, a failed query or a null path, so callers need one
// test. The path is copied and does not depend on the attachment afterwards.
std::u16string full_Path(IAttachment* attachment) {
    const char16_t* path = nullptr;
    if (!attachment || FAILED(attachment->get_FullPath(nullptr, &path)) || !path) return {};
    return path;
}

bool file_Exists(const std::u16string& path) {
    IGeneral* general = tavdlgx::general();
    return !path.empty() && general && general->file_Exists(path.c_str());
}

}  // namespace

CNoteDlg::CNoteDlg(IUnknown* context) : CEditDlg(kNoteTemplate, context, nullptr) {}

CNoteDlg::~CNoteDlg() = default;

void* CNoteDlg::query_Face(REFIID iid) {
    // The note's own image notify comes before the base's relay.
    if (iid == com::iid_of<IImageNotify>) return static_cast<IImageNotify*>(&imageFace_);
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<INote>) return static_cast<INote*>(&noteFace_);
    if (iid == com::iid_of<IText>) return static_cast<IText*>(&textFace_);
    return nullptr;
}

HRESULT CNoteDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

// ---- objects and state

HRESULT CNoteDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    // A refusal by the base keeps the former note and its text in the pane.
    if (FAILED(hr)) return log_EditFailure("CNoteDlg::set_Object", hr);
    ComPtr<INote> note;
    note.Attach(static_cast<INote*>(query_ObjectOrOther(com::iid_of<INote>, object, other)));
    // The member is set before show_Note runs, because the comparison in is_Modified reads note_
    // and not the argument.
    note_ = std::move(note);
    show_Note(note_.Get());
    textEmpty_ = edit_Text().empty();
    update_Enable();
    return hr;
}

// Without the control the text counts as empty, so this may be called before the window exists.
std::u16string CNoteDlg::edit_Text() const {
    auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(kTextEdit));
    return edit ? ui::from_Wx(edit->GetValue()) : std::u16string();
}

std::u16string CNoteDlg::label_Text() const {
    auto* label = dynamic_cast<CBvlStaticText*>(ui::window_Of(GetDlgItem(kNameLabel)));
    return label ? ui::from_Wx(label->GetLabel()) : std::u16string();
}

// Compares the control with the text the note holds now; a note without text equals an empty
// control. With no note nothing can be modified.
HRESULT CNoteDlg::is_Modified() {
    if (!note_) return S_FALSE;
    const char16_t* text = nullptr;
    note_->get_Text(&text);
    return edit_Text() != std::u16string(text ? text : u"") ? S_OK : S_FALSE;
}

// The negative answer is a failure code and not S_FALSE, so callers can test it with SUCCEEDED.
HRESULT CNoteDlg::is_Unknown() {
    return edit_Text().empty() ? S_OK : E_FAIL;
}

HRESULT CNoteDlg::reset() {
    return clear_All();
}

HRESULT CNoteDlg::apply_All(IUnknown* report) {
    const HRESULT hr = CEditDlg::apply_All(report);
    if (SUCCEEDED(hr) && note_ && is_Initialised()) {
        // A note that refuses the text keeps the pane modified, and the caller hears why.
        if (const HRESULT written = note_->put_Text(edit_Text().c_str()); FAILED(written)) return written;
        // The note now holds the control's text, so the comparison made here finds no difference
        // and takes the modified mark away.
        update_State();
    }
    return hr;
}

void CNoteDlg::report_State() {
    textEmpty_ = edit_Text().empty();
    mark_Valid(textEmpty_);
    mark_Modified(is_Modified() == S_OK);
}

void CNoteDlg::update_State() {
    update_Preview();
    report_State();
}

bool CNoteDlg::load_Settings(IProperties* store) {
    if (!store) return false;
    if (store->push_Section(get_ClassKeyText())) {
        bool preview = preview_;
        // The present value is also the default, so a store without the entry leaves the preview
        // as it is.
        store->read_Bool(u"Preview", &preview, preview_);
        preview_ = preview;
        store->pop_Section();
    }
    // Runs even when the section is missing, so the label agrees with the flag in either case.
    update_Preview();
    return CEditDlg::load_Settings(store);
}

bool CNoteDlg::save_Settings(IProperties* store) {
    if (!store) return false;
    if (store->push_Section(get_ClassKeyText())) {
        store->write_Bool(u"Preview", preview_);
        store->pop_Section();
    }
    return CEditDlg::save_Settings(store);
}

HRESULT CNoteDlg::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!note_) return S_OK;
    // The cast is possible because a COM interface begins with the methods of IUnknown. Without a
    // note the result is S_OK and a null list, so callers test the pointer as well.
    return note_->get_Attachments(reinterpret_cast<IAttachmentList**>(out));
}

HRESULT CNoteDlg::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    // Kept in a member because, without the general object, the returned pointer refers to it; it
    // is valid until the next call.
    text_ = edit_Text();
    IGeneral* general = tavdlgx::general();
    *text = general ? general->format_String(u"%s", text_.c_str()) : text_.c_str();
    return S_OK;
}

// ---- attachment

bool CNoteDlg::has_Attachment() {
    // S_OK from is_TextOnly is read as having an attachment, whatever the name suggests.
    // CNoteFace::is_TextOnly answers in the same sense, so the two must stay in step.
    return note_ && note_->is_TextOnly() == S_OK;
}

// Returns the first attachment, the one used for label, picture and editing. The list counts from
// 1, and a missing note, a null list and an empty list all end in E_FAIL.
HRESULT CNoteDlg::get_Attachment(IAttachment** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IAttachmentList> list;
    LONG count = 0;
    if (FAILED(noteFace_.get_Attachments(&list)) || !list || FAILED(list->get_Count(&count)) || count < 1)
        return E_FAIL;
    return list->get_Item(1, out);
}

HRESULT CNoteDlg::update_Preview() {
    ComPtr<IAttachment> attachment;
    // The result is not needed: on failure the pointer stays null, which empties the label.
    get_Attachment(&attachment);
    return show_Attachment(attachment.Get());
}

HRESULT CNoteDlg::show_Attachment(IAttachment* attachment) {
    // The path appears just while the preview is on. The layout is redone because the label's size
    // may change with its text.
    set_Label(preview_ && attachment ? full_Path(attachment).c_str() : u"");
    if (IsWindow()) wx()->Layout();
    return S_OK;
}

HRESULT CNoteDlg::set_Label(const char16_t* text) {
    auto* label = dynamic_cast<CBvlStaticText*>(ui::window_Of(GetDlgItem(kNameLabel)));
    if (!label) return E_FAIL;
    label->set_Text(ui::to_Wx(text ? text : u""));
    return S_OK;
}

HRESULT CNoteDlg::set_Preview(bool preview) {
    preview_ = preview;
    return update_Preview();
}

HRESULT CNoteDlg::delete_Attachment() {
    ComPtr<IAttachment> attachment;
    // Having nothing to delete is no error. The note face refreshes the label after the removal.
    if (FAILED(get_Attachment(&attachment))) return S_FALSE;
    return noteFace_.remove_Attachment(attachment.Get());
}

HRESULT CNoteDlg::configure_Attachment(IAttachment* attachment) {
    if (!attachment) return E_INVALIDARG;
    // The context is handed on as a bare number, so this local reference keeps it alive during the
    // call.
    ComPtr<IUnknown> context;
    get_Context(&context);
    const HRESULT hr = ::configure_Object(attachment, hwnd(), static_cast<INote*>(&noteFace_),
                                          reinterpret_cast<LONG_PTR>(context.Get()));
    // Done after a failure too, as the path may have changed before it.
    show_Attachment(attachment);
    return hr;
}

HRESULT CNoteDlg::edit_Attachment() {
    ComPtr<IAttachment> attachment;
    const HRESULT hr = get_Attachment(&attachment);
    if (FAILED(hr)) return log_EditFailure("CNoteDlg::edit_Attachment", hr);
    return configure_Attachment(attachment.Get());
}

// Positions count from 0 and the list from 1, so position 0 asks for item 1. A position past the
// end gives S_FALSE.
HRESULT CNoteDlg::configure_AttachmentAt(UINT position) {
    ComPtr<IAttachmentList> list;
    LONG count = 0;
    if (FAILED(noteFace_.get_Attachments(&list)) || !list || FAILED(list->get_Count(&count)) ||
        static_cast<LONG>(position) >= count)
        return S_FALSE;
    ComPtr<IAttachment> attachment;
    const HRESULT hr = list->get_Item(static_cast<LONG>(position) + 1, &attachment);
    return FAILED(hr) ? hr : configure_Attachment(attachment.Get());
}

// The common way in for files from the browse dialog, drops, pasted pictures and other
// attachments. The file must exist and a note must be set before anything changes; out is null on
// these early failures.
HRESULT CNoteDlg::add_Note(const char16_t* path, IAttachment** out) {
    if (out) *out = nullptr;
    if (!path || !file_Exists(path)) return E_FAIL;
    if (!note_) {
        update_Preview();
        return E_FAIL;
    }
    const HRESULT hr = note_->add_File(path, out);
    if (FAILED(hr)) return log_EditFailure("CNoteDlg::add_Note", hr);
    // The result of marking is what the caller gets. announce_Image may fail when the first
    // attachment is no picture, and that must not turn a successful addition into an error.
    const HRESULT reported = mark_Modified(true);
    announce_Image();
    update_Preview();
    return reported;
}

HRESULT CNoteDlg::add_AttachmentFile(IAttachment* attachment) {
    if (!attachment) return E_POINTER;
    // The attachment itself is not taken over, just its path, from which the note adds a file. An
    // attachment without a path fails at the file check.
    return add_Note(full_Path(attachment).c_str(), nullptr);
}

HRESULT CNoteDlg::add_ImageFile(IDisplayImage* image) {
    if (!image) return E_POINTER;
    // The image keeps its file name.
    BSTR name = nullptr;
    const HRESULT hr = image->get_FileName(&name);
    if (FAILED(hr)) return hr;
    return add_Note(std::u16string(name ? name : u"").c_str(), nullptr);
}

// One added file is enough for S_OK, as later failures do not reset the result. An empty list, or
// one with no usable file, gives E_FAIL.
HRESULT CNoteDlg::drop_Files(const std::vector<std::u16string>& paths) {
    HRESULT last = E_FAIL;
    for (const std::u16string& path : paths) {
        // Names longer than a path may be are not files.
        if (path.size() > 260) continue;
        if (SUCCEEDED(add_Note(path.c_str(), nullptr))) last = S_OK;
    }
    return last;
}

HRESULT CNoteDlg::paste_Data(IDataObject* data) {
    CDropData reader(data, nullptr);
    ComPtr<IDisplayImage> image;
    const HRESULT hr = reader.get_Picture(&image);
    if (FAILED(hr)) return hr;
    // The picture is added by its file name, so one without a name fails in add_Note.
    return add_ImageFile(image.Get());
}

// Attachments leave the note at once, but the text is emptied in the control alone. The note keeps
// its old text until apply_All, so a note with text counts as modified after this.
HRESULT CNoteDlg::clear_All() {
    if (auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(kTextEdit))) edit->ChangeValue({});
    set_Label(u"");
    // Without a note there is nothing to clear but the fields.
    const HRESULT hr = note_ ? note_->remove_Attachments() : S_OK;
    update_Preview();
    report_State();
    return FAILED(hr) ? hr : S_OK;
}

// ---- pictures

HRESULT CNoteDlg::get_DisplayImage(IDisplayImage** out, IUnknown* object) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!object) return E_FAIL;
    // An object that is a picture itself is returned directly. Otherwise its linked file is loaded
    // as one, which needs the application context.
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(out))) && *out) return S_OK;
    ComPtr<IFileLink> link;
    const char16_t* path = nullptr;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&link))) || FAILED(link->get_Path(&path)) || !path)
        return E_FAIL;
    CAppContext* context = get_AppContext();
    if (!context) return E_FAIL;
    return context->load_Object(com::iid_of<IDisplayImage>, reinterpret_cast<void**>(out), path);
}

HRESULT CNoteDlg::get_Images(IDisplayImageList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IAttachmentList> list;
    const HRESULT hr = noteFace_.get_Attachments(&list);
    if (FAILED(hr)) return hr;
    return make_AttachmentImages(list.Get(), &CNoteDlg::get_DisplayImage, out);
}

// Tells the hosting dialog about the picture of the first attachment, which need not be the one
// added last.
HRESULT CNoteDlg::announce_Image() {
    ComPtr<IAttachment> attachment;
    ComPtr<IDisplayImage> image;
    const HRESULT hr = get_Attachment(&attachment);
    if (FAILED(hr)) return hr;
    if (const HRESULT loaded = get_DisplayImage(&image, attachment.Get()); FAILED(loaded)) return loaded;
    return fire_ImageChanged(image.Get());
}

HRESULT CNoteDlg::fire_ImageChanged(IDisplayImage* image) {
    return imageFace_.OnObjectChanged(image, 0);
}

// Looked up for each call, so the pane holds no pointer to its host. The result is null when a
// step of the way is missing, for example before the window exists.
ComPtr<IImageNotify> CNoteDlg::host_ImageNotify() {
    ComPtr<IImageNotify> notify;
    // The pane sits in a dialog-hosting control of the dialog that hosts it.
    const HWND control = IsWindow() ? ui::GetParent(hwnd()) : nullptr;
    const HWND holder = control ? ui::GetParent(control) : nullptr;
    auto* host = holder ? dynamic_cast<CEditDlgBase*>(ui::object_Of(holder)) : nullptr;
    if (host) host->QueryInterface(IID_PPV_ARGS(&notify));
    return notify;
}

HRESULT CNoteDlg::CImageFace::OnObjectChanged(IUnknown* object, LONG_PTR value) {
    ComPtr<IImageNotify> host = owner_->host_ImageNotify();
    // A pane without a listening host is a normal case and not an error.
    return host ? host->OnObjectChanged(object, value) : S_OK;
}

HRESULT CNoteDlg::CImageFace::OnObjectReleased(IUnknown* object) {
    ComPtr<IImageNotify> host = owner_->host_ImageNotify();
    return host ? host->OnObjectReleased(object) : S_OK;
}

// ---- the note face

HRESULT CNoteDlg::CNoteFace::is_TextOnly() {
    return owner_->has_Attachment() ? S_OK : S_FALSE;
}

// Writes to the control and not to the note behind the pane; apply_All carries the text over.
// ChangeValue sends no text event, so the state is refreshed by hand.
HRESULT CNoteDlg::CNoteFace::put_Text(const char16_t* text) {
    if (auto* edit = ui::control_Of<wxTextCtrl>(owner_->GetDlgItem(kTextEdit)))
        edit->ChangeValue(ui::to_Wx(text ? text : u""));
    owner_->update_State();
    return S_OK;
}

HRESULT CNoteDlg::CNoteFace::add_Attachment(IAttachment* attachment, IAttachment** out) {
    if (out) *out = nullptr;
    if (!attachment) return E_INVALIDARG;
    return owner_->add_Note(full_Path(attachment).c_str(), out);
}

HRESULT CNoteDlg::CNoteFace::get_Attachments(IAttachmentList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return owner_->note_ ? owner_->note_->get_Attachments(out) : S_OK;
}

HRESULT CNoteDlg::CNoteFace::remove_Attachment(IAttachment* attachment) {
    if (!owner_->note_) return E_FAIL;
    const HRESULT hr = owner_->note_->remove_Attachment(attachment);
    // The label is renewed whatever the result, since it shows the first attachment and that may
    // now be another one.
    owner_->update_Preview();
    return hr;
}

// ---- the note shown and the controls

HRESULT CNoteDlg::show_Note(INote* note) {
    // The text is set before the marks are worked out, because both are read back from the
    // control. A null note empties the control and the label.
    auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(kTextEdit));
    const char16_t* text = nullptr;
    if (note) note->get_Text(&text);
    if (edit) edit->ChangeValue(ui::to_Wx(text ? text : u""));
    if (!note) set_Label(u"");
    update_Preview();
    textEmpty_ = edit_Text().empty();
    mark_Valid(textEmpty_);
    mark_Modified(is_Modified() == S_OK);
    return S_OK;
}

HRESULT CNoteDlg::enable_Controls(bool enable) {
    for (int id : {kMenuButton, kTextEdit})
        if (wxWindow* control = ui::window_Of(GetDlgItem(id))) control->Enable(enable);
    return CEditDlgBase::enable_Controls(enable, {kTextEdit, 0});
}

HRESULT CNoteDlg::update_Enable() {
    return enable_Controls(note_ != nullptr);
}

HRESULT CNoteDlg::browse() {
    return open_File(nullptr);
}

HRESULT CNoteDlg::open_File(IAttachment** out) {
    IGeneral* general = tavdlgx::general();
    if (!general) return E_FAIL;
    std::u16string initial;
    ComPtr<IAttachment> attachment;
    if (SUCCEEDED(get_Attachment(&attachment))) {
        // The dialog starts with the bare name: "C:\notes\a.rtf" gives "a.rtf". A path without a
        // separator is taken whole, because the not-found position plus 1 is 0. A file that no
        // longer exists is not proposed.
        const std::u16string path = full_Path(attachment.Get());
        // The name after the last separator.
        if (file_Exists(path)) initial = path.substr(path.find_last_of(u"/\\") + 1);
    }
    const char16_t* filter = get_StaticFilterString(kNoteFiles, true);
    const char16_t* chosen =
        general->get_FileName(true, filter, initial.empty() ? nullptr : initial.c_str(), hwnd());
    if (!chosen || !file_Exists(chosen)) return E_FAIL;
    // Copied because the string belongs to the general object, which add_Note calls again.
    const std::u16string path = chosen;
    return add_Note(path.c_str(), out);
}

HRESULT CNoteDlg::insert_NewLine() {
    auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(kTextEdit));
    if (!edit) return E_FAIL;
    // The toolkit's text control breaks lines with "\n".
    edit->WriteText("\n");
    return S_OK;
}

HRESULT CNoteDlg::ShowNoteHint() {
    return ShowHint(kTextEdit, static_cast<int>(kNoteHint), u"CNoteDlg::ShowNoteHint");
}

// Reached from the key handler of the text control, so Enter adds a line and does not close
// anything.
void CNoteDlg::OnOK() {
    insert_NewLine();
    ShowNoteHint();
}

void CNoteDlg::on_FocusText() {
    if (note_)
        busy_Notify()->set_Progress(note_.Get(), reinterpret_cast<LONG_PTR>(static_cast<INote*>(&noteFace_)));
    ShowHint(kMenuButton, static_cast<int>(kMenuHint), get_ClassKeyText());
}

// ---- menus

HRESULT CNoteDlg::show_Menu(const POINT& at) {
    // Every command here works on a note, so without one no menu appears.
    if (!note_) return S_FALSE;
    HMENU menu = ui::LoadMenu(win::this_Module(), kMenu);
    HMENU popup = menu ? ui::GetSubMenu(menu, 0) : nullptr;
    if (!popup) {
        if (menu) ui::DestroyMenu(menu);
        return E_FAIL;
    }
    // The menu is translated before the attachments are added, so their paths stay as they are.
    if (CAppContext* context = get_AppContext())
        if (IBabel* babel = context->get_Language()) babel->translate_Menu(menu);
    ComPtr<IAttachmentList> list;
    LONG count = 0;
    if (SUCCEEDED(noteFace_.get_Attachments(&list)) && list && SUCCEEDED(list->get_Count(&count)) &&
        count > 0) {
        HMENU submenu = ui::CreatePopupMenu();
        for (LONG i = 1; i <= count; ++i) {
            ComPtr<IAttachment> attachment;
            const char16_t* path = nullptr;
            HRESULT hr = list->get_Item(i, &attachment);
            if (SUCCEEDED(hr)) hr = attachment->get_Path(&path);
            // A skipped attachment leaves its number unused. The later ones keep theirs, so a
            // number still leads to the right position in the list.
            if (FAILED(hr) || !path) {
                log_EditFailure("_add_menu_handler::operator`()'", FAILED(hr) ? hr : E_FAIL);
                continue;
            }
            // Item 1 gets kFirstAttachment and item 3 gets kFirstAttachment + 2; the range handler
            // subtracts the same base to get back the position.
            ui::AppendMenuW(submenu, MF_STRING, kFirstAttachment + static_cast<UINT>(i - 1), path);
        }
        const char16_t* title = load_String(kAttachmentsText);
        // As part of the popup the submenu is destroyed together with the whole menu.
        ui::AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), title ? title : u"");
    }
    // Comes after the last item is added, so that the update handlers reach the attachments as
    // well.
    update_PopupMenu(popup, *this);
    // Set just while the menu is open and cleared before the menu is destroyed, so it does not
    // point to a dead menu.
    openMenu_ = popup;
    const HRESULT hr = track_ContextMenu(menu, &at);
    openMenu_ = nullptr;
    ui::DestroyMenu(menu);
    return hr;
}

void CNoteDlg::add_Commands() {
    commands().on(kMenuButton, [this] {
        wxWindow* button = ui::window_Of(GetDlgItem(kMenuButton));
        if (!button) return;
        const wxPoint corner = button->ClientToScreen(wxPoint(0, button->GetSize().y));
        show_Menu(POINT{corner.x, corner.y});
    });
    // The update handlers read the note when they run, so one registration serves for every note
    // shown later.
    const auto withAttachment = [this](ui::CmdUI& ui) { ui.Enable(has_Attachment()); };
    const auto withNote = [this](ui::CmdUI& ui) { ui.Enable(note_ != nullptr); };
    commands().on(kEditAttachment, [this] { edit_Attachment(); });
    commands().on_update(kEditAttachment, withAttachment);
    commands().on(kBrowse, [this] { browse(); });
    commands().on_update(kBrowse, withNote);
    commands().on(kDelete, [this] { delete_Attachment(); });
    commands().on_update(kDelete, withAttachment);
    // Copy and the information have no action; their items stay as they are.
    commands().on(kCopy, [] {});
    commands().on_update(kCopy, [](ui::CmdUI&) {});
    commands().on(kInformation, [] {});
    commands().on_update(kInformation, [](ui::CmdUI&) {});
    commands().on(kPaste, [this] {
        ComPtr<IUnknown> clipboard;
        ComPtr<IDataObject> data;
        // The clipboard is read anew when the command runs, since its content may have changed
        // after the menu was updated.
        if (OleGetClipboard(&clipboard) == S_OK && clipboard &&
            SUCCEEDED(clipboard->QueryInterface(IID_PPV_ARGS(&data))))
            paste_Data(data.Get());
    });
    commands().on_update(kPaste, [this](ui::CmdUI& ui) {
        ComPtr<IUnknown> clipboard;
        ComPtr<IDataObject> data;
        const bool offered = OleGetClipboard(&clipboard) == S_OK && clipboard &&
                             SUCCEEDED(clipboard->QueryInterface(IID_PPV_ARGS(&data))) &&
                             CDropData(data.Get(), nullptr).is_Available(com::iid_of<IAttachment>) == S_OK;
        ui.Enable(offered);
    });
    commands().on(kClear, [this] { clear_All(); });
    commands().on_update(kClear, withNote);
    commands().on(kPreview, [this] { set_Preview(!preview_); });
    commands().on_update(kPreview, [this](ui::CmdUI& ui) {
        ui.Enable(has_Attachment());
        ui.SetCheck(preview_ ? 1 : 0);
    });
    commands().on_range(kFirstAttachment, kLastAttachment,
                        [this](UINT id) { configure_AttachmentAt(id - kFirstAttachment); });
    commands().on_update(kFirstAttachment, kLastAttachment, [](ui::CmdUI& ui) { ui.Enable(true); });
    commands().on(kAttachmentFrame, [this] {
        ComPtr<IAttachment> attachment;
        if (SUCCEEDED(get_Attachment(&attachment))) configure_Attachment(attachment.Get());
    });
}

// ---- window

void CNoteDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
    // The label's text and direction are set through a cast to CBvlStaticText, so the class made
    // here has to derive from it; otherwise set_Label would return E_FAIL.
    builder.custom(kNameLabel, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CTavStatic(parent, wxId, ui::to_Wx(item.text), kBevelCenter);
    });
}

bool CNoteDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton))))
        button->set_IconResource(win::this_Module(), kNoteIcon, kNoteIconAway);
    if (auto* label = dynamic_cast<CBvlStaticText*>(ui::window_Of(GetDlgItem(kNameLabel))))
        label->set_Vertical(true);
    using ui::item;
    // The text takes the free width; the button and the upright label stand in a column beside it,
    // with the label using the height left over.
    ui::apply_Panes(wx(),
                    ui::hpane(5) << item(kTextEdit, ui::grow)
                                 << (ui::vpane(5) << item(kMenuButton, ui::top)
                                                  << item(kNameLabel, ui::grow_v | ui::centre)),
                    5);
    add_Commands();
    if (wxWindow* edit = ui::window_Of(GetDlgItem(kTextEdit))) {
        // Both focus handlers skip the event so that the control still does its own focus work.
        edit->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            on_FocusText();
            event.Skip();
        });
        edit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            // The marks are brought up to date when the text loses the focus, not at each
            // keystroke.
            update_State();
            event.Skip();
        });
        // Enter breaks the line here and never reaches a frame's default button.
        edit->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
                OnOK();
            else
                event.Skip();
        });
    }
    // Files dropped on the pane or its text become the note's attachment.
    const auto onDrop = [this](wxDropFilesEvent& event) {
        // The file names belong to the event, so they are copied before they are used.
        std::vector<std::u16string> paths;
        for (int i = 0; i < event.GetNumberOfFiles(); ++i)
            paths.push_back(ui::from_Wx(event.GetFiles()[i]));
        drop_Files(paths);
    };
    for (wxWindow* target : {wx(), ui::window_Of(GetDlgItem(kTextEdit))})
        if (target) {
            // Each window accepts drops for itself, so the text control needs its own registration
            // beside the pane.
            target->DragAcceptFiles(true);
            target->Bind(wxEVT_DROP_FILES, onDrop);
        }
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A menu opened by keyboard has no position of its own, and the mouse position is used.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        show_Menu(POINT{at.x, at.y});
    });
    OnInit({});
    // The controls are new at this point, so the label and the enabled state are set here for a
    // note that may have been given earlier.
    update_Preview();
    update_Enable();
    return true;
}

void CNoteDlg::OnDestroy() {
    CEditDlg::OnDestroy();
    // Released after the base has finished, so anything it calls back into still finds the note.
    note_ = nullptr;
}
