/*
 * Runs the pane that shows an object's pictures and lets the user browse, add, edit, scan and save
 * them. The pane keeps no index: browsing rotates the object's own list and shows its first entry,
 * so it counts as a modification. set_Objects finds the list, and show_Image then brings the path,
 * the picture or movie area, the name, the counter and the commands into line with current_.
 * Dropped, pasted, scanned and chosen files are added by path, after which the display follows.
 * Outside callers reach the pane through the small face objects of CFaces, and user commands are
 * wired up in add_Commands.
 */
#include "TavDlgX/images/CImageDlg.h"

#include <wx/spinbutt.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

#include "Pixelon/codecs/FromFilename.h"
#include "Pixelon/filters/IImageFilter.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pixels/IImage.h"
#include "Pixelon/services/acquire/CTwain.h"
#include "Pixelon/services/operations/ImageProcessor.h"
#include "TavCommon/settings/IFileFilters.h"
#include "TavControls/CTavControlsFactory.h"
#include "TavControls/MovieCtrl.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/edit/PersonData.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/menus/MenuObjects.h"
#include "appcontext/IAppContext.h"
#include "general/IGeneral.h"
#include "model/IAttachment.h"
#include "model/IAttachments.h"
#include "model/IConfigurable.h"
#include "model/IDisplayImageList.h"
#include "model/IFileLink.h"
#include "model/IImageEvents.h"
#include "model/IParentLink.h"
#include "model/IPerson.h"
#include "platform/com/MemberFace.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/messages.h"
#include "platform/win/file.h"
#include "platform/win/module.h"

namespace {

constexpr GUID kImageDlgClass = com::make_guid("1A29FA11-4882-4140-87E4-86102CEC4254");
// The image library's video filter: a file it takes plays in the movie control.
constexpr GUID kVideoFilterClass = com::make_guid("C41DCBA8-20BD-432A-9154-5A11377949EC");
constexpr int kImageIcon = 8974, kImageIconAway = 8976, kSecondIcon = 9001, kSecondIconAway = 9002;
// Message box styles: an error, and a question with Yes, No and Cancel.
constexpr DWORD kErrorBox = 0x12000010, kQuestionBox = 0x1000023, kInformationBox = 0x10000040;

// The first object wins when both offer the interface; the second is asked only if the first is
// null or does not have it. Null arguments are skipped, so callers may pass members that are not
// set and test just the result.
template <class Interface>
ComPtr<Interface> query(IUnknown* first, IUnknown* second = nullptr) {
    ComPtr<Interface> found;
    for (IUnknown* object : {first, second})
        if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&found))) && found) return found;
    return nullptr;
}

// Sent by the menu button just before its menu opens.
constexpr UINT kMenuOpening = WM_USER + 0x4162;

// The picture at a 1-based position of the list; null when there is none.
ComPtr<IDisplayImage> image_At(IImageManager* images, LONG position) {
    ComPtr<IDisplayImageList> list;
    ComPtr<IDisplayImage> image;
    if (images && SUCCEEDED(images->get_Images(&list)) && list) list->get_Item(position, &image);
    return image;
}

// A missing manager, a missing list and an empty list all give 0, so callers need only one test
// before they divide by the count or loop up to it.
LONG count_Of(IImageManager* images) {
    ComPtr<IDisplayImageList> list;
    LONG count = 0;
    if (images && SUCCEEDED(images->get_Images(&list)) && list) list->get_Count(&count);
    return count;
}

}  // namespace

// The faces the pane answers beside the edit base's.
class CImageDlg::CFaces {
public:
    explicit CFaces(CImageDlg* owner)
        : list(owner), text(owner), info(owner), document(owner), events(owner) {}

    // The pane as an image list: the object's list, with the pane's own add, remove and clear.
    class List final : public com::MemberFace<IImageManager> {
    public:
        // Calls that go straight to the object's list answer E_POINTER while the pane has none.
        // add_Image, add_Link, remove_At and clear go through the pane instead, because the shown
        // picture and the modified flag must change along with the list.
        explicit List(CImageDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT is_Empty() override { return images() ? images()->is_Empty() : E_POINTER; }
        HRESULT has_Images() override { return images() ? images()->has_Images() : E_POINTER; }
        HRESULT rotate_Down(ULONG count) override {
            return images() ? images()->rotate_Down(count) : E_POINTER;
        }
        HRESULT rotate_Up(ULONG count) override { return images() ? images()->rotate_Up(count) : E_POINTER; }
        HRESULT add_Image(const char16_t* path, IAttachment** out) override {
            return owner_->add_Image(path, out);
        }
        HRESULT add_Link(IUnknown* object, IAttachment** out) override {
            return owner_->add_Link(object, out);
        }
        HRESULT get_Images(IDisplayImageList** out) override {
            return images() ? images()->get_Images(out) : E_POINTER;
        }
        HRESULT remove_At(LONG index) override { return owner_->remove_At(index); }
        HRESULT remove_Image(IUnknown* picture) override {
            return images() ? images()->remove_Image(picture) : E_POINTER;
        }
        HRESULT clear() override { return owner_->clear_Images(); }

    private:
        IImageManager* images() const { return owner_->images_.Get(); }
        CImageDlg* owner_;
    } list;

    // The current picture's name; a new path for its file link.
    class Text final : public com::MemberFace<IText> {
    public:
        explicit Text(CImageDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        // The text handed out belongs to name_ and is valid only until the next get_Text call on
        // this face, which overwrites it. Callers that need it longer must copy it.
        HRESULT get_Text(const char16_t** text) override {
            if (!text) return E_POINTER;
            *text = nullptr;
            if (!owner_->current_) return E_FAIL;
            name_ = image_Path(owner_->current_.Get());
            *text = name_.c_str();
            return S_OK;
        }
        // Only a current picture with an IFileLink can take a new path; without a picture or
        // without a link the answer is E_POINTER. The pane is marked modified only after the link
        // has accepted the path.
        HRESULT put_Text(const char16_t* text) override {
            if (!text) return E_INVALIDARG;
            ComPtr<IFileLink> link = query<IFileLink>(owner_->current_.Get());
            if (!link) return E_POINTER;
            const HRESULT hr = link->put_Path(text);
            if (SUCCEEDED(hr)) owner_->set_Modified(true);
            return hr;
        }

    private:
        CImageDlg* owner_;
        std::u16string name_;
    } text;

