/*
 * Edits the file behind one attachment. set_Objects picks the attachment and show_Attachment fills
 * the fields and the preview from it; dropping, pasting and browsing go through set_File, which
 * updates the path, redraws the pane and then fires the picture event. The nested faces answer
 * further COM interfaces for the pane and reach it through a plain owner pointer. attachment_ and
 * exists_ are kept up without a window too, so set_Objects may come before the window is created.
 */
#include "TavDlgX/images/CSelectAttachmentDlg.h"

#include <wx/settings.h>
#include <wx/utils.h>

#include "TavCore/foundation/module/LinkedModule.h"
#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/dragdrop/ObjectCollector.h"
#include "TavDlgX/edit/PersonData.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "appcontext/IAppContext.h"
#include "general/IGeneral.h"
#include "model/IDocumentFile.h"
#include "platform/com/ListenerRelays.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr int kSelectAttachmentIcon = 8952, kSelectAttachmentIconAway = 8953;

}  // namespace

// IAttachment of the pane: the attachment's operations, with the pane showing what they changed.
class CSelectAttachmentDlg::CAttachmentFace final : public com::MemberFace<IAttachment> {
public:
    // The face keeps a plain pointer to the pane. That holds because the pane owns the face
    // through a unique_ptr, so the two end together.
    explicit CAttachmentFace(CSelectAttachmentDlg* owner)
        : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
    HRESULT get_Path(const char16_t** path) override {
        return owner_->attachment_ ? owner_->attachment_->get_Path(path) : E_FAIL;
    }
    HRESULT get_FullPath(const char16_t* base, const char16_t** path) override {
        return owner_->attachment_ ? owner_->attachment_->get_FullPath(base, path) : E_FAIL;
    }
    // Unlike the setters below, this one goes through set_File, so a new path also marks the pane
    // modified and fires the picture event. A null or empty path gives E_FAIL.
    HRESULT update_Path(const char16_t* path) override { return owner_->set_File(path); }
    HRESULT put_Path(const char16_t* path) override {
        return changed(owner_->attachment_ ? owner_->attachment_->put_Path(path) : E_FAIL);
    }
    HRESULT put_RelativePath(const char16_t* base, const char16_t* path) override {
        return changed(owner_->attachment_ ? owner_->attachment_->put_RelativePath(base, path) : E_FAIL);
    }
    HRESULT move_Base(const char16_t* newBase, const char16_t* oldBase) override {
        return changed(owner_->attachment_ ? owner_->attachment_->move_Base(newBase, oldBase) : E_FAIL);
    }
    HRESULT get_File(const char16_t** file) override {
        return owner_->attachment_ ? owner_->attachment_->get_File(file) : E_FAIL;
    }
    HRESULT file_Exists() override {
        return owner_->attachment_ ? owner_->attachment_->file_Exists() : E_FAIL;
    }

private:
    // Redraws the pane after a successful change and hands the result on unaltered. After a
    // failure the fields keep what they showed. The modified mark and the picture event are
    // set_File's work and do not follow from here.
    HRESULT changed(HRESULT hr) {
        if (SUCCEEDED(hr)) owner_->redisplay();
        return hr;
    }
    CSelectAttachmentDlg* owner_;
};

// Picture events: the tree's listeners hear them first, then the pane's own.
class CSelectAttachmentDlg::CImageFace final : public com::MemberFace<IImageNotify> {
public:
    explicit CImageFace(CSelectAttachmentDlg* owner)
        : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
    HRESULT OnObjectChanged(IUnknown* object, LONG_PTR value) override {
        // The tree's result is dropped; the caller receives that of the relay to the pane's own
        // listeners.
        if (ComPtr<IImageNotify> tree = tree_Notify()) tree->OnObjectChanged(object, value);
        return com::relay_Event(owner_->get_Container(), &IImageEvents::OnObjectChanged, object, value);
    }
    HRESULT OnObjectReleased(IUnknown* object) override {
        if (ComPtr<IImageNotify> tree = tree_Notify()) tree->OnObjectReleased(object);
        return com::relay_Event(owner_->get_Container(), &IImageEvents::OnObjectReleased, object);
    }
    IConnectionPointContainer* get_Connections() override { return owner_->get_Container(); }

private:
    // Looks the tree up anew for each event instead of keeping a reference. The result is null
    // when there is no tree or when it does not offer IImageNotify, and the events above then go
    // to the pane's listeners alone.
    ComPtr<IImageNotify> tree_Notify() {
        ComPtr<IUnknown> tree;
        ComPtr<IImageNotify> notify;
        if (SUCCEEDED(owner_->get_Tree(&tree)) && tree) tree.As(&notify);
        return notify;
    }
    CSelectAttachmentDlg* owner_;
};

