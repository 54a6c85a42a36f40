/*
 * Shows generated HTML reports about a set of persons in an embedded browser. set_Objects takes
 * the persons and makes a report factory; apply_ListType reads the chosen mode, new_Report has the
 * factory make a report and fills it, and show_Page moves the report to a page and sends the
 * browser to that page's file. Outside callers reach the same paths through small member objects
 * that query_Face hands out for selection, printing, export and change events. A shared busy
 * counter, raised by new_Report and by the browser, keeps a second report from starting while one
 * is being made or loaded.
 */
#include "TavDlgX/reportview/CHtmlDlg.h"

#include <array>
#include <optional>

#include <wx/choice.h>
#include <wx/utils.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavCore/printing/IPrintable.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/persondlg/CPersonChooser.h"
#include "TavDlgX/persons/CFindDlg.h"
#include "TavDlgX/reportview/ReportChoices.h"
#include "TavDlgX/services/TextHelpers.h"
#include "model/IAttachment.h"
#include "model/IConfigurable.h"
#include "model/IDocumentFile.h"
#include "model/IExport.h"
#include "model/IImageEvents.h"
#include "model/IObjectCollection.h"
#include "model/IParentLink.h"
#include "model/IPerson.h"
#include "model/IPersonListEvents.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/MemberFace.h"
#include "platform/log/log.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

using tavdlgx::file_Url;

namespace {

constexpr int kHtmlIcon = 8971, kHtmlIconAway = 8972;

// Each person of a person set by its identity; the references keep the identities valid.
HRESULT collect_Persons(IUnknown* object, std::vector<ComPtr<IUnknown>>& persons) {
    // Emptied before the checks, so a caller that gets a failure is left with no persons rather
    // than with those of an earlier call.
    persons.clear();
    if (!object) return E_INVALIDARG;
    ComPtr<IPersonManager> manager;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&manager))) || !manager) return E_FAIL;
    ComPtr<IObjectCollection> all;
    HRESULT hr = manager->get_Persons(&all);
    if (FAILED(hr) || !all) return FAILED(hr) ? hr : E_FAIL;
    for (com::CursorOf<IObjectCollection> cursor(all.Get()); !cursor.at_End(); cursor.advance()) {
        // Asking for IUnknown gives the same pointer for an object whatever interface it was
        // reached by, which is what makes these pointers comparable later. Null items and items
        // that refuse the query are left out.
        ComPtr<IUnknown> identity;
        if (cursor.get() && SUCCEEDED(cursor.get()->QueryInterface(IID_PPV_ARGS(&identity))))
            persons.push_back(identity);
    }
    return S_OK;
}

}  // namespace

// The index is a position in the id table: 0 loads string 4128, 3 loads 4125 and 22 loads 4223.
// The order of the ids is therefore the numbering of the kinds, and sorting the table would give
// the choices wrong names.
const char16_t* dlg_ReportText(int index) {
    static constexpr std::array<UINT, 23> kIds = {4128, 4123, 4124, 4125, 4150, 4126, 4127, 4131,
                                                  4252, 4168, 4166, 4226, 4227, 4154, 4253, 4224,
                                                  4225, 4158, 4347, 4471, 4472, 4222, 4223};
    // Tested before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(kIds.size())) return u"";
    const LPCWSTR text = load_String(kIds[static_cast<size_t>(index)]);
    // A string that is not found becomes empty text, so callers can build a string from the result
    // without a null test.
    return text ? reinterpret_cast<const char16_t*>(text) : u"";
}

// The faces the view answers before the edit base.
class CHtmlDlg::CFaces {
public:
    explicit CFaces(CHtmlDlg* owner)
        : selectionControl(owner),
          selection(owner),
          printing(owner),
          persons(owner),
          personsChanged(owner),
          objectChanged(owner),
          exporter(owner),
          file(owner) {}

    // Base of the faces below; d is the dialog a call is passed on to. The faces are members of
    // CFaces, so their pointers are good for as long as faces_ lives.
    template <class Face>
    using Face_ = com::OwnerFace<CHtmlDlg, IEditDialog, Face>;