    class Info final : public com::MemberFace<IClassInfo> {
    public:
        explicit Info(CImageDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)) {}
        const char16_t* get_ClassName() override { return u"CImageDlg"; }
        const GUID* get_ClassId() override { return &kImageDlgClass; }
    } info;

    // Open adds a picture file; the pane saves nothing as a document.
    class Document final : public com::MemberFace<IDocumentFile> {
    public:
        explicit Document(CImageDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT FileOpen(const char16_t* path, HWND window) override {
            return owner_->FileOpen(path, window);
        }
        // Ends in FileSaveAs and so gives E_NOTIMPL as well; saving a picture to a file goes
        // through save_Current instead.
        HRESULT FileSave(HWND window) override { return FileSaveAs(owner_->path_.c_str(), window); }
        HRESULT FileSaveAs(const char16_t*, HWND) override { return E_NOTIMPL; }

    private:
        CImageDlg* owner_;
    } document;

    // Picture events of other panes: a changed picture that is the one shown is shown again; a changed list
    // of the same object whose first picture is another shows that one.
    class Events final : public com::MemberFace<IImageEvents> {
    public:
        explicit Events(CImageDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        // Pictures are matched by path, ignoring case, and not by object identity, so another
        // object for the same file also triggers the refresh. Events about other pictures are
        // answered with S_OK and change nothing.
        HRESULT OnObjectChanged(IUnknown* object, LONG_PTR) override {
            ComPtr<IDisplayImage> image = query<IDisplayImage>(object);
            if (!image || !owner_->current_) return S_OK;
            if (text::compare_NoCase(image_Path(image.Get()), image_Path(owner_->current_.Get())) != 0)
                return S_OK;
            return owner_->refresh_Image();
        }
        // Lists are matched by their parent object, since two panes may hold different list
        // objects for the same owner. If the first picture still has the shown path, nothing is
        // reloaded.
        HRESULT OnObjectReleased(IUnknown* list) override {
            if (!list || !owner_->images_ || !same_Parent(list, owner_->images_.Get())) return S_OK;
            const ComPtr<IDisplayImage> first = image_At(owner_->images_.Get(), 1);
            if (text::compare_NoCase(image_Path(first.Get()), owner_->path_) == 0) return S_OK;
            return owner_->show_First();
        }

    private:
        static bool same_Parent(IUnknown* a, IUnknown* b) {
            ComPtr<IUnknown> first, second, one, other;
            ComPtr<IParentLink> left = query<IParentLink>(a), right = query<IParentLink>(b);
            // A list without a parent link or without a parent matches nothing, so two parentless
            // lists are not taken for the same one.
            if (!left || !right || FAILED(left->get_Parent(&first)) || FAILED(right->get_Parent(&second)) ||
                !first || !second)
                return false;
            // Identity is the IUnknown of each.
            first.As(&one);
            second.As(&other);
            return one == other;
        }
        CImageDlg* owner_;
    } events;
};

// Each face keeps a plain pointer back to the pane, which is why the pane owns them through faces_
// and they must not outlive it.
CImageDlg::CImageDlg(IUnknown* context)
    : CEditDlg(kImageTemplate, context, nullptr), picture_(context), faces_(std::make_unique<CFaces>(this)) {}

// The order matters: release_All may still send the movie control a close command, so the control
// must exist then. The control is a child of the picture area and therefore goes before the window
// that contains it.
CImageDlg::~CImageDlg() {
    release_All();
    movie_.reset();
    DestroyWindow();
}

// The base is asked first, so the faces here serve only interfaces the base does not answer
// itself. A new face needs an entry here before callers can reach it.
void* CImageDlg::query_Face(REFIID iid) {
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IText>) return static_cast<IText*>(&faces_->text);
    if (iid == com::iid_of<IClassInfo>) return static_cast<IClassInfo*>(&faces_->info);
    if (iid == com::iid_of<IImageManager>) return static_cast<IImageManager*>(&faces_->list);
    if (iid == com::iid_of<IDocumentFile>) return static_cast<IDocumentFile*>(&faces_->document);
    if (iid == com::iid_of<IImageEvents>) return static_cast<IImageEvents*>(&faces_->events);
    return nullptr;
}

HRESULT CImageDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kImageMenu);
    return S_OK;
}

// ---- objects

HRESULT CImageDlg::set_Objects(IUnknown* object, IUnknown* other) {
    // If the base refuses the objects, the pane's own list and picture stay as they were and only
    // the counter and controls are brought up to date.
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) {
        update_Counter();
        update_Controls();
        return hr;
    }
    owner_ = other;
    current_ = nullptr;
    images_ = query<IImageManager>(object, other);
    // Neither object being a picture list is not yet a failure: a person among them supplies its
    // own list. Only when that fails too is the pane emptied and E_INVALIDARG returned.
    if (!images_)
        if (ComPtr<IPerson> person = query<IPerson>(object, other)) person->get_Images(&images_);
    if (!images_) {
        release_All();
        update_Counter();
        update_Controls();
        return E_INVALIDARG;
    }
    current_ = query<IDisplayImage>(object, other);
    hr = sync_Current();
    if (SUCCEEDED(hr)) hr = show_Image(current_.Get());
    // Loading is not an edit, so the flag is cleared after the picture has been shown. This also
    // clears what an earlier object left behind.
    set_Modified(false);
    update_Counter();
    update_Controls();
    return hr;
}

// Hands out an interface of the picture shown, not of the object the pane was opened for; without
// a picture it is E_POINTER.
HRESULT CImageDlg::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return current_ ? current_->QueryInterface(iid, out) : E_POINTER;
}