// The pane is no document of its own: there is nothing to open or save under another name.
class CSelectAttachmentDlg::CDocumentFace final : public com::MemberFace<IDocumentFile> {
public:
    explicit CDocumentFace(CSelectAttachmentDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)) {}
    HRESULT FileOpen(const char16_t*, HWND) override { return E_NOTIMPL; }
    HRESULT FileSave(HWND) override { return S_OK; }
    HRESULT FileSaveAs(const char16_t*, HWND) override { return E_NOTIMPL; }
};

CSelectAttachmentDlg::CSelectAttachmentDlg(IUnknown* context)
    : CEditDlg(kAttachmentTemplate, context, nullptr),
      preview_(context),
      face_(std::make_unique<CAttachmentFace>(this)),
      imageFace_(std::make_unique<CImageFace>(this)),
      documentFace_(std::make_unique<CDocumentFace>(this)) {}

CSelectAttachmentDlg::~CSelectAttachmentDlg() {
    // The attachment is let go before the window, so whatever runs during the teardown finds none.
    // DestroyWindow is called in this body because preview_ and the faces are members and still
    // exist here; they are destroyed after it.
    attachment_ = nullptr;
    DestroyWindow();
}

void* CSelectAttachmentDlg::query_Face(REFIID iid) {
    // The base answers first, so the faces below serve just the interfaces it does not know. Each
    // pointer is cast to its interface before it becomes a void*, since the caller will use the
    // address as exactly that interface.
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IImageNotify> || iid == com::iid_of<IImageEvents>)
        return static_cast<IImageNotify*>(imageFace_.get());
    if (iid == com::iid_of<IAttachment> || iid == com::iid_of<IFileLink>)
        return static_cast<IAttachment*>(face_.get());
    if (iid == com::iid_of<IDocumentFile>) return static_cast<IDocumentFile*>(documentFace_.get());
    return nullptr;
}

HRESULT CSelectAttachmentDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kAttachmentMenu);
    return S_OK;
}

HRESULT CSelectAttachmentDlg::set_Objects(IUnknown* object, IUnknown* other) {
    // A failure of the base is returned at the end but does not stop the attachment from being
    // taken over and shown.
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    attachment_ = nullptr;
    // Attach takes the pointer over without adding a reference, so query_ObjectOrOther has to hand
    // out a counted one. If neither object has an attachment, the pointer is null and the pane is
    // emptied and disabled.
    attachment_.Attach(
        static_cast<IAttachment*>(query_ObjectOrOther(com::iid_of<IAttachment>, object, other)));
    show_Attachment(attachment_.Get());
    update_Controls();
    return hr;
}

std::u16string CSelectAttachmentDlg::full_Path() const {
    const char16_t* path = nullptr;
    // No attachment, a failing getter and a null path all end as an empty string, which the
    // callers test. The text is copied, so they do not depend on the attachment's buffer.
    if (!attachment_ || FAILED(attachment_->get_FullPath(nullptr, &path)) || !path) return {};
    return path;
}

HRESULT CSelectAttachmentDlg::set_File(const char16_t* path) {
    if (!path || !*path || !attachment_) return E_FAIL;
    // This calls the attachment itself. The pane's own IAttachment face would lead straight back
    // into set_File.
    const HRESULT hr = attachment_->update_Path(path);
    if (FAILED(hr)) return hr;
    mark_Modified(true);
    show_Attachment(attachment_.Get());
    // Fired last, so that listeners asking the pane find the new path and preview. Its result is
    // dropped: a file without a loadable picture is still a successful change.
    fire_AttachmentChanged();
    return hr;
}

