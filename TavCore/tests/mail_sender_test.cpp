// The mail sender over a stand-in xdg-email: the argument vector it is started with, the attachment copies
// that outlive the sender, and the temporary files that go with their set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TavCore/app/mail/CMailSender.h"
#include "TavCore/app/services/MailFolder.h"
#include "TavCore/tests/mail_fixtures.h"
#include "TavCore/tests/tree_fixtures.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IEditDialog.h"
#include "model/IExport.h"
#include "model/IFamilyTree.h"
#include "model/IObjectFactory.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "streams/stringable.h"

namespace {

using coretest::CStandInMailer;
namespace fs = std::filesystem;

// The same identity as the IMailSender interface has, used here as the class to create.
const IID kSenderClass = com::make_guid("8BE1A4E3-6290-4768-9274-45EDE778B46B");
// Marks an object as a chart for the sender: without it, an object that is no tree ends in E_FAIL;
// with it but without IExport, in E_NOINTERFACE.
const IID kGraphTree = com::make_guid("86DC10ED-3D63-4630-97DC-B1AB5D354EC4");
const IID kMailSession = com::make_guid("F49AC0B0-DF74-11CF-8E74-00A0C90F26F8");

// A chart that exports a picture, or fails with the given result; `exportable` false leaves out IExport.
class CStandInChart final : public com::ComObject<IExport, IStringable> {
public:
    CStandInChart(HRESULT result, bool exportable) : result_(result), exportable_(exportable) {}
    HRESULT Export(const char16_t* path, LONG_PTR, HWND) override {
        // The path is noted before the result is decided, so a test can look at the place a failed
        // export was given. On failure nothing is written here, so a file found there would be the
        // sender's own.
        paths_.emplace_back(path);
        if (SUCCEEDED(result_)) tavtest::TempFolder::write_To(text::to_Utf8(path), "JPEG");
        return result_;
    }
    HRESULT get_String(const char16_t** text) override {
        *text = u"Ahnentafel";
        return S_OK;
    }
    std::vector<std::u16string> paths_;

protected:
    // The chart identity is not one of the listed interfaces, so it is answered here, with the
    // IStringable face that gives the chart's title.
    void* query_Face(REFIID iid) override {
        return iid == kGraphTree ? static_cast<IStringable*>(this) : nullptr;
    }
    void* walk_Faces(REFIID iid) override {
        // Hides IExport although the class implements it, which gives a chart that can be named
        // but not exported.
        if (!exportable_ && iid == com::iid_of<IExport>) return nullptr;
        return ComObject::walk_Faces(iid);
    }

private:
    HRESULT result_;
    bool exportable_;
};

std::vector<std::string> lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The paths of the prepared attachments.
std::vector<std::string> attachment_Paths(IMailSender* sender) {
    // Goes from the sender to its attachments, from there to the list object and then to the
    // list's indexed face. A failed step gives an empty result, which the callers catch by
    // checking the size.
    ComPtr<IAttachments> attachments;
    ComPtr<IUnknown> list;
    ComPtr<IAttachmentList> items;
    std::vector<std::string> paths;
    // The order matters: each query uses the pointer that the one before it filled in, and the
    // first failure stops the chain.
    if (FAILED(sender->QueryInterface(IID_PPV_ARGS(&attachments))) ||
        FAILED(attachments->get_Attachments(&list)) || FAILED(list->QueryInterface(IID_PPV_ARGS(&items))))
        return paths;
    LONG count = 0;
    items->get_Count(&count);
    // Items count from 1. One that cannot be fetched or has no path is skipped, so the result can
    // be shorter than the count.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IAttachment> item;
        const char16_t* path = nullptr;
        if (SUCCEEDED(items->get_Item(index, &item)) && SUCCEEDED(item->get_Path(&path)))
            paths.push_back(text::to_Utf8(path));
    }
    return paths;
}