// Changes can come from the pane, such as a reordered list, or from the embedded picture, so
// either one is enough for S_OK. S_FALSE means unmodified and is also a success code, so callers
// must compare with S_OK rather than use SUCCEEDED.
HRESULT CImageDlg::is_Modified() {
    return modified_ || picture_.is_Modified() == S_OK ? S_OK : S_FALSE;
}

// Resetting empties the object's list, not just the display. The answer is S_OK even if clearing
// fails; clear_Images has logged the failure by then.
HRESULT CImageDlg::reset() {
    clear_Images();
    return S_OK;
}

HRESULT CImageDlg::Validate(IUnknown* report, LONG* flags) {
    constexpr GUID kVerifier = com::make_guid("BF41D236-8122-48DB-B0F2-EE7BAF473825");
    ComPtr<IUnknown> verifier;
    ComPtr<IValidate> check;
    // A verifier that cannot be created, or that lacks IValidate, counts as nothing to object to,
    // so the input passes.
    if (FAILED(create_Object(kVerifier, &verifier)) || !verifier || FAILED(verifier.As(&check))) return S_OK;
    return check->Validate(report, flags);
}

HRESULT CImageDlg::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IAttachments> attachments = query<IAttachments>(images_.Get());
    return attachments ? attachments->get_Attachments(out) : E_NOINTERFACE;
}

// The pointer refers to path_ itself and goes stale as soon as another picture is shown. Without a
// current picture the result is E_FAIL although the text pointer has been set.
HRESULT CImageDlg::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = path_.c_str();
    return current_ ? S_OK : E_FAIL;
}

// The import filter that accepts the path decides, by its class id, whether the file is a video.
// The filter manager is fetched on first use and kept; if that fails, the next call tries again.
// Any failing step means "not a video", so the file takes the ordinary picture route.
bool CImageDlg::is_Video(const std::u16string& path) {
    if (!importFilters_) {
        ComPtr<IUnknown> context;
        get_Context(&context);
        ComPtr<IAppContext> app = query<IAppContext>(context.Get());
        if (!app || FAILED(app->get_ImportFilters(&importFilters_, 0))) importFilters_ = nullptr;
    }
    ComPtr<IImageFilter> filter;
    if (!importFilters_ || FAILED(importFilters_->find_Filter(&filter, path.c_str())) || !filter)
        return false;
    ComPtr<IPersist> persist = query<IPersist>(filter.Get());
    CLSID id{};
    return persist && SUCCEEDED(persist->GetClassID(&id)) && id == kVideoFilterClass;
}

void CImageDlg::show_Video(const std::u16string& path) {
    wxWindow* area = picture_.wx();
    if (!area) return;
    // The flag allows a single attempt at creating the control, even when it fails. It also keeps
    // the size handler from being bound again with every video.
    if (!movieAsked_) {
        movieAsked_ = true;
        // Over the picture area, filling it as it is laid out.
        movie_.reset(CTavControlsFactory::GetFactory().CreateMovieControl(area, 0xFFFFFFFF, 0xFFFFFFFF));
        if (movie_)
            area->Bind(wxEVT_SIZE, [this, area](wxSizeEvent& event) {
                // The handler stays bound to the area after movie_ has been reset, so it has to
                // check the pointer each time. Skip lets the area's other size handlers run as
                // well.
                if (movie_ && movie_->wx()) movie_->wx()->SetSize(area->GetClientSize());
                event.Skip();
            });
    }
    // Set even if no movie control could be made: the file is still a video, and the edit command
    // and the double-click stay off for it.
    mode_ = kShowsVideo;
    if (!movie_ || !movie_->wx()) return;
    movie_->wx()->SetSize(area->GetClientSize());
    movie_->wx()->Show();
    movie_->SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
}

// May be called at any time, because the close command is sent only in video mode. Afterwards the
// mode is the picture mode, whatever it was before.
void CImageDlg::close_Video() {
    if (mode_ == kShowsVideo && movie_ && movie_->wx()) {
        movie_->execute_Command(controls::kFileClose);
        movie_->wx()->Hide();
    }
    mode_ = kShowsPicture;
}

// Lets go of the object without changing it: the list keeps its pictures, and only the pane's
// references and state are dropped. The filter manager and the scanner stay, as they do not depend
// on the object. Calling it twice does no harm, which OnDestroy and the destructor rely on.
void CImageDlg::release_All() {
    current_ = nullptr;
    copier_ = nullptr;
    images_ = nullptr;
    owner_ = nullptr;
    path_.clear();
    modified_ = false;
    close_Video();
    picture_.set_Objects(nullptr, nullptr);
}

// The first position is what the pane shows. An empty list gives a null current_ and still S_OK;
// only a missing list is an error.
HRESULT CImageDlg::sync_Current() {
    if (!images_) return E_POINTER;
    current_ = image_At(images_.Get(), 1);
    return S_OK;
}

// The temporary pointer lives until show_Image returns, and by then current_ holds its own
// reference. For an empty list a null picture is passed on, which empties the display.
HRESULT CImageDlg::show_First() {
    return show_Image(image_At(images_.Get(), 1).Get());
}

// The central step of every change of picture: it sets current_ and path_ together, and other
// methods rely on the two matching. A null image is allowed and skips the busy notices.
HRESULT CImageDlg::show_Image(IDisplayImage* image) {
    current_ = image;
    path_ = image_Path(image);
    // Paired with end_Busy below under the same condition. A return added in between would leave
    // the busy notice standing.
    if (image) busy_Notify()->begin_Busy(path_.c_str());
    HRESULT hr = S_OK;
    // The two displays exclude each other: the picture pane is emptied before a video starts, and
    // the video is closed before a picture is loaded into the same area.
    if (!path_.empty() && is_Video(path_)) {
        picture_.set_Objects(nullptr, nullptr);
        show_Video(path_);
    } else {
        close_Video();
        hr = picture_.set_Objects(image, owner_.Get());
    }
    // Objects may be set before the window exists, so the name is written only when there is a
    // control to take it.
    if (IsWindow())
        ui::SetWindowText(GetDlgItem(kName),
                          path_.empty() ? u"" : linked::general().get_NamePart(path_.c_str()));
    // The copy commands come from the list, not from the picture. They are fetched anew here
    // because the list may have been replaced since the last display; without a list the pointer
    // is null and the copy command is disabled.
    copier_ = query<IClipboardCommands>(images_.Get());
    if (image) {
        busy_Notify()->end_Busy();
        busy_Notify()->set_Progress(image, reinterpret_cast<LONG_PTR>(owner_.Get()));
    }
    update_Counter();
    update_Controls();
    return hr;
}

