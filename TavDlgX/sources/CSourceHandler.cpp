#include "TavDlgX/sources/CSourceHandler.h"

#include <vector>

#include "TavDlgX/dialogs/MessageBox.h"
#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "model/IEnumSources.h"
#include "model/IMessageNotify.h"
#include "model/IObjectFactory.h"
#include "model/ISelection.h"
#include "model/ISource.h"
#include "model/ISourceCollection.h"
#include "model/ISourceCreator.h"
#include "model/ISourceable.h"
#include "platform/com/ComPtr.h"
#include "platform/com/EnumCursor.h"

namespace {

constexpr UINT kAskCreate = 4616;
constexpr UINT kAskChange = 4617;
constexpr UINT kNewSourceName = 4667;
// Yes, no and cancel (3), the question icon (0x20) and the dialog library's own flag 0x01000000.
constexpr DWORD kQuestionStyle = 0x01000023;

CSourceHandler::QuestionBox g_box = &TavMessageBoxW;

// The tree's object factory made the object of the class; E_FAIL without a factory.
HRESULT create_FromTree(IUnknown* tree, REFIID clsid, IUnknown** out) {
    ComPtr<IObjectFactory> factory;
    if (!tree || FAILED(tree->QueryInterface(IID_PPV_ARGS(&factory)))) return E_FAIL;
    return factory->create_Object(clsid, out);
}

// The face of the tree into out (null when it lacks it); out stays as it is when there is no tree.
template <class I>
void query_Tree(CSourceHandler& helper, I** out) {
    ComPtr<IUnknown> tree;
    if (FAILED(helper.get_Tree(&tree)) || !tree) return;
    tree->QueryInterface(com::iid_of<I>, reinterpret_cast<void**>(out));
}

}  // namespace

CSourceHandler::QuestionBox CSourceHandler::set_QuestionBox(QuestionBox box) {
    QuestionBox old = g_box;
    g_box = box ? box : &TavMessageBoxW;
    return old;
}

HRESULT CSourceHandler::create_SourceChooser(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    ComPtr<IUnknown> object;
    get_Object(&object);
    ComPtr<IObjectFactory> factory;
    if (!object || FAILED(object.As(&factory))) {
        *out = nullptr;
        return E_FAIL;
    }
    return factory->create_Object(CLSID_SourceChooser, out);
}

HRESULT CSourceHandler::choose_Source(ISource** out) {
    ComPtr<ISourceable> sourceable;
    get_Sourceable(&sourceable);
    return choose_SourceFor(sourceable.Get(), out);
}

HRESULT CSourceHandler::choose_SourceFor(ISourceable* sourceable, ISource** out) {
    if (!sourceable || !out) return E_INVALIDARG;
    ComPtr<IUnknown> tree;
    HRESULT hr = get_Tree(&tree);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> chooser;
    hr = create_FromTree(tree.Get(), CLSID_SourceChooser, &chooser);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> context;
    hr = get_Context(&context);
    if (FAILED(hr)) return hr;
    HWND window = nullptr;
    hr = get_Window(&window);
    if (FAILED(hr)) return hr;
    // The picker searches every source of the tree, not only those the owner cites already: a source is
    // chosen to be cited.
    ComPtr<ISourceable> all;
    if (FAILED(tree.As(&all))) all = sourceable;
    hr = configure_Object(chooser.Get(), window, all.Get(), reinterpret_cast<LONG_PTR>(context.Get()));
    if (FAILED(hr)) return hr;
    ComPtr<ISelection> selection;
    if (FAILED(chooser.As(&selection))) return E_FAIL;
    return selection->get_Selected(IID_ISource, reinterpret_cast<void**>(out));
}

HRESULT CSourceHandler::new_Source(ISource** out) {
    ComPtr<ISourceable> sourceable;
    get_Sourceable(&sourceable);
    return new_SourceFor(sourceable.Get(), out);
}

