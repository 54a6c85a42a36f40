/*
 * Exercises date parsing and the opening and saving of family trees, printing the date results to
 * the console. The operations that work on a document go through open, which creates a tree and
 * loads the path into it, and then ask that tree for the interface they need. Local smart pointers
 * hold the tree, so its reference ends with the call unless open_Tree hands it out. Operations
 * without an implementation answer E_NOTIMPL, or FALSE for a BOOL result, and clear the out
 * pointer if they have one. No operation reads or stores a member, so they need no fixed order.
 */
#include "TavCore/core/CFamilyTreeTest.h"

#include <cstdio>
#include <iterator>
#include <new>

#include "TavCore/dates/CJulianDate.h"
#include "TavCore/model/IAttachments.h"
#include "TavCore/model/IDocumentFile.h"
#include "TavCore/model/IFamilyTree.h"
#include "platform/com/guid.h"
#include "platform/text/text.h"

// C linkage leaves the parameter types out of the symbol, so a signature that differs from the
// definition would still link.
extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

constexpr GUID kAppContextIid = com::make_guid("9A7A2F68-A12A-4250-806A-758FFE95A86B");

// The texts of the date test: the forms users and GEDCOM files write, with unknown parts and qualifiers.
constexpr const char16_t* kDateTexts[] = {
    u"20.11.1970",    u"20.11.70",     u"29.2.1970",    u"20 NOV 1970", u"20 März 1970", u"November 1970",
    u"1970",          u"11/1970",      u"20 NOV ",      u"März",        u"10021970",     u"CA 20 NOV 1970",
    u"< 20 NOV 1970", u">20 NOV 1970", u"?20 NOV 1970", u"??.??.1818",  u"??.??.????",   u"11.??.1993",
    u"??.6.1928",     u"??...??",      u"??..??"};

// Console output is UTF-8: "<label>: <text>" and the line end.
void print(const char* label, const char16_t* text, const char* end) {
    // The converted text is a temporary that lives until the end of this statement, which keeps
    // its pointer valid for printf.
    std::printf("%s: %s%s", label, text::to_Utf8(text).c_str(), end);
}

// A new tree, with the file opened into it for a non-empty path.
HRESULT open(const char16_t* path, ComPtr<IFamilyTree>& tree) {
    HRESULT hr = CreateFamilyTreeW(&tree);
    // A null or empty path counts as success and leaves a new tree with no file loaded.
    if (FAILED(hr) || !path || !*path) return hr;
    ComPtr<IDocumentFile> file;
    if (FAILED(hr = tree->QueryInterface(IID_PPV_ARGS(&file)))) return hr;
    // If loading fails, the caller's pointer still holds the tree created above.
    return file->FileOpen(path, nullptr);
}

template <class T>
HRESULT not_Implemented(T** out) {
    // Clearing the pointer keeps a caller that ignores the result from using a stale value; a null
    // out is accepted.
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

}  // namespace

CFamilyTreeTest::CFamilyTreeTest() = default;
CFamilyTreeTest::~CFamilyTreeTest() = default;

HRESULT CFamilyTreeTest::test_Dates() {
    for (const char16_t* input : kDateTexts) {
        print("Input", input, "\n");
        // A fresh date for each text, so nothing carries over from the previous parse.
        CJulianDate date;
        date.parse(input);
        char16_t output[64];
        date.format_Numeric(output, std::size(output));
        print("Output", output, "\n\n");
    }
    std::fflush(stdout);
    return S_OK;
}