// Sets the pane's own flag, then marks and reports the change through the base; the result is that
// of the report. Code that changes the list should come through here rather than write modified_
// directly.
HRESULT CImageDlg::set_Modified(bool flag) {
    modified_ = flag;
    mark_Modified(flag);
    return report_Modified(flag);
}

// ---- the list

HRESULT CImageDlg::add_Image(const char16_t* path, IAttachment** out) {
    if (out) *out = nullptr;
    if (!path || !images_ || !linked::general().file_Exists(path)) return E_INVALIDARG;
    const LONG count = count_Of(images_.Get());
    // A file already listed is shown and handed out instead of being added twice. Case is ignored:
    // with a.jpg and b.jpg listed, adding B.JPG stops at i = 2 and never reaches the list's
    // add_Image.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IDisplayImage> image = image_At(images_.Get(), i);
        if (!image || text::compare_NoCase(image_Path(image.Get()), path) != 0) continue;
        if (out) image->QueryInterface(IID_PPV_ARGS(out));
        set_Modified(true);
        return show_Image(image.Get());
    }
    const HRESULT hr = images_->add_Image(path, out);
    if (FAILED(hr)) return hr;
    set_Modified(true);
    return show_First();
}

HRESULT CImageDlg::add_Link(IUnknown* object, IAttachment** out) {
    if (out) *out = nullptr;
    if (!object || !images_) return E_INVALIDARG;
    ComPtr<IAttachment> added;
    const HRESULT hr = images_->add_Link(object, &added);
    if (FAILED(hr)) return hr;
    set_Modified(true);
    // The new attachment need not be a picture. If it offers no IDisplayImage, null is shown
    // first, current_ ends up null, and the line below goes back to the first picture.
    show_Image(query<IDisplayImage>(added.Get()).Get());
    if (!current_) show_First();
    // The reference moves to the caller only now, as the local pointer was still needed for the
    // display. A caller that passes no out pointer has it released automatically.
    if (out) *out = added.Detach();
    return hr;
}

// The index goes to the list unchanged. A pane without a list has nothing to remove and answers
// S_OK. The current picture is dropped and the display refreshed before the list is touched, so
// the pane no longer holds the picture being removed.
HRESULT CImageDlg::remove_At(LONG index) {
    if (!images_) return S_OK;
    current_ = nullptr;
    refresh_Image();
    const HRESULT hr = images_->remove_At(index);
    // Only S_OK counts as a removal. Another success code neither sets the modified flag nor
    // brings up the first picture.
    if (hr == S_OK) {
        show_First();
        set_Modified(true);
    }
    if (FAILED(hr)) log_EditFailure("CImageDlg::edit_Clear", hr);
    return hr;
}

// The display gives up its picture before the list is cleared. The modified flag is set only after
// the list reports success; a failure is logged and returned instead.
HRESULT CImageDlg::clear_Images() {
    if (!images_) return S_OK;
    current_ = nullptr;
    picture_.set_Objects(nullptr, nullptr);
    const HRESULT hr = images_->clear();
    if (FAILED(hr)) return log_EditFailure("CImageDlg::edit_ClearAll", hr);
    refresh_Image();
    set_Modified(true);
    return hr;
}

// The index counts from 0 and is also the number of places to rotate: the third thumbnail has
// index 2, and rotating up by 2 puts that picture first, where show_First finds it. Index 0 moves
// nothing but still marks the pane modified.
HRESULT CImageDlg::select_Image(int index) {
    if (!images_) return E_POINTER;
    const HRESULT hr = images_->rotate_Up(static_cast<ULONG>(index));
    if (FAILED(hr)) return hr;
    set_Modified(true);
    return show_First();
}

// Puts a submenu of the pictures at the end of the popup, replacing the one from the previous
// opening. With an empty list the old submenu is removed and none is added.
void CImageDlg::add_ThumbnailMenu(HMENU popup) {
    if (!ui::IsMenu(popup)) return;
    // The submenu of an earlier opening goes; a destroyed one was another menu's.
    if (ui::IsMenu(thumbnails_)) {
        const int last = ui::GetMenuItemCount(popup) - 1;
        // The old submenu is deleted only if it is this popup's last entry, since the popup may be
        // a different menu. DeleteMenu also destroys the submenu, so its handle needs no freeing
        // of its own.
        if (last >= 0 && ui::GetSubMenu(popup, last) == thumbnails_)
            ui::DeleteMenu(popup, last, MF_BYPOSITION);
    }
    thumbnails_ = nullptr;
    const LONG count = count_Of(images_.Get());
    if (count < 1) return;
    HMENU items = ui::CreatePopupMenu();
    // Each entry needs its own command id, so the number of entries is capped by the id range;
    // pictures beyond it get no entry. The + 1 is there because both ends of the range are used.
    const LONG shown = std::min<LONG>(count, kLastThumbnail - kFirstThumbnail + 1);
    for (LONG k = 0; k < shown; ++k) {
        const ComPtr<IDisplayImage> image = image_At(images_.Get(), k + 1);
        const std::u16string path = image ? image_Path(image.Get()) : std::u16string();
        const char16_t* name = path.empty() ? nullptr : linked::general().get_NamePart(path.c_str());
        // A picture without a file name is labelled with its 1-based position, so the second one
        // appears as "2".
        const std::u16string label = name && *name ? name : text::widen(std::to_string(k + 1));
        ui::AppendMenuW(items, MF_STRING, kFirstThumbnail + static_cast<UINT>(k), label.c_str());
    }
    const char16_t* title = load_String(kPictures);
    ui::AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(items), title ? title : u"");
    thumbnails_ = items;
}

