/*
 * Carries calls that arrive through component interfaces to the main frame and to the language
 * object. The raw frame_ pointer is the shared state: detach clears it, and the methods that use
 * the frame test it first. nesting_ counts open progress begins, so that only the outermost pair
 * switches the frame's busy state. Callers asking for IProgressSrc get the member source_, which
 * works on this object and on the container's listeners. The language object is fetched from the
 * application context for each request and not kept.
 */
#include "Quivet/frame/XInnerFrame.h"

#include <string>
#include <vector>

#include "Quivet/RegisteredMessages.h"
#include "Quivet/app/QuivetModule.h"
#include "Quivet/frame/CAgentManager.h"
#include "Quivet/frame/CMainFrame.h"
#include "Quivet/frame/CPanelnubBar.h"
#include "Quivet/frame/FrameTables.h"
#include "appcontext/CAppContext.h"
#include "model/IFamilyTree.h"
#include "model/IImageManager.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ListenerRelays.h"
#include "platform/com/dragdrop.h"
#include "platform/com/enum.h"
#include "platform/com/guid.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxIds.h"
#include "platform/win/dropfiles.h"
#include "streams/stringable.h"

namespace quivet {

namespace {

constexpr GUID kInnerClassId = com::make_guid("0ECCD4EF-D2F9-449D-862A-D587B96252AA");
// The zero ends the list; get_Formats hands out the bare pointer without a count.
constexpr CLIPFORMAT kDropFormats[] = {CF_HDROP, 0};

// The language object with a reference; null (logged under the method) when there is none.
ComPtr<IBabel> language(const char* method) {
    ComPtr<IBabel> babel;
    CAppContext* context = get_AppContext();
    HRESULT hr = context ? context->get_Babel(&babel) : E_FAIL;
    // Success without an object counts as failure too, so callers need only test the returned
    // pointer.
    if (SUCCEEDED(hr) && !babel) hr = E_FAIL;
    if (FAILED(hr)) tavlog::log_Failure(doc_Logger(), log_Context(method), hr);
    return babel;
}

// One dialog bar as the options dialog sees it.
class CDlgBarItem final : public com::ComObject<IDlgBarItem, IStringable> {
public:
    // The index must be valid for kDlgBars, as nothing checks it here. The name is copied once and
    // stays the same for the item's life.
    CDlgBarItem(CMainFrame* frame, int index) : frame_(frame), index_(index) {
        const char16_t* text = load_String(static_cast<UINT>(kDlgBars[static_cast<size_t>(index)].titleId));
        name_ = text ? text : u"";
    }
    // The pointer handed out belongs to the item and is valid only as long as the item lives.
    HRESULT get_Name(const char16_t** out) override {
        if (!out) return E_POINTER;
        *out = name_.c_str();
        return S_OK;
    }
    HRESULT get_String(const char16_t** out) override { return get_Name(out); }
    HRESULT show(BOOL flag) override {
        if (!frame_) return E_FAIL;
        // The message's result is not looked at: S_OK says only that the frame was told.
        frame_->SendMessage(registered().showBar, static_cast<WPARAM>(index_), flag ? 1 : 0);
        return S_OK;
    }
    HRESULT is_Visible(BYTE* out) override {
        if (!out) return E_POINTER;
        *out = frame_ && frame_->is_BarShown(index_) ? 1 : 0;
        return S_OK;
    }

private:
    CMainFrame* frame_;
    int index_;
    std::u16string name_;
};

// The bars a user may show or hide, counted from 1.
class CDlgBarList final : public com::ComObject<IObjectCollection> {
public:
    explicit CDlgBarList(std::vector<ComPtr<IDlgBarItem>> items) : items_(std::move(items)) {}
    HRESULT get_Count(LONG* count) override {
        if (!count) return E_POINTER;
        *count = static_cast<LONG>(items_.size());
        return S_OK;
    }
    HRESULT get_Item(LONG index, IUnknown** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        // With six items, index 1 gives items_[0] and index 6 gives items_[5]; 0 and 7 fail and
        // leave the caller's pointer null.
        if (index < 1 || index > static_cast<LONG>(items_.size())) return E_FAIL;
        return items_[static_cast<size_t>(index - 1)]->QueryInterface(IID_PPV_ARGS(item));
    }
    HRESULT get_Enum(IEnumObjects** out) override {
        // Borrowed pointers: items_ holds the references while the enumerator is built.
        std::vector<IUnknown*> items;
        for (const ComPtr<IDlgBarItem>& item : items_)
            items.push_back(item.Get());
        return com::create_Enumerator<IEnumObjects>(items, out);
    }

private:
    std::vector<ComPtr<IDlgBarItem>> items_;
};

}  // namespace

const GUID* XInnerFrame::get_ClassId() {
    return &kInnerClassId;
}

// Does not free the object. Afterwards get_Window fails, for example, while OnMessage answers S_OK
// and does nothing.
void XInnerFrame::detach() {
    release_Objects();
    frame_ = nullptr;
}

void* XInnerFrame::walk_Faces(REFIID iid) {
    // The order decides who answers. These three must be matched before the base, which would
    // otherwise answer them with its own faces.
    if (void* face = com::detail::match_Faces<IBusyEvents, IMessageEvents, IDialogEvents>(this, iid))
        return face;
    if (void* face = CEditDlgBase::walk_Faces(iid)) return face;
    return com::detail::match_Faces<IBabel, IProgressEvents, IDlgBarHost, IMenuHost, IFileDropHost,
                                    IClassInfo>(this, iid);
}

void* XInnerFrame::query_Face(REFIID iid) {
    // IProgressSrc is a member, not a base: its methods share names and parameters with those of
    // IProgressEvents, so one class overriding both could not tell the calls apart.
    return iid == com::iid_of<IProgressSrc> ? static_cast<IProgressSrc*>(&source_)
                                            : CEditDlgBase::query_Face(iid);
}

HRESULT XInnerFrame::get_DlgItem(HWND* out, int id) {
    if (!out) return E_POINTER;
    *out = frame_ ? frame_->GetDlgItem(id) : nullptr;
    return *out ? S_OK : E_FAIL;
}

// A detached frame gives E_POINTER, the same code as a null out.
HRESULT XInnerFrame::get_Window(HWND* out) {
    if (!out) return E_POINTER;
    *out = frame_ ? frame_->hwnd() : nullptr;
    return *out ? S_OK : E_POINTER;
}

// Needs no frame: the window is found by its handle, and its toolkit id is turned back into the
// control id that callers know.
HRESULT XInnerFrame::get_WindowId(HWND window, int* out) {
    if (!out) return E_POINTER;
    wxWindow* child = ui::window_Of(window);
    if (!child) return E_INVALIDARG;
    *out = ui::WxIds::to_Control(child->GetId());
    return S_OK;
}

HRESULT XInnerFrame::query_Control(HWND control, REFIID iid, void** out) {
    return query_ControlInterface(control, iid, out);
}

HRESULT XInnerFrame::get_WindowRect(RECT* out) {
    if (!out || !frame_) return E_POINTER;
    // The toolkit gives a position and a size, RECT wants edges: x 100 with width 800 becomes left
    // 100, right 900.
    const wxRect rect = frame_->GetScreenRect();
    *out = RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    return S_OK;
}

// IProgressSrc: the component's own sink first, then the part's listeners, whose answer is the result.
template <class... Params, class... Args>
HRESULT XInnerFrame::CProgressSource::both(HRESULT (IProgressEvents::*own)(Params...),
                                           HRESULT (IProgressSrc::*relayed)(Params...), Args... args) {
    (static_cast<IProgressEvents*>(owner_)->*own)(args...);
    // Runs second, so that listeners hearing an outermost begin find the frame already busy. The
    // own sink's result is dropped.
    return com::relay_Event<IProgressSrc>(owner_->get_Container(), relayed, args...);
}

// Also raises the owner's nesting count, so each begin made here needs a matching end, or the
// frame stays busy.
HRESULT XInnerFrame::CProgressSource::begin(const char16_t* caption) {
    return both(&IProgressEvents::begin, &IProgressSrc::begin, caption);
}

HRESULT XInnerFrame::CProgressSource::end() {
    return both(&IProgressEvents::end, &IProgressSrc::end);
}

HRESULT XInnerFrame::CProgressSource::set_Action(const char16_t* text) {
    return both(&IProgressEvents::set_Action, &IProgressSrc::set_Action, text);
}

HRESULT XInnerFrame::CProgressSource::set_Message(const char16_t* text) {
    return both(&IProgressEvents::set_Message, &IProgressSrc::set_Message, text);
}

HRESULT XInnerFrame::CProgressSource::add_Range(LONG id, LONG minimum, LONG maximum,
                                                const char16_t* caption) {
    return both(&IProgressEvents::add_Range, &IProgressSrc::add_Range, id, minimum, maximum, caption);
}

HRESULT XInnerFrame::CProgressSource::end_Range(LONG id) {
    return both(&IProgressEvents::end_Range, &IProgressSrc::end_Range, id);
}

HRESULT XInnerFrame::CProgressSource::set_Pos(LONG id, LONG position) {
    return both(&IProgressEvents::set_Pos, &IProgressSrc::set_Pos, id, position);
}

HRESULT XInnerFrame::CProgressSource::is_Canceled() {
    // A listener that cancels wins; else the component's own answer.
    HRESULT hr = com::relay_Event<IProgressSrc>(owner_->get_Container(), &IProgressSrc::is_Canceled);
    // Cancelling is told by a failure code. Success from the listeners is therefore not final, and
    // the owner can still answer E_FAIL.
    return FAILED(hr) ? hr : owner_->is_Canceled();
}

// The text is passed on as it comes; nothing here copies or frees it. Null when there is no
// language object.
LPCWSTR XInnerFrame::get_Text(UINT id) {
    ComPtr<IBabel> babel = language("CMainFrame::XInnerFrame::LoadStrg");
    return babel ? babel->get_Text(id) : nullptr;
}

LPCWSTR XInnerFrame::format_Text(UINT id, const DWORD_PTR* inserts) {
    ComPtr<IBabel> babel = language("CMainFrame::XInnerFrame::FormatStrg");
    return babel ? babel->format_Text(id, inserts) : nullptr;
}

HRESULT XInnerFrame::translate_Window(HWND window) {
    ComPtr<IBabel> babel = language("CMainFrame::XInnerFrame::translate_Wnd");
    return babel ? babel->translate_Window(window) : E_FAIL;
}

HRESULT XInnerFrame::translate_Menu(HMENU menu) {
    ComPtr<IBabel> babel = language("CMainFrame::XInnerFrame::translate_Menu");
    return babel ? babel->translate_Menu(menu) : E_FAIL;
}

// False stands both for a missing language object and for the object's own refusal.
bool XInnerFrame::translate_Dialog(HWND window) {
    ComPtr<IBabel> babel = language("CMainFrame::XInnerFrame::translate_Wnd");
    return babel && babel->translate_Dialog(window);
}

bool XInnerFrame::translate_Popup(HMENU menu) {
    ComPtr<IBabel> babel = language("CMainFrame::XInnerFrame::translate_Menu");
    return babel && babel->translate_Popup(menu);
}

// True means that the language really changed. With language 2 in use, set_Language(2) returns
// false although nothing failed.
bool XInnerFrame::set_Language(int index) {
    ComPtr<IBabel> babel = language("CMainFrame::XInnerFrame::SetLanguage");
    if (!babel) return false;
    // The language in use: nothing to store, no layout to drop.
    if (babel->get_Language() == index) return false;
    if (!babel->set_Language(index)) return false;
    // Comes after the successful change, so a refused language leaves the stored layout alone.
    if (frame_) frame_->forget_Layout();
    return true;
}

int XInnerFrame::get_Language() {
    ComPtr<IBabel> babel = language("CMainFrame::XInnerFrame::GetLanguage");
    return babel ? babel->get_Language() : 0;
}

// Asked anew for each call, as the frame may be gone by then. Callers take null as "no busy bar"
// and carry on.
IProgressEvents* XInnerFrame::bar_Sink() const {
    return frame_ ? frame_->busy_Sink() : nullptr;
}

HRESULT XInnerFrame::begin(const char16_t* caption) {
    // The count rises even without a frame, which keeps later ends paired. Two begins and two ends
    // take it through 1, 2, 1, 0: busy goes on at the first step and off at the last.
    if (nesting_++ == 0 && frame_) {
        frame_->show_Busy(true);
        frame_->begin_Busy();
        // Clears a cancel left from earlier work; otherwise is_Canceled would stop the new work at
        // once.
        frame_->set_Continuing(true);
    }
    IProgressEvents* sink = bar_Sink();
    return sink ? sink->begin(caption) : S_OK;
}

HRESULT XInnerFrame::end() {
    // An end without its begin changes nothing.
    if (nesting_ == 0) return S_FALSE;
    IProgressEvents* sink = bar_Sink();
    // The bar hears every counted end, nested ones included, and does so before the frame leaves
    // its busy state.
    HRESULT hr = sink ? sink->end() : S_OK;
    if (--nesting_ == 0 && frame_) {
        frame_->show_Busy(false);
        frame_->end_Busy();
        // The work is done: its last step ("<file> schreiben") no longer stands in the status bar.
        frame_->set_StatusText(nullptr);
    }
    return hr;
}

HRESULT XInnerFrame::set_Action(const char16_t* text) {
    // The step stands in the status bar whether the busy bar shows it or not.
    if (IProgressEvents* sink = bar_Sink()) (void)sink->set_Action(text);
    // The status bar alone decides the result; what the busy bar answered is dropped.
    return frame_ ? frame_->set_StatusText(text) : E_FAIL;
}

HRESULT XInnerFrame::set_Message(const char16_t* text) {
    // The message stands in the status bar whether the busy bar shows it or not.
    if (IProgressEvents* sink = bar_Sink()) (void)sink->set_Message(text);
    return frame_ ? frame_->set_StatusText(text) : E_FAIL;
}

HRESULT XInnerFrame::add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) {
    IProgressEvents* sink = bar_Sink();
    // Without a busy bar the call still succeeds, so work that checks results runs the same with
    // or without one.
    return sink ? sink->add_Range(id, minimum, maximum, caption) : S_OK;
}

