// The attachments pane (kind 47, template 8782): the files attached to an object in a virtual list with the
// file name, the folder and the size in KB and the attachment's icon; the texts of the rows shown lately are
// kept (500 at most). From here an attachment opens with its program or in the attachment editor, and the
// selected attachments go to the clipboard or through the validation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "TavDlgX/lists/RecentCache.h"
#include "model/IAttachment.h"
#include "platform/ui/StandardCommands.h"

class wxListCtrl;

inline constexpr UINT kAttachmentsTemplate = 8782;
inline constexpr UINT kAttachmentsMenu = 9018;

// The display record of one attachment.
struct CAttachmentRow {
    CAttachmentRow() = default;
    explicit CAttachmentRow(IAttachment* key) : attachment(key) {}
    IAttachment* attachment = nullptr;
    std::u16string name, folder, size, spare;
    int smallIcon = -1, largeIcon = -1;
    bool exists = false;
};

class CAttachmentDlg : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355, kList = 8352, kCounter = 8309, kInfo = 8470;
    static constexpr UINT kCopy = ui::commands::kEditCopy, kValidate = 16790, kProperties = 16732,
                          kRedraw = 16683, kViewer = 16692, kLargeView = 16387, kSmallView = 16388,
                          kListView = 16389, kDetailsView = 16390;
    static constexpr UINT kCountText = 4603, kKilobytes = 4592, kFileColumn = 4367, kFolderColumn = 4604,
                          kSizeColumn = 4390;
    static constexpr std::size_t kCacheSize = 500;

    explicit CAttachmentDlg(IUnknown* context);
    ~CAttachmentDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"AttachmentDlg"; }
    HRESULT get_MenuId(int* out) override;
    // The attachments of the object, else of the other object; E_INVALIDARG without.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT reset() override;
    // A new list of all rows.
    HRESULT get_Attachments(IUnknown** out) override;
    HRESULT copy() override;

    void reload();
    void update_Count();
    HRESULT set_View(int view);
    int view() const { return view_; }
    int list_Columns() const;
    HRESULT get_Selected(IAttachment** out);
    // The selected rows in list order; all rows when nothing is selected.
    std::vector<ComPtr<IAttachment>> collect_Selection();
    HRESULT get_Selection(IUnknown** out);
    HRESULT get_Caption(std::u16string& text, IAttachment* attachment);
    HRESULT edit_Selected();
    void forget_Attachment(IAttachment* attachment) { cache_.remove(attachment); }
    void clear_Cache() { cache_.clear(); }

    // What the list shows of a row.
    std::u16string row_Text(long item, long column);
    int row_Image(long item);
    const std::vector<ComPtr<IAttachment>>& items() const { return items_; }
    const CRecentCache<IAttachment*, CAttachmentRow>& cache() const { return cache_; }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class View;
    wxListCtrl* list() const;
    void add_Commands();
    void init_List();
    void size_Columns();
    void show_Focus(long item);
    CAttachmentRow& row(long item);

    ComPtr<IUnknown> attachments_;
    std::vector<ComPtr<IAttachment>> items_;
    CTavImageList smallIcons_;
    CTavImageList largeIcons_;
    CRecentCache<IAttachment*, CAttachmentRow> cache_{kCacheSize};
    int view_ = 0;
};
