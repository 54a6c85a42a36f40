// The component face of the chart window: the chart's interfaces through the window (with the wait cursor,
// the busy count, re-layout and repainting), the events to listeners and the configuration commands.
#include <wx/utils.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/syscolor.h"

#include "TavCore/formats/FilterText.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/printing/IPrintable.h"
#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/chartctl/CCheckBoxDlg.h"
#include "TavDlgX/chartctl/CGraphCtrl.h"
#include "TavDlgX/chartopts/CPrintDlg.h"
#include "TavDlgX/chartopts/HostDialogs.h"
#include "general/IGeneral.h"
#include "model/IClipboardCommands.h"
#include "model/IDialogEvents.h"
#include "model/IDocumentFile.h"
#include "model/IExport.h"
#include "model/IMailSender.h"
#include "model/IMenuSink.h"
#include "model/IPersonListEvents.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "platform/com/ListenerRelays.h"
#include "platform/com/MemberFace.h"
#include "platform/com/clipboard.h"
#include "platform/com/dataobject.h"
#include "platform/ui/MessageBox.h"

namespace {

// The views' page-by-page printing: the printing face's table under its own IID.
// Configuration values.
constexpr int kMaxGenerations = 17, kComposer = 18, kFanAngle = 27, kFanMaximum = 28, kFanMinimum = 29;

// Null means either that there is no chart or that the chart lacks the interface, so callers need
// just one test. The returned pointer holds its own reference, which keeps the chart alive through
// a call even if the control swaps its chart meanwhile.
template <class Interface>
ComPtr<Interface> chart_As(IGraphTree* chart) {
    ComPtr<Interface> face;
    if (chart) chart->QueryInterface(IID_PPV_ARGS(&face));
    return face;
}

}  // namespace

// Raises the busy count and shows the wait cursor for an operation; both go back at the end.
class CGraphCtrl::WaitCursor {
public:
    explicit WaitCursor(CGraphCtrl& control) : control_(control) {
        control_.set_Busy(true);
        control_.invalidate();
    }
    // Runs after the return expression of the enclosing block has been evaluated, so "return
    // chart->Export(...)" is still covered by the cursor and the busy count.
    ~WaitCursor() {
        control_.set_Busy(false);
        control_.invalidate();
    }
    // A copy would lower the busy count a second time for a single raise.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CGraphCtrl& control_;
    wxBusyCursor cursor_;
};

// Holds one small object per interface that the control offers on the chart's behalf. Each keeps a
// plain pointer to the control, which is enough because the control owns this object through
// faces_. Most calls fetch the matching interface from the current chart at call time, so a
// replaced chart needs no update here.
class CGraphCtrl::CFaces {
public:
    explicit CFaces(CGraphCtrl* owner)
        : selection(owner),
          select(owner),
          persons(owner),
          exporter(owner),
          document(owner),
          printing(owner),
          changes(owner),
          menus(owner),
          mail(owner) {}

    // Every face passes the same base pointer as its identity. COM compares objects by their
    // IUnknown, so a face naming another base would look like a different object.
    static IUnknown* identity(CGraphCtrl* owner) { return static_cast<IEditDialog*>(owner); }

    struct Selection final : com::MemberFace<ISelection> {
        explicit Selection(CGraphCtrl* o) : MemberFace(identity(o)), owner(o) {}
        HRESULT get_Selected(REFIID iid, void** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            // The output was nulled first, so a caller also gets a defined pointer when there is
            // no chart.
            ComPtr<ISelection> chart = chart_As<ISelection>(owner->chart_.Get());
            return chart ? chart->get_Selected(iid, out) : E_FAIL;
        }
        CGraphCtrl* owner;
    } selection;

