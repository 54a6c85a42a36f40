/*
 * Fills a preview chart dialog with the sample family and gives access to the chart it shows. The
 * class opens the archive, clones an empty tree from the caller's model, loads the first matching
 * file and passes person and tree to the dialog. The free functions keep no state: each asks the
 * dialog again for its chart, configuration or command target.
 */
#include "TavDlgX/chartopts/SamplePreview.h"

#include "TavDlgX/services/ZipResources.h"
#include "model/ICloneable.h"
#include "model/ICommandTarget.h"
#include "model/IDocumentFile.h"
#include "model/IPerson.h"
#include "model/IResourceZipFactory.h"

HRESULT CSamplePreview::assert_Tree(IUnknown* model, HWND owner, LONG personId, IEditDialog* preview) {
    if (tree_) return S_FALSE;
    if (!model || !preview) return E_POINTER;
    HRESULT hr = S_OK;
    // The archive stays open when a later step fails, so a second attempt reuses it.
    if (!storage_) {
        ComPtr<IResourceZipFactory> factory;
        if (FAILED(hr = open_ZipResources(&factory))) return hr;
        if (FAILED(hr = factory->open_Archive(MAKEINTRESOURCEW(kZipSampleFamily), nullptr, &storage_)))
            return hr;
    }
    ComPtr<ICloneable> cloneable;
    if (FAILED(hr = model->QueryInterface(IID_PPV_ARGS(&cloneable)))) return hr;
    ComPtr<IFamilyTree> tree;
    if (FAILED(hr = cloneable->new_Object(com::iid_of<IFamilyTree>, com::void_pp(&tree)))) return hr;
    if (!tree) return E_POINTER;
    const char16_t* path = nullptr;
    if (FAILED(hr = storage_->find_File(u"*.ged", &path))) return hr;
    // A tree that cannot open files stays empty; the preview then has no start person.
    ComPtr<IDocumentFile> document;
    if (SUCCEEDED(tree.As(&document)) && FAILED(hr = document->FileOpen(path, owner))) return hr;
    ComPtr<IPerson> person;
    if (FAILED(hr = tree->find_Person(personId, &person))) return hr;
    // Kept only after the person lookup has succeeded; a failure before this point lets the next
    // call try again.
    tree_ = tree;
    return preview->set_Objects(person.Get(), tree.Get());
}

HRESULT preview_Chart(IEditDialog* preview, IGraphTree** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!preview) return E_POINTER;
    const HRESULT hr = preview->get_Object(com::iid_of<IGraphTree>, reinterpret_cast<void**>(out));
    if (FAILED(hr)) return hr;
    // Success with a null chart becomes an error, so preview_Config can use the pointer after
    // checking only the code.
    return *out ? S_OK : E_POINTER;
}

HRESULT preview_Config(IEditDialog* preview, IGraphConfig** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IGraphTree> chart;
    const HRESULT hr = preview_Chart(preview, &chart);
    if (FAILED(hr)) return hr;
    return chart->get_Config(out);
}

HRESULT refresh_Preview(IEditDialog* preview, HWND window) {
    if (!preview) return E_POINTER;
    ComPtr<ICommandTarget> target;
    const HRESULT hr = preview->QueryInterface(IID_PPV_ARGS(&target));
    if (FAILED(hr)) return hr;
    (void)window;
    return target->OnCommand(0, kRecreateCommand, 0);
}
