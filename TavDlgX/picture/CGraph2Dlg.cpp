/*
 * Shows a family chart as the picture of a picture pane. set_Objects takes a person, a person set
 * and the tree from the assigned objects; build_Chart then gets a chart component from the tree,
 * fills it and shows its picture. Commands change the configuration held by the chart and end in
 * rebuild, which fills the same chart object again. Several interfaces are answered by small face
 * objects that pass calls on to the chart. Many helpers raise an HRESULT through com::check, so
 * they have to run inside com::guard, logged or a catch.
 */
#include "TavDlgX/picture/CGraph2Dlg.h"

#include "TavControls/LayoutCtrl.h"
#include "TavControls/PictureCtrl.h"
#include "TavDlgX/chartopts/HostDialogs.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "model/IConfigurable.h"
#include "model/IDocumentFile.h"
#include "model/IExport.h"
#include "model/IFamilyTree.h"
#include "model/IGraphConfig.h"
#include "model/IGraphHitTest.h"
#include "model/IGraphTree2.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "platform/com/MemberFace.h"
#include "platform/com/guard.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/messages.h"

namespace {

// The tree's component number of the second chart.
constexpr LONG kChartComponent = 4;
// Mode bits that keep the configuration closed: read-only, and the host's second lock.
constexpr int kReadOnlyBits = 0x100 | 0x200;
constexpr DWORD kFitOnce = 1;
// NMHDR::code is unsigned, so the notification code -2 has to be compared as 0xFFFFFFFE.
constexpr UINT kClick = static_cast<UINT>(-2);

// Runs the body, logging a raised or returned failure under the method's name.
template <class Body>
HRESULT logged(const char* method, Body&& body) {
    // com::guard turns a code raised by com::check inside the body into a returned one. Success
    // codes other than S_OK pass through unchanged and unlogged.
    const HRESULT hr = com::guard(std::forward<Body>(body));
    return FAILED(hr) ? log_EditFailure(method, hr) : hr;
}

}  // namespace

// Turns a mode number or the position of a menu command into a chart type. 0 to 3 give the charts
// built around one person; every other number, negative ones included, gives kPersonSet, so
// callers need no range check.
int chart_TypeOf(int choice) {
    switch (choice) {
        case 0:
            return CGraph2Dlg::kPersonChart;
        case 1:
            return CGraph2Dlg::kAncestors;
        case 2:
            return CGraph2Dlg::kDescendants;
        case 3:
            return CGraph2Dlg::kBoth;
        default:
            return CGraph2Dlg::kPersonSet;
    }
}

// The faces whose answers come from the chart instead of the picture pane's.
class CGraph2Dlg::CFaces {
public:
    explicit CFaces(CGraph2Dlg* owner)
        : target(owner), selection(owner), persons(owner), exporter(owner), document(owner) {}

    class Target final : public com::MemberFace<ISelectionTarget> {
    public:
        explicit Target(CGraph2Dlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        // An id or a list mode is accepted without effect; of this interface, the chart follows
        // just the selected person.
        HRESULT set_SelectedId(LONG) override { return S_OK; }
        HRESULT set_Selected(IPerson* person) override { return owner_->set_Selected(person); }
        HRESULT set_ListMode(LONG) override { return S_OK; }

    private:
        CGraph2Dlg* owner_;
    } target;

    class Selection final : public com::MemberFace<ISelection> {
    public:
        explicit Selection(CGraph2Dlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Selected(REFIID iid, void** out) override {
            // Cleared first, so a caller sees null when there is no chart or the chart has no
            // selection to offer.
            if (out) *out = nullptr;
            ComPtr<ISelection> chart;
            if (!owner_->chart_ || FAILED(owner_->chart_.As(&chart))) return E_NOINTERFACE;
            return chart->get_Selected(iid, out);
        }

    private:
        CGraph2Dlg* owner_;
    } selection;

    class Persons final : public com::MemberFace<IPersonManager> {
    public:
        explicit Persons(CGraph2Dlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Persons(IObjectCollection** out) override {
            // chartPersons_ is set by build_Chart and stays null when the chart does not offer
            // IPersonManager, so a chart may exist and this still answer E_FAIL.
            if (!owner_->chartPersons_) return E_FAIL;
            return owner_->chartPersons_->get_Persons(out);
        }

    private:
        CGraph2Dlg* owner_;
    } persons;

