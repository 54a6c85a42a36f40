// The attachments pane: rows only for attachments with a file, their texts computed on demand and kept for
// the 500 rows shown last, the selection (all rows when none is selected), the missing attachments and the
// kind and its template.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include <fstream>
#include <string>
#include <vector>

#include "TavCore/record/attachments/AttachmentLists.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/images/CAttachmentDlg.h"
#include "TavDlgX/tests/progress_drawn.h"
#include "model/IAttachmentList.h"
#include "model/IAttachments.h"
#include "platform/com/ComObject.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"

namespace {

// An attachment that counts how often its path is asked for, which lets the tests tell a computed
// text from a kept one.
class CFileAttachment final : public com::ComObject<IAttachment> {
public:
    explicit CFileAttachment(std::u16string path) : path_(std::move(path)) {}
    HRESULT get_Path(const char16_t** path) override { return get_FullPath(nullptr, path); }
    // get_Path() and get_File() come through here as well, so one counter covers all three. An
    // empty path is handed out as null together with S_OK: this is how the stub stands for an
    // attachment without a file.
    HRESULT get_FullPath(const char16_t*, const char16_t** path) override {
        ++reads;
        *path = path_.empty() ? nullptr : path_.c_str();
        return S_OK;
    }
    HRESULT update_Path(const char16_t*) override { return S_OK; }
    HRESULT put_Path(const char16_t*) override { return S_OK; }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return S_OK; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return S_OK; }
    HRESULT get_File(const char16_t** file) override { return get_FullPath(nullptr, file); }
    HRESULT file_Exists() override { return S_FALSE; }
    int reads = 0;

private:
    std::u16string path_;
};

// The list is built from the items held at the time of the call, so a test must fill them before
// set_Objects().
class CAttachmentsStub final : public com::ComObject<IAttachments> {
public:
    HRESULT get_Attachments(IUnknown** out) override {
        ComPtr<IAttachmentList> list;
        const HRESULT hr = create_AttachmentList(items, &list);
        *out = list.Detach();
        return hr;
    }
    std::vector<ComPtr<IAttachment>> items;
};

class AttachmentsPane : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "attachments", wxPoint(20, 20), wxSize(420, 260));
        pane_ = std::make_unique<CAttachmentDlg>(nullptr);
        ASSERT_TRUE(pane_->Create(kAttachmentsTemplate, ui::hwnd_Of(frame_)));
        pane_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
    }
    // Pane window, pane object, frame: children go before their parent, and the last pump lets
    // wxWidgets carry out the frame's deferred deletion.
    void TearDown() override {
        if (pane_) pane_->DestroyWindow();
        pane_.reset();
        frame_->Destroy();
        ui::testing::pump();
    }
    wxFrame* frame_ = nullptr;
    std::unique_ptr<CAttachmentDlg> pane_;
};

}  // namespace

