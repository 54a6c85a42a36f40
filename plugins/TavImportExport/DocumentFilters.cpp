/*
 * Carries a file between the framework's base filters and the object that really reads or writes
 * it. Each apply runs its base class's apply first, then asks the target, or for ".gdf" files a
 * plug-in, for the interface that does the work and hands it file_. One HRESULT runs through the
 * steps, so the first failure skips the rest and becomes the answer. release_Target ends each of
 * these runs, after a failure as well as after a success.
 */
#include "plugins/TavImportExport/DocumentFilters.h"

#include "model/IDocumentFile.h"
#include "model/IExportPersons.h"
#include "model/IFileLink.h"
#include "model/IPersonManager.h"
#include "platform/resources/resources.h"
#include "plugins/TavImportExport/ImportExportModule.h"
#include "plugins/framework/PluginModule.h"

namespace {

constexpr UINT kTextGedcom = 4421;

constexpr GUID kGedcomImportClass = {
    0x3D4F2516, 0xE121, 0x4A2C, {0x95, 0x22, 0x45, 0xCB, 0x4A, 0x7B, 0x47, 0xBB}};
constexpr GUID kZipImportClass = {
    0xF8BB7F98, 0xA16E, 0x4653, {0x96, 0x12, 0x28, 0x8B, 0x5A, 0xD3, 0x90, 0xAD}};
constexpr GUID kZipExportClass = {
    0xC329D7E9, 0x6439, 0x4686, {0xB5, 0x2C, 0x37, 0x7D, 0x66, 0x9A, 0xC4, 0xF9}};
constexpr GUID kGedcomExportClass = {
    0x94F77DC7, 0x8753, 0x4E63, {0x8F, 0x5D, 0xF4, 0xF1, 0xF1, 0x34, 0x3B, 0xC8}};
// The id of the forwarding filter itself; the importer that it looks up has another one,
// kTarvolinFilterClass.
constexpr GUID kTarvolinImportClass = {
    0xCE92B8F5, 0xD89D, 0x42F7, {0x81, 0xB9, 0xCC, 0xDB, 0xE2, 0x1B, 0x24, 0xC9}};

constexpr const char16_t kZipName[] = u"Komprimierte Daten";

}  // namespace

namespace importexport {

HRESULT CDocumentImportFilter::apply(IUnknown* target, LONG_PTR value, HWND owner) {
    HRESULT hr = CFileImportFilter::apply(target, value, owner);
    if (SUCCEEDED(hr)) {
        ComPtr<IDocumentFile> document;
        // A query that succeeds but leaves a null pointer counts as a failure too, so FileOpen is
        // only called on a real object.
        hr = FAILED(target->QueryInterface(IID_PPV_ARGS(&document))) || !document
                 ? E_FAIL
                 : document->FileOpen(file_.c_str(), owner);
    }
    release_Target();
    return hr;
}

HRESULT CDocumentExportFilter::apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) {
    HRESULT hr = CFileExportFilter::apply(objects, target, value, owner);
    if (SUCCEEDED(hr)) {
        ComPtr<IDocumentFile> document;
        hr = FAILED(target->QueryInterface(IID_PPV_ARGS(&document))) || !document
                 ? E_FAIL
                 : document->FileSaveAs(file_.c_str(), owner);
    }
    release_Target();
    return hr;
}

// CDocumentFilter keeps the bare text pointers and a reference to the id, so whatever is passed
// here must outlive the filter, as literals and the constants above do.
CGedcomImport::CGedcomImport()
    : CDocumentImportFilter(u"ged", plugin::load_String(kTextGedcom), kGedcomImportClass) {}

CZipImport::CZipImport() : CDocumentImportFilter(u"zip", kZipName, kZipImportClass) {}

CZipExport::CZipExport() : CDocumentExportFilter(u"zip", kZipName, kZipExportClass) {}

CGedcomExportFilter::CGedcomExportFilter()
    : CDocumentFilter(u"ged", plugin::load_String(kTextGedcom), kGedcomExportClass) {}

HRESULT CGedcomExportFilter::apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) {
    HRESULT hr = CFileExportFilter::apply(objects, target, value, owner);
    if (SUCCEEDED(hr)) {
        // The tree's own exporter writes the persons, so the file holds what a GEDCOM export of them holds.
        ComPtr<IExportPersons> exporter;
        hr = FAILED(target->QueryInterface(IID_PPV_ARGS(&exporter))) || !exporter
                 ? E_NOINTERFACE
                 : exporter->export_Persons(IID_IPersonManager, objects, file_.c_str(), value, owner);
    }
    release_Target();
    return hr;
}

CTarvolinImport::CTarvolinImport() : CDocumentFilter(u"gdf", u"Tarvolin Import", kTarvolinImportClass) {}

HRESULT CTarvolinImport::apply(IUnknown* target, LONG_PTR value, HWND owner) {
    HRESULT hr = CFileImportFilter::apply(target, value, owner);
    // Checked before the manager is asked, so no importer is looked up for a file name that fails.
    if (SUCCEEDED(hr) && !check_FileName(false)) hr = STG_E_FILENOTFOUND;
    ComPtr<IPluginManager> manager;
    if (SUCCEEDED(hr)) hr = get_PluginManager(&manager);
    ComPtr<IPluginFilter> importer;
    if (SUCCEEDED(hr)) hr = manager ? manager->find_Plugin(&importer, &kTarvolinFilterClass, owner) : E_FAIL;
    if (SUCCEEDED(hr) && !importer) hr = E_FAIL;
    ComPtr<IFileLink> link;
    ComPtr<ITreeFilter> filter;
    if (SUCCEEDED(hr)) hr = importer.As(&link);
    // The importer's apply has no argument for the path, so the path must be set through the file
    // link before it runs. Both interfaces are asked of the same object, which is how the path
    // reaches the import.
    if (SUCCEEDED(hr)) hr = link->put_RelativePath(nullptr, file_.c_str());
    if (SUCCEEDED(hr)) hr = importer.As(&filter);
    if (SUCCEEDED(hr)) hr = filter->apply(target, value, owner);
    release_Target();
    return hr;
}

}  // namespace importexport