    struct SelectionControl final : Face_<ISelectionTarget> {
        using OwnerFace::OwnerFace;
        HRESULT set_SelectedId(LONG id) override { return d->show_PersonId(id); }
        HRESULT set_Selected(IPerson* person) override {
            if (!person) return E_INVALIDARG;
            LONG id = 0;
            const HRESULT hr = person->get_Id(&id);
            return FAILED(hr) ? hr : d->show_PersonId(id);
        }
        HRESULT set_ListMode(LONG) override { return S_OK; }
    } selectionControl;

    struct Selection final : Face_<ISelection> {
        using OwnerFace::OwnerFace;
        // The selection is the report's own, so it follows the page the report stands on. Before a
        // report is made the answer is E_FAIL with a null result.
        HRESULT get_Selected(REFIID iid, void** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            ComPtr<ISelection> selection;
            if (!d->report_ || FAILED(d->report_.As(&selection))) return E_FAIL;
            return selection->get_Selected(iid, out);
        }
    } selection;

    // The browser prints; the page-by-page operations are not the view's.
    struct Printing final : Face_<IPrintable> {
        using OwnerFace::OwnerFace;
        HRESULT show_PrinterProperties(IUnknown*, HWND parent) override {
            return d->browser_.execute(ui::WebBrowser::page_setup);
        }
        HRESULT reserved_Slot4() override {  // print preview
            if (!d->report_) return E_POINTER;
            // The print-page command leaves its narrower selection in the report, so the selection
            // is set anew here before print_Report composes the document.
            d->report_->select_Pages(1, 0);
            return d->print_Report(d->hwnd(), ui::WebBrowser::print_preview);
        }
        HRESULT Print(IUnknown*, LONG_PTR) override {
            if (!d->report_) return E_POINTER;
            d->report_->select_Pages(1, 0);
            return d->print_Report(d->hwnd(), ui::WebBrowser::print);
        }
        HRESULT reserved_Slot6() override { return E_NOTIMPL; }
        HRESULT get_PageCount(LONG_PTR, LONG*, LONG_PTR, LONG_PTR) override { return E_NOTIMPL; }
        HRESULT begin_Print(HDC, HDC) override { return E_NOTIMPL; }
        HRESULT begin_Page(HDC, HDC) override { return E_NOTIMPL; }
        HRESULT PrintPage(HDC, HDC, LONG) override { return E_NOTIMPL; }
        HRESULT end_Print(HDC, HDC) override { return E_NOTIMPL; }
    } printing;

    struct Persons final : Face_<IPersonManager> {
        using OwnerFace::OwnerFace;
        HRESULT get_Persons(IObjectCollection** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            // The persons given to the dialog come first; the report is asked for its own list
            // when there are none.
            if (d->persons_) return d->persons_->get_Persons(out);
            ComPtr<IPersonManager> pages;
            if (d->report_ && SUCCEEDED(d->report_.As(&pages))) return pages->get_Persons(out);
            return E_FAIL;
        }
    } persons;

    struct PersonsChanged final : Face_<IPersonListEvents> {
        using OwnerFace::OwnerFace;
        HRESULT OnPersonListChanged(IUnknown* list) override { return d->persons_Changed(list); }
    } personsChanged;

    struct ObjectChanged final : Face_<IObjectChangeEvents> {
        using OwnerFace::OwnerFace;
        HRESULT OnObjectChanged(IUnknown* object, LONG_PTR) override { return d->object_Changed(object); }
        // A released object takes the same path as a changed one, because both make the report's
        // content out of date.
        HRESULT OnObjectReleased(IUnknown* object) override { return d->object_Changed(object); }
    } objectChanged;

    struct Exporter final : Face_<IExport> {
        using OwnerFace::OwnerFace;
        HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override {
            return d->export_Report(path, context, owner);
        }
    } exporter;

    struct File final : Face_<IDocumentFile> {
        using OwnerFace::OwnerFace;
        HRESULT FileOpen(const char16_t*, HWND) override { return E_NOTIMPL; }
        // No path is remembered from an earlier save: the null path goes to the report's exporter,
        // exactly as for the export command.
        HRESULT FileSave(HWND owner) override { return FileSaveAs(nullptr, owner); }
        HRESULT FileSaveAs(const char16_t* path, HWND owner) override {
            return d->export_Report(path, reinterpret_cast<LONG_PTR>(d->context_Object()), owner);
        }
    } file;
};

