// The note pane: the text of one note in a multi-line field and the note's attached file, whose path shows
// as vertical text beside it. The text goes to the note when the pane is applied; adding, removing and
// clearing the file change the note at once. Hosts read and change the note through the pane's own INote
// and IText while it is open.
#pragma once

#include <string>
#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IDisplayImageList.h"
#include "model/IImageNotify.h"
#include "model/INote.h"
#include "model/IText.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kNoteTemplate = 8859;

class CNoteDlg : public CEditDlg {
public:
    static constexpr int kTextEdit = 8532, kNameLabel = 8309, kMenuButton = 8355, kAttachmentFrame = 8458;
    static constexpr UINT kMenu = 9061;
    static constexpr UINT kEditAttachment = 16715, kBrowse = ui::commands::kFileOpen,
                          kDelete = ui::commands::kEditClear, kCopy = ui::commands::kEditCopy,
                          kPaste = ui::commands::kEditPaste, kClear = ui::commands::kEditClearAll,
                          kInformation = 16682, kPreview = 16691, kFirstAttachment = 16603,
                          kLastAttachment = 16604;
    static constexpr UINT kAttachmentsText = 4407, kMenuHint = 4584, kNoteHint = 4588;

    explicit CNoteDlg(IUnknown* context);
    ~CNoteDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"CNoteDlg"; }
    HRESULT get_MenuId(int* out) override;

    // IEditDialog: the note of the first object, else of the second.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // S_OK when a note is set and the text differs from the note's.
    HRESULT is_Modified() override;
    HRESULT reset() override;
    // Writes the text into the note after the base's apply.
    HRESULT apply_All(IUnknown* report) override;
    using CEditDlgBase::apply_All;
    // The preview switch in the section "CNoteDlg", then the base's own settings.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    // The note's attachments; a null list without a note.
    HRESULT get_Attachments(IUnknown** out) override;
    // The text of the edit field (a ring text).
    HRESULT get_String(const char16_t** text) override;

    // S_OK when the edit field is empty.
    HRESULT is_Unknown();
    // Shows the attachment's full path when the preview is on.
    HRESULT update_Preview();
    HRESULT show_Attachment(IAttachment* attachment);
    HRESULT delete_Attachment();
    // The attachment's own settings dialog; E_INVALIDARG for none.
    HRESULT configure_Attachment(IAttachment* attachment);
    HRESULT edit_Attachment();
    // The first attachment of the note; E_FAIL and null when there is none.
    HRESULT get_Attachment(IAttachment** out);
    HRESULT show_Note(INote* note);
    HRESULT enable_Controls(bool enable);
    HRESULT update_Enable();
    HRESULT browse();
    HRESULT open_File(IAttachment** out);
    // Adds the existing file as the note's attachment, replacing the one before.
    HRESULT add_Note(const char16_t* path, IAttachment** out);
    HRESULT ShowNoteHint();
    HRESULT insert_NewLine();
    HRESULT set_Label(const char16_t* text);
    HRESULT get_Images(IDisplayImageList** out);
    // The picture of an object: its own, else loaded from the file its path names.
    static HRESULT get_DisplayImage(IDisplayImage** out, IUnknown* object);
    HRESULT set_Preview(bool preview);
    bool get_Preview() const { return preview_; }
    // An attachment taken from clipboard or drop data.
    HRESULT paste_Data(IDataObject* data);
    HRESULT add_AttachmentFile(IAttachment* attachment);
    HRESULT add_ImageFile(IDisplayImage* image);
    HRESULT announce_Image();
    HRESULT fire_ImageChanged(IDisplayImage* image);
    // Dropped files in order; as a note keeps one file, the last one added stays.
    HRESULT drop_Files(const std::vector<std::u16string>& paths);
    HRESULT clear_All();
    // The context menu at the screen point: nothing without a note.
    HRESULT show_Menu(const POINT& at);
    // The attachment submenu's command: the attachment at the position (0 first) in the note's list.
    HRESULT configure_AttachmentAt(UINT position);

    INote* get_Note() const { return note_.Get(); }
    std::u16string edit_Text() const;
    std::u16string label_Text() const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;
    // Enter breaks the line; Escape does nothing.
    void OnOK() override;
    void OnCancel() override {}

private:
    // The pane's own note: the live edit field with the note's attachment.
    class CNoteFace final : public com::MemberFace<INote> {
    public:
        explicit CNoteFace(CNoteDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT is_Empty() override { return owner_->is_Unknown(); }
        HRESULT is_TextOnly() override;
        HRESULT get_Text(const char16_t** text) override { return owner_->get_String(text); }
        HRESULT put_Text(const char16_t* text) override;
        HRESULT add_Attachment(IAttachment* attachment, IAttachment** out) override;
        HRESULT add_File(const char16_t* path, IAttachment** out) override {
            return owner_->add_Note(path, out);
        }
        HRESULT get_Attachments(IAttachmentList** out) override;
        HRESULT remove_Attachment(IAttachment* attachment) override;
        HRESULT remove_Attachments() override { return owner_->reset(); }

    private:
        CNoteDlg* owner_;
    };
    class CTextFace final : public com::MemberFace<IText> {
    public:
        explicit CTextFace(CNoteDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT get_Text(const char16_t** text) override { return owner_->get_String(text); }
        HRESULT put_Text(const char16_t* text) override { return owner_->noteFace_.put_Text(text); }

    private:
        CNoteDlg* owner_;
    };
    // Image notifications go to the host's, not to the pane's own listeners.
    class CImageFace final : public com::MemberFace<IImageNotify> {
    public:
        explicit CImageFace(CNoteDlg* owner) : MemberFace(static_cast<IEditDialog*>(owner)), owner_(owner) {}
        HRESULT OnObjectChanged(IUnknown* object, LONG_PTR value) override;
        HRESULT OnObjectReleased(IUnknown* object) override;
        IConnectionPointContainer* get_Connections() override { return owner_->get_Container(); }

    private:
        CNoteDlg* owner_;
    };

    // The state flags to the parent: valid while the text is empty, modified as is_Modified says.
    void report_State();
    void update_State();
    // The image notification of the dialog that hosts the pane, or null.
    ComPtr<IImageNotify> host_ImageNotify();
    void on_FocusText();
    void add_Commands();
    bool has_Attachment();

    ComPtr<INote> note_;
    bool preview_ = true;
    bool textEmpty_ = true;
    HMENU openMenu_ = nullptr;
    std::u16string text_;
    CNoteFace noteFace_{this};
    CTextFace textFace_{this};
    CImageFace imageFace_{this};
};