void CImageDlg::show_ContextMenu(POINT at) {
    HMENU menu = ui::LoadMenu(win::this_Module(), kImageMenu);
    if (!ui::IsMenu(menu)) return;
    tavdlgx::prepare_Menu(menu);
    // The loaded resource is a menu bar whose first entry is the actual popup. If there is none,
    // add_ThumbnailMenu returns at its first check.
    add_ThumbnailMenu(ui::GetSubMenu(menu, 0));
    // DestroyMenu below takes the submenu with it. The handle is forgotten here so that a later
    // opening does not look for a dead menu.
    thumbnails_ = nullptr;
    tavdlgx::update_MenuUI(menu, hwnd());
    tavdlgx::track_ContextMenu(menu, at, hwnd());
    ui::DestroyMenu(menu);
}

// Turns a signed step into a forward rotation. In C++ the remainder keeps the sign of delta, so
// the count is added before the second remainder: with five pictures, -1 gives (-1 + 5) % 5 = 4
// and +1 gives 1. The test for an empty list must come first, as it prevents a division by zero.
HRESULT CImageDlg::step_Image(int delta) {
    if (!images_) return E_POINTER;
    const LONG count = count_Of(images_.Get());
    if (count < 1) return S_OK;
    // A step back is a rotation by all but one.
    const ULONG by = static_cast<ULONG>(((delta % count) + count) % count);
    const HRESULT hr = images_->rotate_Down(by);
    if (FAILED(hr)) return hr;
    set_Modified(true);
    return show_First();
}

// Reduces a spin event to one step forward or back. Codes 4 and 5 judge by the position, which
// starts from 0 after each step: with three pictures, position 1 gives 2 < 3 and steps forward,
// while position 2 gives 4 < 3, which is false, and steps back. Codes above 7 are ignored with
// S_FALSE.
HRESULT CImageDlg::on_Spin(int code, int position) {
    if (code > 7) return S_FALSE;
    int delta = 1;
    if (code == 1 || code == 3 || code == 7)
        delta = -1;
    else if (code == 4 || code == 5)
        // Below half the count, exactly: with three pictures position 1 is a step forward.
        delta = 2 * position < count_ ? 1 : -1;
    return step_Image(delta);
}

void CImageDlg::update_Counter() {
    const LONG count = images_ ? count_Of(images_.Get()) : 0;
    // Stored before the window check because on_Spin calculates with it. It must match the spin's
    // range, which is set from the same value below.
    count_ = static_cast<int>(count);
    if (!IsWindow()) return;
    std::u16string text;
    if (images_)
        text = count == 1 ? u"1 " + std::u16string(load_String(kOnePicture))
                          : text::widen(std::to_string(count)) + u" " + load_String(kPictures);
    ui::SetWindowText(GetDlgItem(kCounter), text);
    if (auto* spin = ui::control_Of<wxSpinButton>(GetDlgItem(kSpin))) {
        // The toolkit's spin needs a range of at least one position.
        spin->SetRange(0, std::max(0, count_ - 1));
        // Back to 0 after each change, because on_Spin reads the next position as a distance from
        // 0 and not as the picture's number.
        spin->SetValue(0);
    }
}

void CImageDlg::enable_Controls(bool enable) {
    for (int id : {kMenuButton, kSecondButton})
        if (wxWindow* button = ui::window_Of(GetDlgItem(id))) button->Enable(enable);
    CEditDlgBase::enable_Controls(enable, {kPicture, kName, kSpin, kCounter});
}

// ---- files and pictures

bool CImageDlg::has_File() const {
    // True when a listed picture with a path is shown. It does not look at the disk, so the file
    // may still be missing.
    return current_ && images_ && !path_.empty();
}

// A file that does not exist counts as read-only, which keeps the filters away from it. On E_FAIL
// the output is left untouched, so callers need a starting value of their own.
HRESULT CImageDlg::is_ReadOnly(const char16_t* path, bool* out) {
    if (!path || !out) return E_FAIL;
    *out = !linked::general().file_Exists(path) || !linked::general().can_Write(path);
    return S_OK;
}

HRESULT CImageDlg::is_CurrentReadOnly(bool* out) {
    const std::u16string shown = image_Path(picture_.image());
    return is_ReadOnly(shown.empty() ? nullptr : shown.c_str(), out);
}

// Starts from read-only, so a failed check forbids editing. It runs on each update of the filter
// commands and again in apply_Processor, as the file may have changed since the menu was updated.
bool CImageDlg::edit_Possible() {
    bool readOnly = true;
    return has_File() && SUCCEEDED(is_CurrentReadOnly(&readOnly)) && !readOnly;
}

// If no filter can be made for the type, the pointer stays null and apply_Processor answers
// E_INVALIDARG.
HRESULT CImageDlg::apply_Filter(int type) {
    ComPtr<IImageProcessor> processor;
    CreateFilters(&processor, type);
    return apply_Processor(processor.Get());
}

