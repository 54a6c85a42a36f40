/*
 * Turns a kind number into a wrapped dialog and hands it to the control that is to host it. A kind
 * passes two lookups: the template table gives its resource number, and the factory map gives the
 * function that builds the dialog object. Both must have an entry, and the two misses give
 * different errors. The factory map, the splash handler and the flag for the first splash are
 * function-local statics shared by the whole process, and nothing here locks them after they are
 * set up. InitPanelnubW builds the dialog first and only then asks the host window for the site
 * that takes it.
 */
#include "TavDlgX/embedded/DialogKinds.h"

#include <array>
#include <map>

#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/addresspage/CPersonAddrPage.h"
#include "TavDlgX/app/CTavDlgXApp.h"
#include "TavDlgX/chartctl/CGraphDlg.h"
#include "TavDlgX/chartopts/CPersonOptPage.h"
#include "TavDlgX/chartopts/CSymbolsDlg.h"
#include "TavDlgX/chartpages/CLayoutDlg.h"
#include "TavDlgX/chartpages/CTreeGraphicsDlg.h"
#include "TavDlgX/chartpages/CZoomDlg.h"
#include "TavDlgX/embedded/CEmbeddedDialog.h"
#include "TavDlgX/eventpage/CEventListDlg.h"
#include "TavDlgX/events/CEventDlg.h"
#include "TavDlgX/events/CEventTypeListDlg.h"
#include "TavDlgX/eventtable/CEventListTableDlg.h"
#include "TavDlgX/fields/CAddressDlg.h"
#include "TavDlgX/fields/CAutoComplDlg.h"
#include "TavDlgX/fields/CCalendarDlg.h"
#include "TavDlgX/fields/CDateDlg.h"
#include "TavDlgX/fields/CFontDlg.h"
#include "TavDlgX/fields/CTextDlg.h"
#include "TavDlgX/filterdlg/CPersonFilterDlg.h"
#include "TavDlgX/help/CHtmlHelpDlg.h"
#include "TavDlgX/images/CAttachmentDlg.h"
#include "TavDlgX/images/CImageDlg.h"
#include "TavDlgX/images/CSelectAttachmentDlg.h"
#include "TavDlgX/info/CInfoDlg.h"
#include "TavDlgX/info/CInfoNodeDlg.h"
#include "TavDlgX/info/CObjectDlg.h"
#include "TavDlgX/info/CObjectPairDlg.h"
#include "TavDlgX/info/CPropertyDlg.h"
#include "TavDlgX/mail/CSendMailDlg.h"
#include "TavDlgX/miscpage/CPersonMiscPage.h"
#include "TavDlgX/namedlg/CNameDlg.h"
#include "TavDlgX/namedlg/CPersonNamePage.h"
#include "TavDlgX/notes/CActiveDocumentDlg.h"
#include "TavDlgX/notes/CNoteDlg.h"
#include "TavDlgX/notes/CRichEditDlg.h"
#include "TavDlgX/notes/CVerifyDlg.h"
#include "TavDlgX/notes/CViewerDlg.h"
#include "TavDlgX/panes/CSoundExDlg.h"
#include "TavDlgX/parentsdlg/CParentsDlg.h"
#include "TavDlgX/persondlg/CEditPersonPage.h"
#include "TavDlgX/persondlg/CPersonDlg.h"
#include "TavDlgX/personpages/CPersonParentPage.h"
#include "TavDlgX/personpages/CPersonPartnerPage.h"
#include "TavDlgX/persons/CFindPersonDlg.h"
#include "TavDlgX/persons/CFindResultDlg.h"
#include "TavDlgX/persons/CFindResultsDlg.h"
#include "TavDlgX/persons/CPersonListDlg.h"
#include "TavDlgX/persons/CPersonsPage.h"
#include "TavDlgX/picture/CGraph2Dlg.h"
#include "TavDlgX/plugins/CPluginDlg.h"
#include "TavDlgX/progress/CProgressDlg.h"
#include "TavDlgX/reportview/CHtmlDlg.h"
#include "TavDlgX/reportview/CReportDlg.h"
#include "TavDlgX/services/SplashPicture.h"
#include "TavDlgX/sourceeditor/CEditSourceDlg.h"
#include "TavDlgX/sourceeditor/CFindSrc.h"
#include "TavDlgX/sources/CPublicationDlg.h"
#include "TavDlgX/sources/CPublisherDlg.h"
#include "TavDlgX/sources/CSimpleSrcDlg.h"
#include "TavDlgX/sources/CSourceDlg.h"
#include "TavDlgX/sources/CSourceListDlg.h"
#include "TavDlgX/sources/CSourceableDlg.h"
#include "TavDlgX/sources/CUserDlg.h"
#include "TavDlgX/statistics/CStatsDlg.h"
#include "TavDlgX/table/CTableConfigDlg.h"
#include "TavDlgX/table/CTableDlg.h"
#include "TavDlgX/table/CTableManagerDlg.h"
#include "TavDlgX/tasks/CTaskDlg.h"
#include "TavDlgX/tips/CTipDlg.h"
#include "TavDlgX/update/CUpdateDlg.h"
#include "model/DialogKind.h"
#include "model/IDialogSite.h"
#include "platform/ui/ControlRequests.h"