HRESULT CSelectAttachmentDlg::get_Picture(IDisplayImage** out, IUnknown* object) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!object) return E_FAIL;
    // An object that is itself an image is returned directly, with the reference QueryInterface
    // added; the caller releases it.
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(out))) && *out) return S_OK;
    ComPtr<IUnknown> context;
    get_Context(&context);
    ComPtr<IAppContext> app;
    // The fallback needs a pane context that offers IAppContext. Unlike the preview control, this
    // method does not turn to the global context.
    if (!context || FAILED(context.As(&app)) || !app) return E_FAIL;
    return app->load_ObjectFrom(com::iid_of<IDisplayImage>, reinterpret_cast<void**>(out), object);
}

HRESULT CSelectAttachmentDlg::fire_Changed(IUnknown* object) {
    return imageFace_->OnObjectChanged(object, 0);
}

HRESULT CSelectAttachmentDlg::fire_AttachmentChanged() {
    ComPtr<IDisplayImage> picture;
    // S_FALSE tells that no event was sent, be it because there is no attachment (get_Picture
    // refuses null) or because no picture could be loaded.
    if (FAILED(get_Picture(&picture, attachment_.Get())) || !picture) return S_FALSE;
    return fire_Changed(picture.Get());
}

HRESULT CSelectAttachmentDlg::fire_ListChanged() {
    return imageFace_->OnObjectReleased(nullptr);
}

HRESULT CSelectAttachmentDlg::use_Attachment(IAttachment* attachment) {
    const char16_t* path = nullptr;
    // A null path after a successful call is not caught here but by set_File, which answers
    // E_FAIL.
    if (!attachment || FAILED(attachment->get_FullPath(nullptr, &path))) return E_FAIL;
    return set_File(path);
}

HRESULT CSelectAttachmentDlg::use_Picture(IDisplayImage* picture) {
    if (!picture) return E_POINTER;
    // A picture without a file name gives an empty path, which set_File refuses with E_FAIL, so
    // the attachment keeps its file.
    return set_File(image_Path(picture).c_str());
}

HRESULT CSelectAttachmentDlg::paste_Data(CDropData& data) {
    ComPtr<IDisplayImage> picture;
    const HRESULT hr = data.get_Picture(&picture);
    if (FAILED(hr)) return hr;
    return use_Picture(picture.Get());
}

HRESULT CSelectAttachmentDlg::get_DropFormats(const CLIPFORMAT** out) {
    if (!out) return E_POINTER;
    // The caller gets a bare pointer without a count, so the list is static to outlive the call
    // and ends with 0. New formats belong before that 0.
    static const CLIPFORMAT formats[] = {
        CF_HDROP, CF_BITMAP, CF_ENHMETAFILE, CF_METAFILEPICT, CF_DIB, person_ClipFormat(), 0};
    *out = formats;
    return S_OK;
}

HRESULT CSelectAttachmentDlg::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    const HRESULT hr = CEditDlg::Drop(data, keys, point, effect);
    // The base's result is what Drop returns in the end; whether the attachment took the data
    // shows in the effect alone.
    if (FAILED(hr) || !attachment_) return hr;
    ComPtr<IUnknown> tree;
    (void)get_Tree(&tree);  // null without a tree
    CDropData reader(data, tree.Get());
    // Dropped files each become the attachment's file in turn: the last one stays.
    ComPtr<IUnknown> files;
    ComPtr<IStringable> names;
    const char16_t* lines = nullptr;
    HRESULT done = E_FAIL;
    if (SUCCEEDED(reader.get_Files(&files)) && files && SUCCEEDED(files.As(&names)) &&
        SUCCEEDED(names->get_String(&lines)) && lines) {
        // Copied once before the loop, so the walk does not depend on the buffer behind names
        // while set_File runs.
        const std::u16string all = lines;
        for (std::size_t start = 0; start < all.size();) {
            // Splits at single line-end characters and skips the empty pieces between them. For
            // "a.jpg\r\nb.jpg" the first end is 5 and a.jpg is set; start 6 finds the line feed at
            // 6, an empty piece; start 7 finds no further end, so end becomes 12 and b.jpg is set;
            // start 13 ends the loop.
            std::size_t end = all.find_first_of(u"\r\n", start);
            if (end == std::u16string::npos) end = all.size();
            if (end > start) done = set_File(all.substr(start, end - start).c_str());
            start = end + 1;
        }
    } else {
        // Reached when the data yields no file names. Names that set_File refuses do not fall back
        // to a picture in the data.
        done = paste_Data(reader);
    }
    // With several files, done holds the result of the last one tried, so that one decides whether
    // the effect becomes a copy.
    if (SUCCEEDED(done) && effect) *effect = DROPEFFECT_COPY;
    return hr;
}

