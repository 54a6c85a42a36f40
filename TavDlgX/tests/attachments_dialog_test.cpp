// The attachments dialog of the configure and display entries: the attachments pane in its host over the
// object's attachments, OK and Cancel, and an object without attachments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/record/attachments/AttachmentLists.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/images/CAttachmentDlg.h"
#include "TavDlgX/images/CEditAttachmentsDlg.h"
#include "model/IAttachmentList.h"
#include "model/IAttachments.h"
#include "model/IEditDialog.h"
#include "platform/com/ComObject.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

// An attachment with a fixed path: the three getters hand out the same string, and the setters
// report success but change nothing.
class CLinkedFile final : public com::ComObject<IAttachment> {
public:
    explicit CLinkedFile(std::u16string path) : path_(std::move(path)) {}
    HRESULT get_Path(const char16_t** path) override { return get_FullPath(nullptr, path); }
    HRESULT get_FullPath(const char16_t*, const char16_t** path) override {
        *path = path_.c_str();
        return S_OK;
    }
    HRESULT update_Path(const char16_t*) override { return S_OK; }
    HRESULT put_Path(const char16_t*) override { return S_OK; }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return S_OK; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return S_OK; }
    HRESULT get_File(const char16_t** file) override { return get_FullPath(nullptr, file); }
    HRESULT file_Exists() override { return S_FALSE; }

private:
    std::u16string path_;
};

class CObjectWithFiles final : public com::ComObject<IAttachments> {
public:
    // Builds a new list with two new attachments on each call, so the OK round and the Cancel
    // round share no items. Detach() gives up the reference without releasing it, and the caller
    // becomes the owner of the list.
    HRESULT get_Attachments(IUnknown** out) override {
        std::vector<ComPtr<IAttachment>> items = {com::make_object<CLinkedFile>(u"/p/a.jpg"),
                                                  com::make_object<CLinkedFile>(u"/p/b.png")};
        ComPtr<IAttachmentList> list;
        const HRESULT hr = create_AttachmentList(items, &list);
        *out = list.Detach();
        return hr;
    }
};

}  // namespace

TEST(AttachmentsDialog, ShowsThePaneOverTheAttachmentsAndEndsWithOkOrCancel) {
    auto object = com::make_object<CObjectWithFiles>();
    // OK goes through the configure entry, Cancel through the display entry.
    for (int button : {IDOK, IDCANCEL}) {
        int shown = 0;
        // The script runs while the entry call further down is blocked in its modal dialog, and
        // the button it returns ends that dialog. It must therefore be set up before the call.
        ui::testing::ExpectModal<CEditAttachmentsDlg> script([&](CEditAttachmentsDlg& d) {
            ++shown;
            ComPtr<IEditDialog> pane;
            EXPECT_EQ(d.query_Control(d.GetDlgItem(CEditAttachmentsDlg::kPane), com::iid_of<IEditDialog>,
                                      com::void_pp(&pane)),
                      S_OK);
            // The item count is not part of the interface, so the test goes to the concrete pane
            // class. The cast of a null pointer is null too, so a failed query ends in the
            // reported failure instead of a crash.
            if (auto* attachments = dynamic_cast<CAttachmentDlg*>(pane.Get())) {
                EXPECT_EQ(attachments->items().size(), 2u);
            } else {
                ADD_FAILURE() << "no attachments pane in the dialog";
            }
            // One layout check and one picture are enough; the Cancel round shows the same two
            // files.
            if (button == IDOK) {
                EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                ui::testing::screenshot(d.wx(), "attachments_dialog");
            }
            return button;
        });
        // The entries take the object at different places: second argument for configuring, third
        // for displaying.
        const HRESULT hr =
            button == IDOK ? ConfigureObjectW(com::iid_of<IAttachments>, object.Get(), nullptr, 0, nullptr)
                           : DisplayObjectW(com::iid_of<IAttachments>, nullptr, object.Get(), 0, nullptr);
        // Cancel reaches the caller as E_FAIL, not as a success code.
        EXPECT_EQ(hr, button == IDOK ? S_OK : E_FAIL);
        // If the dialog never opened, the expectations inside the script would not run at all; the
        // count catches that.
        EXPECT_EQ(shown, 1);
    }
    // A null object is refused with an error; no script is waiting here to answer a dialog.
    EXPECT_EQ(ConfigureObjectW(com::iid_of<IAttachments>, nullptr, nullptr, 0, nullptr), E_INVALIDARG);
}