// The browser reports loading through the callback, which feeds the same counter that new_Report
// uses. The callback holds a plain pointer to the dialog, which is valid because browser_ is a
// member of it.
CHtmlDlg::CHtmlDlg(IUnknown* context)
    : CEditDlg(kHtmlTemplate, context, nullptr),
      browser_([this](bool busy) { set_Busy(busy); }),
      faces_(std::make_unique<CFaces>(this)) {}

// The listeners hold the faces: they go first.
CHtmlDlg::~CHtmlDlg() {
    if (connections_) connections_->clear();
    connections_.Reset();
}

// Interfaces of the view are matched first and the rest go to the edit base. Each pointer is cast
// to its exact interface before it becomes void*, since the caller can only cast it back to that
// type. No reference is added here.
void* CHtmlDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<ISelectionTarget>)
        return static_cast<ISelectionTarget*>(&faces_->selectionControl);
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&faces_->selection);
    if (iid == com::iid_of<IPrintable>) return static_cast<IPrintable*>(&faces_->printing);
    if (iid == com::iid_of<IPersonManager>) return static_cast<IPersonManager*>(&faces_->persons);
    if (iid == com::iid_of<IPersonListEvents>)
        return static_cast<IPersonListEvents*>(&faces_->personsChanged);
    if (iid == com::iid_of<IObjectChangeEvents>)
        return static_cast<IObjectChangeEvents*>(&faces_->objectChanged);
    if (iid == com::iid_of<IExport>) return static_cast<IExport*>(&faces_->exporter);
    if (iid == com::iid_of<IDocumentFile>) return static_cast<IDocumentFile*>(&faces_->file);
    return CEditDlg::query_Face(iid);
}

HRESULT CHtmlDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kHtmlMenu);
    return S_OK;
}

void CHtmlDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
    // Captures the dialog because the window has to be made by browser_, through which pages are
    // later loaded, printed and copied.
    builder.custom(kBrowser, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return browser_.create(parent, wxId);
    });
}

bool CHtmlDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    // Filled before the handlers are bound and before OnInit, because apply_ListType reads the
    // selected entries and shows the blank page when there is no selected mode.
    fill_Choices();
    // The three choices share one handler. A new index kind or format leaves the mode as it was,
    // so new_Report keeps the report object and fills it again; a new mode makes another object.
    for (int id : {kListType, kIndexKind, kFormat})
        Bind(
            wxEVT_CHOICE, [this](wxCommandEvent&) { apply_ListType(); }, id);
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu asked for by keyboard carries no position, so the menu then opens at the
        // mouse pointer.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kHtmlMenu, &point);
    });
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kHtmlIcon, kHtmlIconAway);
        button->set_Menu(win::this_Module(), kHtmlMenu, hwnd());
    }
    ui::apply_Panes(
        wx(),
        ui::vpane(4) << (ui::hpane(6)
                         << (ui::vpane(2) << ui::item(kListTypeLabel) << ui::item(kListType, ui::grow_h))
                         << (ui::vpane(2) << ui::item(kIndexLabel) << ui::item(kIndexKind, ui::grow_h))
                         << (ui::vpane(2) << ui::item(kFormatLabel) << ui::item(kFormat, ui::grow_h))
                         << ui::item(0, ui::grow_h) << ui::item(kMenuButton, ui::bottom))
                     << (ui::hpane(2) << ui::item(kBrowser, ui::grow) << ui::item(kStatus, ui::grow_v)));
    register_DragDrop(true);
    OnInit({});
    enable_Controls();
    return true;
}

void CHtmlDlg::OnDestroy() {
    // Raised without being lowered here, so that during the teardown new_Report refuses to start
    // and has_Report disables the commands that depend on it.
    ++busy_;
    register_DragDrop(false);
    if (connections_) connections_->clear();
    connections_.Reset();
    CEditDlg::OnDestroy();
}

