/*
 * Shows one picture in a zoom control and prints, exports and copies it. set_Picture stores the
 * picture and sends it to the control; printing, export and clipboard rendering later read that
 * same stored picture. Printing keeps a layout and a printer object between calls: page_Setup
 * makes the layout, prepare_Printing fills it with the current picture and counts its tiles,
 * print_Page draws one tile. ExportGraphics chooses between a metafile and a raster file by the
 * name's extension and turns raised HRESULTs into a message. Clipboard data is rendered only on
 * request, so it has to be detached before the pane goes.
 */
#include "TavDlgX/picture/CPictureDlg.h"

#include <algorithm>
#include <cwctype>

#include "Pixelon/filters/IImageFilter.h"
#include "Pixelon/readers/ImageAdapters.h"
#include "Pixelon/services/tools/ToolLocators.h"
#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/printing/ITiledPicture.h"
#include "TavCommon/printing/PrintFactories.h"
#include "TavCommon/settings/FileFilter.h"
#include "TavCommon/settings/IFileFilters.h"
#include "TavControls/CTavControlsFactory.h"
#include "TavControls/LayoutCtrl.h"
#include "TavControls/PictureCtrl.h"
#include "TavControls/PictureZoomCtrl.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/printing/IPrintable.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "appcontext/CAppContext.h"
#include "appcontext/IAppContext.h"
#include "general/IGeneral.h"
#include "model/IDocumentFile.h"
#include "model/IExport.h"
#include "model/IOptions.h"
#include "model/IPersonListEvents.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "platform/com/DataSource.h"
#include "platform/com/MemberFace.h"
#include "platform/com/clipboard.h"
#include "platform/com/guard.h"
#include "platform/com/service.h"
#include "platform/gdi/scopes.h"
#include "platform/log/log.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/file.h"
#include "platform/win/module.h"
#include "platform/win/safefile.h"
#include "streams/processes.h"
#include "streams/streams.h"

namespace {

// The views' page-by-page printing: the printing face's table under its own IID.
// The longer side of the metafile copy, in metafile units.
constexpr LONG kMetafileSide = 32767;
// Longest export name in UTF-16 units, without the terminator; the buffer in ExportGraphics is one
// unit larger.
constexpr int kMaxPath = 260;
constexpr unsigned kRowsPerCopy = 16;
// The longest side a raster export makes.
constexpr int64_t kMaxBitmapSide = 0x7fffffff;
// The file error the framework shows for an export that failed.
constexpr UINT kFileErrorText = 4668;

void trace(const char* text, const char16_t* path) {
    // The level is tested first, so the path is not converted to UTF-8 while debug logging is off.
    // A null path is logged as empty text.
    if (dlgx_EditLogger()->isDebugEnabled())
        TAV_LOG_DEBUG(dlgx_EditLogger(), text << tavlog::to_Utf8(path ? path : u""));
}

bool is_Metafile(const char16_t* path) {
    // The explicit zero and the literal's own terminator end the text with two zeros, the usual
    // form of a string list. Any index from 0 up counts as a match, and a null path is no
    // metafile.
    return path && linked::general().find_Extension(path, u"emf\0") >= 0;
}

// The picture's size in HIMETRIC; a failure raises.
SIZE picture_Size(IPicture* picture) {
    if (!picture) com::check(E_POINTER);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    com::check(picture->get_Width(&width));
    com::check(picture->get_Height(&height));
    return SIZE{width, height};
}

}  // namespace

// The clipboard's metafile, rendered from the pane when a reader asks for it; once the pane goes, the
// rendering it left behind.
class CPictureDlg::CClipData final : public com::DataSource<> {
public:
    // The owner is a plain pointer without a reference count. The clipboard can hold this object
    // longer than the pane lives, so the pane must call detach before it is destroyed.
    explicit CClipData(CPictureDlg* owner) : owner_(owner) {}
    ~CClipData() override {
        if (kept_) DeleteEnhMetaFile(kept_);
    }
    HRESULT QueryGetData(FORMATETC* format) override {
        if (!format) return E_POINTER;
        // Only the clipboard format is compared; the medium the reader asks for is not looked at.
        return format->cfFormat == CF_ENHMETAFILE ? S_OK : DV_E_FORMATETC;
    }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_POINTER;
        *medium = STGMEDIUM{};
        if (format->cfFormat != CF_ENHMETAFILE) return DV_E_FORMATETC;
        // While the pane lives, each request renders its current picture, so a reader gets the
        // picture of the moment of pasting, not of copying. Afterwards it gets a duplicate of the
        // kept metafile: the reader frees the handle it receives, and kept_ must survive for the
        // next request.
        HENHMETAFILE made = owner_ ? owner_->OnRenderFormat(CF_ENHMETAFILE)
                                   : (kept_ ? CopyEnhMetaFileW(kept_, nullptr) : nullptr);
        if (!made) return E_FAIL;
        medium->tymed = TYMED_ENHMF;
        medium->hEnhMetaFile = made;
        return S_OK;
    }
    // The pane goes: what it renders now stays.
    void detach(HENHMETAFILE rendered) {
        // Takes ownership of the given handle and frees the one kept before. With null nothing is
        // left to hand out, and GetData then answers E_FAIL.
        owner_ = nullptr;
        if (kept_) DeleteEnhMetaFile(kept_);
        kept_ = rendered;
    }