HRESULT XInnerFrame::end_Range(LONG id) {
    IProgressEvents* sink = bar_Sink();
    return sink ? sink->end_Range(id) : S_OK;
}

HRESULT XInnerFrame::set_Pos(LONG id, LONG position) {
    IProgressEvents* sink = bar_Sink();
    return sink ? sink->set_Pos(id, position) : S_OK;
}

HRESULT XInnerFrame::is_Canceled() {
    // The frame's flag is asked before the bar, and E_FAIL means "stop". After detach neither can
    // object, so the answer is S_OK and the work goes on.
    if (frame_ && !frame_->is_Continuing()) return E_FAIL;
    IProgressEvents* sink = bar_Sink();
    return sink ? sink->is_Canceled() : S_OK;
}

// Leaves nesting_ alone: this pair is separate from begin and end and only sets the text before
// telling the listeners.
HRESULT XInnerFrame::begin_Busy(const char16_t* text) {
    if (frame_) frame_->set_StatusText(text);
    return busy_Notify()->begin_Busy(text);
}

HRESULT XInnerFrame::end_Busy() {
    return busy_Notify()->end_Busy();
}

HRESULT XInnerFrame::set_Progress(IUnknown* object, LONG_PTR context) {
    // With no frame or no object there is nothing to show, but the listeners are still told.
    if (!frame_ || !object) return busy_Notify()->set_Progress(object, context);
    ComPtr<IStringable> named;
    const char16_t* text = nullptr;
    // An object without a name, or with an empty one, leaves the present status text standing.
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&named))) && SUCCEEDED(named->get_String(&text)) &&
        text && *text)
        frame_->set_StatusText(text);
    ComPtr<IImageManager> image;
    ComPtr<IPerson> person;
    // The result can be ignored: person stays null when the object is no person, and the tests
    // below rely on that.
    object->QueryInterface(IID_PPV_ARGS(&person));
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&image)))) {
        // The context is read as an interface pointer here, so a caller reporting an object with
        // images must not pass a plain number in it.
        frame_->show_Image(image.Get(), reinterpret_cast<IUnknown*>(context));
    } else if (person && SUCCEEDED(person->get_Images(&image)) && image) {
        frame_->show_Image(image.Get(), reinterpret_cast<IUnknown*>(context));
    }
    // Independent of the images: a person without any is still shown.
    if (person) frame_->show_Person(person.Get());
    return busy_Notify()->set_Progress(object, context);
}