    struct Select final : com::MemberFace<ISelectionTarget> {
        explicit Select(CGraphCtrl* o) : MemberFace(identity(o)), owner(o) {}
        HRESULT set_SelectedId(LONG id) override {
            ComPtr<ISelectionTarget> chart = chart_As<ISelectionTarget>(owner->chart_.Get());
            if (!chart) return E_FAIL;
            const HRESULT hr = chart->set_SelectedId(id);
            owner->invalidate();
            return hr;
        }
        // Listeners hear of the person before the chart selects it, and they hear of it even if
        // the chart then reports a failure. Without a chart nothing is announced. A null person is
        // passed on in the same way.
        HRESULT set_Selected(IPerson* person) override {
            ComPtr<ISelectionTarget> chart = chart_As<ISelectionTarget>(owner->chart_.Get());
            if (!chart) return E_FAIL;
            // The focus can only move once the window exists; the selection itself works without
            // one.
            if (owner->IsWindow()) owner->wx()->SetFocus();
            owner->fire_Selected(person);
            owner->fire_Current(person);
            const HRESULT hr = chart->set_Selected(person);
            owner->invalidate();
            return hr;
        }
        // Keeps no state: a nonzero flag is acknowledged and 0 is refused.
        HRESULT set_ListMode(LONG flag) override { return flag ? S_OK : E_INVALIDARG; }
        CGraphCtrl* owner;
    } select;

    struct Persons final : com::MemberFace<IPersonManager> {
        explicit Persons(CGraphCtrl* o) : MemberFace(identity(o)), owner(o) {}
        HRESULT get_Persons(IObjectCollection** out) override {
            if (out) *out = nullptr;
            ComPtr<IPersonManager> chart = chart_As<IPersonManager>(owner->chart_.Get());
            return chart ? chart->get_Persons(out) : E_FAIL;
        }
        CGraphCtrl* owner;
    } persons;

    struct Exporter final : com::MemberFace<IExport> {
        explicit Exporter(CGraphCtrl* o) : MemberFace(identity(o)), owner(o) {}
        HRESULT Export(const char16_t* path, LONG_PTR context, HWND window) override {
            ComPtr<IExport> chart = chart_As<IExport>(owner->chart_.Get());
            if (!chart) return E_FAIL;
            // Created after the chart test, so a call without a chart neither flickers the cursor
            // nor repaints.
            WaitCursor wait(*owner);
            return chart->Export(path, context, window);
        }
        CGraphCtrl* owner;
    } exporter;

    // The chart's settings file; the chart is laid out again after each.
    struct Document final : com::MemberFace<IDocumentFile> {
        explicit Document(CGraphCtrl* o) : MemberFace(identity(o)), owner(o) {}
        // Runs one file command on the chart and lays the chart out again whatever came of it,
        // even when there was no chart to ask. The command's result is kept aside and returned, so
        // the outcome of the layout does not replace it.
        template <class Call>
        HRESULT then_Recreate(Call call) {
            ComPtr<IDocumentFile> chart = chart_As<IDocumentFile>(owner->chart_.Get());
            const HRESULT hr = chart ? call(chart.Get()) : E_NOINTERFACE;
            owner->create_Recreate();
            return hr;
        }
        HRESULT FileOpen(const char16_t* path, HWND window) override {
            return then_Recreate([&](IDocumentFile* chart) { return chart->FileOpen(path, window); });
        }
        HRESULT FileSave(HWND window) override {
            return then_Recreate([&](IDocumentFile* chart) { return chart->FileSave(window); });
        }
        HRESULT FileSaveAs(const char16_t* path, HWND window) override {
            return then_Recreate([&](IDocumentFile* chart) { return chart->FileSaveAs(path, window); });
        }
        CGraphCtrl* owner;
    } document;