private:
    CPictureDlg* owner_;
    HENHMETAFILE kept_ = nullptr;
};

// The faces the pane answers beside the edit base's.
class CPictureDlg::CFaces {
public:
    explicit CFaces(CPictureDlg* owner)
        : target(owner),
          selection(owner),
          printing(owner),
          persons(owner),
          exporter(owner),
          listener(owner),
          document(owner) {}

    // Selecting in a picture does nothing.
    class Target final : public com::MemberFace<ISelectionTarget> {
    public:
        explicit Target(CPictureDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)) {}
        HRESULT set_SelectedId(LONG) override { return S_OK; }
        HRESULT set_Selected(IPerson*) override { return S_OK; }
        HRESULT set_ListMode(LONG) override { return S_OK; }
    } target;

    class Selection final : public com::MemberFace<ISelection> {
    public:
        explicit Selection(CPictureDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)) {}
        HRESULT get_Selected(REFIID, void** out) override {
            // The result is cleared before the refusal, so a caller is not left with an old
            // pointer.
            if (out) *out = nullptr;
            return E_NOINTERFACE;
        }
    } selection;

    // Page setup and printing, under both printing IIDs.
    class Printing final : public com::MemberFace<IPrintable> {
    public:
        explicit Printing(CPictureDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT show_PrinterProperties(IUnknown* owner, HWND window) override {
            // page_Setup raises its failures as exceptions, which must not leave a COM method;
            // hence the guard here and around the other two printing calls.
            return com::guard([&] { return owner_->page_Setup(owner, window); });
        }
        HRESULT reserved_Slot4() override { return E_FAIL; }
        HRESULT Print(IUnknown*, LONG_PTR) override { return E_FAIL; }
        HRESULT reserved_Slot6() override { return E_NOTIMPL; }
        // The device names come before the device mode, as the host's print loop and the chart hand them.
        HRESULT get_PageCount(LONG_PTR existing, LONG* pages, LONG_PTR names, LONG_PTR mode) override {
            // The integer arguments carry addresses of the caller's pointers. Mode and names
            // change places here, because prepare_Printing takes the mode first.
            return com::guard([&] {
                return owner_->prepare_Printing(existing != 0, pages,
                                                reinterpret_cast<const DeviceMode**>(mode),
                                                reinterpret_cast<const DeviceNames**>(names));
            });
        }
        // Nothing is left to do at the start or end of a job or page: get_PageCount has already
        // filled the layout, and PrintPage draws each tile on its own.
        HRESULT begin_Print(HDC, HDC) override { return S_OK; }
        HRESULT begin_Page(HDC, HDC) override { return S_OK; }
        HRESULT PrintPage(HDC dc, HDC attributes, LONG page) override {
            return com::guard([&] { return owner_->print_Page(dc, attributes, page); });
        }
        HRESULT end_Print(HDC, HDC) override { return S_OK; }

    private:
        CPictureDlg* owner_;
    } printing;

    class Persons final : public com::MemberFace<IPersonManager> {
    public:
        explicit Persons(CPictureDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)) {}
        // A plain picture has no persons to list. The person list command asks through
        // QueryInterface, so a derived pane can answer with a face of its own.
        HRESULT get_Persons(IObjectCollection**) override { return E_NOTIMPL; }
    } persons;

    class Exporter final : public com::MemberFace<IExport> {
    public:
        explicit Exporter(CPictureDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT Export(const char16_t* path, LONG_PTR owner, HWND window) override {
            // ExportGraphics reports HRESULT failures to the user itself and returns normally, so
            // S_OK here does not tell whether a file was written.
            owner_->ExportGraphics(path, reinterpret_cast<IUnknown*>(owner), window);
            return S_OK;
        }

    private:
        CPictureDlg* owner_;
    } exporter;

    class Listener final : public com::MemberFace<IPersonListEvents> {
    public:
        explicit Listener(CPictureDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)) {}
        HRESULT OnPersonListChanged(IUnknown*) override { return S_OK; }
    } listener;

    class Document final : public com::MemberFace<IDocumentFile> {
    public:
        explicit Document(CPictureDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)) {}
        HRESULT FileOpen(const char16_t*, HWND) override { return E_NOTIMPL; }
        HRESULT FileSave(HWND) override { return E_NOTIMPL; }
        HRESULT FileSaveAs(const char16_t*, HWND) override { return E_NOTIMPL; }
    } document;
};