void CSelectAttachmentDlg::release_Fields() {
    if (!IsWindow()) return;
    for (int id : {kFullPath, kStoredPath, kMissing, kPathText})
        ui::SetWindowText(GetDlgItem(id), u"");
    // The cast chooses the object overload, which clears the picture. A bare nullptr would fit the
    // path overload equally well and not compile.
    preview_.Display(static_cast<IUnknown*>(nullptr));
}

HRESULT CSelectAttachmentDlg::show_Attachment(IAttachment* attachment) {
    if (!attachment) {
        exists_ = false;
        release_Fields();
        return S_OK;
    }
    const char16_t* stored = nullptr;
    // Both pointers start as null and the results are not checked: a getter that delivers nothing
    // simply leaves its field empty.
    attachment->get_Path(&stored);
    const char16_t* fullText = nullptr;
    attachment->get_FullPath(nullptr, &fullText);
    const std::u16string full = fullText ? fullText : u"";
    // Settled before the window test, so file_Exists() also answers for a pane without a window.
    // An empty path counts as missing.
    exists_ = !full.empty() && linked::general().file_Exists(full.c_str());
    if (!IsWindow()) return S_OK;
    ui::SetWindowText(GetDlgItem(kStoredPath), stored ? stored : u"");
    ui::SetWindowText(GetDlgItem(kFullPath), full);
    ui::SetWindowText(GetDlgItem(kPathText), full);
    ui::SetWindowText(GetDlgItem(kMissing), exists_ ? u"" : u"Die Anlage existiert nicht!");
    if (wxWindow* missing = ui::window_Of(GetDlgItem(kMissing))) {
        missing->SetForegroundColour(exists_ ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT) : *wxRED);
        missing->Refresh();
    }
    // An existing file is shown through the attachment, from which CNoteCtrl takes the image or
    // the path. For a missing file the preview is cleared, or the picture of the previous
    // attachment would stay beside the red note.
    if (exists_)
        preview_.Display(static_cast<IUnknown*>(attachment));
    else
        preview_.Display(static_cast<IUnknown*>(nullptr));
    return S_OK;
}

HRESULT CSelectAttachmentDlg::open_Document() {
    if (!attachment_) return E_FAIL;
    ComPtr<IUnknown> context;
    get_Context(&context);
    // The pane passes itself and not attachment_, so a query for IAttachment on the passed object
    // is answered by the pane's face and changes made through it are redrawn here.
    IUnknown* self = static_cast<IEditDialog*>(this);
    const HRESULT hr = DisplayObjectW(com::iid_of<IDocumentFile>, self, self,
                                      reinterpret_cast<LONG_PTR>(context.Get()), hwnd());
    // Runs whatever the result was, as the file may have changed or vanished in the meantime.
    redisplay();
    return hr;
}

void CSelectAttachmentDlg::enable_Controls(bool enable) {
    CEditDlgBase::enable_Controls(enable, {kPreview, kPathText});
}

HRESULT CSelectAttachmentDlg::browse() {
    IGeneral& general = linked::general();
    std::u16string start = full_Path();
    // Chooses where the file dialog opens. An existing file is offered itself; for a missing one
    // its folder with "*.*" is used; without a path it is the current folder with "*.*".
    if (!start.empty() && !general.file_Exists(start.c_str()))
        start = std::u16string(general.get_FolderOrDot(start.c_str())) + u"*.*";
    if (start.empty()) start = std::u16string(general.get_CurrentFolder()) + u"*.*";
    const char16_t* full = general.get_FullPathName(start.c_str());
    const char16_t* chosen = general.get_FileName(true, nullptr, full ? full : start.c_str(), hwnd());
    // A dialog closed without a choice ends here with E_FAIL and leaves the attachment untouched.
    if (!chosen || !*chosen) return E_FAIL;
    // The name is copied first because set_File calls the same general object again, by way of
    // show_Attachment, while the text is still in use.
    return set_File(std::u16string(chosen).c_str());
}