    // Printing goes to the chart's; the window stays busy from the document's begin to its end or the first
    // failing step.
    struct Printing final : com::MemberFace<IPrintable> {
        explicit Printing(CGraphCtrl* o) : MemberFace(identity(o)), owner(o) {}
        ComPtr<IPrintable> chart() {
            ComPtr<IPrintable> face;
            // Asks under IID_IPrintView and not under the IID belonging to IPrintable;
            // IID_PPV_ARGS would derive the latter from the pointer's type, hence the explicit
            // form.
            if (owner->chart_) owner->chart_->QueryInterface(IID_IPrintView, com::void_pp(&face));
            return face;
        }
        // Passes the result through and ends the busy state if it is a failure, since no end_Print
        // has to follow a failed step. The count is set to 0, which clears every level at once.
        HRESULT stop_OnFailure(HRESULT hr) {
            if (FAILED(hr)) owner->busy_ = 0;
            return hr;
        }
        HRESULT show_PrinterProperties(IUnknown* choice, HWND parent) override {
            ComPtr<IPrintable> face = chart();
            if (!face) return E_FAIL;
            WaitCursor wait(*owner);
            return face->show_PrinterProperties(choice, parent);
        }
        HRESULT reserved_Slot4() override {
            ComPtr<IPrintable> face = chart();
            if (!face) return E_FAIL;
            WaitCursor wait(*owner);
            return face->reserved_Slot4();
        }
        HRESULT Print(IUnknown* choice, LONG_PTR unused) override {
            ComPtr<IPrintable> face = chart();
            if (!face) return E_FAIL;
            WaitCursor wait(*owner);
            return face->Print(choice, unused);
        }
        HRESULT reserved_Slot6() override {
            ComPtr<IPrintable> face = chart();
            return face ? face->reserved_Slot6() : E_FAIL;
        }
        HRESULT get_PageCount(LONG_PTR preview, LONG* pages, LONG_PTR second, LONG_PTR third) override {
            ComPtr<IPrintable> face = chart();
            if (!face) return E_FAIL;
            // Declared outside the block because the inner scope ends the wait cursor before the
            // output dialog of choose_PrintOutput opens.
            HRESULT hr;
            {
                WaitCursor wait(*owner);
                hr = face->get_PageCount(preview, pages, second, third);
            }
            // A failure or a preview returns straight away; only a successful count for real
            // printing asks the user where the output should go.
            return FAILED(hr) || preview ? hr : owner->choose_PrintOutput(hr);
        }
        HRESULT begin_Print(HDC dc, HDC target) override {
            ComPtr<IPrintable> face = chart();
            if (!face) return E_FAIL;
            // A WaitCursor would end with this call, but the busy state has to last over the page
            // calls. It is taken back by end_Print or by stop_OnFailure.
            owner->set_Busy(true);
            return stop_OnFailure(face->begin_Print(dc, target));
        }
        HRESULT begin_Page(HDC dc, HDC target) override {
            ComPtr<IPrintable> face = chart();
            // A chart that has gone in the middle of the printing counts as a failed step too, so
            // the window does not stay busy.
            return face ? stop_OnFailure(face->begin_Page(dc, target)) : stop_OnFailure(E_FAIL);
        }
        HRESULT PrintPage(HDC dc, HDC target, LONG page) override {
            ComPtr<IPrintable> face = chart();
            return face ? stop_OnFailure(face->PrintPage(dc, target, page)) : stop_OnFailure(E_FAIL);
        }
        HRESULT end_Print(HDC dc, HDC target) override {
            ComPtr<IPrintable> face = chart();
            const HRESULT hr = face ? face->end_Print(dc, target) : E_FAIL;
            // Done whether or not the chart could finish, as no further call of this print run
            // would clear it.
            owner->busy_ = 0;
            owner->invalidate();
            return hr;
        }
        CGraphCtrl* owner;
    } printing;

    // The chart's change events: a true flag lays the chart out again.
    struct Changes final : com::MemberFace<IPersonListEvents> {
        explicit Changes(CGraphCtrl* o) : MemberFace(identity(o)), owner(o) {}
        // Only null is turned away; the content of the flag is not read here. The cached persons
        // are dropped before the control reacts, so that whatever it does next cannot meet entries
        // of the old list.
        HRESULT OnPersonListChanged(IUnknown* flag) override {
            if (!flag) return E_INVALIDARG;
            owner->drop_PersonCache();
            return owner->on_ChartChanged(nullptr);
        }
        CGraphCtrl* owner;
    } changes;

    // A menu handed to the control goes to the control's menu listeners (its host dialog first).
    struct Menus final : com::MemberFace<IMenuSink> {
        explicit Menus(CGraphCtrl* o) : MemberFace(identity(o)), owner(o) {}
        HRESULT on_Menu(IUnknown* menu) override {
            // Relayed through the control's container and not to the chart, so this works while no
            // chart exists.
            return com::relay_Event(owner->get_Container(), &IMenuSink::on_Menu, menu);
        }
        CGraphCtrl* owner;
    } menus;

    // The mail face the dialog's "Senden" calls: sending mails the chart as a picture. The steps of the mail
    // object itself (attachments, session) belong to the mail object the control makes.
    struct Mail final : com::MemberFace<IMailSender> {
        explicit Mail(CGraphCtrl* o) : MemberFace(identity(o)), owner(o) {}
        // send_Chart makes the chart first if there is none yet, so the button does not depend on
        // an earlier display.
        HRESULT send() override { return owner->send_Chart(nullptr); }
        HRESULT make_JpegAttachment(IAttachments**, IUnknown*) override { return E_NOTIMPL; }
        HRESULT make_ZipAttachment(IAttachments**, IUnknown*) override { return E_NOTIMPL; }
        HRESULT send_Mail(IAttachments*) override { return E_NOTIMPL; }
        HRESULT get_Session(IUnknown**) override { return E_NOTIMPL; }
        HRESULT prepare_Attachments() override { return E_NOTIMPL; }
        CGraphCtrl* owner;
    } mail;
};