CPictureDlg::CPictureDlg(IUnknown* context)
    : CEditDlg(kPictureTemplate, context, nullptr), faces_(std::make_unique<CFaces>(this)) {}

CPictureDlg::~CPictureDlg() {
    // Covers a pane destroyed while the clipboard still holds its data. After OnDestroy clipData_
    // is already null and this does nothing; otherwise the data object loses its pointer to the
    // pane and has no rendering to offer.
    if (clipData_) clipData_->detach(nullptr);
}

void* CPictureDlg::query_Face(REFIID iid) {
    // The edit base is asked first, so a face it already answers takes precedence over the ones
    // below.
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<ISelectionTarget>) return static_cast<ISelectionTarget*>(&faces_->target);
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&faces_->selection);
    // One face answers both IIDs, so the two interfaces must agree slot for slot.
    if (iid == com::iid_of<IPrintable> || iid == IID_IPrintView)
        return static_cast<IPrintable*>(&faces_->printing);
    if (iid == com::iid_of<IPersonManager>) return static_cast<IPersonManager*>(&faces_->persons);
    if (iid == com::iid_of<IExport>) return static_cast<IExport*>(&faces_->exporter);
    if (iid == com::iid_of<IPersonListEvents>) return static_cast<IPersonListEvents*>(&faces_->listener);
    if (iid == com::iid_of<IDocumentFile>) return static_cast<IDocumentFile*>(&faces_->document);
    return nullptr;
}

HRESULT CPictureDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kPictureMenu);
    return S_OK;
}

HRESULT CPictureDlg::reset() {
    picture_ = nullptr;
    return CEditDlg::reset();
}

void CPictureDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // Makes the menu button a CHoverButton when the template is built. OnInitDialog looks for
    // exactly this class and would otherwise set neither icon nor menu.
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CPictureDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    // The cast gives null both for a missing button and for a window of another class; the pane
    // then works on without the menu button.
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kPictureIcon, kPictureIcon);
        button->set_Menu(win::this_Module(), kPictureMenu, hwnd());
    }
    CTavControlsFactory& factory = CTavControlsFactory::GetFactory();
    // The layout further down names the control by kZoom, so it has to be created before
    // apply_Panes.
    zoom_.reset(
        factory.CreatePictureZoomControl(wx(), factory.GetPictureControl(), kZoom, controls::kDefaultStyle));
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard carries no position, which wxWidgets reports as
        // wxDefaultPosition; the menu then opens at the mouse pointer.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kPictureMenu, &point);
    });
    // The zoom control takes the growing space, and beside it stands a column with the menu button
    // above the placeholder.
    ui::apply_Panes(wx(), ui::hpane(4) << ui::item(kZoom, ui::grow)
                                       << (ui::vpane(4) << ui::item(kMenuButton) << ui::item(kPlaceholder)));
    OnInit({});
    register_DragDrop(true);
    update_Controls();
    return true;
}

void CPictureDlg::OnDestroy() {
    // Must come first: rendering the clipboard's copy needs picture_, which release_Members drops.
    // The zoom control is released before the base tears down the window.
    OnRenderAllFormats();
    release_Members();
    zoom_.reset();
    CEditDlg::OnDestroy();
}

void CPictureDlg::release_Members() {
    picture_ = nullptr;
    ghostView_ = nullptr;
    layout_ = nullptr;
    printer_ = nullptr;
}