// The operations that drive dialogs, charts, drawing surfaces, exporters or the translation library wait for
// those libraries.
HRESULT CFamilyTreeTest::choose_Source(const char16_t*, ISource** out) {
    return not_Implemented(out);
}
HRESULT CFamilyTreeTest::configure_Person(const char16_t*, LONG) {
    return E_NOTIMPL;
}
HRESULT CFamilyTreeTest::run_AttachmentWalk(const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CFamilyTreeTest::print_Attachments(const char16_t* path) {
    ComPtr<IFamilyTree> tree;
    HRESULT hr = open(path, tree);
    if (FAILED(hr)) return hr;
    ComPtr<IAttachments> attachments;
    if (FAILED(hr = tree->QueryInterface(IID_PPV_ARGS(&attachments)))) return hr;
    ComPtr<IUnknown> list;
    // The attachment lists come with the image components; the tree has none to walk until then.
    return attachments->get_Attachments(&list);
}

HRESULT CFamilyTreeTest::configure_Chart(const char16_t*, LONG) {
    return E_NOTIMPL;
}
BOOL CFamilyTreeTest::make_Install(const char16_t*, const char16_t*) {
    return FALSE;
}
HRESULT CFamilyTreeTest::get_AppContext(IAppContext** out) {
    // The module context has no application-context face yet.
    return not_Implemented(out);
}
HRESULT CFamilyTreeTest::make_PersonObject(IUnknown** out, IFamilyTree*, LONG, BYTE) {
    return not_Implemented(out);
}
HRESULT CFamilyTreeTest::make_PersonObject(IUnknown** out, IFamilyTree* tree, LONG id) {
    return make_PersonObject(out, tree, id, 1);
}
HRESULT CFamilyTreeTest::make_ChartObject(IUnknown** out, IFamilyTree* tree, LONG id) {
    return make_ChartObject(out, tree, id, 1);
}

HRESULT CFamilyTreeTest::open_Tree(IFamilyTree** out, const char16_t* path) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IFamilyTree> tree;
    HRESULT hr = open(path, tree);
    // The tree is handed out even when loading the file failed, so the caller must release a
    // non-null result whatever the return code. Detach passes the reference on without releasing
    // it.
    if (tree) *out = tree.Detach();
    return hr;
}

HRESULT CFamilyTreeTest::save_TreeAs(const char16_t* path, const char16_t* target) {
    ComPtr<IFamilyTree> tree;
    HRESULT hr = open(path, tree);
    if (FAILED(hr)) return hr;
    ComPtr<IDocumentFile> file;
    if (FAILED(hr = tree->QueryInterface(IID_PPV_ARGS(&file)))) return hr;
    // With an empty source path this writes a newly created tree to the target.
    return file->FileSaveAs(target, nullptr);
}

HRESULT CFamilyTreeTest::export_Tree(const char16_t*, const char16_t*) {
    return E_NOTIMPL;
}
HRESULT CFamilyTreeTest::export_PersonObject(const char16_t*, const char16_t*, LONG) {
    return E_NOTIMPL;
}
HRESULT CFamilyTreeTest::export_Chart(const char16_t*, const char16_t*, LONG) {
    return E_NOTIMPL;
}
HRESULT CFamilyTreeTest::draw_SampleText() {
    return E_NOTIMPL;
}
HRESULT CFamilyTreeTest::configure_Object(const char16_t*, REFIID) {
    return E_NOTIMPL;
}
HRESULT CFamilyTreeTest::configure_Event(const char16_t*, LONG, LONG) {
    return E_NOTIMPL;
}
HRESULT CFamilyTreeTest::run_Update(const char16_t*) {
    return E_NOTIMPL;
}
// Reports success without doing anything, unlike the E_NOTIMPL operations around it.
HRESULT CFamilyTreeTest::reserved() {
    return S_OK;
}
HRESULT CFamilyTreeTest::display_Object(REFIID, IFamilyTree*) {
    return E_NOTIMPL;
}
HRESULT CFamilyTreeTest::edit_Image(const char16_t*) {
    return E_NOTIMPL;
}
HRESULT CFamilyTreeTest::make_ChartObject(IUnknown** out, IFamilyTree*, LONG, BYTE) {
    return not_Implemented(out);
}

HRESULT CFamilyTreeTest::create_Object(REFIID iid, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Other ids end here with E_FAIL; the accepted one takes its result from get_AppContext.
    if (iid != kAppContextIid) return E_FAIL;
    return get_AppContext(reinterpret_cast<IAppContext**>(out));
}

HRESULT CreateFamilyTreeTestW(IFamilyTreeTest** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto* object = new (std::nothrow) CFamilyTreeTest;
    if (!object) return E_INVALIDARG;
    // This reference belongs to the caller, who must release it.
    object->AddRef();
    *out = object;
    return S_OK;
}
