/*
 * Runs the GEDCOM and the HTML export as modal wizards. Each entry function first queries its COM
 * arguments for the interfaces it needs and enters the options module, and returns an error before
 * any window if that fails. It then builds its pages as locals and hands them to run_Wizard, which
 * shows them in the order of the list. The pages work on interfaces held by the ComPtr locals
 * above them, which are released after the pages are destroyed.
 */
#include "TavOpt/sheet/ExportWizards.h"

#include <optional>

#include "TavOpt/dialogs/CLayoutDialog.h"
#include "TavOpt/pages/ExportPages.h"
#include "TavOpt/pages/HtmlExportPages.h"
#include "TavOpt/pages/OptModule.h"
#include "appcontext/CAppContext.h"
#include "model/IFamilyTree.h"
#include "platform/ui/dialogs/PropertySheet.h"

namespace opt {

namespace {

constexpr UINT kExportCaption = 4218;

// The person list page is made for systems of the Windows NT family only: this system is one.
constexpr bool kHasPersonListPage = true;

// Null entries are skipped, so an optional page can keep its place in the list. The pages are
// borrowed and must live until DoModal returns; any end but the finish button gives E_FAIL.
HRESULT run_Wizard(HWND parent, const std::u16string& caption,
                   std::initializer_list<ui::PropertyPage*> pages) {
    ui::PropertySheet sheet(caption, ui::PropertySheet::Look::wizard);
    for (ui::PropertyPage* page : pages)
        if (page) sheet.add_Page(page);
    return sheet.DoModal(parent_Or_Focus(parent)) == ui::ID_WIZFINISH ? S_OK : E_FAIL;
}

}  // namespace

HRESULT run_ExportWizard(HWND parent, IUnknown* selection, IUnknown* tree, IUnknown* owner) {
    if (!selection) return E_INVALIDARG;
    ComPtr<IExportSelection> filter;
    if (FAILED(selection->QueryInterface(filter.GetAddressOf()))) return E_INVALIDARG;
    ComPtr<IPersonManager> persons;
    // The code is kept because a finished wizard returns it, whatever success code it is.
    const HRESULT found = filter->get_PersonScope(&persons);
    if (FAILED(found)) return found;
    ComPtr<IFamilyTree> family;
    if (!tree || FAILED(tree->QueryInterface(family.GetAddressOf()))) return E_INVALIDARG;
    ComPtr<IFileEncoding> encoding;
    // The result is ignored on purpose: without IFileEncoding the pointer stays null and the
    // encoding page is left out.
    selection->QueryInterface(encoding.GetAddressOf());
    if (!opt_App().enter()) return E_FAIL;

    std::optional<CPersonListPage> list;
    if (kHasPersonListPage) list.emplace(persons.Get(), family.Get(), owner);
    CFieldSelectionPage fields(filter.Get(), owner);
    std::optional<CEncodingPage> encodings;
    if (encoding) encodings.emplace(encoding.Get(), owner);
    const HRESULT ended = run_Wizard(parent, dialog_Text(kExportCaption),
                                     {list ? &*list : nullptr, &fields, encodings ? &*encodings : nullptr});
    return ended == S_OK ? found : E_FAIL;
}

HRESULT run_HtmlExportWizard(HWND parent, IUnknown* config, IUnknown* persons, IUnknown* owner) {
    ComPtr<IHtmlExportConfig> settings;
    ComPtr<IExportSelection> filter;
    ComPtr<IPersonManager> people;
    if (!config || FAILED(config->QueryInterface(settings.GetAddressOf())) ||
        FAILED(config->QueryInterface(filter.GetAddressOf())) || !persons ||
        FAILED(persons->QueryInterface(people.GetAddressOf())))
        return E_FAIL;
    if (!opt_App().enter()) return E_FAIL;
    CAppContext* context = get_AppContext();
    ComPtr<IFamilyTree> tree;
    // A call that succeeds without giving a tree counts as a failure too.
    if (!context || FAILED(context->get_Tree(&tree, persons)) || !tree) return E_FAIL;

    CHtmlTargetPage target(settings.Get());
    CHtmlIndexPage indexes(settings.Get());
    std::optional<CPersonListPage> list;
    if (kHasPersonListPage) list.emplace(people.Get(), tree.Get(), owner);
    CFieldSelectionPage fields(filter.Get(), owner);
    CHtmlGraphicsPage graphics(settings.Get());
    CHtmlAuthorPage author(settings.Get());
    CHtmlOutputPage output(settings.Get());
    return run_Wizard(parent, u"HTML Export",
                      {&target, &indexes, list ? &*list : nullptr, &fields, &graphics, &author, &output});
}

}  // namespace opt