// Works on the file and not on the displayed image: it reads the file, lets the filter be
// configured, applies it and writes the result over the same path. Every return before save_File
// leaves the file as it was.
HRESULT CImageDlg::apply_Processor(IImageProcessor* processor) {
    if (!processor) return E_INVALIDARG;
    HWND owner = picture_.IsWindow() ? picture_.hwnd() : hwnd();
    if (!edit_Possible()) {
        show_Message(owner, kErrorBox, kNotEditable, path_.c_str());
        return E_FAIL;
    }
    const int answer = show_Message(owner, kQuestionBox, kOverwrite, path_.c_str());
    if (answer != IDYES && answer != IDOK) return E_FAIL;
    const std::u16string path = image_Path(picture_.image());
    // Frees the image on each of the returns below. It has to go through destroy() and not delete,
    // and the null check covers a failed NewRgbImg.
    struct Image {
        pixelon::CRgbImg* image = NewRgbImg();
        ~Image() {
            if (image) image->destroy();
        }
    } source;
    if (!source.image || !source.image->read_File(path.c_str())) return S_FALSE;
    // Declared after source, so both pointers are released before the image they were obtained
    // from is destroyed.
    ComPtr<IImage> input, output;
    if (!source.image->get_Image(&input, false) || !input) return E_FAIL;
    // Only filters with settings offer this interface; the others run straight away. A zero answer
    // from Configure stops here, before anything has been calculated or written.
    if (ComPtr<IConfigurable> settings = query<IConfigurable>(processor)) {
        ComPtr<IUnknown> context;
        get_Context(&context);
        if (!settings->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(context.Get()))) return E_FAIL;
    }
    HRESULT hr = processor->apply(&output, input.Get());
    if (FAILED(hr)) return hr;
    if (!output) return E_FAIL;
    wxBusyCursor wait;
    // Written over the file in its own format.
    if (FAILED(hr = output->save_File(path.c_str()))) return hr;
    // The image held by the picture pane no longer matches the file just written, so it is
    // dropped.
    picture_.free_Image();
    set_Modified(true);
    return S_OK;
}

// A path to an existing file is added without asking. Anything else, including the null path of
// the browse command, opens the file dialog.
HRESULT CImageDlg::FileOpen(const char16_t* path, HWND owner) {
    IGeneral& general = linked::general();
    if (path && *path && general.file_Exists(path)) return add_File(path);
    std::u16string start = path_;
    // The dialog starts at the shown file while that exists, in its folder if the file is gone,
    // and in the current folder if nothing is shown.
    if (!start.empty() && !general.file_Exists(start.c_str()))
        start = std::u16string(general.get_FolderOrDot(start.c_str())) + u"*.*";
    if (start.empty()) start = std::u16string(general.get_CurrentFolder()) + u"*.*";
    std::u16string filter;
    ComPtr<IUnknown> context;
    get_Context(&context);
    ComPtr<IAppContext> app = query<IAppContext>(context.Get());
    ComPtr<IImageFilterManager> filters;
    ComPtr<IStringable> names;
    const char16_t* filterText = nullptr;
    // The filter text comes from the import filters, so the dialog offers the formats the
    // application can read. If one step of the chain fails, the dialog still opens, just without a
    // filter.
    if (app && SUCCEEDED(app->get_ImportFilters(&filters, 0)) && filters && SUCCEEDED(filters.As(&names)) &&
        SUCCEEDED(names->get_String(&filterText)) && filterText)
        filter = filterText;
    const char16_t* chosen = general.get_FileName(true, filter.empty() ? nullptr : filter.c_str(),
                                                  start.c_str(), owner ? owner : hwnd());
    if (!chosen || !*chosen) return E_FAIL;
    return add_File(std::u16string(chosen).c_str());
}

// Shared by drop and paste. Files take precedence: a picture in the data is looked at only if
// there are no files, so a source offering both is added by path.
HRESULT CImageDlg::paste_Data(CDropData& data) {
    ComPtr<IUnknown> files;
    if (SUCCEEDED(data.get_Files(&files)) && files) {
        // The file list's text holds the paths, one a line, in the dropped order.
        ComPtr<IStringable> names = query<IStringable>(files.Get());
        const char16_t* lines = nullptr;
        if (!names || FAILED(names->get_String(&lines)) || !lines) return E_FAIL;
        HRESULT hr = S_OK;
        const std::u16string all = lines;
        // Splits at either line character and skips empty pieces. For "a\r\nb" it adds "a" from 0
        // to 1, finds nothing between 2 and 2, then adds "b" from 3.
        for (std::size_t start = 0; start < all.size();) {
            std::size_t end = all.find_first_of(u"\r\n", start);
            if (end == std::u16string::npos) end = all.size();
            if (end > start) hr = add_File(all.substr(start, end - start).c_str());
            start = end + 1;
        }
        // This is the result of the last file only. A file that fails does not stop the ones after
        // it.
        return hr;
    }
    ComPtr<IDisplayImage> picture;
    const HRESULT hr = data.get_Picture(&picture);
    if (FAILED(hr) || !picture) return FAILED(hr) ? hr : E_FAIL;
    return add_Object(picture.Get());
}

// The list ends with 0 instead of carrying a count, so new formats go before it. It is static
// because the caller gets a pointer to it and not a copy.
HRESULT CImageDlg::get_DropFormats(const CLIPFORMAT** out) {
    if (!out) return E_POINTER;
    static const CLIPFORMAT formats[] = {
        CF_HDROP, CF_BITMAP, CF_ENHMETAFILE, CF_METAFILEPICT, CF_DIB, person_ClipFormat(), 0};
    *out = formats;
    return S_OK;
}

// The base handles the drop first, and its result is returned even if nothing could be added here.
// Whether a picture was taken shows in the effect, which becomes a copy only after paste_Data
// succeeds.
HRESULT CImageDlg::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    const HRESULT hr = CEditDlg::Drop(data, keys, point, effect);
    if (FAILED(hr) || !images_) return hr;
    ComPtr<IUnknown> tree;
    (void)get_Tree(&tree);  // null without a tree
    CDropData reader(data, tree.Get());
    if (SUCCEEDED(paste_Data(reader)) && effect) *effect = DROPEFFECT_COPY;
    return hr;
}