IUnknown* CPictureDlg::context_Object() {
    // The context is fetched anew on each call and held in context_. The returned pointer is
    // borrowed: callers must not release it, and the next call may replace it. If the context
    // cannot be had the result is null, as the old one is cleared first.
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

void CPictureDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // Wraps a condition into an update handler. The condition is evaluated each time the command's
    // state is asked for, not once here.
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    map.on(kCopy, [this] { copy_ToClipboard(); });
    // Copying renders picture_ directly, so the picture itself must be there. Export and the
    // person list ask the virtual has_Picture instead, which a derived pane such as the chart
    // answers in its own way.
    map.on_update(kCopy, when([this] { return picture_ != nullptr; }));
    // A null name makes ExportGraphics ask the user for the file.
    map.on(kExport, [this] { ExportGraphics(nullptr, context_Object(), hwnd()); });
    map.on_update(kExport, when([this] { return has_Picture(); }));
    map.on(kPersonList, [this] {
        ComPtr<IUnknown> tree;
        if (FAILED(get_Tree(&tree)) || !tree) return;
        // Through the pane's own face: a derived pane lists its own persons.
        ComPtr<IPersonManager> persons;
        if (FAILED(QueryInterface(IID_PPV_ARGS(&persons)))) return;
        DisplayObjectW(com::iid_of<IPersonManager>, persons.Get(), nullptr,
                       reinterpret_cast<LONG_PTR>(context_Object()), hwnd());
    });
    map.on_update(kPersonList, when([this] { return has_Picture(); }));
    map.on(kViewEps, [this] { view_AsEps(); });
    map.on_update(kViewEps, when([this] {
                      // The viewer object is created at the first state query and kept for
                      // view_AsEps. If that fails it is tried again at the next query, and the
                      // command stays disabled until a program path that is not empty is found.
                      if (!ghostView_) CreateGhostView(IID_PPV_ARGS(&ghostView_));
                      const char16_t* path = nullptr;
                      return ghostView_ && SUCCEEDED(ghostView_->get_Path(&path)) && path && *path;
                  }));
    // The zoom commands belong to the zoom control.
    map.on_range(kZoomFirst, kZoomLast, [this](UINT id) {
        if (zoom_) ui::SendMessage(zoom_->hwnd(), WM_COMMAND, id, 0);
    });
    map.on_update(kZoomFirst, kZoomLast, [this](ui::CmdUI& state) {
        if (!zoom_) return state.Enable(false);
        // The control itself knows whether a zoom command is possible or checked; its answer is
        // copied into the pane's menu state.
        const ui::CmdUI asked = zoom_->query_Command(state.id, true);
        state.Enable(asked.enabled);
        state.SetCheck(asked.check);
    });
    // Printing goes through the printing face.
    for (UINT id : {kPrint, kPrintSetup}) {
        map.on(id, [] {});
        map.on_update(id, when([this] { return picture_ != nullptr; }));
    }
    map.on(kPrintPreview, [] {});
    // Preview also needs a print layout, which page_Setup passes on once the user has confirmed
    // the dialog.
    map.on_update(kPrintPreview, when([this] { return picture_ && layout_; }));
    for (UINT id : {kSave, kSaveAs, kRedraw})
        map.on(id, [] {});
}

void CPictureDlg::enable_Controls(bool enable) {
    if (zoom_ && zoom_->wx()) zoom_->wx()->Enable(enable);
}

HRESULT CPictureDlg::get_ExportFilters(IFileFilters** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IAppContext> app;
    ComPtr<IImageFilterManager> filters;
    IUnknown* context = context_Object();
    // A context without IAppContext ends here with E_INVALIDARG; there is no fallback to the
    // library's context as in make_Options.
    if (!context || FAILED(context->QueryInterface(IID_PPV_ARGS(&app))) ||
        FAILED(app->get_ExportFilters(&filters, 0)) || !filters)
        return E_INVALIDARG;
    const HRESULT hr = filters->get_FileFilters(out);
    // Success without a filter object counts as a failure too, so on a success code the caller can
    // use the result unchecked.
    return FAILED(hr) || !*out ? E_INVALIDARG : hr;
}

HRESULT CPictureDlg::ask_ExportFile(char16_t* buffer, int length, const char16_t* initial, bool open) {
    ComPtr<IFileFilters> filters;
    // Missing filters raise, whereas the outcome of the file dialog is returned for the caller to
    // judge.
    com::check(get_ExportFilters(&filters));
    return GetFileNameFromFileFilter(buffer, length, filters.Get(), initial, open, hwnd());
}