HRESULT XInnerFrame::OnMessage(LONG kind, const char16_t* text, LONG_PTR first, LONG_PTR second) {
    return frame_ ? frame_->announce_Message(kind, text, first, second) : S_OK;
}

HRESULT XInnerFrame::enum_DlgBars(IObjectCollection** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    std::vector<ComPtr<IDlgBarItem>> items;
    // Index 2 is left out, so list places and bar indexes differ at the start: get_Item(1) and
    // get_Item(2) give bars 0 and 1, get_Item(3) gives bar 3.
    for (int index : {0, 1, 3, 4, 5, 6})
        items.push_back(com::make_object<CDlgBarItem>(frame_, index));
    ComPtr<CDlgBarList> list = com::make_object<CDlgBarList>(std::move(items));
    // QueryInterface takes the caller's own reference, which keeps the list alive when the local
    // one goes.
    return list->QueryInterface(IID_PPV_ARGS(out));
}

// Takes the bar index counted from 0, not the place in the list, so bar 2 gets an item here
// although enum_DlgBars leaves it out.
HRESULT XInnerFrame::get_DlgBarItem(IDlgBarItem** out, LONG index) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only the seven bars have items.
    if (index < 0 || index >= CMainFrame::kBarCount) return E_INVALIDARG;
    ComPtr<CDlgBarItem> item = com::make_object<CDlgBarItem>(frame_, static_cast<int>(index));
    return item->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT XInnerFrame::create_Object(REFIID iid, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Agent managers are made directly and need neither the application context nor a tree.
    if (iid == IID_IAgentManager) {
        ComPtr<CAgentManager> agent = com::make_object<CAgentManager>();
        return agent->QueryInterface(IID_PPV_ARGS(out));
    }
    CLogContext where = log_Context("CMainFrame::XInnerFrame::create_Object");
    CAppContext* context = get_AppContext();
    ComPtr<IFamilyTree> tree;
    HRESULT hr = context ? context->create_FamilyTree(&tree) : E_FAIL;
    if (FAILED(hr)) return tavlog::log_Failure(doc_Logger(), where, hr);
    // If the new tree has the interface itself, the tree is the answer and the caller's reference
    // keeps it alive. Otherwise its factory is asked, and the tree is released on return unless
    // something else holds it.
    HRESULT asked = tree->QueryInterface(iid, reinterpret_cast<void**>(out));
    if (SUCCEEDED(asked)) return asked;
    ComPtr<IObjectFactory> factory;
    if (FAILED(tree.As(&factory))) {
        tavlog::log_Failed(doc_Logger(), where);
        // Without a factory the caller gets the tree's own refusal, not the error of the factory
        // query.
        return asked;
    }
    return factory->create_Object(iid, out);
}

