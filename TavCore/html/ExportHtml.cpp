#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCommon/settings/IProperties.h"
#include "TavCore/export/Exporters.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlOptions.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlProjectWriter.h"
#include "TavCore/tree/CFamilyTree.h"
#include "general/IGeneral.h"
#include "model/IFamilyTree.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/com/IProgressSrc.h"

namespace core {

namespace {

// The folder of path with its separator; "./" for a bare name, empty for none.
std::u16string folder_Of(const char16_t* path) {
    if (!path) return {};
    std::u16string text(path);
    const std::size_t last = text.find_last_of(u"\\/");
    return last == std::u16string::npos ? std::u16string(u"./") : text.substr(0, last + 1);
}

}  // namespace

// The options load the user's stored settings when made; the folder of the chosen file is the destination
// until the configuration chooses another.
CExportHTML::CExportHTML(const char16_t* path, CFamilyTree* tree, IPersonManager* persons, bool helpProject)
    : tree_(tree),
      persons_(persons),
      folder_(folder_Of(path)),
      helpProject_(helpProject),
      options_(com::make_object<CHtmlOptions>()) {
    options_->put_OutputFolder(folder_.c_str());
    options_->set_MakeChm(helpProject_);
    ownDestination_ = options_->get_Destination();
}

CExportHTML::~CExportHTML() {
    ComPtr<IProperties> store = new_UserSettings();
    if (store) options_->save_Settings(store.Get());
}

ComPtr<IPersonManager> CExportHTML::person_Source() const {
    ComPtr<IPersonManager> persons = persons_;
    if (!persons) static_cast<IFamilyTree*>(tree_.Get())->QueryInterface(IID_PPV_ARGS(&persons));
    return persons;
}

// The context carries the progress of the run (IProgressSrc), or 0.
HRESULT CExportHTML::Export(const char16_t* path, LONG_PTR context, HWND) {
    std::u16string folder = options_->get_Destination();
    const bool chosen = !folder.empty() && folder != ownDestination_;
    if (!chosen) folder = path ? folder_Of(path) : folder_;
    if (folder.empty()) return E_INVALIDARG;
    CHtmlProject project(options_.Get());
    project.set_Destination(folder);
    if (!chosen) ownDestination_ = options_->get_Destination();
    // A folder that cannot be made would give an export of nothing reported as a success.
    if (!general().is_Folder(project.destination().c_str())) return STG_E_PATHNOTFOUND;
    project.set_Tree(tree_.Get());
    // The main program's context is its service object: only a context that is a progress stands for the
    // tree's.
    const ComPtr<IProgressSrc> given = com::progress_OfContext(context);
    project.set_Progress(given ? given.Get() : tree_->progress());
    // A cancelled run keeps its pages but is no success.
    return CHtmlProjectWriter(person_Source().Get(), project).Write() ? S_OK : E_ABORT;
}

HRESULT CExportHTML::get_Parent(IUnknown** out) {
    if (!out) return E_POINTER;
    IFamilyTree* tree = static_cast<IFamilyTree*>(tree_.Get());
    tree->AddRef();
    *out = tree;
    return S_OK;
}

HRESULT CExportHTML::get_Root(IFamilyTree** out) {
    if (!out) return E_POINTER;
    *out = static_cast<IFamilyTree*>(tree_.Get());
    (*out)->AddRef();
    return S_OK;
}

HRESULT CExportHTML::get_Members(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!persons_) return E_FAIL;
    IObjectCollection* persons = nullptr;
    HRESULT hr = persons_->get_Persons(&persons);
    *out = persons;
    return hr;
}

bool CExportHTML::load_Settings(IProperties* store) {
    return options_->load_Settings(store);
}

bool CExportHTML::save_Settings(IProperties* store) {
    return options_->save_Settings(store);
}

bool CExportHTML::Configure(HWND owner, IUnknown*, LONG_PTR context) {
    return options_->Configure(owner, person_Source().Get(), context);
}

namespace {

HRESULT make_Exporter(const char16_t* path, CFamilyTree* tree, IPersonManager* persons, bool helpProject,
                      IExport** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!tree) return E_INVALIDARG;
    *out = com::make_object<CExportHTML>(path, tree, persons, helpProject).Detach();
    return S_OK;
}

}  // namespace

HRESULT create_HtmlExporter(const char16_t* path, CFamilyTree* tree, IPersonManager* persons, IExport** out) {
    return make_Exporter(path, tree, persons, false, out);
}

HRESULT create_HtmlHelpExporter(const char16_t* path, CFamilyTree* tree, IPersonManager* persons,
                                IExport** out) {
    return make_Exporter(path, tree, persons, true, out);
}

}  // namespace core