// Builds one block per picture: the resolved path, the path stored in its link if it has one, then
// dimensions and file size. If the dimensions cannot be read, a "not found" text takes their
// place.
std::u16string CImageDlg::information_Text() {
    std::u16string text;
    const LONG count = count_Of(images_.Get());
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IDisplayImage> image = image_At(images_.Get(), i);
        if (!image) continue;
        const std::u16string name = image_Path(image.Get());
        text += name + u"\n";
        const char16_t* stored = nullptr;
        if (ComPtr<IFileLink> link = query<IFileLink>(image.Get());
            link && SUCCEEDED(link->get_Path(&stored)))
            text += u"\t" + std::u16string(stored ? stored : u"") + u"\n";
        int w = 0, h = 0;
        if (SUCCEEDED(image->get_Size(&w, &h))) {
            // Shifting by 10 divides by 1024 and drops the rest: 2500 bytes are shown as 2, and a
            // file below 1024 bytes as 0.
            const DWORD size = name.empty() ? 0 : linked::general().get_FileSize(name.c_str()) >> 10;
            text += u"\tDimensionen: " + text::widen(std::to_string(w)) + u" \u00d7 " +
                    text::widen(std::to_string(h)) + u", " + text::widen(std::to_string(size)) + u" " +
                    load_String(kKilobytes);
        } else {
            text += format_String(kNotFound, name.c_str());
        }
        text += u"\n";
    }
    return text;
}

// Created on first use and then kept for both scanning and choosing a source. After a failure the
// pointer stays null and the next call tries again.
ITwainSource* CImageDlg::scanner() {
    if (!scanner_ && FAILED(CreateTWAIN(&scanner_))) scanner_ = nullptr;
    return scanner_.Get();
}

std::u16string CImageDlg::ask_ScanName() {
    const char16_t* chosen = linked::general().get_FileName(false, GetWriteFilter(), nullptr, hwnd());
    return chosen ? std::u16string(chosen) : std::u16string();
}

// Scans first and asks for a file name afterwards. Cancelling the name discards the scanned
// picture and returns E_FAIL.
HRESULT CImageDlg::scan_Picture() {
    ITwainSource* source = scanner();
    if (!source) return E_FAIL;
    ComPtr<IUnknown> picture;
    HRESULT hr = source->acquire(&picture, hwnd());
    if (FAILED(hr) || !picture) return FAILED(hr) ? hr : E_FAIL;
    const std::u16string name = ask_ScanName();
    if (name.empty()) return E_FAIL;
    ComPtr<IImage> image = query<IImage>(picture.Get());
    if (!image) return E_NOINTERFACE;
    {
        // The scan must be on disk before add_File, which takes only a path. The inner block ends
        // the busy cursor before the picture is added.
        wxBusyCursor wait;
        if (FAILED(hr = image->save_File(name.c_str()))) return hr;
    }
    return add_File(name.c_str());
}

HRESULT CImageDlg::select_Source() {
    ITwainSource* source = scanner();
    return source ? source->select_Source(hwnd()) : E_FAIL;
}

void CImageDlg::show_Information() {
    const std::u16string text = information_Text();
    show_Message(picture_.IsWindow() ? picture_.hwnd() : hwnd(), kInformationBox, kInformationCaption,
                 text.c_str());
}

// Reached from the edit command and from a double-click on the picture. A picture without settings
// of its own, or no picture at all, gives E_NOINTERFACE before the busy notice starts.
HRESULT CImageDlg::edit_Current() {
    ComPtr<IConfigurable> settings = query<IConfigurable>(current_.Get());
    if (!settings) return E_NOINTERFACE;
    busy_Notify()->begin_Busy(u"Bearbeitung des Bildes");
    ComPtr<IUnknown> context;
    get_Context(&context);
    // The answer is not examined, so the pane counts as modified and is refreshed even if the user
    // changed nothing.
    settings->Configure(hwnd(), owner_.Get(), reinterpret_cast<LONG_PTR>(context.Get()));
    busy_Notify()->end_Busy();
    set_Modified(true);
    return refresh_Image();
}

// Writes the pixels held by the picture pane to a file of the user's choice. Neither the list nor
// current_ changes, so the pane goes on showing the original file.
HRESULT CImageDlg::save_Current() {
    IGeneral& general = linked::general();
    std::u16string start = image_Path(picture_.image());
    if (!start.empty() && !general.file_Exists(start.c_str()))
        start = std::u16string(general.get_FolderOrDot(start.c_str())) + u"*.jpg;*.tif;*.gif;*.png;*.bmp";
    const char16_t* chosen =
        general.get_FileName(false, GetWriteFilter(), start.empty() ? nullptr : start.c_str(), hwnd());
    int w = 0, h = 0;
    void* rows = nullptr;
    if (!chosen || !*chosen || FAILED(picture_.get_Size(&w, &h)) || FAILED(picture_.get_Data(&rows)) || !rows)
        return E_FAIL;
    // Copied because chosen is only a pointer from the general object, while the name is needed
    // until the file is written.
    const std::u16string target = chosen;
    wxBusyCursor wait;
    pixelon::CRgbImg* image = NewRgbImg();
    if (!image) return E_OUTOFMEMORY;
    // The picture's rows: row pointers, top row first, red, green and blue as the image keeps them.
    const bool written =
        image->attach_Rows(static_cast<BYTE**>(rows), w, h) && image->write_File(target.c_str());
    image->destroy();
    return written ? S_OK : E_FAIL;
}

// ---- window

void CImageDlg::prepare(ui::DialogBuilder& builder) {
    // The special controls have to be registered before the window is built, because OnInitDialog
    // looks for the finished hover buttons by their type.
    CEditDlg::prepare(builder);
    for (int id : {kMenuButton, kSecondButton})
        builder.custom(id, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
            return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
        });
    // The picture pane is a member of this class and creates its own window here; the builder only
    // places that window in the dialog.
    builder.custom(kPicture, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return picture_.Create(parent, wxId, kPicture);
    });
    // The counter runs upwards in the narrow column.
    builder.custom(kCounter, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        auto* counter = new CTavStatic(parent, wxId, ui::to_Wx(item.text), kBevelCenter);
        counter->set_Vertical(true);
        return counter;
    });
}

