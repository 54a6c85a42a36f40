// The rich-text pane: formatted text in the toolkit's rich text control with character effects, colours,
// alignment, bullets and numbering, undo and redo, find and replace and a few special characters. It keeps no
// object of its own and writes nothing back.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Pixelon/formats/documents/DocumentFaces.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "model/IDocumentFile.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/StandardCommands.h"

class CRichTextCtrl;
struct IImageFilterManager;
class wxFindDialogEvent;
class wxFindReplaceDialog;

inline constexpr UINT kRichEditTemplate = 8890;

class CRichEditDlg : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355, kText = 8627;
    static constexpr UINT kMenu = 9076;
    static constexpr UINT kBold = 16606, kItalic = 16607, kUnderline = 16608, kChooseColour = 16615,
                          kNew = ui::commands::kFileNew, kOpen = ui::commands::kFileOpen,
                          kSave = ui::commands::kFileSave, kSaveAs = ui::commands::kFileSaveAs,
                          kUndo = ui::commands::kEditUndo, kRedo = ui::commands::kEditRedo, kCut = 16637,
                          kCopy = 16638, kPaste = 16639, kPasteSpecial = ui::commands::kEditPasteSpecial,
                          kFind = ui::commands::kEditFind, kReplace = ui::commands::kEditReplace,
                          kLeft = 16609, kRight = 16611, kCentre = 16610, kJustify = 16612, kBullets = 16613,
                          kNumbers = 16614, kFirstColour = 16616, kLastColour = 16631, kSpace = 16634,
                          kBackspace = 16635, kNewLine = 16633, kTab = 16636,
                          kClear = ui::commands::kEditClear, kNothing = ui::commands::kEditClearAll;
    static constexpr UINT kReplaceQuestion = 4610;
    // The colours of the colour commands in menu order: alpha, red, green and blue from the high byte down.
    static constexpr std::array<DWORD, 16> kColours = {
        0xFF000000, 0xFF8B0000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFF808080,
        0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

    explicit CRichEditDlg(IUnknown* context);
    ~CRichEditDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"CRichEditDlg"; }
    HRESULT get_MenuId(int* out) override;
    // Cut, copy and paste go to the text.
    HRESULT cut() override;
    HRESULT copy() override;
    HRESULT paste() override;
    HRESULT can_Paste() override { return can_PasteText() ? S_OK : S_FALSE; }

    // What a find or replace dialog asks for: the next occurrence, or each one with Replace All.
    enum class FindAction { FindNext, Replace, ReplaceAll };
    void run_Find(FindAction action, const std::u16string& find, const std::u16string& replace,
                  bool matchCase, bool wholeWord);
    // Opens the find dialog (only find) or the find-and-replace dialog; nothing while one is open.
    void open_FindDialog(bool findOnly);
    bool is_FindOpen() const { return findDialog_ != nullptr; }

    CRichTextCtrl* text() const;
    bool can_PasteText();

    // The formats of the clipboard that the pane pastes, in the order paste special offers them.
    enum class PasteFormat { rtf, text, bitmap };
    std::vector<PasteFormat> paste_Formats();
    // Pastes the clipboard's data of that format; false when the clipboard does not hold it.
    bool paste_As(PasteFormat format);
    // Asks which of the clipboard's formats to paste, and pastes it.
    void paste_Special();

    // Lets the user choose a document through the document import filters and shows it.
    HRESULT open_Document(const char16_t* path, HWND owner);
    // Shows the file through the document import filter of its extension, without asking.
    HRESULT load_File(const char16_t* path);
    // The filter converts the document into RTF on a second thread; the control reads it as it comes. E_FAIL
    // when nothing readable came.
    // With plainText, text that is not RTF shows as it is.
    HRESULT load_Document(IDocumentImport* filter, const char16_t* path, bool plainText = false);

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;
    // Return and Escape stay in the pane.
    void OnOK() override {}
    void OnCancel() override {}

private:
    class CDocumentFace final : public com::MemberFace<IDocumentFile> {
    public:
        explicit CDocumentFace(CRichEditDlg* owner)
            : MemberFace(static_cast<IEditDialog*>(owner)), dialog_(owner) {}
        HRESULT FileOpen(const char16_t* path, HWND owner) override {
            return dialog_->open_Document(path, owner);
        }
        HRESULT FileSave(HWND) override { return S_OK; }
        HRESULT FileSaveAs(const char16_t*, HWND) override { return S_OK; }

    private:
        CRichEditDlg* dialog_;
    };

    // The document import filters of the application context.
    HRESULT document_Filters(IImageFilterManager** out);
    void add_Commands();
    void on_FindEvent(wxFindDialogEvent& event);
    void show_Menu(const POINT& at);

    wxFindReplaceDialog* findDialog_ = nullptr;
    std::u16string findText_, replaceText_;
    bool findOnly_ = true;
    // Where the next search starts and where it ends (-1: the end of the text).
    long searchStart_ = 0, searchEnd_ = -1;
    CDocumentFace documentFace_{this};
};