// The faces are built while the control is still under construction; their constructors only store
// the pointer and convert it to a base.
CGraphCtrl::CGraphCtrl(IUnknown* context) : context_(context), faces_(std::make_unique<CFaces>(this)) {
    // GetSystemMetrics returns 0 on failure; the lower bound of 1 keeps the icon sizes usable as
    // extents.
    iconWidth_ = std::max(1, GetSystemMetrics(SM_CXSMICON));
    iconHeight_ = std::max(1, GetSystemMetrics(SM_CYSMICON));
    // The three brushes belong to the control and are deleted in its destructor. The two system
    // colours are read once here, so a later change of the colour scheme needs new brushes.
    workspace_ = CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
    hatch_ = CreateHatchBrush(HS_DIAGCROSS, RGB(0xC0, 0xC0, 0xC0));
    window_ = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
}

CGraphCtrl::~CGraphCtrl() {
    // The chart's events are cut first: the connection points at the changes face, which must not
    // be called while the members below are being released.
    if (connection_) connection_->clear();
    connection_ = nullptr;
    // Popups may be null or already without a window, so both are tested before the window is
    // destroyed.
    for (auto& popup : popups_)
        if (popup && popup->IsWindow()) popup->DestroyWindow();
    overview_ = nullptr;
    hovered_ = nullptr;
    factory_ = nullptr;
    root_ = nullptr;
    chartLanguage_.reset();
    chart_ = nullptr;
    tree_ = nullptr;
    // Creating a brush can fail and leave null, which is skipped.
    for (HBRUSH brush : {workspace_, hatch_, window_})
        if (brush) DeleteObject(brush);
    context_ = nullptr;
    release_Objects();
}

// The base class answers first, so an interface it offers is never served by a face. Each result
// is cast to the exact interface before it becomes void*, because the caller reads the table at
// that address without any further adjustment.
void* CGraphCtrl::query_Face(REFIID iid) {
    if (void* face = CEditDlgBase::query_Face(iid)) return face;
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&faces_->selection);
    if (iid == com::iid_of<ISelectionTarget>) return static_cast<ISelectionTarget*>(&faces_->select);
    if (iid == com::iid_of<IPersonManager>) return static_cast<IPersonManager*>(&faces_->persons);
    if (iid == com::iid_of<IExport>) return static_cast<IExport*>(&faces_->exporter);
    if (iid == com::iid_of<IDocumentFile>) return static_cast<IDocumentFile*>(&faces_->document);
    // Both IIDs lead to the same table, so a caller asking for IID_IPrintView gets the busy
    // handling as well.
    if (iid == com::iid_of<IPrintable> || iid == IID_IPrintView)
        return static_cast<IPrintable*>(&faces_->printing);
    if (iid == com::iid_of<IPersonListEvents>) return static_cast<IPersonListEvents*>(&faces_->changes);
    if (iid == com::iid_of<IMenuSink>) return static_cast<IMenuSink*>(&faces_->menus);
    if (iid == com::iid_of<IMailSender>) return static_cast<IMailSender*>(&faces_->mail);
    return nullptr;
}

// ---- the edit dialog

HRESULT CGraphCtrl::get_Object(REFIID iid, void** out) {
    // Only a request for the chart itself is handled here, and it creates the chart on demand with
    // the current kind_. A failure to create it is returned unchanged.
    if (iid != com::iid_of<IGraphTree>) return CEditDlgBase::get_Object(iid, out);
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!chart_) {
        const HRESULT hr = make_Chart(kind_);
        if (FAILED(hr)) return hr;
    }
    // Tested again because success of make_Chart alone is not taken as proof that a chart is
    // there.
    return chart_ ? chart_->QueryInterface(iid, out) : E_FAIL;
}