HRESULT CPictureDlg::get_Printer(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Created at first use and kept until release_Members, so page setup and printing work on the
    // same printer object.
    if (!printer_ && (FAILED(CreatePrinter(&printer_)) || !printer_)) return E_FAIL;
    return printer_->QueryInterface(iid, out);
}

HRESULT CPictureDlg::query_PrintLayout(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // E_POINTER also means that no layout exists yet. Unlike get_PrintLayout, this never opens a
    // dialog.
    return layout_ ? layout_->QueryInterface(iid, out) : E_POINTER;
}

HRESULT CPictureDlg::get_PrintLayout(REFIID iid, void** out) {
    // The result of the setup can be ignored: if the user cancels, layout_ stays null and the
    // query below answers E_POINTER.
    if (!layout_) faces_->printing.show_PrinterProperties(context_Object(), hwnd());
    return query_PrintLayout(iid, out);
}

// Raises instead of returning null, so callers use the result without a test.
ComPtr<IOptions> CPictureDlg::make_Options(IUnknown* owner) {
    // The pane's own application context, else the library's (a host gives its services as context).
    ComPtr<IAppContext> app;
    IUnknown* context = context_Object();
    if (!context || FAILED(context->QueryInterface(IID_PPV_ARGS(&app))) || !app) {
        CAppContext* library = get_AppContext();
        if (!library) com::check(E_FAIL);
        app = static_cast<IAppContext*>(library);
    }
    ComPtr<IUnknown> made;
    com::check(app->create_Options(&made, owner));
    if (!made) com::check(E_FAIL);
    ComPtr<IOptions> options;
    com::check(made.As(&options));
    return options;
}

HRESULT CPictureDlg::page_Setup(IUnknown* owner, HWND window) {
    // The options library's dialog on the picture and the printer; a confirmed setup is the new layout.
    ComPtr<IOptions> options = make_Options(owner);
    ComPtr<IPrintDevice> printer;
    com::check(get_Printer(IID_PPV_ARGS(&printer)));
    ComPtr<IServiceProvider> current;
    // The present layout goes to the dialog along with the picture; at the first setup there is
    // none and null is passed.
    if (layout_) layout_.As(&current);
    IUnknown* made = nullptr;
    const HRESULT hr =
        options->setup_PicturePrint(&made, picture_.Get(), printer.Get(), current.Get(), window);
    // A dialog that ends without a layout gives S_FALSE, which callers can tell from an error, and
    // the old layout stays in use.
    if (hr != S_OK || !made) return FAILED(hr) ? hr : S_FALSE;
    ComPtr<IUnknown> layout;
    // Takes over the reference the call returned without counting it again.
    layout.Attach(made);
    set_PrintLayout(layout.Get());
    return S_OK;
}

HRESULT CPictureDlg::prepare_Printing(bool existing, LONG* pages, const DeviceMode** mode,
                                      const DeviceNames** names) {
    if (!pages) return E_POINTER;
    ComPtr<ITiledPicture> tiles;
    // With existing set, only a layout already there is accepted and its absence raises. Otherwise
    // the page setup dialog may open first to make one.
    if (existing)
        com::check(query_PrintLayout(IID_PPV_ARGS(&tiles)));
    else
        com::check(get_PrintLayout(IID_PPV_ARGS(&tiles)));
    ComPtr<IResettablePicture> content;
    com::check(tiles.As(&content));
    // The layout may have been made for an earlier picture. It has to get the current one before
    // the tiles are counted, or the page count could belong to the old picture.
    com::check(content->reset_Picture(picture_.Get()));
    com::check(tiles->get_TileCount(pages));
    ComPtr<IPrintDevice> printer;
    com::check(get_Printer(IID_PPV_ARGS(&printer)));
    const DeviceNames* deviceNames = nullptr;
    const DeviceMode* deviceMode = nullptr;
    com::check(printer->get_DevHandles(&deviceNames, &deviceMode));
    // Both outputs are optional and are written only after every step above has succeeded.
    if (mode) *mode = deviceMode;
    if (names) *names = deviceNames;
    return S_OK;
}

