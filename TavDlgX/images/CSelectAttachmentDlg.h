// The attachment editor pane (kind 48, template 8781): the full and the stored path of one attachment, a red
// note when its file is missing, a preview of the file, and another file chosen by the file dialog, by a drop
// or by pasting. The pane answers IAttachment itself: every operation goes to the attachment, and the pane
// shows the result.
#pragma once

#include <string>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/images/CNoteCtrl.h"
#include "model/IAttachment.h"
#include "model/IImageNotify.h"
#include "platform/ui/StandardCommands.h"

class CDropData;

inline constexpr UINT kAttachmentTemplate = 8781;
inline constexpr UINT kAttachmentMenu = 9017;

class CSelectAttachmentDlg : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355, kFullLabel = 8241, kFullPath = 8240, kStoredLabel = 8616,
                         kStoredPath = 8615, kBrowseButton = 8251, kPreview = 8458, kMissing = 8692,
                         kPathText = 8309;
    static constexpr UINT kCopy = ui::commands::kEditCopy, kPaste = ui::commands::kEditPaste, kViewer = 16692,
                          kBrowse = ui::commands::kFileOpen, kValidate = 16790;
    static constexpr UINT kValidText = 4605;

    explicit CSelectAttachmentDlg(IUnknown* context);
    ~CSelectAttachmentDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"SelectAttachmentDlg"; }
    HRESULT get_MenuId(int* out) override;

    // The attachment of the object, else of the other object.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_DropFormats(const CLIPFORMAT** out) override;
    HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

    // A new file for the attachment (E_FAIL for an empty name); the pane shows it and tells its listeners.
    HRESULT set_File(const char16_t* path);
    virtual HRESULT paste_Data(CDropData& data);
    virtual HRESULT use_Attachment(IAttachment* attachment);
    // The picture's name becomes the attachment's file; E_POINTER for null.
    virtual HRESULT use_Picture(IDisplayImage* picture);
    virtual HRESULT show_Attachment(IAttachment* attachment);
    virtual HRESULT open_Document();
    virtual HRESULT redisplay() { return show_Attachment(attachment_.Get()); }
    virtual void enable_Controls(bool enable);
    virtual void update_Controls() { enable_Controls(attachment_ != nullptr); }
    virtual HRESULT browse();
    // IImageNotify event 1 with the object: to the tree's listeners, then to the pane's own.
    virtual HRESULT fire_Changed(IUnknown* object);
    // Event 1 with the attachment's picture, when it has one.
    virtual HRESULT fire_AttachmentChanged();
    // Event 2 with null.
    virtual HRESULT fire_ListChanged();
    // The object's picture; else the picture the application context loads for the object's stored path.
    // E_FAIL and null for a null object.
    virtual HRESULT get_Picture(IDisplayImage** out, IUnknown* object);

    IAttachment* attachment() const { return attachment_.Get(); }
    bool file_Exists() const { return exists_; }
    CNoteCtrl& preview() { return preview_; }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CAttachmentFace;
    class CImageFace;
    class CDocumentFace;
    void add_Commands();
    void release_Fields();
    std::u16string full_Path() const;

    ComPtr<IAttachment> attachment_;
    bool exists_ = false;
    CNoteCtrl preview_;
    std::unique_ptr<CAttachmentFace> face_;
    std::unique_ptr<CImageFace> imageFace_;
    std::unique_ptr<CDocumentFace> documentFace_;
};