// Changes the configuration only; unlike write_Value it does not start a layout itself.
HRESULT CGraphCtrl::reset() {
    ComPtr<IGraphConfig> config;
    const HRESULT hr = get_Config(&config);
    return FAILED(hr) ? hr : config->SetToDefault();
}

// Loads inside an inner scope so that the wait cursor and its busy level are gone before the
// layout starts. The layout also follows a failed load, as the chart may have taken over part of
// the settings by then.
bool CGraphCtrl::load_Settings(IProperties* store) {
    ComPtr<IConfigurable> chart = chart_As<IConfigurable>(chart_.Get());
    if (!chart) return false;
    bool done = false;
    {
        WaitCursor wait(*this);
        done = chart->load_Settings(store);
    }
    create_Recreate();
    return done;
}

bool CGraphCtrl::save_Settings(IProperties* store) {
    ComPtr<IConfigurable> chart = chart_As<IConfigurable>(chart_.Get());
    return chart && chart->save_Settings(store);
}

// The same order as in load_Settings: configure under the wait cursor, release it, lay out again.
// Callers such as configure_Chart therefore need no layout of their own. False stands both for a
// missing chart and for the chart's own refusal.
bool CGraphCtrl::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    ComPtr<IConfigurable> chart = chart_As<IConfigurable>(chart_.Get());
    if (!chart) return false;
    bool done = false;
    {
        WaitCursor wait(*this);
        done = chart->Configure(owner, object, context);
    }
    create_Recreate();
    return done;
}

HRESULT CGraphCtrl::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    ComPtr<IStringable> chart = chart_As<IStringable>(chart_.Get());
    return chart ? chart->get_String(text) : E_FAIL;
}

// Copies the chart's text into the caller's string. The string becomes empty, not left as it was,
// when there is no chart or no text; the result still tells of the failure.
HRESULT CGraphCtrl::get_Caption(std::u16string* text) {
    if (!text) return E_POINTER;
    const char16_t* caption = nullptr;
    const HRESULT hr = get_String(&caption);
    *text = caption ? caption : u"";
    return hr;
}

// ---- clipboard

HRESULT CGraphCtrl::copy() {
    ComPtr<IClipboardCommands> chart = chart_As<IClipboardCommands>(chart_.Get());
    if (!chart) return E_FAIL;
    return chart->copy();
}

HRESULT CGraphCtrl::can_Paste() {
    ComPtr<IUnknown> data;
    ComPtr<IDataObject> object;
    if (FAILED(OleGetClipboard(&data)) || !data || FAILED(data.As(&object))) return E_FAIL;
    // Asks for the registered person format as global memory, whatever the aspect index.
    FORMATETC format{tavdlgx::registered().personFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // QueryGetData checks for the format without fetching the data. The comparison with S_OK
    // matters because S_FALSE would count as success under SUCCEEDED.
    return object->QueryGetData(&format) == S_OK ? S_OK : E_FAIL;
}

// ---- the person editing commands

HRESULT CGraphCtrl::get_EditManager(IEditManager** out) {
    if (!out) return E_POINTER;
    *out = static_cast<IEditManager*>(this);
    // The caller receives a counted reference and has to release it.
    AddRef();
    return S_OK;
}

HRESULT CGraphCtrl::get_Selected(REFIID iid, void** out) {
    return faces_->selection.get_Selected(iid, out);
}

// Three cases: a person is selected, null is passed on as no person, and an object that is not a
// person leaves the selection alone and gives S_FALSE.
HRESULT CGraphCtrl::show_Object(IUnknown* object) {
    ComPtr<IPerson> person;
    if (object && FAILED(object->QueryInterface(IID_PPV_ARGS(&person)))) return S_FALSE;
    return faces_->select.set_Selected(person.Get());
}

// ---- events to listeners

HRESULT CGraphCtrl::connect_Chart() {
    if (connection_) connection_->clear();
    if (!connection_ && FAILED(common::CreateAdviseList(&connection_))) return E_FAIL;
    if (!chart_) return S_FALSE;
    return connection_->advise(chart_.Get(), static_cast<IPersonListEvents*>(&faces_->changes),
                               com::iid_of<IPersonListEvents>);
}

// The listeners get the chart's person manager, or null if there is none. The local pointer keeps
// it alive until the relay returns.
HRESULT CGraphCtrl::fire_Persons() {
    ComPtr<IPersonManager> persons = chart_As<IPersonManager>(chart_.Get());
    return com::relay_Event(get_Container(), &IDialogEvents::OnDialogEvent,
                            static_cast<IUnknown*>(persons.Get()));
}

HRESULT CGraphCtrl::fire_Current(IUnknown* object) {
    ComPtr<IPersonManager> persons = chart_As<IPersonManager>(chart_.Get());
    // The person manager travels as a plain number without a reference of its own, so a listener
    // that wants to keep it has to add one during the call.
    return com::relay_Event(get_Container(), &IDialogEvents::OnDialogChange, object,
                            reinterpret_cast<LONG_PTR>(static_cast<IUnknown*>(persons.Get())));
}

HRESULT CGraphCtrl::fire_Activate(IUnknown* object) {
    return com::relay_Event(get_Container(), &IDialogEvents::OnObjectSelected, object);
}

// Goes through busy_Notify and not through the container's listeners as the events above do.
HRESULT CGraphCtrl::fire_Selected(IUnknown* object) {
    return busy_Notify()->set_Progress(object, reinterpret_cast<LONG_PTR>(get_OtherPtr()));
}

HRESULT CGraphCtrl::send_Chart(HWND) {
    if (!chart_) {
        const HRESULT made = make_Chart(kind_);
        if (FAILED(made)) return made;
    }
    if (!chart_) return E_FAIL;
    return send_Mail(chart_.Get());
}

// The dropped object is asked for its selection, and the person in it is announced. An object with
// a selection but no person announces null; one without a selection interface is refused before
// any event.
HRESULT CGraphCtrl::select_DropObject(IUnknown* object) {
    if (!object) return E_INVALIDARG;
    ComPtr<ISelection> selection;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&selection)))) return E_NOINTERFACE;
    ComPtr<IPerson> person;
    selection->get_Selected(IID_PPV_ARGS(&person));
    return fire_Selected(person.Get());
}