bool CImageDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kImageIcon, kImageIconAway);
        button->set_Menu(win::this_Module(), kImageMenu, hwnd());
    }
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kSecondButton)))) {
        button->set_IconResource(win::this_Module(), kSecondIcon, kSecondIconAway);
        button->set_Menu(win::this_Module(), kImageButtonMenu, hwnd());
    }
    add_Commands();
    // The toolkit reports just a position, so the event is passed on with code 4, the branch of
    // on_Spin that works out the direction from the position.
    Bind(
        wxEVT_SPIN, [this](wxSpinEvent& event) { on_Spin(4, event.GetPosition()); }, kSpin);
    // A context menu opened from the keyboard has no position of its own; the menu then opens at
    // the mouse pointer.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        show_ContextMenu(POINT{at.x, at.y});
    });
    // The menu button's menu gets the thumbnails as it opens.
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton))))
        button->set_MenuCallback(hwnd(), kMenuOpening, 0);
    on_message(kMenuOpening, [this](WPARAM popup, LPARAM) -> LRESULT {
        add_ThumbnailMenu(reinterpret_cast<HMENU>(popup));
        return 0;
    });
    if (picture_.wx())
        picture_.wx()->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) {
            if (mode_ != kShowsVideo) edit_Current();
        });
    ui::apply_Panes(wx(), ui::vpane(2)
                              << (ui::hpane(2)
                                  << ui::item(kPicture, ui::grow)
                                  << (ui::vpane(2) << ui::item(kMenuButton) << ui::item(kSecondButton)
                                                   << ui::item(kSpin) << ui::item(kCounter, ui::grow_v)))
                              << ui::item(kName, ui::grow_h));
    OnInit({});
    update_Controls();
    // Registered last, when controls, commands and layout are in place, so that a drop finds a
    // finished pane. OnDestroy undoes it first.
    register_DragDrop(true);
    return true;
}

// Drops are switched off before the objects go, so none can arrive at a half-released pane. The
// movie control is released while the picture area that contains it still exists.
void CImageDlg::OnDestroy() {
    register_DragDrop(false);
    release_All();
    movie_.reset();
    CEditDlg::OnDestroy();
}

void CImageDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // Wraps a condition so that it is evaluated at each update of the command, not once here. The
    // conditions read members such as images_ and copier_, which change with every object.
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    const auto listed = when([this] { return images_ != nullptr; });
    map.on(kCopy, [this] {
        if (copier_) copier_->copy();
    });
    map.on_update(kCopy, when([this] { return copier_ && has_File(); }));
    map.on(kPaste, [this] {
        ComPtr<IUnknown> tree;
        (void)get_Tree(&tree);  // null without a tree
        // Pasting takes the same route as a drop, only without a data object to read from.
        CDropData clipboard(nullptr, tree.Get());
        paste_Data(clipboard);
    });
    map.on_update(kPaste, when([this] { return copier_ && images_; }));
    map.on(kViewer, [this] { linked::general().shell_Open(image_Path(picture_.image()).c_str()); });
    map.on_update(kViewer, when([this] { return has_File(); }));
    map.on(kEdit, [this] { edit_Current(); });
    map.on_update(kEdit, when([this] {
                      return images_ && mode_ != kShowsVideo && query<IConfigurable>(current_.Get());
                  }));
    map.on(kBrowse, [this] { FileOpen(nullptr, hwnd()); });
    map.on_update(kBrowse, listed);
    map.on(kDelete, [this] { remove_At(0); });
    map.on_update(kDelete, listed);
    // Both commands empty the object's whole list; there is no separate reset to an earlier state.
    for (UINT id : {kDeleteAll, kReset}) {
        map.on(id, [this] { clear_Images(); });
        map.on_update(id, listed);
    }
    map.on(kValidate, [this] { check_Input(kPicture, kValidated); });
    map.on_update(kValidate, listed);
    map.on(kAttachments, [this] {
        ComPtr<IUnknown> context;
        get_Context(&context);
        ComPtr<IUnknown> tree;
        (void)get_Tree(&tree);  // null without a tree
        ConfigureObjectW(com::iid_of<IAttachments>, images_.Get(), tree.Get(),
                         reinterpret_cast<LONG_PTR>(context.Get()), hwnd());
    });
    map.on_update(kAttachments, listed);
    const std::pair<UINT, int> filters[] = {{kRotateRight, 0}, {kRotateLeft, 1}, {kRotateHalf, 2},
                                            {kMirrorX, 3},     {kMirrorY, 4},    {kLevels, 5}};
    // The second number of each pair is passed to CreateFilters as the filter type, so the pairs
    // must stay together. The capture type = type makes a copy, because a C++17 lambda cannot
    // capture a structured binding by its name.
    for (const auto& [id, type] : filters) {
        map.on(id, [this, type = type] { apply_Filter(type); });
        map.on_update(id, when([this] { return edit_Possible(); }));
    }
    map.on(kScan, [this] { scan_Picture(); });
    map.on_update(kScan, listed);
    map.on(kSelectSource, [this] { select_Source(); });
    map.on(kInformation, [this] { show_Information(); });
    // The ids were given out in list order by add_ThumbnailMenu, so subtracting the first one
    // gives back the index: kFirstThumbnail + 2 selects the third picture.
    map.on_range(kFirstThumbnail, kLastThumbnail,
                 [this](UINT id) { select_Image(static_cast<int>(id - kFirstThumbnail)); });
    map.on_update(kFirstThumbnail, kLastThumbnail,
                  [this](ui::CmdUI& state) { state.Enable(images_ != nullptr); });
    map.on_update(kInformation, when([this] { return has_File(); }));
    map.on(kSave, [this] { save_Current(); });
    map.on_update(kSave, when([this] { return has_File(); }));
    map.on(kFastDisplay, [this] { picture_.set_FastDisplay(true); });
    // With a file shown, exactly one of the two display commands is enabled: the one that would
    // change the present setting.
    map.on_update(kFastDisplay, when([this] { return has_File() && !picture_.is_FastDisplay(); }));
    map.on(kOptimalDisplay, [this] { picture_.set_FastDisplay(false); });
    map.on_update(kOptimalDisplay, when([this] { return has_File() && picture_.is_FastDisplay(); }));
}
