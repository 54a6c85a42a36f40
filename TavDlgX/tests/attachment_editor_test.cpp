// The attachment editor pane: both paths and the missing-file note, a new file set through the pane's own
// attachment face, dropped files (the last one stays), empty names refused, and the kind and its template.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <fstream>
#include <string>
#include <vector>

#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/images/CSelectAttachmentDlg.h"
#include "TavDlgX/tests/progress_drawn.h"
#include "platform/com/ComObject.h"
#include "platform/com/DataSource.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/dropfiles.h"

namespace {

// An attachment stored relative to "/base/": the full path is the base and the stored path.
class CAttachmentStub final : public com::ComObject<IAttachment> {
public:
    // The stub keeps its own copy of the path, since get_FullPath() hands out a pointer into it.
    explicit CAttachmentStub(std::u16string full) : full_(std::move(full)) {}
    HRESULT get_Path(const char16_t** path) override {
        // Everything after the last slash goes under "rel/", so "/nowhere/missing.jpg" gives
        // "rel/missing.jpg". Without a slash rfind() returns npos, npos + 1 wraps to 0 and the
        // whole path is used. The result lives in a member because the caller gets a bare pointer,
        // which the next get_Path() call overwrites.
        stored_ = u"rel/" + full_.substr(full_.rfind(u'/') + 1);
        *path = stored_.c_str();
        return S_OK;
    }
    HRESULT get_FullPath(const char16_t*, const char16_t** path) override {
        *path = full_.c_str();
        return S_OK;
    }
    // Records the call and then takes the path over, so a later get_FullPath() returns the new
    // file. That is how the pane can show a path it has just set.
    HRESULT update_Path(const char16_t* path) override {
        updates.push_back(path);
        full_ = path;
        return S_OK;
    }
    HRESULT put_Path(const char16_t*) override { return S_OK; }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return S_OK; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return S_OK; }
    HRESULT get_File(const char16_t** file) override { return get_FullPath(nullptr, file); }
    // Says "missing" even for the file that the first test creates on disk. That test still
    // expects the pane to report it as existing, so the pane's answer must not rest on this one.
    HRESULT file_Exists() override { return S_FALSE; }

    // Every path that reached the attachment, in call order; the tests compare the whole history,
    // not only the last entry.
    std::vector<std::u16string> updates;

private:
    std::u16string full_, stored_;
};

// Files dropped from outside.
class CDroppedFiles final : public com::DataSource<> {
public:
    explicit CDroppedFiles(std::vector<std::u16string> files) : files_(std::move(files)) {}
    // Only the clipboard format is compared; the other fields of the request, such as its medium,
    // are ignored.
    HRESULT QueryGetData(FORMATETC* format) override {
        return format->cfFormat == CF_HDROP ? S_OK : kBadFormat;
    }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (QueryGetData(format) != S_OK) return kBadFormat;
        medium->tymed = TYMED_HGLOBAL;
        // With no release object set, the receiver owns the block and frees it with the medium.
        // Each GetData() therefore makes a new one.
        medium->pUnkForRelease = nullptr;
        medium->hGlobal = new_DropFiles(files_);
        return S_OK;
    }

private:
    // The top bit is set, so as a 32-bit HRESULT the value is negative and FAILED() holds for it.
    static constexpr HRESULT kBadFormat = static_cast<HRESULT>(0x80040064L);
    std::vector<std::u16string> files_;
};

class AttachmentEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // A plain pointer, because wxWidgets deletes its top-level windows itself after Destroy().
        // The frame must exist before the pane, whose Create() needs it as parent.
        frame_ = new wxFrame(nullptr, wxID_ANY, "attachment", wxPoint(20, 20), wxSize(420, 260));
        pane_ = std::make_unique<CSelectAttachmentDlg>(nullptr);
        ASSERT_TRUE(pane_->Create(kAttachmentTemplate, ui::hwnd_Of(frame_)));
        pane_->wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
    }
    // Runs even when the ASSERT in SetUp() has failed. The order matters: first the pane's window,
    // then the pane object, last the frame that was its parent. Destroy() on a frame leaves the
    // deletion to the event loop, hence the closing pump.
    void TearDown() override {
        if (pane_) pane_->DestroyWindow();
        pane_.reset();
        frame_->Destroy();
        ui::testing::pump();
    }
    // The tests also write text::to_Utf8(). Name lookup before "::" ignores functions, so this
    // member does not hide the namespace there.
    std::u16string text(int id) { return ui::get_WindowText(pane_->GetDlgItem(id)); }

    wxFrame* frame_ = nullptr;
    std::unique_ptr<CSelectAttachmentDlg> pane_;
};

}  // namespace