// Creates the sender through the tree's own factory and sets its object through the IEditDialog
// face of the same instance. Returns null if a face is missing, so callers check the pointer
// before they send.
ComPtr<IMailSender> new_Sender(IFamilyTree* tree, IUnknown* object) {
    ComPtr<IUnknown> made;
    EXPECT_EQ(coretest::tree_Of(tree)->create_Object(kSenderClass, &made), S_OK);
    ComPtr<IMailSender> sender;
    ComPtr<IEditDialog> dialog;
    if (!made || FAILED(made->QueryInterface(IID_PPV_ARGS(&sender))) ||
        FAILED(made->QueryInterface(IID_PPV_ARGS(&dialog))))
        return nullptr;
    dialog->set_Objects(object, nullptr);
    return sender;
}

class MailSenderTest : public ::testing::Test {
protected:
    MailSenderTest() {
        coretest::add_Persons(*coretest::tree_Of(tree_.Get()), {{1, 1}, {2, 2}});
        core::CFamilyTree& tree = *coretest::tree_Of(tree_.Get());
        tree.SetFileName(folder_.wide("family.ged").c_str());
        tree.put_Encoding(u"UTF-8");
        // Holds a quote, a semicolon, a command substitution and double quotes, which a shell
        // would act on. The title becomes both the subject and the file name, so any trip through
        // a shell would change it.
        tree.data().title_ = u"O'Brien; $(id) \"x\"";
    }

    // Declared before the tree and so destroyed after it: the folder is still there while the tree
    // is released.
    tavtest::TempFolder folder_;
    coretest::StandInFormat format_;
    ComPtr<IFamilyTree> tree_ = coretest::new_Tree();
};

TEST_F(MailSenderTest, TreeGoesAsOneZipNamedAfterItsTitleThatOutlivesTheSender) {
    CStandInMailer mailer(0);
    ComPtr<IMailSender> sender = new_Sender(tree_.Get(), tree_.Get());
    ASSERT_TRUE(sender);
    ASSERT_EQ(sender->send(), S_OK);
    const std::vector<std::string> temporary = attachment_Paths(sender.Get());
    ASSERT_EQ(temporary.size(), 1u);
    // A second send prepares nothing new.
    ASSERT_EQ(sender->send(), S_OK);
    EXPECT_EQ(attachment_Paths(sender.Get()), temporary);

    const std::vector<std::string> args = lines_Of(mailer.log());
    ASSERT_EQ(args.size(), 7u) << mailer.log();
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 6),
              (std::vector<std::string>{"--utf8", "--subject", "O'Brien; $(id) \"x\"", "--body", "Stammbaum",
                                        "--attach"}));
    const fs::path mailed = args[6];
    EXPECT_EQ(mailed.filename(), "O'Brien; $(id) \"x\".zip");
    // The mailed copy lies two levels down, in a folder of its own inside the mail folder, whose
    // path ends with a slash. The own folder lets the file keep its plain title as its name.
    EXPECT_EQ(mailed.parent_path().parent_path().string() + "/", text::to_Utf8(core::get_MailFolder()));

    // Releasing the sender deletes its temporary file, but the copy given to the mailer must stay,
    // since a mail program may read it later.
    sender.Reset();
    EXPECT_FALSE(fs::exists(temporary[0]));
    ASSERT_TRUE(fs::exists(mailed));
    const std::string check = "unzip -tq '" + folder_.path("copy.zip") + "' >/dev/null";
    // Copied to a plain name first, because the single quote in the mailed name would end the
    // quoting in the command above.
    fs::copy_file(mailed, folder_.path("copy.zip"));
    EXPECT_EQ(tavtest::run_System(check.c_str()), 0);
}