namespace tavdlgx {

namespace {

// The template of each kind; 0: the kind has no dialog.
constexpr std::array<int, dialogkind::kCount> kTemplates = {
    8783, 8791, 8845, 8909, 8856, 8778, 8808, 8809, 8814, 8811,  // 0-9
    8868, 8876, 8865, 8871, 8875, 8874, 8866, 8870, 8863, 8913,  // 10-19
    8820, 8836, 8887, 8888, 8900, 8903, 8832, 8872, 8872, 8827,  // 20-29
    8879, 8919, 8848, 8897, 8895, 8803, 8805, 8899, 8824, 8881,  // 30-39
    8915, 8883, 8859, 8861, 8877, 8838, 8852, 8782, 8781, 8904,  // 40-49
    8905, 8924, 8867, 8890, 8914, 8822, 8823, 8912, 8858, 0,     // 50-59
    8896, 8788, 8862, 8893, 8902, 8917, 8921, 8907, 8780, 8920,  // 60-69
};

// Returns the base type, so that each instantiation has the signature of DialogFactory and can
// stand in the map directly. It fits only dialogs that can be built from the context alone; others
// need a lambda of their own.
template <class Dialog>
std::unique_ptr<CEditDlg> make(IUnknown* context) {
    return std::make_unique<Dialog>(context);
}

// The kinds whose dialogs this library has.
std::map<int, DialogFactory>& factories() {
    // Filled on the first call and kept for the life of the process, so code that runs during
    // static initialization can use it too. It is returned by reference, and the changes of
    // set_KindFactory therefore hold for later dialogs.
    static std::map<int, DialogFactory> made = {
        // clang-format off
        {dialogkind::kAutoComplete, make<CAutoComplDlg>},
        {dialogkind::kDate, make<CDateDlg>},
        {dialogkind::kImage, make<CImageDlg>},
        {dialogkind::kText, make<CTextDlg>},
        {dialogkind::kName, make<CNameDlg>},
        {dialogkind::kAddress, make<CAddressDlg>},
        {dialogkind::kEventPane, make<CEventDlg>},
        {dialogkind::kEventList, make<CEventListDlg>},
        {dialogkind::kEventListTable, make<CEventListTableDlg>},
        {dialogkind::kEventTypeList, make<CEventTypeListDlg>},
        {dialogkind::kPersonList, make<CPersonListDlg>},
        {dialogkind::kPersons, make<CPersonsPage>},
        {dialogkind::kPerson, make<CPersonDlg>},
        {dialogkind::kPersonNamePage, make<CPersonNamePage>},
        {dialogkind::kPartnerPage, make<CPersonPartnerPage>},
        {dialogkind::kParentPage, make<CPersonParentPage>},
        {dialogkind::kAddressPage, make<CPersonAddrPage>},
        {dialogkind::kMiscPage, make<CPersonMiscPage>},
        {dialogkind::kParents, make<CParentsDlg>},
        {dialogkind::kEditPerson, make<CEditPersonPage>},
        {dialogkind::kFindPerson, make<CFindPersonDlg>},
        {dialogkind::kHtmlReport, make<CHtmlDlg>},
        {dialogkind::kReportPane, make<CReportDlg>},
        {dialogkind::kRelationshipGraph, make<CGraph2Dlg>},
        {dialogkind::kStatistics, make<CStatsDlg>},
        {dialogkind::kTable, make<CTableDlg>},
        {dialogkind::kChart, make<CGraphDlg>},
        {dialogkind::kPersonOptions, make<CPersonOptPage>},
        {dialogkind::kFamilyOptions, [](IUnknown* context) -> std::unique_ptr<CEditDlg> {
             // The same page class serves person and family options; the second argument selects
             // the family form. make passes only the context, hence the lambda.
             return std::make_unique<CPersonOptPage>(context, true);
         }},
        {dialogkind::kFont, make<CFontDlg>},
        {dialogkind::kProgress, make<CProgressDlg>},
        {dialogkind::kViewer, make<CViewerDlg>},
        {dialogkind::kInfo, make<CInfoDlg>},
        {dialogkind::kSource, make<CSourceDlg>},
        {dialogkind::kSimpleSource, make<CSimpleSrcDlg>},
        {dialogkind::kEditSource, make<CEditSourceDlg>},
        {dialogkind::kSourceable, make<CSourceableDlg>},
        {dialogkind::kSourceList, make<CSourceListDlg>},
        {dialogkind::kFindSource, make<CFindSrc>},
        {dialogkind::kPublication, make<CPublicationDlg>},
        {dialogkind::kUser, make<CUserDlg>},
        {dialogkind::kPublisher, make<CPublisherDlg>},
        {dialogkind::kNote, make<CNoteDlg>},
        {dialogkind::kObject, make<CObjectDlg>},
        {dialogkind::kPlugin, make<CPluginDlg>},
        {dialogkind::kHtmlHelp, make<CHtmlHelpDlg>},
        {dialogkind::kLayout, make<CLayoutDlg>},
        {dialogkind::kAttachment, make<CAttachmentDlg>},
        {dialogkind::kSelectAttachment, make<CSelectAttachmentDlg>},
        {dialogkind::kTableConfig, make<CTableConfigDlg>},
        {dialogkind::kTableManager, make<CTableManagerDlg>},
        {dialogkind::kZoom, make<CZoomDlg>},
        {dialogkind::kPersonFilter, make<CPersonFilterDlg>},
        {dialogkind::kRichEdit, make<CRichEditDlg>},
        {dialogkind::kTreeGraphics, make<CTreeGraphicsDlg>},
        {dialogkind::kFindResult, make<CFindResultDlg>},
        {dialogkind::kFindResults, make<CFindResultsDlg>},
        {dialogkind::kTip, make<CTipDlg>},
        {dialogkind::kInfoNode, make<CInfoNodeDlg>},
        {dialogkind::kSoundEx, make<CSoundExDlg>},
        {dialogkind::kCalendar, make<CCalendarPanel>},
        {dialogkind::kObjectPair, make<CObjectPairDlg>},
        {dialogkind::kSendMail, make<CSendMailDlg>},
        {dialogkind::kSymbols, make<CSymbolsDlg>},
        {dialogkind::kUpdate, make<CUpdateDlg>},
        {dialogkind::kProperty, make<CPropertyDlg>},
        {dialogkind::kTask, make<CTaskDlg>},
        {dialogkind::kActiveDocument, make<CActiveDocumentDlg>},
        {dialogkind::kVerify, make<CVerifyDlg>},
        // clang-format on
    };
    return made;
}

SplashHandler& first_Splash() {
    // Until set_FirstSplash replaces it, the handler is the library's own splash picture.
    static SplashHandler handler = [](unsigned milliseconds) { return show_Splash(milliseconds); };
    return handler;
}

bool& splash_Due() {
    // True until the first create_DialogOfKind with a valid out pointer. Nothing sets it back, so
    // a handler installed after that is stored but not called.
    static bool due = true;
    return due;
}

}  // namespace

int template_OfKind(int kind) {
    // The range is checked before the cast to an unsigned index. Kinds -1 and 70 give 0 because
    // they are outside the table, kind 59 because its entry is 0; callers need only the one test
    // for 0.
    return kind < 0 || kind >= static_cast<int>(kTemplates.size())
               ? 0
               : kTemplates[static_cast<std::size_t>(kind)];
}

DialogFactory set_KindFactory(int kind, DialogFactory factory) {
    // The index operator inserts an empty entry for a kind that had none, so `old` is then empty.
    // The entry is assigned or erased straight afterwards, so neither the inserted nor the
    // moved-from function stays in the map. Passing the returned factory back restores the earlier
    // state: for a kind without a factory it is empty, and the second call erases the entry. The
    // kind is not checked here, but a factory for a kind without a template, such as 59, is not
    // reached by create_DialogOfKind.
    DialogFactory old = std::move(factories()[kind]);
    if (factory)
        factories()[kind] = std::move(factory);
    else
        factories().erase(kind);
    return old;
}

SplashHandler set_FirstSplash(SplashHandler handler) {
    // An empty handler is allowed and turns the splash off, since create_DialogOfKind tests it
    // before the call. The flag for the first splash is left as it is.
    SplashHandler old = std::move(first_Splash());
    first_Splash() = std::move(handler);
    return old;
}

HRESULT create_DialogOfKind(int kind, IEmbeddedDialog** out, IUnknown* context) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // This comes before the kind is checked, so a call with an unknown kind uses up the splash as
    // well, while a null out does not. The flag is cleared before the handler runs; a handler that
    // itself creates a dialog does not start a second splash. The handler's result is ignored, so
    // a failed picture does not stop the dialog.
    if (splash_Due()) {
        splash_Due() = false;
        if (first_Splash()) first_Splash()(3000);
    }
    const int templateId = template_OfKind(kind);
    // The template decides first: kind 59 fails here with E_FAIL, even if a factory was set for
    // it. E_NOTIMPL below is left for kinds that have a template but no factory.
    if (templateId == 0) return E_FAIL;
    auto found = factories().find(kind);
    if (found == factories().end() || !found->second) return E_NOTIMPL;
    std::unique_ptr<CEditDlg> dialog = found->second(context);
    // A factory may decline by returning null; without this check the wrapper would be made around
    // nothing.
    if (!dialog) return E_FAIL;
    // The wrapper takes over the dialog object and keeps the template number for the later
    // creation of the window. Detach then gives the wrapper's one reference to the caller, who
    // must release it.
    auto wrapper = com::make_object<CEmbeddedDialog>(std::move(dialog), templateId);
    *out = wrapper.Detach();
    return S_OK;
}

}  // namespace tavdlgx

extern "C" TAV_EXPORT HRESULT InitPanelnubW(int kind, HWND host, IUnknown* context) {
    if (!dlgx_App().enter()) return E_FAIL;
    ComPtr<IEmbeddedDialog> dialog;
    // No window exists yet at this point; the wrapper creates it only when create_Window is
    // called.
    HRESULT hr = tavdlgx::create_DialogOfKind(kind, &dialog, context);
    if (FAILED(hr)) return hr;
    ComPtr<IDialogSite> site;
    // The host is known only by its window handle, so its site is asked for with a registered
    // window message instead of a COM call.
    hr = ui::send_ControlQI(host, tavdlgx::registered().controlQI, com::iid_of<IDialogSite>,
                            reinterpret_cast<void**>(site.GetAddressOf()));
    // A host that answers without a site took nothing.
    if (SUCCEEDED(hr) && !site) hr = E_NOINTERFACE;
    // Both smart pointers drop their references on return, so the dialog lives on only if the site
    // has taken a reference of its own.
    if (SUCCEEDED(hr)) hr = site->set_Dialog(dialog.Get());
    // A dialog that no site took goes again here, with its window.
    return hr;
}