void CHtmlDlg::fill_Choices() {
    tavdlgx::fill_Choice(GetDlgItem(kListType), tavdlgx::kListTypeTexts, 2);
    tavdlgx::fill_Choice(GetDlgItem(kFormat), tavdlgx::kFormatTexts, 1);
    if (auto* kinds = choice_Of(GetDlgItem(kIndexKind))) {
        kinds->Clear();
        // Kinds 21 and 22 are the finder's: not offered here.
        for (long kind = 0; kind <= 20; ++kind)
            kinds->Append(ui::to_Wx(dlg_ReportText(static_cast<int>(kind))), reinterpret_cast<void*>(kind));
        // The kinds are appended from 0 upwards, so position and kind agree and this selects kind
        // 3. The kind is also stored as the entry's data, from which new_Report reads it.
        // Selecting from code sends no choice event.
        kinds->SetSelection(3);
    }
}

// Returns a borrowed pointer. context_ holds the reference until the next call replaces it, so a
// caller uses the pointer at once and does not release it.
IUnknown* CHtmlDlg::context_Object() {
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

// Replaces the shown persons. On success the old report, factory and person set are dropped before
// new ones are made; the new report is then built from the entries selected in the choices.
HRESULT CHtmlDlg::set_Objects(IUnknown* object, IUnknown* other) {
    // The connections go while their sources live: the base may release the last reference of the tree.
    if (connections_) connections_->clear();
    HRESULT hr = CEditDlg::set_Objects(object, other);
    // Anything but S_OK, S_FALSE included, keeps the present persons and report. Their connections
    // were cleared above and have to be made again.
    if (hr != S_OK) {
        advise_Changes();
        return hr;
    }
    // Nothing of the old objects stays: the report and the factory hold them.
    report_ = nullptr;
    factory_ = nullptr;
    // The set holds plain pointers whose objects are kept alive by personRefs_, so it is emptied
    // before the references go.
    personSet_.clear();
    personRefs_.clear();
    persons_ = nullptr;
    // Attach takes over the returned reference without adding another; a plain assignment would
    // count it twice.
    persons_.Attach(
        static_cast<IPersonManager*>(query_ObjectOrOther(com::iid_of<IPersonManager>, object, other)));
    advise_Changes();
    if (persons_) {
        ComPtr<IUnknown> made;
        factory_ = nullptr;
        hr = create_Object(com::iid_of<IReportFactory>, &made);
        // A success without an object leaves factory_ null, and the next test turns that into
        // E_NOINTERFACE.
        if (SUCCEEDED(hr) && made) hr = made.As(&factory_);
        if (FAILED(hr) || !factory_) {
            hr = log_EditFailure("CHtmlDlg::set_Object", FAILED(hr) ? hr : E_NOINTERFACE);
        } else {
            hr = apply_ListType();
        }
    } else {
        log_EditFailed("CHtmlDlg::set_Object");
    }
    // Comes after the report is made, because the state of the index and format choices depends on
    // its mode.
    enable_Controls();
    return hr;
}

// Starts again with a new, empty list, so calling it repeatedly does not register the view twice.
// Without persons the list stays empty and the result is still S_OK.
HRESULT CHtmlDlg::advise_Changes() {
    if (connections_) connections_->clear();
    connections_.Reset();
    if (FAILED(common::CreateAdviseList(&connections_))) return E_FAIL;
    // The dialog is passed through its IEditDialog base, which settles which of its interfaces
    // supplies the IUnknown pointer; the interface id names the events wanted.
    IUnknown* self = static_cast<IEditDialog*>(this);
    if (persons_) connections_->advise(persons_.Get(), self, com::iid_of<IPersonListEvents>);
    return S_OK;
}

void CHtmlDlg::enable_Controls() {
    if (!IsWindow()) return;
    const bool on = factory_ && persons_;
    for (int id :
         {kListTypeLabel, kIndexLabel, kFormatLabel, kStatus, kListType, kIndexKind, kFormat, kMenuButton})
        if (wxWindow* control = ui::window_Of(GetDlgItem(id))) control->Enable(on);
    // The index kind goes only with the index, the format with the index and the descendant table.
    LONG mode = kNoMode;
    if (on && report_ && SUCCEEDED(report_->get_Mode(&mode))) enable_Choices(mode);
}

// Mode 1 enables both choices, mode 5 the format alone, and other modes, kNoMode among them,
// neither.
void CHtmlDlg::enable_Choices(LONG mode) {
    if (wxWindow* formats = ui::window_Of(GetDlgItem(kFormat))) formats->Enable(mode == 1 || mode == 5);
    if (wxWindow* kinds = ui::window_Of(GetDlgItem(kIndexKind))) kinds->Enable(mode == 1);
}

HRESULT CHtmlDlg::navigate_To(const std::u16string& url) {
    browser_.navigate_To(file_Url(url));
    return ShowHint(kMenuButton, 4584, get_ClassKeyText());
}

void CHtmlDlg::set_Status(const std::u16string& text) {
    // Stored before the window test, so status() gives the latest text even when there is no
    // window to show it.
    status_ = text;
    if (!IsWindow()) return;
    ui::SetWindowText(GetDlgItem(kStatus), text);
    // The strip keeps its text whole.
    if (wxWindow* strip = ui::window_Of(GetDlgItem(kStatus))) {
        // wxWidgets caches the best size. Without dropping it the strip would be measured for the
        // former text, and Layout would give it the wrong room.
        strip->InvalidateBestSize();
        strip->SetMinSize(strip->GetBestSize());
    }
    wx()->Layout();
}

// Returns E_FAIL even though the blank page is shown, so a caller can end with "return
// show_Blank()" and still report that there was no page. The report is left untouched.
HRESULT CHtmlDlg::show_Blank() {
    const LPCWSTR text = load_String(4639);
    set_Status(text ? reinterpret_cast<const char16_t*>(text) : u"");
    browser_.navigate_To(u"about:blank");
    return E_FAIL;
}

// The kind says how to move: 0 first page, 1 last, 2 previous, 3 next, 4 the page at index. The
// index counts from 0 and matters for kind 4; the commands pass 0 with the others. So page 5 as
// the user sees it is show_Page(4, 4).
HRESULT CHtmlDlg::show_Page(LONG kind, LONG index) {
    if (!report_ || FAILED(report_->go_Page(kind, index))) return show_Blank();
    ComPtr<ISelection> selection;
    if (SUCCEEDED(report_.As(&selection))) {
        ComPtr<IPerson> person;
        // Makes sure that a page without a person announces null instead of a leftover pointer.
        if (FAILED(selection->get_Selected(IID_PPV_ARGS(&person)))) person.Reset();
        announce_Object(person.Get());
    }
    LONG position = 0, count = 0;
    report_->get_CurrentIndex(&position);
    ComPtr<IHtmlPageList> pages;
    if (SUCCEEDED(report_->get_Pages(&pages)) && pages) pages->get_Count(&count);
    // The position counts from 0 and the text from 1: position 0 in a report of 12 pages gives the
    // numbers 1 and 12. The count stays 0 if the page list cannot be had.
    const LPCWSTR status = format_String(4638, static_cast<int>(position + 1), static_cast<int>(count));
    set_Status(status ? reinterpret_cast<const char16_t*>(status) : u"");
    ComPtr<IHtmlReportPage> page;
    ComPtr<IAttachment> file;
    const char16_t* path = nullptr;
    // The path belongs to the page's file object. navigate_To takes it as a std::u16string, so it
    // is copied while page and file are still held. An empty path is treated like a missing one.
    if (SUCCEEDED(report_->get_CurrentPage(&page)) && page && SUCCEEDED(page.As(&file)) &&
        SUCCEEDED(file->get_Path(&path)) && path && *path)
        return navigate_To(path);
    return show_Blank();
}

HRESULT CHtmlDlg::apply_ListType() {
    const std::optional<long> mode = selected_Data(choice_Of(GetDlgItem(kListType)));
    if (!mode) return show_Blank();
    return new_Report(static_cast<LONG>(*mode), false);
}

// Ends a failed new_Report: it lowers the busy counter that new_Report raised, so it must be
// called only after that. The half-made report is dropped and the blank page shown.
HRESULT CHtmlDlg::fail_Report(HRESULT hr) {
    log_EditFailure("CHtmlDlg::new_Report", hr);
    show_Blank();
    report_ = nullptr;
    set_Busy(false);
    return hr;
}

// With keepMode the mode argument is ignored and a new report of the present mode is made. Without
// it the report object is reused when the mode is unchanged, and create fills it again with the
// present persons and tree.
HRESULT CHtmlDlg::new_Report(LONG mode, bool keepMode) {
    TAV_LOG_INFO(dlgx_EditLogger(), "Creating report for mode: " << mode);
    // Both refusals come before the counter is raised, so these returns have nothing to lower.
    if (!persons_ || !factory_) return E_INVALIDARG;
    if (is_Busy()) return E_FAIL;
    set_Busy(true);
    // These defaults serve the first report: there is no old page to return to, and kNoMode as the
    // current mode.
    LONG position = 0, current = kNoMode;
    if (report_) {
        report_->get_CurrentIndex(&position);
        report_->get_Mode(&current);
    }
    if (keepMode) mode = current;
    if (keepMode || mode != current || !report_) {
        report_ = nullptr;
        ComPtr<IUnknown> made;
        HRESULT hr = factory_->create_Report(mode, &made);
        if (SUCCEEDED(hr)) hr = made ? made.As(&report_) : E_FAIL;
        if (FAILED(hr)) return fail_Report(hr);
    }
    ComPtr<IUnknown> tree;
    HRESULT hr = get_Tree(&tree);
    if (FAILED(hr)) return fail_Report(hr);
    hr = report_->create(persons_.Get(), tree.Get());
    if (FAILED(hr)) return fail_Report(hr);
    // A report that refuses a choice is shown with its default index or detail; nothing stored depends on it.
    ComPtr<IReportDetail> format;
    // Reports that do not offer IReportDetail skip both choices. A choice with nothing selected is
    // skipped as well.
    if (SUCCEEDED(report_.As(&format))) {
        if (const auto kind = selected_Data(choice_Of(GetDlgItem(kIndexKind))))
            (void)format->set_IndexKind(static_cast<LONG>(*kind));
        if (const auto detail = selected_Data(choice_Of(GetDlgItem(kFormat))))
            (void)format->set_Detail(static_cast<LONG>(*detail));
    }
    // The report is asked for its mode instead of relying on the argument, so the choices match
    // what was really made.
    report_->get_Mode(&mode);
    enable_Choices(mode);
    // A regenerated report stays on the same page number.
    show_Page(4, position);
    set_Busy(false);
    return S_OK;
}

HRESULT CHtmlDlg::rebuild_PersonSet(IUnknown* object) {
    personSet_.clear();
    // Fills personRefs_ first, then the set takes plain pointers from it. A failure leaves both
    // empty.
    const HRESULT hr = collect_Persons(object, personRefs_);
    for (const ComPtr<IUnknown>& person : personRefs_)
        personSet_.insert(person.Get());
    return hr;
}

HRESULT CHtmlDlg::persons_Changed(IUnknown* object) {
    // Events about some other list are ignored; the comparison is by object, not by interface
    // pointer.
    if (tavdlgx::same_Object(object, persons_.Get())) apply_ListType();
    return S_OK;
}

HRESULT CHtmlDlg::object_Changed(IUnknown* object) {
    if (!report_ || !object) return S_OK;
    ComPtr<IParentLink> link;
    ComPtr<IUnknown> parent;
    ComPtr<IPerson> person;
    // The changed object is followed to its parent, which must be a person. Objects without such a
    // parent do not touch the report, and that counts as success.
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&link))) || FAILED(link->get_Parent(&parent)) || !parent ||
        FAILED(parent.As(&person)))
        return S_OK;
    rebuild_PersonSet(factory_.Get());
    ComPtr<IUnknown> identity;
    // The set holds identities, so the person's interface pointer has to be turned into its
    // identity before the search.
    person.As(&identity);
    // kNoMode is just a filler here: keepMode makes new_Report take the mode of the present
    // report.
    if (personSet_.count(identity.Get())) new_Report(kNoMode, true);
    return S_OK;
}