TEST_F(AttachmentsPane, ListsAttachmentsWithAFileAndTheirNameFolderAndSize) {
    const std::u16string file = text::from_Utf8(::testing::TempDir() + "attached.txt");
    // 3000 bytes are 2.9 KB, and the row is expected to start with "2 ": sizes are cut to whole
    // KB, not rounded.
    std::ofstream(text::to_Utf8(file)) << std::string(3000, 'x');
    auto source = com::make_object<CAttachmentsStub>();
    source->items = {com::make_object<CFileAttachment>(file), com::make_object<CFileAttachment>(u""),
                     com::make_object<CFileAttachment>(u"/gone/missing.jpg"),
                     com::make_object<CFileAttachment>(u"plain.doc")};
    ASSERT_TRUE(SUCCEEDED(pane_->set_Objects(source.Get(), nullptr)));
    ASSERT_EQ(pane_->items().size(), 3u) << "the attachment without a file is left out";
    // Keeps the trailing slash, as the folder column does.
    const std::u16string folder = file.substr(0, file.rfind(u'/') + 1);
    struct Row {
        long item;
        std::u16string name, folder, sizePrefix;
    };
    // Row numbers count only the attachments that were kept: "missing.jpg" is the third in the
    // source but row 1 here. A path without a slash shows "./" as its folder.
    const Row rows[] = {
        {0, u"attached.txt", folder, u"2 "},
        {1, u"missing.jpg", u"/gone/", u"0 "},  // a missing file still shows, with 0 KB
        {2, u"plain.doc", u"./", u"0 "},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(pane_->row_Text(r.item, 0), r.name);
        EXPECT_EQ(pane_->row_Text(r.item, 1), r.folder);
        // Only the number and the blank after it are compared, not the unit.
        EXPECT_EQ(pane_->row_Text(r.item, 2).substr(0, 2), r.sizePrefix) << r.item;
    }
    // Row 7 lies beyond the three rows and gives an empty text rather than an error.
    EXPECT_EQ(pane_->row_Text(7, 0), u"");
    EXPECT_EQ(pane_->set_View(1), S_OK);
    EXPECT_EQ(pane_->list_Columns(), 3);
    EXPECT_TRUE(ui::testing::check_Layout(pane_->wx()));
    EXPECT_TRUE(take_Picture(frame_, "attachments_pane"));

    // Nothing selected: the selection is every row, and nothing is the selected one.
    EXPECT_EQ(pane_->collect_Selection().size(), 3u);
    // Asking for the one selected attachment does not fall back to all rows the way
    // collect_Selection() does; it fails, and so does editing.
    ComPtr<IAttachment> selected;
    EXPECT_EQ(pane_->get_Selected(&selected), E_INVALIDARG);
    EXPECT_EQ(pane_->edit_Selected(), E_INVALIDARG);
    EXPECT_FALSE(pane_->query_Command(CAttachmentDlg::kCopy, true).enabled);
    std::u16string caption;
    EXPECT_EQ(pane_->get_Caption(caption, pane_->items()[0].Get()), E_FAIL);

    // Without attachments: E_INVALIDARG and an empty, disabled list.
    EXPECT_EQ(pane_->set_Objects(nullptr, nullptr), E_INVALIDARG);
    // The three rows from before must be gone, not just hidden behind the error code.
    EXPECT_TRUE(pane_->items().empty());
    EXPECT_FALSE(ui::window_Of(pane_->GetDlgItem(CAttachmentDlg::kList))->IsEnabled());
    std::remove(text::to_Utf8(file).c_str());
}

TEST_F(AttachmentsPane, KeepsTheTextsOfThe500RowsShownLast) {
    auto source = com::make_object<CAttachmentsStub>();
    // Holds the same objects as the source under their concrete type, so that the read counters
    // stay within reach.
    std::vector<ComPtr<CFileAttachment>> files;
    for (int i = 0; i < 600; ++i) {
        files.push_back(com::make_object<CFileAttachment>(u"/f/" + text::widen(std::to_string(i)) + u".png"));
        source->items.push_back(files.back());
    }
    ASSERT_TRUE(SUCCEEDED(pane_->set_Objects(source.Get(), nullptr)));
    // Rows are asked for from 0 to 599. With room for 500, the first hundred have to make way, so
    // row 0 is gone and row 599 is the newest.
    for (long i = 0; i < 600; ++i)
        pane_->row_Text(i, 0);
    EXPECT_EQ(pane_->cache().size(), CAttachmentDlg::kCacheSize);
    EXPECT_FALSE(pane_->cache().contains(files[0].Get()));
    EXPECT_TRUE(pane_->cache().contains(files[599].Get()));
    // An evicted row is computed again; a kept one is not read again.
    const int reads = files[0]->reads, keptReads = files[599]->reads;
    EXPECT_EQ(pane_->row_Text(0, 0), u"0.png");
    // Only an increase is required, since how many reads one computation takes is left open.
    EXPECT_GT(files[0]->reads, reads);
    // The loop asked for column 0 and this asks for column 1. The counter must still stand, so one
    // computation keeps the texts of the whole row.
    pane_->row_Text(599, 1);
    EXPECT_EQ(files[599]->reads, keptReads);
    // A forgotten attachment (edited elsewhere) is read again.
    pane_->forget_Attachment(files[599].Get());
    pane_->row_Text(599, 0);
    // Compared with the count taken before the row was forgotten, which the lookup of column 1 has
    // left unchanged.
    EXPECT_GT(files[599]->reads, keptReads);
}

TEST(AttachmentsPaneKind, IsKind47) {
    // The number has to select the template used by the fixture; the creation by number is tried
    // separately below.
    EXPECT_EQ(tavdlgx::template_OfKind(47), static_cast<int>(kAttachmentsTemplate));
    tavdlgx::set_FirstSplash(nullptr);
    ComPtr<IEmbeddedDialog> made;
    EXPECT_EQ(tavdlgx::create_DialogOfKind(47, &made, nullptr), S_OK);
}