// ---- configuration commands

HRESULT CGraphCtrl::write_Value(int id, int value) {
    ComPtr<IGraphConfig> config;
    HRESULT hr = get_Config(&config);
    if (FAILED(hr) || FAILED(hr = config->put_Value(id, value, 0))) return hr;
    return create_Recreate();
}

HRESULT CGraphCtrl::set_CurveValue(int value) {
    ComPtr<IGraphConfig> config;
    HRESULT hr = get_Config(&config);
    if (FAILED(hr)) return hr;
    int current = 0;
    if (FAILED(hr = config->get_Value(kFanAngle, &current, 0))) return hr;
    // A value equal to the stored one ends here, which spares the layout when a slider reports the
    // same position repeatedly.
    return current == value ? S_OK : write_Value(kFanAngle, value);
}

// Each output may be null if the caller does not need it.
HRESULT CGraphCtrl::get_CurveRange(int* value, int* minimum, int* maximum) {
    ComPtr<IGraphConfig> config;
    HRESULT hr = get_Config(&config);
    if (FAILED(hr)) return hr;
    if (value) config->get_Value(kFanAngle, value, 0);
    if (minimum) config->get_Value(kFanMinimum, minimum, 0);
    if (maximum) config->get_Value(kFanMaximum, maximum, 0);
    return S_OK;
}

HRESULT CGraphCtrl::set_Depth(int depth) {
    return write_Value(kMaxGenerations, depth);
}

HRESULT CGraphCtrl::set_Layout(int layout) {
    return write_Value(kComposer, layout);
}

HRESULT CGraphCtrl::do_Action(int code) {
    ComPtr<IGraphConfig> config;
    HRESULT hr = get_Config(&config);
    if (FAILED(hr) || FAILED(hr = config->do_Action(code))) return hr;
    // Reached only if the configuration carried out the action; its error is returned otherwise.
    return create_Recreate();
}

HRESULT CGraphCtrl::configure_Chart() {
    // Configure already lays the chart out. Its false becomes S_FALSE, which still passes a
    // SUCCEEDED test, so callers that care must compare with S_OK.
    return Configure(hwnd(), get_OtherPtr(), reinterpret_cast<LONG_PTR>(context_.Get())) ? S_OK : S_FALSE;
}