HRESULT CHtmlDlg::announce_Object(IUnknown* object) {
    return busy_Notify()->set_Progress(object, reinterpret_cast<LONG_PTR>(get_OtherPtr()));
}

// Composes the selected pages into one document, loads it in the browser, runs the command on it
// and then goes back to the page shown before. The caller chooses the pages with select_Pages
// beforehand.
HRESULT CHtmlDlg::print_Report(HWND, int command) {
    wxBusyCursor wait;
    if (!report_) return E_INVALIDARG;
    LONG position = 0;
    report_->get_CurrentIndex(&position);
    if (!browser_.is_Supported(ui::WebBrowser::print)) return E_FAIL;
    const char16_t* path = nullptr;
    HRESULT hr = report_->compose(u"print.html", &path);
    if (FAILED(hr)) return hr;
    if (!path) return E_FAIL;
    browser_.navigate_To(file_Url(path));
    // The command must act on the print document, so its loading is waited for; otherwise the
    // former page could still be in the browser.
    wait_Ready();
    hr = browser_.execute(command);
    if (FAILED(hr)) return hr;
    // Waits again before going back, since show_Page loads another document into the same browser.
    wait_Ready();
    show_Page(4, position);
    return S_OK;
}

HRESULT CHtmlDlg::wait_Ready() {
    return browser_.wait_Ready();
}