TEST_F(MailSenderTest, FailedMailKeepsNoFiles) {
    struct Case {
        int exitCode;  // negative: no xdg-email on PATH
        HRESULT expected;
    };
    for (const Case& c : {Case{3, E_FAIL}, Case{-1, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)}}) {
        SCOPED_TRACE(c.exitCode);
        CStandInMailer mailer(c.exitCode);
        if (c.exitCode < 0) ::setenv("PATH", folder_.path().c_str(), 1);
        const fs::path mailFolder = text::to_Utf8(core::get_MailFolder());
        const auto drafts = [&] {
            return std::distance(fs::directory_iterator(mailFolder), fs::directory_iterator());
        };
        // Compared with a count taken beforehand, since other tests of the same process may have
        // left entries in the mail folder.
        const auto draftsBefore = drafts();
        ComPtr<IMailSender> sender = new_Sender(tree_.Get(), tree_.Get());
        ASSERT_TRUE(sender);
        EXPECT_EQ(sender->send(), c.expected);
        const std::vector<std::string> temporary = attachment_Paths(sender.Get());
        ASSERT_EQ(temporary.size(), 1u);
        // After a failed send the prepared file stays with the sender, while the copy meant for
        // the mailer is already gone. The file goes when the sender does.
        EXPECT_TRUE(fs::exists(temporary[0]));
        EXPECT_EQ(drafts(), draftsBefore);
        sender.Reset();
        EXPECT_FALSE(fs::exists(temporary[0]));
    }
}

TEST_F(MailSenderTest, ChartsAndOtherObjects) {
    CStandInMailer mailer(0);
    auto chart = com::make_object<CStandInChart>(S_OK, true);
    ComPtr<IMailSender> sender = new_Sender(tree_.Get(), chart->get_Unknown());
    ASSERT_EQ(sender->send(), S_OK);
    const std::vector<std::string> args = lines_Of(mailer.log());
    ASSERT_EQ(args.size(), 7u);
    EXPECT_EQ(args[2], "Ahnentafel");
    EXPECT_EQ(fs::path(args[6]).filename(), "Ahnentafel.jpg");
    ASSERT_EQ(chart->paths_.size(), 1u);
    // The path the chart was told to export to, which is the sender's temporary file and not the
    // mailed copy.
    const std::string temporary = text::to_Utf8(chart->paths_[0]);
    EXPECT_TRUE(fs::exists(temporary));

    // A new object drops the attachments of the previous one with their files.
    ComPtr<IEditDialog> dialog;
    ASSERT_EQ(sender->QueryInterface(IID_PPV_ARGS(&dialog)), S_OK);
    dialog->set_Objects(tree_.Get(), nullptr);
    EXPECT_FALSE(fs::exists(temporary));

    // A failing export leaves no file behind.
    auto failing = com::make_object<CStandInChart>(E_ACCESSDENIED, true);
    dialog->set_Objects(failing->get_Unknown(), nullptr);
    // The result of the export comes back unchanged, not turned into a general failure.
    EXPECT_EQ(sender->send(), E_ACCESSDENIED);
    ASSERT_EQ(failing->paths_.size(), 1u);
    EXPECT_FALSE(fs::exists(text::to_Utf8(failing->paths_[0])));

    auto mute = com::make_object<CStandInChart>(S_OK, false);
    dialog->set_Objects(mute->get_Unknown(), nullptr);
    EXPECT_EQ(sender->send(), E_NOINTERFACE);
    // Neither a chart nor a tree, and no object at all.
    dialog->set_Objects(sender.Get(), nullptr);
    EXPECT_EQ(sender->send(), E_FAIL);
    // Calls the dialog's own reset, which clears the object; the smart pointer's Reset would
    // merely release this face.
    dialog->reset();
    EXPECT_EQ(sender->send(), E_FAIL);

    ComPtr<IObjectFactory> factory;
    ASSERT_EQ(sender->QueryInterface(IID_PPV_ARGS(&factory)), S_OK);
    ComPtr<IUnknown> session;
    // The sender offers a factory face, but refuses this class and leaves the result null.
    EXPECT_EQ(factory->create_Object(kMailSession, &session), E_NOINTERFACE);
    EXPECT_EQ(session, nullptr);
}

}  // namespace