// ---- window

void CSelectAttachmentDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
    builder.custom(kPreview, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        // The preview object is a member of the pane and exists before its window; Create merely
        // gives it one, so calls to preview_ need no lookup by control id.
        return preview_.Create(parent, wxId, kPreview);
    });
    builder.custom(kPathText, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        auto* text = new CTavStatic(parent, wxId, ui::to_Wx(item.text), kBevelCenter);
        text->set_Vertical(true);
        return text;
    });
}

bool CSelectAttachmentDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kSelectAttachmentIcon, kSelectAttachmentIconAway);
        button->set_Menu(win::this_Module(), kAttachmentMenu, hwnd());
    }
    for (int id : {kFullPath, kStoredPath})
        ui::show_AsInfo(ui::window_Of(GetDlgItem(id)));
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // wxWidgets reports the default position when the menu was called from the keyboard; the
        // menu then opens at the mouse pointer.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kAttachmentMenu, &point);
    });
    if (preview_.wx())
        preview_.wx()->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            // Skip lets the control's own handling of the click go on beside opening the document.
            event.Skip();
            open_Document();
        });
    ui::apply_Panes(
        wx(),
        ui::hpane(4) << (ui::vpane(2)
                         << ui::item(kFullLabel) << ui::item(kFullPath, ui::grow_h) << ui::item(kStoredLabel)
                         << (ui::hpane(2) << ui::item(kStoredPath, ui::grow_h) << ui::item(kBrowseButton))
                         << ui::item(kMissing, ui::grow_h) << ui::item(kPreview, ui::grow))
                     << (ui::vpane(2) << ui::item(kMenuButton) << ui::item(kPathText, ui::grow_v)));
    OnInit({});
    // The attachment may have been set before the window existed, so the controls are brought in
    // line with it now that they are there.
    update_Controls();
    register_DragDrop(true);
    return true;
}

void CSelectAttachmentDlg::OnDestroy() {
    // Undoes OnInitDialog in reverse: drops are switched off first, so none can arrive while the
    // attachment is released and the base takes the window down.
    register_DragDrop(false);
    attachment_ = nullptr;
    CEditDlg::OnDestroy();
}

void CSelectAttachmentDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // The shared rule for the menu commands: usable while there is an attachment. It captures the
    // pane, not the attachment, so it follows later changes of attachment_.
    const auto present = [this](ui::CmdUI& state) { state.Enable(attachment_ != nullptr); };
    map.on(kBrowseButton, [this] { browse(); });
    map.on(kBrowse, [this] { browse(); });
    map.on_update(kBrowse, present);
    map.on(kCopy, [this] {
        // The object source takes lists of attachments, not one: its refusal leaves the clipboard as it is.
        ComPtr<IObjectSource> source;
        if (SUCCEEDED(create_ObjectSource(&source, true)))
            (void)source->put(com::iid_of<IAttachment>, attachment_.Get());
    });
    map.on_update(kCopy, present);
    map.on(kPaste, [this] {
        ComPtr<IUnknown> tree;
        (void)get_Tree(&tree);  // null without a tree
        // Paste has no data object to pass, whereas Drop passes the dragged one; from here on both
        // share paste_Data.
        CDropData clipboard(nullptr, tree.Get());
        paste_Data(clipboard);
    });
    map.on_update(kPaste, present);
    map.on(kValidate, [this] { check_Input(kFullPath, kValidText); });
    map.on_update(kValidate, present);
    map.on(kViewer, [this] {
        const std::u16string path = full_Path();
        if (!path.empty()) linked::general().shell_Open(path.c_str());
    });
    map.on_update(kViewer, present);
}