// Hands out the present report with a reference the caller has to release. It does not make one:
// without a report the result is E_INVALIDARG.
HRESULT CHtmlDlg::get_Report(IHtmlReport** out) {
    if (!out) return E_INVALIDARG;
    *out = report_.Get();
    if (!*out) return E_INVALIDARG;
    (*out)->AddRef();
    return S_OK;
}

void CHtmlDlg::set_Busy(bool busy) {
    // A counter, because making a report and loading a page overlap: new_Report raises it to 1,
    // the browser to 2, and when new_Report ends it is 1, still busy until the browser is done.
    busy_ += busy ? 1 : -1;
    // An unmatched end would give -1, which is_Busy would take for busy.
    if (busy_ < 0) busy_ = 0;
}

// Relies on the report's persons standing in the order of its pages. The index also advances over
// null items and persons without an id, so the third item is still page index 2.
HRESULT CHtmlDlg::show_PersonId(LONG id) {
    ComPtr<IPersonManager> pages;
    ComPtr<IObjectCollection> persons;
    if (!report_ || FAILED(report_.As(&pages)) || FAILED(pages->get_Persons(&persons)) || !persons)
        return E_FAIL;
    LONG index = 0;
    for (com::CursorOf<IObjectCollection> cursor(persons.Get()); !cursor.at_End();
         cursor.advance(), ++index) {
        ComPtr<IPerson> person;
        LONG personId = 0;
        if (cursor.get() && SUCCEEDED(cursor.get()->QueryInterface(IID_PPV_ARGS(&person))) &&
            SUCCEEDED(person->get_Id(&personId)) && personId == id)
            return show_Page(4, index);
    }
    return E_FAIL;
}