HRESULT XInnerFrame::track_Menu(HMENU menu, POINT at, IUnknown* target) {
    if (!frame_) return E_FAIL;
    // The request lives on this stack. That works because SendMessage returns only after the frame
    // has handled it; a posted message would find the pointer dead.
    ContextMenuRequest request{target, menu, at.x, at.y};
    return static_cast<HRESULT>(
        frame_->SendMessage(registered().contextMenu, 0, reinterpret_cast<LPARAM>(&request)));
}

HRESULT XInnerFrame::get_Formats(const CLIPFORMAT** out) {
    if (!out) return E_POINTER;
    *out = kDropFormats;
    return S_OK;
}

HRESULT XInnerFrame::drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    // Set first, so that each failing exit below reports no effect to the drag source.
    if (effect) *effect = DROPEFFECT_NONE;
    // A disabled frame, as under a modal dialog, takes no files.
    if (!frame_ || !data || !frame_->IsEnabled()) return E_FAIL;
    // Only global memory is asked for, since the code below reads medium.hGlobal.
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    HRESULT hr = data->GetData(&format, &medium);
    if (FAILED(hr)) return hr;
    std::vector<std::u16string> paths;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(medium.hGlobal, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i)
        paths.push_back(win::drop_FileName(medium.hGlobal, i));
    // The names are copied by now, as the handle may be gone after this. A medium with a release
    // object is freed through it; otherwise the memory is ours and DragFinish frees it.
    if (medium.pUnkForRelease)
        medium.pUnkForRelease->Release();
    else
        DragFinish(medium.hGlobal);
    hr = frame_->open_DroppedFiles(paths);
    // Copy, not move, so the source has no reason to remove its files; set only when opening
    // succeeded.
    if (SUCCEEDED(hr) && effect) *effect = DROPEFFECT_COPY;
    return hr;
}

}  // namespace quivet
