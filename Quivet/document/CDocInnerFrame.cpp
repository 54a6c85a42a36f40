/*
 * Turns the tree's events into log lines and the document's modified mark, and passes help
 * requests on to a help object. The document subscribes this component to its tree in
 * connect_Tree, and calls come back through the plain pointer `document_`. Being reference
 * counted, the component can outlive the document, whose destructor calls detach; every use of the
 * pointer is therefore guarded. Without a document, event handlers still return S_OK, while help
 * calls that need it fail with E_FAIL.
 */
#include "Quivet/document/CDocInnerFrame.h"

#include <string>

#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/CQuivetDoc.h"
#include "model/IFamilyTree.h"
#include "model/IObjectFactory.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

namespace quivet {

namespace {

// Not the same value as kDocumentClassId in StartupSettings.h, which names the profile root; the
// two are not interchangeable.
constexpr GUID kDocumentClass = com::make_guid("E8D804E6-2299-4663-8AF3-5B6450703C48");
constexpr UINT kKeywordHelpFile = 4102;

// The object's text; nothing for an object without IStringable.
std::string text_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&stringable))) ||
        FAILED(stringable->get_String(&text)) || !text)
        return {};
    // The text is copied into the result while `stringable` still holds its reference to the
    // object.
    return tavlog::to_Utf8(text);
}

}  // namespace

HRESULT CDocInnerFrame::set_Modified(BOOL flag, IUnknown*, LONG_PTR) {
    CLogMethod method(doc_Logger(), "CQuivetDoc::XInnerFrame::OnChanged", __FILE__, __LINE__);
    // Only the low byte counts: 0x100 is ignored, 1 marks. A zero flag never removes the mark; the
    // document clears it itself after an open or a save.
    if (document_ && (flag & 0xFF)) document_->set_Modified(TRUE);
    return S_OK;
}

// Validity reports leave the document as it is and are answered with success.
HRESULT CDocInnerFrame::set_Valid(BOOL, IUnknown*, LONG_PTR) {
    return S_OK;
}

HRESULT CDocInnerFrame::OnPersonListChanged(IUnknown* list) {
    CLogMethod method(doc_Logger(), "CQuivetDoc::XInnerFrame::OnPersonListChanged", __FILE__, __LINE__);
    if (!document_) return S_OK;
    ComPtr<IFamilyTree> tree;
    // Compares object identity, not pointers, because one COM object may hand out different
    // pointers for different interfaces. Reports about another list are ignored.
    if (SUCCEEDED(document_->get_Tree(&tree)) && com::is_SameObject(list, tree.Get()))
        document_->set_Modified(TRUE);
    return S_OK;
}

HRESULT CDocInnerFrame::OnCreatePerson(IUnknown* person) {
    return log_Change("Create person: " + text_Of(person));
}
HRESULT CDocInnerFrame::OnDeletePerson(IUnknown* person) {
    return log_Change("Delete person: " + text_Of(person));
}
// Texts "Anna" and "Karl" give "Create child: Anna of Karl"; a null object or one without text
// leaves its place empty.
HRESULT CDocInnerFrame::OnCreateChild(IUnknown* child, IUnknown* parent) {
    return log_Change("Create child: " + text_Of(child) + " of " + text_Of(parent));
}
HRESULT CDocInnerFrame::OnDeleteChild(IUnknown* child, IUnknown* parent) {
    return log_Change("Delete child: " + text_Of(child) + " of " + text_Of(parent));
}
HRESULT CDocInnerFrame::OnCreatePartner(IUnknown* partner, IUnknown* person) {
    return log_Change("Create partner: " + text_Of(partner) + " of " + text_Of(person));
}
HRESULT CDocInnerFrame::OnDeletePartner(IUnknown* partner, IUnknown* person) {
    return log_Change("Delete partner: " + text_Of(partner) + " of " + text_Of(person));
}
HRESULT CDocInnerFrame::OnNewImage(IUnknown* image, IUnknown*) {
    return log_Change("New image: " + text_Of(image));
}
HRESULT CDocInnerFrame::OnDeleteImage(IUnknown* image, IUnknown*) {
    return log_Change("Delete image: " + text_Of(image));
}

// A structural edit changes the file: without the mark, quitting would drop it without a question.
HRESULT CDocInnerFrame::log_Change(const std::string& line) {
    TAV_LOG_INFO(doc_Logger(), line);
    // set_Modified rebuilds the title and notifies every view, so a run of edits pays for that
    // only once. The line above is logged even after detach.
    if (document_ && !document_->IsModified()) document_->set_Modified(TRUE);
    return S_OK;
}

// Acts on the one help object the document keeps, the same that show_Help and show_Topic use.
HRESULT CDocInnerFrame::set_HelpFile(const char16_t* name) {
    CLogMethod method(doc_Logger(), "CQuivetDoc::XInnerFrame::set_HelpFile", __FILE__, __LINE__);
    ComPtr<IHelpTarget> help;
    HRESULT hr = document_ ? document_->get_HelpTarget(&help) : E_FAIL;
    if (FAILED(hr)) return method.log_Failure(hr);
    return help->set_HelpFile(name);
}

// Works on a help object made for this call by the tree's factory, so setting the keyword file
// leaves the document's kept object untouched. It is released on return.
HRESULT CDocInnerFrame::search_Keyword(const char16_t* text, HWND window) {
    CLogMethod method(doc_Logger(), "CQuivetDoc::XInnerFrame::search_Keyword", __FILE__, __LINE__);
    ComPtr<IFamilyTree> tree;
    HRESULT hr = document_ ? document_->get_Tree(&tree) : E_FAIL;
    if (FAILED(hr)) return method.log_Failure(hr);
    ComPtr<IObjectFactory> factory;
    hr = tree.As(&factory);
    if (FAILED(hr)) return method.log_Failure(hr);
    ComPtr<IUnknown> made;
    hr = factory->create_Object(IID_IHelpTarget, &made);
    ComPtr<IHelpTarget> help;
    if (SUCCEEDED(hr)) hr = made.As(&help);
    // Covers both steps: a failed creation skips the interface query and keeps its own error code.
    if (FAILED(hr)) return method.log_Failure(hr);
    hr = help->set_HelpFile(load_String(kKeywordHelpFile));
    if (FAILED(hr)) return method.log_Failure(hr);
    return help->search_Keyword(text, window);
}

HRESULT CDocInnerFrame::show_Help(LONG helpId, HWND window) {
    CLogMethod method(doc_Logger(), "CQuivetDoc::XInnerFrame::show_Help", __FILE__, __LINE__);
    ComPtr<IHelpTarget> help;
    // The document makes its help object on the first such request and reuses it afterwards.
    HRESULT hr = document_ ? document_->get_HelpTarget(&help) : E_FAIL;
    if (FAILED(hr)) return method.log_Failure(hr);
    return help->show_Help(helpId, window);
}

HRESULT CDocInnerFrame::show_Topic(const char16_t* topic, HWND window) {
    CLogMethod method(doc_Logger(), "CQuivetDoc::XInnerFrame::show_Help", __FILE__, __LINE__);
    ComPtr<IHelpTarget> help;
    HRESULT hr = document_ ? document_->get_HelpTarget(&help) : E_FAIL;
    if (FAILED(hr)) return method.log_Failure(hr);
    return help->show_Topic(topic, window);
}

const GUID* CDocInnerFrame::get_ClassId() {
    // Points to a constant with static lifetime; the caller must not free it.
    return &kDocumentClass;
}

}  // namespace quivet