HRESULT CSourceHandler::new_SourceFor(ISourceable* sourceable, ISource** out) {
    // The sourceable is only checked: the creator adds the source to the tree's own register.
    if (!sourceable || !out) return E_INVALIDARG;
    if (confirm_Create() != S_OK) return E_FAIL;
    ComPtr<IUnknown> tree;
    HRESULT hr = get_Tree(&tree);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> made;
    hr = create_FromTree(tree.Get(), CLSID_NewSource, &made);
    if (FAILED(hr)) return hr;
    ComPtr<ISourceCreator> creator;
    if (FAILED(made.As(&creator))) return E_FAIL;
    ComPtr<IUnknown> context;
    hr = get_Context(&context);
    if (FAILED(hr)) return hr;
    HWND window = nullptr;
    hr = get_Window(&window);
    if (FAILED(hr)) return hr;
    if (configure_New) {
        hr = configure_Object(made.Get(), window, tree.Get(), reinterpret_cast<LONG_PTR>(context.Get()));
        if (FAILED(hr)) return E_FAIL;
    }
    return creator->create_Source(out);
}

HRESULT CSourceHandler::edit_Source(IUnknown* source) {
    ComPtr<IUnknown> context;
    ComPtr<IUnknown> object;
    get_Context(&context);
    get_Object(&object);
    HWND window = nullptr;
    HRESULT hr = get_Window(&window);
    if (FAILED(hr)) return hr;
    return configure_Object(source, window, object.Get(), reinterpret_cast<LONG_PTR>(context.Get()));
}

HRESULT CSourceHandler::reserved_First(void*) {
    return E_NOTIMPL;
}

HRESULT CSourceHandler::remove_Source(ISource* source, ISourceable* sourceable) {
    if (!source || !sourceable) return E_INVALIDARG;
    LONG number = 0;
    HRESULT hr = source->get_Id(&number);
    if (FAILED(hr)) return hr;
    return sourceable->remove_Source(number);
}

HRESULT CSourceHandler::remove_AllSources(ISourceable* sourceable) {
    if (!sourceable) return E_FAIL;
    // The sources are collected first: removing them changes the register the walk runs over.
    std::vector<ComPtr<ISource>> sources;
    ComPtr<IUnknown> made;
    ComPtr<ISourceCollection> collection;
    if (SUCCEEDED(sourceable->get_Sources(&made)) && made && SUCCEEDED(made.As(&collection))) {
        for (com::CursorOf<ISourceCollection> cursor(collection.Get()); !cursor.at_End(); cursor.advance())
            sources.emplace_back(cursor.get());
    }
    // Every source is removed that can be; the first refusal is what the caller hears of.
    HRESULT result = S_OK;
    for (const ComPtr<ISource>& source : sources) {
        LONG number = 0;
        if (FAILED(source->get_Id(&number))) continue;
        const HRESULT hr = sourceable->remove_Source(number);
        keep_Failure(result, hr);
    }
    return result;
}

HRESULT CSourceHandler::cut_Source(ISource* source, ISourceable* sourceable) {
    HRESULT hr = copy_Source(source);
    if (FAILED(hr)) return hr;
    return remove_Source(source, sourceable);
}

HRESULT CSourceHandler::copy_Source(ISource*) {
    // The person clipboard builder takes persons, families and pictures only: a source is no kind of its
    // own, so nothing reaches the clipboard.
    return E_NOINTERFACE;
}

HRESULT CSourceHandler::reserved_Second(void*, void*) {
    return E_FAIL;
}

HRESULT CSourceHandler::reserved_Third() {
    return E_FAIL;
}

HRESULT CSourceHandler::get_Sourceable(ISourceable** out) {
    if (!out) return S_OK;
    *out = nullptr;
    query_Tree(*this, out);
    return S_OK;
}

HRESULT CSourceHandler::get_MessageNotify(IMessageNotify** out) {
    if (!out) return S_OK;
    *out = nullptr;
    query_Tree(*this, out);
    return S_OK;
}

HRESULT CSourceHandler::confirm_Create() {
    return ask(kAskCreate, load_Text(kNewSourceName));
}

HRESULT CSourceHandler::confirm_Change() {
    return ask(kAskChange, nullptr);
}

HRESULT CSourceHandler::ask(UINT textId, LPCWSTR argument) {
    ComPtr<IMessageNotify> notify;
    get_MessageNotify(&notify);
    HWND window = nullptr;
    HRESULT hr = get_Window(&window);
    if (FAILED(hr)) return hr;
    int answer = g_box(notify.Get(), window, kQuestionStyle, textId, argument) & 0x00FFFFFF;
    return answer == 1 || answer == 6 ? S_OK : E_FAIL;
}