HRESULT CPictureDlg::print_Page(HDC dc, HDC attributes, LONG page) {
    if (!dc || !attributes) return E_POINTER;
    ComPtr<ITiledPicture> tiles;
    // Only an existing layout is used, so no setup dialog can open in the middle of a print job.
    com::check(query_PrintLayout(IID_PPV_ARGS(&tiles)));
    ComPtr<IPictureTransform> tile;
    // Pages count from 1 and tiles from 0: page 1 prints tile 0.
    com::check(tiles->get_TileAt(&tile, page - 1));
    ComPtr<IResettablePicture> shown;
    com::check(tile->get_Picture(&shown));
    const SIZE size = picture_Size(shown.Get());
    const int offsetX = GetDeviceCaps(attributes, PHYSICALOFFSETX);
    const int offsetY = GetDeviceCaps(attributes, PHYSICALOFFSETY);
    // A printer's device origin is the corner of its printable area, not of the paper. Shifting by
    // the physical offset makes the tile cover the whole sheet: with offsets 100 and 120 on a
    // sheet of 5000 by 7000 units, the area runs from (-100, -120) to (4900, 6880).
    const RECT area{-offsetX, -offsetY, GetDeviceCaps(attributes, PHYSICALWIDTH) - offsetX,
                    GetDeviceCaps(attributes, PHYSICALHEIGHT) - offsetY};
    // HIMETRIC heights count upwards from the bottom. The source therefore starts at size.cy and
    // runs by -size.cy, which puts the picture's top edge at the top of the sheet.
    return shown->Render(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, 0, size.cy,
                         size.cx, -size.cy, nullptr);
}

void CPictureDlg::set_Picture(IPicture* picture, DWORD flag1, BOOL flag2) {
    picture_ = picture;
    // Before the control exists or after it is gone the picture is still stored, but it is not
    // shown.
    if (!zoom_) return;
    // The block keeps the picture alive for the send.
    ComPtr<IPicture> held(picture);
    controls::SetPictureBlock block{held.Get(), flag1, flag2};
    // The block lives on the stack, which works only because SendMessage returns after the control
    // has handled it. A posted message would find a dead address.
    ui::SendMessage(zoom_->hwnd(), controls::kSetPictureMessage, 0, reinterpret_cast<LPARAM>(&block));
    update_Controls();
}

void CPictureDlg::load_ImageFile(const char16_t* path, DWORD flag1, BOOL flag2) {
    trace("Reading image file ", path);
    // A raster file becomes a bitmap picture; anything else loads as a metafile picture.
    ComPtr<IPicture> picture;
    com::check(CreatePictureFromFile(&picture, path));
    if (!picture) com::check(E_FAIL);
    set_Picture(picture.Get(), flag1, flag2);
}

void CPictureDlg::set_Metafile(HENHMETAFILE metafile, DWORD flag1, BOOL flag2) {
    ComPtr<IPicture> picture;
    com::check(CreateEmfPicture(&picture, metafile, TRUE));
    set_Picture(picture.Get(), flag1, flag2);
}

HENHMETAFILE CPictureDlg::copyPicture(HDC reference, const char16_t* file) {
    // A missing picture raises E_POINTER here, so picture_ can be used below without a test.
    const SIZE size = picture_Size(picture_.Get());
    if (size.cx <= 0 || size.cy <= 0) com::check(E_FAIL);
    LONG width = kMetafileSide, height = kMetafileSide;
    // The longer side gets the full 32767 units and the other follows the proportions. A picture
    // of 20000 by 10000 becomes 32767 by 16383; a square one gets 32767 on both sides. The product
    // is formed in 64 bits, since a side of 100000 times 32767 would overflow a LONG.
    if (size.cx > size.cy)
        height = static_cast<LONG>(int64_t{size.cy} * kMetafileSide / size.cx);
    else
        width = static_cast<LONG>(int64_t{size.cx} * kMetafileSide / size.cy);
    // A null file name keeps the metafile in memory. The handle returned at the end belongs to the
    // caller, who has to delete it or pass it on.
    HDC dc = CreateEnhMetaFileW(reference, file, nullptr, nullptr);
    if (!dc) {
        TAV_LOG_ERROR(dlgx_EditLogger(), "Unable to create the metafile copy");
        return nullptr;
    }
    const RECT bounds{0, 0, width, height};
    // The target starts at the bottom row and runs upwards by a negative height, matching a source
    // whose row 0 is the bottom; a height of 16383 starts at row 16382. IPicture::Render needs the
    // bounds when it draws into a metafile.
    const HRESULT hr = picture_->Render(dc, 0, height - 1, width, -height, 0, 0, size.cx, size.cy, &bounds);
    // The metafile has to be closed even after a failed rendering, as this is what ends the device
    // context. The handle is then deleted before check raises, or it would leak.
    HENHMETAFILE made = CloseEnhMetaFile(dc);
    if (FAILED(hr)) {
        if (made) DeleteEnhMetaFile(made);
        com::check(hr);
    }
    return made;
}

