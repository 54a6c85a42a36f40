// The container that opens a file as a document shown in place inside a pane. This platform's documents are
// PDF files in the document view, office documents as the PDF LibreOffice makes of them, and rich text
// (the class of "WordPad.Document.1") in the rich-text pane. Every other file fails to open and no frame is
// made; the reason is kept for the pane to show.
#pragma once

#include <memory>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class wxWindow;
class CRichEditDlg;

namespace ui {
class DocumentView;
}

class CActiveDocumentHost {
public:
    // The id of the document's frame window in the pane.
    static constexpr int kFrameId = 8357;
    // How long a PDF may take to open.
    static constexpr int kLoadSeconds = 30;

    CActiveDocumentHost();
    ~CActiveDocumentHost();
    CActiveDocumentHost(const CActiveDocumentHost&) = delete;
    CActiveDocumentHost& operator=(const CActiveDocumentHost&) = delete;

    // The class of rich-text documents, registered under the ProgID "WordPad.Document.1" on the first call.
    static const CLSID& rich_TextClass();

    // The context handed to the rich-text pane.
    void set_Context(IUnknown* context) { context_ = context; }
    // Closes the document shown and opens the file with the class (null: the file decides). With activation
    // required the document must show in place; then its frame is the parent's child at the rectangle.
    HRESULT open(const char16_t* file, REFCLSID classId, wxWindow* parent, const RECT& rect, bool activate);
    void close();

    // The document's frame window, null when none is open.
    wxWindow* get_Frame() const;
    bool is_Open() const { return view_ || text_; }
    // The PDF view or the rich-text pane of the document shown; null when it is the other kind.
    ui::DocumentView* get_View() const { return view_.get(); }
    CRichEditDlg* get_Text() const { return text_.get(); }
    // Why the last open failed; empty after one that succeeded.
    const std::u16string& get_Error() const { return error_; }

private:
    HRESULT open_Pdf(const std::u16string& pdf, wxWindow* parent);
    HRESULT open_RichText(const char16_t* file, wxWindow* parent);
    HRESULT fail(std::u16string reason, HRESULT hr = E_FAIL);

    std::unique_ptr<ui::DocumentView> view_;
    std::unique_ptr<CRichEditDlg> text_;
    ComPtr<IUnknown> context_;
    std::u16string error_;
};
