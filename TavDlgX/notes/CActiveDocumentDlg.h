// The document viewer pane: the file of an object's attachment opened as a document in place, beside the menu
// button: PDF and office documents in the document view, rich text in the rich-text pane (see
// CActiveDocumentHost). A file that does not open leaves the pane with its menu button and says why.
#pragma once

#include <string>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/notes/CActiveDocumentHost.h"
#include "model/IAttachment.h"
#include "model/IDocumentFile.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kActiveDocumentTemplate = 8780;

class CActiveDocumentDlg : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355;
    static constexpr UINT kMenu = 9015;
    static constexpr UINT kNew = ui::commands::kFileNew, kOpen = ui::commands::kFileOpen,
                          kSave = ui::commands::kFileSave, kSaveAs = ui::commands::kFileSaveAs;
    // The shown document's own commands, added to the menu while it is open.
    static constexpr UINT kZoomIn = 18700, kZoomOut = 18701, kFitPage = 18702, kFitWidth = 18703,
                          kFirstPage = 18704, kPreviousPage = 18705, kNextPage = 18706, kLastPage = 18707,
                          kPrint = ui::commands::kFilePrint;
    // Why the document could not be shown, in place of the document.
    static constexpr int kMessage = 8356;

    explicit CActiveDocumentDlg(IUnknown* context);
    ~CActiveDocumentDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"CActiveDocumentDlg"; }
    HRESULT get_MenuId(int* out) override;
    // The attachment of the first object, else of the second, opened.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    HRESULT layout(wxWindow* frame);
    HRESULT close_Document();
    HRESULT open_Class(REFCLSID classId, const char16_t* path);
    // With the class the file decides, else with the class its extension names.
    HRESULT open_Document(const char16_t* path);
    HRESULT show_Attachment(IAttachment* attachment);
    // "doc", "txt" and "wri" (any case) open as WordPad documents; other files have no class (E_FAIL).
    static HRESULT class_For(CLSID* out, const char16_t* path);
    static HRESULT class_FromProgId(CLSID* out, const char16_t* progId);

    HRESULT FileOpen(const char16_t* path, HWND owner);
    bool has_Document() const { return host_.is_Open(); }
    const CActiveDocumentHost& host() const { return host_; }
    // The menu with the document's commands, as the menu button shows it; the caller destroys it.
    HMENU make_Menu();

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CDocumentFace final : public com::MemberFace<IDocumentFile> {
    public:
        explicit CDocumentFace(CActiveDocumentDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT FileOpen(const char16_t* path, HWND owner) override { return owner_->FileOpen(path, owner); }
        HRESULT FileSave(HWND) override { return S_OK; }
        HRESULT FileSaveAs(const char16_t*, HWND) override { return S_OK; }

    private:
        CActiveDocumentDlg* owner_;
    };

    void add_Commands();
    void show_Menu(const POINT& at);
    // The reason the last document did not open, or nothing.
    void show_Message(const std::u16string& text);

    CActiveDocumentHost host_;
    RECT frameRect_{0, 0, 10, 10};
    ComPtr<IAttachment> attachment_;
    CDocumentFace documentFace_{this};
};