void CPictureDlg::export_Metafile(const char16_t* file) {
    // Written beside the target and put in its place only when complete: a failure keeps the old file.
    win::CSafeFileWrite written(file ? file : u"");
    if (written.temp_Path().empty()) com::check(E_FAIL);
    CMemoryDC reference(CreateCompatibleDC(nullptr));
    HENHMETAFILE made = copyPicture(reference.get(), written.temp_Path().c_str());
    if (!made) com::check(E_FAIL);
    // Deleting the handle leaves the file on disk. It happens before commit, so the handle no
    // longer holds the temporary file when it is put in place.
    if (!DeleteEnhMetaFile(made)) TAV_LOG_ERROR(dlgx_EditLogger(), "Error deleting the metafile.");
    if (!written.commit()) com::check(E_FAIL);
}

bool CPictureDlg::export_Bitmap(const char16_t* file, IUnknown* owner, HWND window) {
    CLogMethod method(dlgx_EditLogger(), "CPictureDlg::export_Bitmap", __FILE__, __LINE__);
    ComPtr<IOptions> options = make_Options(owner);
    BitmapSize size{800, 800, 0, 0};
    // Any answer but S_OK, such as a cancelled dialog, ends the export before a file is touched.
    if (options->edit_BitmapSize(window, &size) != S_OK) return false;
    const SIZE picture = picture_Size(picture_.Get());
    if (picture.cx <= 0 || picture.cy <= 0) com::check(E_INVALIDARG);
    // The other side follows the picture's proportions; sides that do not fit a picture are refused.
    int64_t width = size.width, height = size.height;
    // For a picture of 20000 by 10000, a chosen width of 800 gives a height of 400, while a chosen
    // height of 800 with fixedSide set gives a width of 1600.
    if (size.fixedSide)
        width = height * picture.cx / picture.cy;
    else
        height = width * picture.cy / picture.cx;
    // Division drops the fraction, so a very flat picture can end with a side of 0: 20000 by 20 at
    // width 800 gives 0.8, thus 0, and is refused.
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        com::check(E_INVALIDARG);
    // The reader fits the picture into its bounds: given only the chosen side it keeps that side exact,
    // where a truncated other side would make it shrink the chosen one.
    ComPtr<IImageReader> reader;
    com::check(CreateImageReaderOnPicture(&reader, size.fixedSide ? 0 : static_cast<LONG>(width),
                                          size.fixedSide ? static_cast<LONG>(height) : 0));
    com::check(reader->open(picture_.Get()));
    ComPtr<IAppContext> app;
    IUnknown* context = context_Object();
    if (!context) com::check(E_FAIL);
    com::check(context->QueryInterface(IID_PPV_ARGS(&app)));
    ComPtr<IImageFilterManager> filters;
    com::check(app->get_ExportFilters(&filters, 0));
    if (!filters) com::check(E_FAIL);
    ComPtr<IImageFilter> filter;
    // The file name decides which filter, and so which image format, writes the file.
    com::check(filters->find_Filter(&filter, file));
    if (!filter) com::check(E_FAIL);
    ComPtr<IExportFilter> exporter;
    com::check(filter.As(&exporter));
    ComPtr<IImageWriter> writer;
    com::check(exporter->create_Writer(IID_IImageWriter, reinterpret_cast<void**>(writer.GetAddressOf())));
    if (!writer) com::check(E_FAIL);
    int readerWidth = 0, readerHeight = 0;
    // The writer must be opened with the size the reader really delivers. The sides computed above
    // served only the range check and the chosen side.
    com::check(reader->get_Size(&readerWidth, &readerHeight));
    // As the metafile: the target is replaced only by a complete file.
    win::CSafeFileWrite written(file);
    if (written.temp_Path().empty()) com::check(E_FAIL);
    {
        // The inner block releases the stream before commit, so the temporary file is no longer
        // open when it takes the target's place.
        ComPtr<IStream> stream;
        com::check(CreateStreamOnFileW(&stream, written.temp_Path().c_str(), GENERIC_WRITE));
        writer->open(stream.Get(), readerWidth, readerHeight);
        HRESULT hr = filters->copy_Rows(writer.Get(), reader.Get(), kRowsPerCopy);
        // The writer is closed even if copying failed. The copy's error takes precedence over the
        // one from closing, and either raises before commit, which leaves the old target alone.
        const HRESULT closed = writer->close();
        if (SUCCEEDED(hr)) hr = closed;
        com::check(hr);
    }
    if (!written.commit()) com::check(E_FAIL);
    return true;
}