    // The chart exports itself by the file's extension.
    class Exporter final : public com::MemberFace<IExport> {
    public:
        explicit Exporter(CGraph2Dlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT Export(const char16_t* path, LONG_PTR context, HWND window) override {
            // Answered ahead of logged: an export without a chart is returned to the caller but
            // leaves no log entry.
            if (!owner_->chart_) return E_INVALIDARG;
            return logged("CGraph2Dlg::Export", [&] {
                ComPtr<IExport> chart;
                com::check(owner_->chart_.As(&chart));
                return chart->Export(path, context, window);
            });
        }

    private:
        CGraph2Dlg* owner_;
    } exporter;

    // The chart's configuration as a file.
    class Document final : public com::MemberFace<IDocumentFile> {
    public:
        explicit Document(CGraph2Dlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT FileOpen(const char16_t* path, HWND window) override {
            return owner_->FileOpen(path, window);
        }
        // The null path is the sign by which the owner's FileSaveAs picks a plain save.
        HRESULT FileSave(HWND window) override { return owner_->FileSaveAs(nullptr, window); }
        HRESULT FileSaveAs(const char16_t* path, HWND window) override {
            return owner_->FileSaveAs(path, window);
        }

    private:
        CGraph2Dlg* owner_;
    } document;
};

CGraph2Dlg::CGraph2Dlg(IUnknown* context) : CPictureDlg(context), faces_(std::make_unique<CFaces>(this)) {}

// Defined here because unique_ptr can delete CFaces only where that class is complete.
CGraph2Dlg::~CGraph2Dlg() = default;

// Each pointer is cast to the very interface asked for, since a void* carries no type to adjust by
// later. The faces belong to the dialog and live as long as it does. Unknown ids go on to the
// picture pane.
void* CGraph2Dlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<ISelectionTarget>) return static_cast<ISelectionTarget*>(&faces_->target);
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&faces_->selection);
    if (iid == com::iid_of<IPersonManager>) return static_cast<IPersonManager*>(&faces_->persons);
    if (iid == com::iid_of<IExport>) return static_cast<IExport*>(&faces_->exporter);
    if (iid == com::iid_of<IDocumentFile>) return static_cast<IDocumentFile*>(&faces_->document);
    return CPictureDlg::query_Face(iid);
}

// Drops what came from the assigned objects, and the chart's person list with it. chart_ is left
// out on purpose of reset, so code that needs the tree must test tree_ and not chart_.
void CGraph2Dlg::release_Objects() {
    person_ = nullptr;
    personSet_ = nullptr;
    tree_ = nullptr;
    chartPersons_ = nullptr;
}

HRESULT CGraph2Dlg::reset() {
    // The chart object stays until the next build replaces it.
    release_Objects();
    return CPictureDlg::reset();
}

HRESULT CGraph2Dlg::set_Objects(IUnknown* object, IUnknown* other) {
    CLogMethod method(dlgx_EditLogger(), "CGraph2Dlg::set_Object", __FILE__, __LINE__);
    // Any answer of the base other than S_OK ends the assignment with the chart untouched. The
    // caller gets S_OK here too, as it does after a failure that is logged below.
    if (CPictureDlg::set_Objects(object, other) != S_OK) return S_OK;
    if (!get_ObjectPtr() && !get_OtherPtr()) {
        reset();
    } else {
        try {
            if (dlgx_EditLogger()->isDebugEnabled())
                TAV_LOG_DEBUG(dlgx_EditLogger(), "Assigning a new object to the picture dialog.");
            // Without this, new objects that hold no person or no set could leave the previous one
            // in place.
            person_ = nullptr;
            personSet_ = nullptr;
            tree_ = nullptr;
            // Each stays null when the objects do not answer it.
            (void)CPictureDlg::get_Object(com::iid_of<IPerson>,
                                          reinterpret_cast<void**>(person_.GetAddressOf()));
            (void)CPictureDlg::get_Object(com::iid_of<IPersonManager>,
                                          reinterpret_cast<void**>(personSet_.GetAddressOf()));
            ComPtr<IUnknown> tree;
            com::check(get_Tree(&tree));
            // A call that succeeds without giving a tree counts as a failure as well. The tree
            // must be stored before build_Chart, which gets the chart component from it.
            if (!tree) com::check(E_POINTER);
            com::check(tree.As(&tree_));
            // Keeps the chart type of the last choice across a change of objects; with kNoType or
            // a value above it, the person set chart is built.
            build_Chart(chartType_ >= kNoType ? kPersonSet : chartType_);
        } catch (HRESULT hr) {
            log_EditFailure("CGraph2Dlg::set_Object", hr);
            reset();
        }
    }
    update_Controls();
    return S_OK;
}

HRESULT CGraph2Dlg::set_Mode(int mode) {
    // The type is just stored here; the chart follows when set_Objects builds or rebuild fills it.
    chartType_ = chart_TypeOf(mode);
    return CPictureDlg::set_Mode(mode);
}

bool CGraph2Dlg::has_Picture() const {
    // After reset the tree is gone while the old chart object may remain. Testing tree_ reports no
    // picture then, which also turns off the rotation and layout commands.
    return CPictureDlg::has_Picture() && tree_;
}

void CGraph2Dlg::build_Chart(int type) {
    // Let go before anything can fail: if the tree gives no new component, chart_ stays null and
    // the commands that need a chart are disabled.
    chart_ = nullptr;
    if (dlgx_EditLogger()->isDebugEnabled())
        TAV_LOG_DEBUG(dlgx_EditLogger(), "Creating a new graph tree (v2) in mode " << type);
    if (!tree_) com::check(E_POINTER);
    ComPtr<IUnknown> component;
    com::check(tree_->get_Component(kChartComponent, &component));
    if (!component) com::check(E_NOINTERFACE);
    com::check(component.As(&chart_));
    fill_Chart(type);
    // Cleared so that a chart without IPersonManager does not keep the persons of the one before.
    // The interface is optional, which is why the result of As is not checked.
    chartPersons_ = nullptr;
    chart_.As(&chartPersons_);
    show_Chart(type);
}

// Fills the chart from the set for kPersonSet and from the person for the other types. A missing
// source is no error: create_Tree is skipped and the chart keeps what it holds.
void CGraph2Dlg::fill_Chart(int type) {
    if (type == kPersonSet) {
        if (personSet_) com::check(chart_->create_Tree(personSet_.Get(), kPersonSet));
    } else if (person_) {
        com::check(chart_->create_Tree(person_.Get(), type));
    }
}

// Fetches the chart's picture and hands it to the pane. A chart that succeeds without a picture
// passes null on.
void CGraph2Dlg::show_Chart(int type) {
    ComPtr<IUnknown> made;
    com::check(chart_->get_Picture(&made));
    ComPtr<IPicture> picture;
    if (made) com::check(made.As(&picture));
    // Set after the picture was obtained, so a chart that fails leaves the old type and with it
    // the old check mark in the menu.
    chartType_ = type;
    set_Picture(picture.Get(), kFitOnce, TRUE);
}

// Fills and shows the present chart again, keeping the object whose configuration was just
// changed; build_Chart would replace it. Does nothing without a chart, and raises when filling or
// drawing fails.
void CGraph2Dlg::rebuild() {
    if (!chart_) return;
    fill_Chart(chartType_);
    show_Chart(chartType_);
}

HRESULT CGraph2Dlg::get_Config(IGraphConfig** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Callers wrap this in com::check, so a missing chart ends their work here with E_POINTER. It
    // also writes an error to the log, which makes it unfit for menu updates.
    if (!chart_) {
        TAV_LOG_ERROR(dlgx_EditLogger(),
                      "Could not recreate the graphics, because there is no base graphic.");
        return E_POINTER;
    }
    return chart_->get_Config(out);
}

HRESULT CGraph2Dlg::hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) {
    if (!chart_) return E_NOINTERFACE;
    return logged("CGraph2Dlg::hit_Test", [&] {
        ComPtr<IGraphHitTest> test;
        com::check(chart_.As(&test));
        return test->hit_Test(point, view, flags, iid, out);
    });
}

HRESULT CGraph2Dlg::FileNew() {
    return logged("CGraph2Dlg::FileNew", [&] {
        ComPtr<IGraphConfig> config;
        com::check(get_Config(&config));
        // If the defaults cannot be set, this raises and the shown chart is not redrawn.
        com::check(config->SetToDefault());
        rebuild();
        return S_OK;
    });
}

HRESULT CGraph2Dlg::do_Action(int action) {
    ComPtr<IGraphConfig> config;
    const HRESULT hr = get_Config(&config);
    if (FAILED(hr) || !config) return log_EditFailure("CGraph2Dlg::do_Action", FAILED(hr) ? hr : E_POINTER);
    return com::guard([&] {
        // The result is kept rather than checked, so the chart is redrawn even after a failed
        // action, and the caller still gets the action's code unless the redraw itself raises.
        const HRESULT done = config->do_Action(action);
        rebuild();
        return done;
    });
}

HRESULT CGraph2Dlg::set_Selected(IPerson* person) {
    if (!chart_) return E_NOINTERFACE;
    return logged("CGraph2Dlg::set_Selected", [&] {
        ComPtr<ISelectionTarget> target;
        com::check(chart_.As(&target));
        com::check(target->set_Selected(person));
        // The selection is kept by the chart, so its picture is fetched anew without another
        // create_Tree.
        show_Chart(chartType_);
        return S_OK;
    });
}

// Finds the person under the point and selects it. Each missing piece, the picture or the person,
// raises and leaves the selection alone.
HRESULT CGraph2Dlg::select_At(POINT point) {
    return logged("CGraph2Dlg::set_Selected", [&] {
        IPicture* shown = picture();
        if (!shown) com::check(E_POINTER);
        OLE_XSIZE_HIMETRIC width = 0;
        OLE_YSIZE_HIMETRIC height = 0;
        com::check(shown->get_Width(&width));
        com::check(shown->get_Height(&height));
        // The view is the whole picture, from the origin to its width and height in HIMETRIC as
        // IPicture reports them.
        const CanvasRect view{0, 0, width, height};
        ComPtr<IPerson> person;
        com::check(
            hit_Test(point, &view, 1, com::iid_of<IPerson>, reinterpret_cast<void**>(person.GetAddressOf())));
        // A click beside every box keeps the selection.
        if (!person) com::check(E_FAIL);
        return set_Selected(person.Get());
    });
}

HRESULT CGraph2Dlg::FileOpen(const char16_t* path, HWND window) {
    CLogMethod method(dlgx_EditLogger(), "CGraph2Dlg::FileOpen", __FILE__, __LINE__);
    return logged("CGraph2Dlg::FileOpen", [&] {
        ComPtr<IGraphConfig> config;
        com::check(get_Config(&config));
        ComPtr<IDocumentFile> file;
        // A configuration that cannot be kept in a file is no error when opening: nothing is
        // loaded or redrawn. FileSaveAs raises in the same case.
        if (FAILED(config.As(&file))) return S_OK;
        com::check(file->FileOpen(path, window));
        rebuild();
        return S_OK;
    });
}

HRESULT CGraph2Dlg::FileSaveAs(const char16_t* path, HWND window) {
    return logged("CGraph2Dlg::FileSaveAs", [&] {
        ComPtr<IGraphConfig> config;
        com::check(get_Config(&config));
        ComPtr<IDocumentFile> file;
        com::check(config.As(&file));
        return path ? file->FileSaveAs(path, window) : file->FileSave(window);
    });
}

// Common frame of the configuration dialogs: gets the chart's configuration, runs the given dialog
// on it and redraws. Raises without a chart, before any dialog opens.
void CGraph2Dlg::run_ConfigDialog(ConfigDialog dialog) {
    ComPtr<IGraphConfig> config;
    com::check(get_Config(&config));
    ComPtr<IUnknown> context;
    get_Context(&context);
    // Cancel leaves the configuration as it was; the chart is drawn anew either way.
    dialog(config.Get(), tree_.Get(), context.Get(), hwnd());
    rebuild();
}

void CGraph2Dlg::config_PersonData() {
    run_ConfigDialog(show_PersonDataDialog);
}

void CGraph2Dlg::config_FamilyData() {
    run_ConfigDialog(show_PersonDataDialog2);
}

void CGraph2Dlg::config_Font() {
    run_ConfigDialog(show_FontDialog);
}

// Reads the flag and writes its opposite, so two calls with the same number restore the old state.
// If reading fails, nothing is written.
void CGraph2Dlg::toggle_Switch(int which) {
    ComPtr<IGraphConfig> config;
    com::check(get_Config(&config));
    bool on = false;
    com::check(config->get_Flag(which, &on));
    com::check(config->put_Flag(which, !on));
    rebuild();
}

// The two bits together are 0x300; they matter only once a chart exists, since without one there
// is nothing to configure.
bool CGraph2Dlg::can_Configure() const {
    return chart_ && !test_Mode(kReadOnlyBits, false);
}

bool CGraph2Dlg::OnInitDialog() {
    CPictureDlg::OnInitDialog();
    add_ChartCommands();
    on_message(WM_NOTIFY, [this](WPARAM, LPARAM l) -> LRESULT {
        const auto* header = reinterpret_cast<const NMHDR*>(l);
        if (!header || header->idFrom != static_cast<UINT_PTR>(kZoom) || header->code != kClick) return 0;
        // The cast is valid because NMMOUSE begins with the NMHDR tested above. The result is
        // dropped: select_At logs its own failures, and a click that hits nobody needs no answer.
        select_At(reinterpret_cast<const controls::NMMOUSE*>(l)->pt);
        return 0;
    });
    return true;
}

void CGraph2Dlg::add_ChartCommands() {
    ui::CommandMap& map = commands();
    // Makes an update handler from a condition. The condition is stored in the handler and
    // evaluated at each update, so it sees a chart that was replaced or dropped since.
    const auto enabled = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    const auto withChart = enabled([this] { return chart_ != nullptr; });
    map.on(kNew, [this] { FileNew(); });
    map.on(kOpen, [this] { FileOpen(nullptr, hwnd()); });
    map.on(kSave, [this] { FileSaveAs(nullptr, hwnd()); });
    map.on(kSaveAs, [this] { FileSaveAs(nullptr, hwnd()); });
    for (UINT id : {kNew, kOpen, kSave, kSaveAs})
        map.on_update(id, withChart);

    // Which persons the chart shows: a new chart object of the chosen type.
    // A failure of a command is logged: nothing above the pane catches it.
    map.on_range(kFirstSet, kLastSet, [this](UINT id) {
        logged("CGraph2Dlg::set_Mode", [&] {
            // The distance from kPersonSetFirst is the choice: kPersonSetFirst + 2 gives 2 and so
            // kDescendants.
            build_Chart(chart_TypeOf(static_cast<int>(id - kPersonSetFirst)));
            return S_OK;
        });
    });
    map.on_update(kFirstSet, kLastSet, [this](ui::CmdUI& state) {
        const int type = chart_TypeOf(static_cast<int>(state.id - kPersonSetFirst));
        state.SetCheck(type == chartType_ ? 1 : 0);
        // The set chart needs a person set, the other types a person; objects that offer both
        // enable every entry.
        state.Enable(type == kPersonSet ? personSet_ != nullptr : person_ != nullptr);
    });

    // The configuration dialogs; every command of the range repaints the pane.
    map.on_range(kConfigFirst, kConfigLast, [this](UINT id) {
        switch (id) {
            case kGraphics:
                logged("CGraph2Dlg::configure", [&] {
                    ComPtr<IGraphConfig> config;
                    com::check(get_Config(&config));
                    ComPtr<IConfigurable> configurable;
                    ComPtr<IUnknown> context;
                    get_Context(&context);
                    // Without IConfigurable no dialog opens, but the chart is still drawn again.
                    if (SUCCEEDED(config.As(&configurable)))
                        configurable->Configure(hwnd(), get_OtherPtr(),
                                                reinterpret_cast<LONG_PTR>(context.Get()));
                    rebuild();
                    return S_OK;
                });
                break;
            case kPersonData:
                config_PersonData();
                break;
            case kFamilyData:
                config_FamilyData();
                break;
            case kFont:
                config_Font();
                break;
            default:
                break;
        }
        if (wx()) wx()->Refresh();
    });
    map.on_update(kConfigFirst, kConfigLast, enabled([this] { return can_Configure(); }));

    map.on_range(kShadow, kSwitchLast, [this](UINT id) {
        logged("CGraph2Dlg::toggle_Switch", [&] {
            // The distance from kShadow is the flag number: kShadow is flag 0, the next id flag 1.
            // The command ids therefore have to stay in the order of the flags.
            toggle_Switch(static_cast<int>(id - kShadow));
            return S_OK;
        });
    });
    map.on_update(kShadow, kSwitchLast, [this](ui::CmdUI& state) {
        state.Enable(chart_ != nullptr);
        ComPtr<IGraphConfig> config;
        bool on = false;
        // Asks the chart directly, as the dialog's own get_Config would log an error at each menu
        // update without a chart. On failure the entry is shown unchecked.
        if (chart_ && SUCCEEDED(chart_->get_Config(&config)) && config)
            config->get_Flag(static_cast<int>(state.id - kShadow), &on);
        state.SetCheck(on ? 1 : 0);
    });

    // Rotation, mirroring and the layout program.
    const std::pair<UINT, int> actions[] = {{kRotateLeft, 0}, {kRotateRight, 1}, {kMirror, 2}, {kDot, 5},
                                            {kNeato, 6},      {kCirco, 7},       {kFdp, 8},    {kTwopi, 9}};
    for (const auto& [id, action] : actions) {
        // The number is copied into the handler, because the table is local and gone once this
        // method returns.
        map.on(id, [this, action] { do_Action(action); });
        map.on_update(id, enabled([this] { return chart_ && has_Picture(); }));
    }
}
