/*
 * Finds the dialog for an object by its interface ID and opens it. Two tables map IDs to a number
 * and a caption: one for configuring, one with the few kinds that are displayed differently or
 * directly. The number chooses the way in open_Target: negative numbers lead to a modal dialog or
 * a source frame, the others name a hosted kind that is shown in a generic frame. DisplayObjectW
 * tries its own table first and falls back to ConfigureObjectW, which also gives the focus back to
 * the owner window afterwards. A new modal dialog needs a number, a row in a table and an entry in
 * the list of openers.
 */
#include "TavDlgX/entry/ObjectEntryPoints.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "TavDlgX/app/CTavDlgXApp.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/chartopts/CGraphOptDlg.h"
#include "TavDlgX/chartopts/HostDialogs.h"
#include "TavDlgX/dialogs/CAboutDlg.h"
#include "TavDlgX/events/CEditEventDlg.h"
#include "TavDlgX/events/CEditEventListDlg.h"
#include "TavDlgX/events/CEditEventTypeListDlg.h"
#include "TavDlgX/events/CEventTypeDlg.h"
#include "TavDlgX/features/FeatureDialogs.h"
#include "TavDlgX/fields/CCalendarDlg.h"
#include "TavDlgX/fields/CTextInDlg.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "TavDlgX/images/CEditAttachmentsDlg.h"
#include "TavDlgX/info/CImageInfoDlg.h"
#include "TavDlgX/pages/ControlPageSource.h"
#include "TavDlgX/persondlg/CEditParentsDlg.h"
#include "TavDlgX/persondlg/CEditPersonDlg.h"
#include "TavDlgX/persondlg/CSelectPersonDlg.h"
#include "TavDlgX/persons/CFindDlg.h"
#include "TavDlgX/personsets/CListMergedDlg.h"
#include "TavDlgX/personsets/CShortPersonEditDlg.h"
#include "TavDlgX/personsets/CShowPersonsDlg.h"
#include "TavDlgX/sourceeditor/CEditSourceShortDlg.h"
#include "TavDlgX/sourceeditor/CFindSrcDlg.h"
#include "TavDlgX/sources/CSourceFrameDlg.h"
#include "TavDlgX/table/CEditTableManagerDlg.h"
#include "TavDlgX/tileprint/CTileDlg.h"
#include "TavDlgX/validation/CValidateDlg.h"
#include "appcontext/CAppContext.h"
#include "model/IExportOptions.h"
#include "model/IExportSelection.h"
#include "platform/com/ComPtr.h"
#include "platform/com/guid.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/StandardDialogs.h"