// Without a report, or with one that cannot export, nothing is written and the result is S_OK.
HRESULT CHtmlDlg::export_Report(const char16_t* path, LONG_PTR context, HWND owner) {
    if (!report_) return S_OK;
    report_->select_Pages(1, 0);
    ComPtr<IExport> exporter;
    if (FAILED(report_.As(&exporter))) return S_OK;
    return exporter->Export(path, context, owner);
}

HRESULT CHtmlDlg::choose_Person(bool fromTree) {
    ComPtr<IPerson> person;
    HRESULT hr = E_FAIL;
    if (fromTree) {
        ComPtr<IUnknown> tree;
        (void)get_Tree(&tree);  // null without a tree
        if (!tree) return E_FAIL;
        hr = run_FindPersonDlg(tree.Get(), get_OtherPtr(), &person, context_Object(), hwnd());
    } else {
        // The person chooser over the held persons.
        if (!persons_) return E_FAIL;
        // The scope operator reaches the free function; inside the class the plain name means this
        // method.
        hr = ::choose_Person(person.GetAddressOf(), persons_.Get(), hwnd());
    }
    // A dialog that succeeds without giving a person, as when none was picked, is reported as
    // E_FAIL and the page stays.
    if (FAILED(hr) || !person) return FAILED(hr) ? hr : E_FAIL;
    LONG id = 0;
    person->get_Id(&id);
    return show_PersonId(id);
}