void CPictureDlg::ExportGraphics(const char16_t* file, IUnknown* owner, HWND window) {
    CLogMethod method(dlgx_EditLogger(), "CPictureDlg::ExportGraphics", __FILE__, __LINE__);
    std::u16string name;
    try {
        if (file) {
            name.assign(file, std::min<size_t>(std::char_traits<char16_t>::length(file), kMaxPath));
        } else {
            char16_t buffer[kMaxPath + 1] = {};
            // A failed file dialog raises while name is still empty, so the handler below stays
            // silent. A dialog that succeeds with an empty buffer ends quietly at the next test.
            com::check(ask_ExportFile(buffer, kMaxPath, nullptr, false));
            name = buffer;
        }
        if (name.empty()) return;
        trace("Exporting to file ", name.c_str());
        // A metafile keeps the picture as drawing commands and needs no size. Every other
        // extension goes the raster way, which asks for the size and therefore needs owner and
        // window.
        if (is_Metafile(name.c_str()))
            export_Metafile(name.c_str());
        else
            export_Bitmap(name.c_str(), owner, window);
    } catch (HRESULT) {
        // Reported only once a file name is known, as the message names the file.
        if (!name.empty()) show_FileError(name);
    }
}

void CPictureDlg::show_FileError(const std::u16string& file) {
    // A handler set in fileError_ replaces the message box entirely.
    if (fileError_) return fileError_(file);
    show_Message(hwnd(), MB_ICONERROR | MB_OK, kFileErrorText, file.c_str());
}

HRESULT CPictureDlg::copy_ToClipboard() {
    if (!picture_) return E_FAIL;
    // The data object of an earlier copy is cut off from the pane without a rendering, because the
    // new one takes its place on the clipboard.
    if (clipData_) clipData_->detach(nullptr);
    // Nothing is rendered yet; the object calls back into OnRenderFormat when a reader asks for
    // the metafile.
    clipData_ = com::make_object<CClipData>(this);
    return OleSetClipboard(static_cast<IDataObject*>(clipData_.Get()));
}

HENHMETAFILE CPictureDlg::OnRenderFormat(CLIPFORMAT format) {
    CLogMethod method(dlgx_EditLogger(), "CPictureDlg::OnRenderFormat", __FILE__, __LINE__);
    // Each failure ends as null, because GetData is called through COM and no exception may pass
    // out of it. A handle that is returned belongs to the caller.
    if (format != CF_ENHMETAFILE || !picture_) return nullptr;
    try {
        CMemoryDC reference(CreateCompatibleDC(nullptr));
        return copyPicture(reference.get(), nullptr);
    } catch (HRESULT) {
        return nullptr;
    }
}

void CPictureDlg::OnRenderAllFormats() {
    CLogMethod method(dlgx_EditLogger(), "CPictureDlg::OnRenderAllFormats", __FILE__, __LINE__);
    if (!clipData_) return;
    // Renders while the picture is still there and hands the metafile over, so the clipboard can
    // serve it after the pane is gone. Without a picture null is handed over. The pane then drops
    // its own reference, and the destructor finds nothing left to detach.
    clipData_->detach(OnRenderFormat(CF_ENHMETAFILE));
    clipData_ = nullptr;
}

void CPictureDlg::view_AsEps() {
    if (!ghostView_ && FAILED(CreateGhostView(IID_PPV_ARGS(&ghostView_)))) return;
    const char16_t* folder = linked::general().get_TempPath();
    std::u16string path = folder ? folder : u"";
    // A separator is added only where the folder lacks one; with no folder at all the bare file
    // name is used.
    if (!path.empty() && path.back() != u'/') path += u'/';
    path += u"picture.eps";
    ComPtr<IExport> exporter;
    // Asking for the face through QueryInterface lets a derived pane export in its own way. With
    // this pane's exporter the name takes the raster way, as its extension is not that of a
    // metafile.
    if (FAILED(QueryInterface(IID_PPV_ARGS(&exporter))) || FAILED(exporter->Export(path.c_str(), 0, nullptr)))
        return;
    const char16_t* program = nullptr;
    if (SUCCEEDED(ghostView_->get_Path(&program)) && program)
        linked::general().run_Process(program, path.c_str(), false);
}