namespace tavdlgx {

namespace {

// The rows that open a modal dialog of their own instead of a hosted kind: numbers below -1, each once.
enum ModalRow : int {
    // The one named row without an entry in kModalDialogs; open_Target tests for it before it
    // searches that list.
    kExportOptions = -2,  // the settings come from the options library
    kAboutDialog = -3,
    kFindDialog = -4,  // person selection
    kValidateDialog = -5,
    kEditPersonDialog = -6,  // editing a person of a tree
    kEditParentsDialog = -7,
    kSelectPersonDialog = -8,
    kCalendarDialog = -9,  // a date
    kTextInputDialog = -10,
    kTableManagerDialog = -11,
    kAttachmentsDialog = -13,
    kEditEventDialog = -14,
    kEventTypeDialog = -15,
    kEventTypeListDialog = -16,
    kEventListDialog = -17,
    kFeaturesDialog = -20,
    kPersonSetDialog = -21,
    kNewPersonDialog = -22,
    kMergedListDialog = -23,
    kImageInfoDialog = -24,  // the picture frame of an image manager
    kTilePrintDialog = -25,  // a chart printed over several sheets
    kGraphOptions = -50,
    kBoxLayout = -51,
    kPersonInfo = -52,
    // -30 to -33: the source, citations, publication and publisher frames (is_SourceFrameRow).
    kNewSourceDialog = -70,  // the text of a new source
    kFindSourceDialog = -71,
};

// One line of a lookup table: the interface ID that the caller passes, and what open_Target needs
// to open the dialog for it.
struct Row {
    GUID kind;
    // Values from 0 up are hosted kinds as in model/DialogKind.h; values below -1 are ModalRow
    // numbers or the source frames -30 to -33. The sign alone separates the two groups, so a new
    // modal row must stay negative.
    int hostedKind;  // -1: a modal dialog of its own
    // Used only for hosted kinds, where it goes to display_HostedDialog. The rows with negative
    // numbers carry 0, because their dialogs are opened without it.
    int captionId;
};

// The kinds in the order they are compared; the first match decides.
const Row kConfigureRows[] = {
    {com::make_guid("F43E1BC1-E584-4824-B8EB-8C4E52D68AF4"), kFeaturesDialog, 0},       // IFeatureList
    {com::make_guid("A1213B10-CF83-4063-AFD0-C2C967449D0E"), kEventListDialog, 0},      // IEventList
    {com::make_guid("13F360A7-70DF-41AE-BD35-72389C3B6C5A"), kEventTypeDialog, 0},      // IEventType
    {com::make_guid("D223EE97-7F30-49F7-92A9-E521BCED2E83"), kEventTypeListDialog, 0},  // IEventTypeMap
    {com::make_guid("CFEB1B84-5269-4C43-BD73-04A70EBC2297"), kNewPersonDialog, 0},      // person creator
    {com::make_guid("CEE4C4BC-68D3-4B8E-8D86-1BB959EE08D0"), kNewSourceDialog, 0},      // short source entry
    {com::make_guid("8B20AB2E-2F0B-4764-BE33-D5F64F48E6F6"), kFindDialog, 0},           // ISearch
    {com::make_guid("973E27EC-4899-484C-9977-0E7F7531F9C4"), kFindSourceDialog, 0},     // source finder
    {com::make_guid("B3AC65F5-C292-4324-A056-1704CA660D54"), kValidateDialog, 0},       // validation object
    {com::make_guid("FA0F4CBC-2449-4D6E-8189-26ECD52998A5"), kPersonInfo, 0},           // IPerson
    {com::make_guid("195BEBD1-2370-4D03-AD0F-406B6C72904E"), kCalendarDialog, 0},       // IDate
    {com::make_guid("AD603037-4144-4F58-8FE9-EFDC94D64658"), kImageInfoDialog, 0},      // IImageManager
    {com::make_guid("2A6B71EE-BA83-4B9A-9DFE-3D2C7A0B2583"), kTilePrintDialog, 0},      // ITilePrint
    {com::make_guid("D739E5B3-646C-448C-B22C-695B4EA983A8"), kGraphOptions, 0},         // IGraphConfig
    {com::make_guid("81F2E955-1CE4-441F-9E41-0D4F643EB632"), kMergedListDialog, 0},     // IMergedList
    {com::make_guid("1A462BA4-4AFF-4EDC-8389-A6CCAD0C5734"), kEditPersonDialog, 0},     // IFamilyTree
    {com::make_guid("BB92E0F4-33AC-4C93-A199-2B0BE0092363"), -30, 0},                   // ISource
    {com::make_guid("53A9D9DD-396E-49D7-8E42-4AFEB6A3FDC4"), -31, 0},                   // ISourceable
    {com::make_guid("2BA595A6-3192-4877-89A2-0D3A8D0CD4E2"), kTextInputDialog, 0},      // IText
    {com::make_guid("D9322F4B-BDFF-4134-A696-2ED7FA919487"), -32, 0},                   // IPublication
    {com::make_guid("4076DB88-7E53-4629-903C-C1DF202164E4"), -33, 0},                   // IPublisher
    {com::make_guid("BBF71B57-E875-42DD-A851-924363A1B579"), kEditEventDialog, 0},      // IEvent
    {com::make_guid("A8260841-8003-4939-8C48-B3844DCE771E"), kAboutDialog, 0},          // IAboutInfo
    {com::make_guid("9707BAD2-C8B9-4907-A086-E48783532B8F"), kPersonSetDialog, 0},      // IPersonManager
    {com::make_guid("FF9C838C-A72C-4694-8A76-A9ACAAF79426"), kBoxLayout, 0},            // IBoxLayout
    {com::make_guid("01B23686-FC3E-4087-AF0A-91BA777521FF"), kAttachmentsDialog, 0},    // IAttachments
    {com::make_guid("7760572D-561E-4C2E-BD5B-3F1900881875"), 48, 8782},                 // IAttachment
    {com::make_guid("F7F63C57-C8D7-4F77-A6EE-78BE9918D888"), kEditParentsDialog, 0},    // parents choice
    {com::make_guid("F7DB6815-66B4-4CFC-A198-2678C77E0E5E"), kTableManagerDialog, 0},   // table manager
    {com::make_guid("533B3BD5-DCA3-4513-BC14-A8B642C82F45"), 42, 8859},                 // INote
    {com::make_guid("D868F9C0-DBA7-4292-ABDA-577C1ADE47A2"), 55, 8822},                 // IFindResult
    {com::make_guid("EBCE579B-0CAF-4FD9-9063-1290FDD22416"), 56, 8823},                 // IFindResults
    {com::make_guid("8B2BAD58-88DB-4084-B1EB-535F4FB20FB0"), kSelectPersonDialog, 0},   // IPersonLink
    {com::make_guid("D87397B9-8A31-412C-9019-5EBE80CA562F"), 60, 8896},                 // ISoundEx
    {com::make_guid("8985ECE7-D68B-4411-B1C7-A08966680623"), 62, 8862},                 // IObjectPair
    {com::make_guid("8BE1A4E3-6290-4768-9274-45EDE778B46B"), 63, 8893},                 // mail object
    {com::make_guid("855B9476-8EB6-4D81-8076-7810EF390637"), 64, 8902},                 // ISymbolMap
    {com::make_guid("FBC280E6-D014-41CA-B13F-330B8042B4D7"), 65, 8917},                 // IUpdateInfo
    {com::make_guid("FEC8F3F9-FA40-4B65-AB2C-DD6B60500EDE"), 66, 8921},                 // IObjectInfo
    {com::make_guid("71B21AA6-1C02-4898-9E04-212428101F65"), 67, 8907},                 // ITaskSource
    {com::make_guid("77F0D57C-2B64-42A3-865D-A79FA32D2AEA"), 68, 8780},                 // IDocumentFile
    {com::make_guid("BF41D236-8122-48DB-B0F2-EE7BAF473825"), 69, 8920},                 // verification object
    {com::make_guid("2ABACBA4-8A96-4CE4-B826-25A6D51E516F"), kExportOptions, 0},        // IExportSelection
    {com::make_guid("22F55882-280B-11D0-A8A9-00A0C90C2004"), 66, 8921},                 // IPropertyBag2
    {com::make_guid("7BF80980-BF32-101A-8BBB-00AA00300CAB"), 23, 8888},                 // IPicture
};

// A kind needs a row here only if displaying it differs from configuring it, or if the step in
// ConfigureObjectW that returns the focus is to be left out. A note opens hosted kind 42 in both
// tables, but with caption 4151 here and 8859 there. An event list opens hosted kind 7 here and
// the modal dialog -17 there. The other rows name the same dialog as the configure table.
const Row kDisplayRows[] = {
    {com::make_guid("9707BAD2-C8B9-4907-A086-E48783532B8F"), kPersonSetDialog, 0},    // IPersonManager
    {com::make_guid("01B23686-FC3E-4087-AF0A-91BA777521FF"), kAttachmentsDialog, 0},  // IAttachments
    {com::make_guid("FA0F4CBC-2449-4D6E-8189-26ECD52998A5"), kPersonInfo, 0},         // IPerson
    {com::make_guid("533B3BD5-DCA3-4513-BC14-A8B642C82F45"), 42, 4151},               // INote
    {com::make_guid("A1213B10-CF83-4063-AFD0-C2C967449D0E"), 7, 4142},                // IEventList
    {com::make_guid("1A462BA4-4AFF-4EDC-8389-A6CCAD0C5734"), kEditPersonDialog, 0},   // IFamilyTree
};

// The array is taken by reference so that its length is deduced; rows can be added to either table
// without a count to keep in step.
template <std::size_t N>
ObjectTarget find_Target(const Row (&rows)[N], REFIID kind) {
    for (const Row& row : rows)
        if (row.kind == kind) return ObjectTarget{row.hostedKind, row.captionId, true};
    // A miss must be read from `known`, not from the number, since 0 is itself a hosted kind with
    // a template.
    return ObjectTarget{};
}

HWND choose_Parent(HWND parent) {
    // A null or stale handle is replaced by the application's default owner window. If there is
    // none either, the result is null and the dialog opens without an owner, so callers must cope
    // with a null window.
    if (ui::IsWindow(parent)) return parent;
    wxWindow* main = ui::default_Owner();
    return main ? ui::hwnd_Of(main) : nullptr;
}

// The GEDCOM export settings of the options library for the selection of the object.
HRESULT show_ExportOptions(IUnknown* object, IUnknown* other, LONG_PTR context, HWND parent) {
    // The selection is read from this object further down, so a null is turned away before the
    // options library is asked for anything.
    if (!object) return E_INVALIDARG;
    CAppContext* app = get_AppContext();
    if (!app) return E_FAIL;
    ComPtr<IUnknown> made;
    // The context travels as a plain number through the exported functions and is turned back into
    // an interface pointer here. The caller must therefore pass 0 or a valid IUnknown pointer.
    HRESULT hr = app->create_Options(&made, reinterpret_cast<IUnknown*>(context));
    if (FAILED(hr)) return hr;
    // A success code without an object counts as a failure, because the next line calls through
    // the pointer.
    if (!made) return E_FAIL;
    ComPtr<IExportOptions> options;
    if (FAILED(hr = made->QueryInterface(IID_PPV_ARGS(&options)))) return hr;
    ComPtr<IExportSelection> selection;
    // An object that is no export selection ends here with the error of its own QueryInterface;
    // the settings dialog has not been opened by then.
    if (FAILED(hr = object->QueryInterface(IID_PPV_ARGS(&selection)))) return hr;
    return options->edit_Export(selection.Get(), other, parent);
}

using ModalOpener = HRESULT (*)(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
// Pairs a row number with the function that runs its dialog. The shared signature lets static
// Execute methods and free functions stand in the same list.
struct ModalDialog {
    int row;
    ModalOpener open;
};
// Searched from the top by number. The ModalRow numbers are unique, so the order of the entries
// has no effect on which dialog opens.
const ModalDialog kModalDialogs[] = {
    {kAboutDialog, show_AboutDialog},
    {kFindDialog, CFindDlg::Execute},
    {kValidateDialog, CValidateDlg::Execute},
    {kEditPersonDialog, CEditPersonDlg::Execute},
    {kEditParentsDialog, CEditParentsDlg::Execute},
    {kSelectPersonDialog, CSelectPersonDlg::Execute},
    {kCalendarDialog, CCalendarDlg::Execute},
    {kTextInputDialog, CTextInDlg::Execute},
    {kTableManagerDialog, CEditTableManagerDlg::Execute},
    {kAttachmentsDialog, CEditAttachmentsDlg::Execute},
    {kEditEventDialog, CEditEventDlg::Execute},
    {kEventTypeDialog, CEventTypeDlg::Execute},
    {kEventTypeListDialog, CEditEventTypeListDlg::Execute},
    {kEventListDialog, CEditEventListDlg::Execute},
    {kFeaturesDialog, CEditFeaturesDlg::Execute},
    {kPersonSetDialog, CShowPersonsDlg::Execute},
    {kNewPersonDialog, CShortPersonEditDlg::Execute},
    {kMergedListDialog, CListMergedDlg::Execute},
    {kImageInfoDialog, CImageInfoDlg::Execute},
    {kTilePrintDialog, show_TilePrint},
    {kGraphOptions, show_GraphOptions},
    {kBoxLayout, show_BoxLayout},
    {kPersonInfo, show_PersonInfo},
    {kNewSourceDialog, CEditSourceShortDlg::Execute},
    {kFindSourceDialog, CFindSrcDlg::Execute},
};

// A row of a modal dialog that is not built (-1) says so and opens nothing; an unknown kind opens nothing.
HRESULT open_Target(const ObjectTarget& target, IUnknown* object, IUnknown* other, LONG_PTR context,
                    HWND parent) {
    // Checked here as well as in the entry points, since the number of an unknown target means
    // nothing and must not reach the dispatch below.
    if (!target.known) return E_INVALIDARG;
    if (target.kind == kExportOptions) return show_ExportOptions(object, other, context, parent);
    for (const ModalDialog& dialog : kModalDialogs)
        if (dialog.row == target.kind)
            return dialog.open(object, other, reinterpret_cast<IUnknown*>(context), parent);
    // The source, citations, publication and publisher rows share one function, which gets the row
    // number to tell them apart. An ISource, for example, has row -30: it is not in kModalDialogs
    // and so arrives here.
    if (is_SourceFrameRow(target.kind))
        return run_SourceFrame(target.kind, object, other, reinterpret_cast<IUnknown*>(context), parent);
    // Stops a negative number that no branch above has taken, so that display_HostedDialog gets
    // only kinds from 0 up.
    if (target.kind < 0) return E_NOTIMPL;
    // For example, configuring an INote gives kind 42 and caption 8859: no modal row matches, it
    // is no source frame and not negative, so the hosted dialog 42 opens in the generic frame with
    // that caption.
    return display_HostedDialog(target.kind, target.captionId, object, other,
                                reinterpret_cast<IUnknown*>(context), parent);
}

}  // namespace

ObjectTarget configure_Target(REFIID kind) {
    return find_Target(kConfigureRows, kind);
}

ObjectTarget display_Target(REFIID kind) {
    return find_Target(kDisplayRows, kind);
}

}  // namespace tavdlgx

extern "C" TAV_EXPORT HRESULT ConfigureObjectW(REFIID kind, IUnknown* object, IUnknown* other,
                                               LONG_PTR context, HWND parent) {
    if (!dlgx_App().enter()) return E_FAIL;
    const tavdlgx::ObjectTarget target = tavdlgx::configure_Target(kind);
    // An unknown kind returns before an owner is chosen, so no window is raised and no focus
    // moves.
    if (!target.known) return E_INVALIDARG;
    const HWND owner = tavdlgx::choose_Parent(parent);
    const HRESULT hr = tavdlgx::open_Target(target, object, other, context, owner);
    // Runs whatever the result was, so the owner gets the focus back after a cancelled or failed
    // dialog too. The window is looked up from its handle only now, so no window pointer is held
    // while the dialog runs. Only a top-level window is raised; a child window just takes the
    // focus.
    if (wxWindow* window = ui::window_Of(owner)) {
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) top->Raise();
        window->SetFocus();
    }
    return hr;
}

extern "C" TAV_EXPORT HRESULT DisplayObjectW(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context,
                                             HWND parent) {
    if (!dlgx_App().enter()) return E_FAIL;
    const tavdlgx::ObjectTarget target = tavdlgx::display_Target(kind);
    // Most object kinds have no display row and go this way; an ISource, for instance, opens its
    // frame -30 just as if it were configured. The parent is passed on unchanged, because
    // ConfigureObjectW chooses the owner itself.
    if (!target.known) return ConfigureObjectW(kind, object, other, context, parent);
    // Unlike the fallback above, this path neither raises the owner nor sets the focus once the
    // dialog returns.
    return tavdlgx::open_Target(target, object, other, context, tavdlgx::choose_Parent(parent));
}

extern "C" TAV_EXPORT HRESULT DisplayControlsW(const int* kinds, IUnknown* object, IUnknown* other) {
    if (!dlgx_App().enter()) return E_FAIL;
    // The list and its sources go with the last reference.
    tavdlgx::make_ControlPageList(kinds, object, other);
    return E_FAIL;
}