TEST_F(AttachmentEditor, ShowsBothPathsAndSaysWhenTheFileIsMissing) {
    using D = CSelectAttachmentDlg;
    const std::u16string present = text::from_Utf8(::testing::TempDir() + "present.txt");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the pane looks for it.
    std::ofstream(text::to_Utf8(present)) << "x";
    struct Case {
        std::u16string full;
        bool exists;
        const char16_t* note;
    };
    // The missing file comes first, so the second round also proves that the note and its red
    // colour go away again.
    const Case cases[] = {
        {u"/nowhere/missing.jpg", false, u"Die Anlage existiert nicht!"},
        {present, true, u""},
    };
    for (const Case& c : cases) {
        auto attachment = com::make_object<CAttachmentStub>(c.full);
        pane_->set_Objects(attachment.Get(), nullptr);
        EXPECT_EQ(text(D::kFullPath), c.full);
        EXPECT_EQ(text(D::kPathText), c.full);
        EXPECT_EQ(text(D::kStoredPath), u"rel/" + c.full.substr(c.full.rfind(u'/') + 1));
        EXPECT_EQ(pane_->file_Exists(), c.exists);
        EXPECT_EQ(text(D::kMissing), c.note);
        // Compares two truth values: the note must be red for the missing file and must not be red
        // for the present one.
        EXPECT_EQ(ui::window_Of(pane_->GetDlgItem(D::kMissing))->GetForegroundColour() == *wxRED, !c.exists);
        EXPECT_TRUE(pane_->query_Command(D::kBrowse, true).enabled);
    }
    EXPECT_TRUE(ui::testing::check_Layout(pane_->wx()));
    EXPECT_TRUE(take_Picture(frame_, "attachment_editor"));
    // Without an attachment the fields empty and every operation of the pane's attachment fails.
    pane_->set_Objects(nullptr, nullptr);
    EXPECT_EQ(text(D::kFullPath), u"");
    EXPECT_FALSE(pane_->query_Command(D::kBrowse, true).enabled);
    ComPtr<IAttachment> face;
    // The pane itself answers for the attachment interface, and does so even with no attachment
    // set; only the calls made through it fail. The local pointer drops its reference at the end
    // of the test, before TearDown() deletes the pane.
    ASSERT_EQ(pane_->QueryInterface(IID_PPV_ARGS(&face)), S_OK);
    const char16_t* path = nullptr;
    EXPECT_EQ(face->get_Path(&path), E_FAIL);
    EXPECT_EQ(face->update_Path(u"/a.jpg"), E_FAIL);
    std::remove(text::to_Utf8(present).c_str());
}

TEST_F(AttachmentEditor, NewFilesComeThroughItsFaceAndDropsAndEmptyNamesChangeNothing) {
    auto attachment = com::make_object<CAttachmentStub>(u"/old/file.jpg");
    // Here the attachment is the second argument and the first is null; the updates below show
    // that the pane works on it just the same.
    pane_->set_Objects(nullptr, attachment.Get());
    ComPtr<IFileLink> link;
    ASSERT_EQ(pane_->QueryInterface(IID_PPV_ARGS(&link)), S_OK);
    EXPECT_EQ(link->update_Path(u""), E_FAIL);
    EXPECT_EQ(pane_->use_Picture(nullptr), E_POINTER);
    // Neither the empty name nor the null picture may get as far as the attachment.
    EXPECT_TRUE(attachment->updates.empty());
    EXPECT_EQ(link->update_Path(u"/new/file.png"), S_OK);
    EXPECT_EQ(ui::get_WindowText(pane_->GetDlgItem(CSelectAttachmentDlg::kFullPath)), u"/new/file.png");
    EXPECT_EQ(pane_->is_Modified(), S_OK);

    // Three dropped files: each is set in turn, the third stays.
    auto data =
        com::make_object<CDroppedFiles>(std::vector<std::u16string>{u"/d/1.jpg", u"/d/2.png", u"/d/3.gif"});
    // Goes in as the offered effect and comes back as the one carried out, so it is checked again
    // after the drop.
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(pane_->Drop(data.Get(), 0, POINTL{5, 5}, &effect), S_OK);
    // The first entry comes from the call through the link, the other three from the drop in list
    // order. The refused empty name has left no trace.
    EXPECT_EQ(attachment->updates,
              (std::vector<std::u16string>{u"/new/file.png", u"/d/1.jpg", u"/d/2.png", u"/d/3.gif"}));
    EXPECT_EQ(ui::get_WindowText(pane_->GetDlgItem(CSelectAttachmentDlg::kFullPath)), u"/d/3.gif");
    EXPECT_EQ(effect, DROPEFFECT_COPY);
}

TEST(AttachmentEditorKind, IsKind48) {
    // The kind number must lead to the same template that the fixture passes to Create().
    EXPECT_EQ(tavdlgx::template_OfKind(48), static_cast<int>(kAttachmentTemplate));
    tavdlgx::set_FirstSplash(nullptr);
    ComPtr<IEmbeddedDialog> made;
    EXPECT_EQ(tavdlgx::create_DialogOfKind(48, &made, nullptr), S_OK);
}