HRESULT CGraphCtrl::configure_Graphics() {
    ComPtr<IGraphConfig> config;
    HRESULT hr = get_Config(&config);
    if (FAILED(hr)) return hr;
    ComPtr<IConfigurable> configurable;
    if (FAILED(hr = config.As(&configurable))) return hr;
    // The dialog's answer is not used: the layout follows in either case and its result is what
    // the caller gets.
    configurable->Configure(hwnd(), get_OtherPtr(), reinterpret_cast<LONG_PTR>(context_.Get()));
    return create_Recreate();
}

HRESULT CGraphCtrl::configure_Tiles() {
    ComPtr<ITilePrint> tiles;
    HRESULT hr = get_TilePrint(&tiles);
    if (FAILED(hr)) return hr;
    ComPtr<IConfigurable> configurable;
    if (FAILED(hr = tiles.As(&configurable))) return hr;
    // Here the tile object is configured and not the chart, so no layout follows.
    return configurable->Configure(hwnd(), get_OtherPtr(), reinterpret_cast<LONG_PTR>(context_.Get()))
               ? S_OK
               : S_FALSE;
}

HRESULT CGraphCtrl::configure_PersonData(bool families) {
    ComPtr<IGraphConfig> config;
    HRESULT hr = get_Config(&config);
    if (FAILED(hr)) return hr;
    hr = families ? show_PersonDataDialog2(config.Get(), tree_.Get(), context_.Get(), hwnd())
                  : show_PersonDataDialog(config.Get(), tree_.Get(), context_.Get(), hwnd());
    // Runs after a cancelled or failed dialog too; the returned result stays that of the dialog.
    create_Recreate();
    return hr;
}

HRESULT CGraphCtrl::configure_Font() {
    ComPtr<IGraphConfig> config;
    HRESULT hr = get_Config(&config);
    if (FAILED(hr)) return hr;
    hr = show_FontDialog(config.Get(), tree_.Get(), context_.Get(), hwnd());
    create_Recreate();
    return hr;
}

// ---- PostScript and PDF output

HRESULT CGraphCtrl::choose_PrintOutput(HRESULT begun) {
    ComPtr<ITilePrint> tiles;
    HRESULT hr = get_TilePrint(&tiles);
    if (FAILED(hr)) return hr;
    CPrintDlg output(tiles.Get(), context_.Get(), hwnd());
    if (output.DoModal() != IDOK) return E_FAIL;
    const int choice = output.output_Choice();
    if (choice == 0) return begun;
    export_To(choice, tiles.Get());
    return E_FAIL;
}

// Maps the kind to a canvas: 1 asks for a .ps path and uses canvas type 0, 3 asks for a .pdf path
// and uses type 1, and 2 uses type 2 without a path. Other kinds do nothing and succeed.
HRESULT CGraphCtrl::export_To(int kind, IUnknown* printable) {
    if (!printable) return E_INVALIDARG;
    // Tested before the file dialog, so the user is not asked for a name that could not be used.
    if (!chart_ || !factory_) return E_POINTER;
    std::u16string path;
    if (kind == 1 || kind == 3) {
        // The entry with nulls ends the filter list, as no length is passed along.
        const CFileFilter filters[] = {{kind == 1 ? 4434u : 4435u, kind == 1 ? u"*.ps" : u"*.pdf", nullptr},
                                       {0, nullptr, nullptr}};
        const char16_t* chosen =
            linked::general().get_FileName(false, get_StaticFilterString(filters, false), nullptr, hwnd());
        // Leaving the file dialog without a name is a normal end, not an error.
        if (!chosen || !*chosen) return S_OK;
        path = chosen;
    } else if (kind != 2) {
        return S_OK;
    }
    ComPtr<ICanvas> canvas;
    // The path is passed as null for kind 2, where no file was chosen.
    HRESULT hr = factory_->create_PsCanvas(kind == 1   ? 0
                                           : kind == 3 ? 1
                                                       : 2,
                                           path.empty() ? nullptr : path.c_str(), printable, &canvas);
    if (FAILED(hr)) return hr;
    // A tile object prints all its sheets; its printing face's Print does nothing.
    ComPtr<ITilePrint> tiles;
    // Asked first because a tile object may offer the printing face as well, and taking that one
    // would produce no sheets.
    if (SUCCEEDED(printable->QueryInterface(IID_PPV_ARGS(&tiles)))) return tiles->print(canvas.Get());
    ComPtr<IPrintable> output;
    if (FAILED(hr = printable->QueryInterface(IID_PPV_ARGS(&output)))) return hr;
    return output->Print(canvas.Get(), 0);
}