HRESULT CHtmlDlg::go_ToPage() {
    if (!report_) return E_FAIL;
    LONG position = 0, count = 0;
    report_->get_CurrentIndex(&position);
    ComPtr<IHtmlPageList> pages;
    if (SUCCEEDED(report_->get_Pages(&pages)) && pages) pages->get_Count(&count);
    // The dialog works with numbers from 1: at position 4 it is given 5, and an answer of 8 opens
    // index 7. No answer gives S_FALSE and leaves the page as it is.
    const std::optional<LONG> page = tavdlgx::ask_PageNumber(hwnd(), position + 1, count);
    if (!page) return S_FALSE;
    return show_Page(4, *page - 1);
}

void CHtmlDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // Wraps a condition into an update handler, so it is tested again on each update rather than
    // once here.
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    const auto reportShown = when([this] { return has_Report(); });
    map.on(kInformation, [this] {
        ComPtr<ISelection> selection;
        ComPtr<IConfigurable> person;
        if (report_ && SUCCEEDED(report_.As(&selection)) &&
            SUCCEEDED(selection->get_Selected(IID_PPV_ARGS(&person))))
            person->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(context_Object()));
    });
    map.on(kCopy, [this] {
        // Copying takes the browser's selection, so the whole page is selected first; if that
        // fails nothing is copied.
        if (SUCCEEDED(browser_.execute(ui::WebBrowser::select_all))) browser_.execute(ui::WebBrowser::copy);
    });
    map.on(kChoose, [this] { choose_Person(false); });
    map.on(kFind, [this] { choose_Person(true); });
    map.on(kPersonList, [this] {
        ComPtr<IUnknown> tree;
        (void)get_Tree(&tree);  // null without a tree
        DisplayObjectW(com::iid_of<IPersonManager>, persons_.Get(), tree.Get(),
                       reinterpret_cast<LONG_PTR>(context_Object()), hwnd());
    });
    map.on(kExport, [this] { export_Report(nullptr, reinterpret_cast<LONG_PTR>(context_Object()), hwnd()); });
    map.on(kFirst, [this] { show_Page(0, 0); });
    map.on(kPrevious, [this] { show_Page(2, 0); });
    map.on(kNext, [this] { show_Page(3, 0); });
    map.on(kLast, [this] { show_Page(1, 0); });
    map.on(kGoToPage, [this] { go_ToPage(); });
    map.on(kRefresh, [this] { browser_.execute(ui::WebBrowser::refresh); });
    // This selection stays in the report afterwards. The other print commands and the export begin
    // with select_Pages(1, 0) and so are not limited by it.
    map.on(kPrintPage, [this] {
        if (!report_) return;
        LONG position = 0;
        report_->get_CurrentIndex(&position);
        report_->select_Pages(0, 0);
        report_->select_Pages(2, position);
        print_Report(hwnd(), ui::WebBrowser::print);
    });
    map.on(kPrint, [this] { faces_->printing.Print(context_Object(), 0); });
    map.on(kPrintPreview, [this] { faces_->printing.reserved_Slot4(); });
    map.on(kPrintSetup, [this] { faces_->printing.show_PrinterProperties(context_Object(), hwnd()); });
    for (UINT id : {kInformation, kCopy, kFind, kExport, kFirst, kPrevious, kNext, kLast, kGoToPage,
                    kPrintPage, kPrint, kPrintPreview})
        map.on_update(id, reportShown);
    // Depends on the held persons and not on has_Report, because the chooser lists persons_.
    map.on_update(kChoose, when([this] { return persons_ != nullptr; }));
    map.on_update(kPersonList, when([this] { return persons_ != nullptr; }));
    map.on_update(kRefresh, when([] { return true; }));
    map.on_update(kPrintSetup, when([] { return true; }));
}
