// The FTP settings dialog and its files: "Neu" and "Speichern" write the file's four keys, awkward passwords
// come back unchanged, the site gets the fields after OK or "Schließen" and nothing after Cancel, the menu
// strip runs the menu's commands, and the login test complains only when the login fails.
#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>

#include "TavOpt/dialogs/CFtpSettingsDlg.h"
#include "TavOpt/ftp/FtpConnection.h"
#include "TavOpt/ftp/FtpRetry.h"
#include "TavOpt/tests/OptTesting.h"
#include "model/IObjectFactory.h"
#include "platform/com/ComObject.h"
#include "platform/testing/FtpTestServer.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogMenu.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using opt::CFtpSettingsDlg;
using opt::FtpSettings;
using ui::testing::ExpectModal;
using ui::testing::ModalMode;

// A site that records what it was given and answers with a chosen result.
class FakeSite final : public com::ComObject<IFtpSite> {
public:
    // The transfer methods answer E_NOTIMPL, so a test over this site can succeed only through the
    // settings pair below.
    HRESULT get_File(const char16_t*, const char16_t*, IProgressSrc*) override { return E_NOTIMPL; }
    HRESULT put_Files(const char16_t*, const char16_t*, IAttachments*, IProgressSrc*) override {
        return E_NOTIMPL;
    }
    HRESULT put_File(const char16_t*, const char16_t*, IProgressSrc*) override { return E_NOTIMPL; }
    // The pointers lead into the strings of settings and own nothing. They hold until set_Settings
    // replaces those strings or the site goes away.
    HRESULT get_Settings(const char16_t** host, const char16_t** login, const char16_t** password,
                         const char16_t** folder) override {
        *host = settings.host.c_str();
        *login = settings.login.c_str();
        *password = settings.password.c_str();
        *folder = settings.root.c_str();
        return S_OK;
    }
    // All four texts must be non-null here, as each one is turned into a string. The fields are
    // recorded and the call is counted whatever the answer is, so a test can check what was handed
    // over even when the site replies S_FALSE.
    HRESULT set_Settings(const char16_t* host, const char16_t* login, const char16_t* password,
                         const char16_t* folder) override {
        ++sets;
        settings = {host, login, password, folder};
        return answer;
    }

    FtpSettings settings{u"ftp.example.org", u"anna", u"geheim", u"/www"};
    HRESULT answer = S_OK;
    int sets = 0;
};

wxString text_Of(ui::Dialog& dialog, int id) {
    auto* field = dynamic_cast<wxTextCtrl*>(ui::window_Of(dialog.GetDlgItem(id)));
    return field ? field->GetValue() : wxString("<none>");
}

// The trailing underscore keeps the fixture apart from opt::FtpSettings, which the using
// declaration above already brings into this namespace.
class FtpSettings_ : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(opttest::enter_Library());
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner");
        frame_->Show();
    }
    void TearDown() override {
        frame_->Destroy();
        // wxWidgets deletes a top-level window later, once events are handled. Pumping here lets
        // the frame go before the next test makes its own.
        ui::testing::pump();
    }
    HWND owner() const { return ui::hwnd_Of(frame_); }

    // Runs the dialog's command with the file dialog answered by the path.
    static void run_WithFile(CFtpSettingsDlg& dialog, UINT command, const std::u16string& path) {
        // The expectation must stand before the command runs, because the file dialog is modal and
        // opens and closes inside handle_Command.
        ExpectModal<wxFileDialog> choose([&](wxFileDialog& files) {
            EXPECT_TRUE(files.GetWildcard().Contains("*.ftp"));
            EXPECT_TRUE(ui::testing::choose_Path(&files, ui::to_Wx(path)));
            return wxID_OK;
        });
        dialog.handle_Command(command);
    }

    tavtest::TempFolder folder_{"tav-ftp-settings"};
    // Not deleted by the fixture: a wxFrame is ended through Destroy in TearDown.
    wxFrame* frame_ = nullptr;
};

TEST_F(FtpSettings_, NewThenSaveWritesTheFourKeys) {
    const std::u16string path = folder_.wide("site.ftp");
    ExpectModal<CFtpSettingsDlg> script(
        [&](CFtpSettingsDlg& d) {
            // The host is filled first, so that the empty field after "Neu" is a real change and
            // not just the state the dialog opened in.
            ui::testing::type(d.wx(), CFtpSettingsDlg::kHost, "was anderes");
            d.handle_Command(CFtpSettingsDlg::kNew);
            EXPECT_EQ(text_Of(d, CFtpSettingsDlg::kHost), "");
            EXPECT_EQ(text_Of(d, CFtpSettingsDlg::kLogin), "anonymous");
            EXPECT_EQ(text_Of(d, CFtpSettingsDlg::kPassword), "zqk");
            EXPECT_EQ(text_Of(d, CFtpSettingsDlg::kRoot), "/");
            run_WithFile(d, CFtpSettingsDlg::kSave, path);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "options_ftp_settings_8828"));
            // Button 2 cancels the dialog, and DoModal returns that 2. The file was already
            // written by the save command, so the checks below do not depend on how the dialog
            // ends.
            ui::testing::click(d.wx(), 2);
            return 0;
        },
        ModalMode::live);
    CFtpSettingsDlg dialog;
    EXPECT_EQ(dialog.DoModal(owner()), 2);
    const std::string file = folder_.read("site.ftp");
    EXPECT_NE(file.find("[default]"), std::string::npos) << file;
    // This proves only that the key is there, since the search would also match a line with a
    // value. That the host is empty is settled by reading the file back below.
    EXPECT_NE(file.find("FTPServer="), std::string::npos) << file;
    EXPECT_NE(file.find("FTPLogin=anonymous"), std::string::npos) << file;
    EXPECT_NE(file.find("FTPPassword=zqk"), std::string::npos) << file;
    EXPECT_NE(file.find("FTPRoot=/"), std::string::npos) << file;
    const FtpSettings read = opt::read_FtpFile(path);
    EXPECT_EQ(read.host, u"");
    EXPECT_EQ(read.login, u"anonymous");
}

TEST_F(FtpSettings_, AwkwardValuesComeBackThroughSaveAndOpen) {
    const std::u16string path = folder_.wide("odd.ftp");
    // Each value holds characters that a careless writer would spoil. In host\name, a backslash
    // written singly and then unescaped would come back as a line break. The password holds a
    // backslash, a quote, a tab and a line break, and the root ends in a backslash.
    const FtpSettings odd{u"host\\name", u"it's \"me\"", u"pa\\\"ss\tword\n", u"C:\\web\\"};
    ExpectModal<CFtpSettingsDlg> script([&](CFtpSettingsDlg& d) {
        run_WithFile(d, CFtpSettingsDlg::kSave, path);
        // The fields are reset between saving and opening, so the values checked afterwards can
        // have come only from the file.
        d.handle_Command(CFtpSettingsDlg::kNew);
        run_WithFile(d, CFtpSettingsDlg::kOpen, path);
        EXPECT_EQ(ui::from_Wx(text_Of(d, CFtpSettingsDlg::kPassword)), odd.password);
        ui::testing::click(d.wx(), 1);
        return 0;
    });
    CFtpSettingsDlg dialog(odd);
    EXPECT_EQ(dialog.DoModal(owner()), 1);
    EXPECT_EQ(dialog.get_Settings().host, odd.host);
    EXPECT_EQ(dialog.get_Settings().login, odd.login);
    EXPECT_EQ(dialog.get_Settings().password, odd.password);
    EXPECT_EQ(dialog.get_Settings().root, odd.root);
    // The password is kept escaped in the file: a backslash before the backslash and the quote.
    EXPECT_NE(folder_.read("odd.ftp").find("FTPPassword=pa\\\\\\\"ss\\tword\\n"), std::string::npos)
        << folder_.read("odd.ftp");
    // A file that is not there gives empty fields.
    const FtpSettings none = opt::read_FtpFile(folder_.wide("missing.ftp"));
    EXPECT_TRUE(none.host.empty() && none.login.empty() && none.password.empty() && none.root.empty());
}

TEST_F(FtpSettings_, TheSiteGetsTheFieldsAfterOkOrCloseAndNothingAfterCancel) {
    struct Case {
        const char* what;
        // Values up to 2 are clicked as buttons, and larger ones are sent as menu commands.
        int end;  // the button, or the menu command
        HRESULT answer;
        HRESULT expected;
        int sets;
    };
    // S_FALSE in the second case shows that the site's own answer is handed on, as a fixed S_OK
    // would fail there. After Cancel the result is E_FAIL although the site would have answered
    // S_OK, because it is not asked.
    const Case cases[] = {{"OK", 1, S_OK, S_OK, 1},
                          {"Schließen", CFtpSettingsDlg::kClose, S_FALSE, S_FALSE, 1},
                          {"Abbrechen", 2, S_OK, E_FAIL, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto site = com::make_object<FakeSite>();
        site->answer = c.answer;
        ExpectModal<CFtpSettingsDlg> script([&](CFtpSettingsDlg& d) {
            EXPECT_EQ(text_Of(d, CFtpSettingsDlg::kHost), "ftp.example.org");
            EXPECT_EQ(text_Of(d, CFtpSettingsDlg::kPassword), "geheim");
            // The folder is changed in the Cancel case too, so the /www expected there shows that
            // an edit was dropped.
            ui::testing::type(d.wx(), CFtpSettingsDlg::kRoot, "/neu");
            if (c.end > 2)
                d.handle_Command(static_cast<UINT>(c.end));
            else
                ui::testing::click(d.wx(), c.end);
            return 0;
        });
        EXPECT_EQ(opt::edit_FtpSite(owner(), site.Get()), c.expected);
        EXPECT_EQ(site->sets, c.sets);
        EXPECT_EQ(site->settings.root, c.sets ? u"/neu" : u"/www");
        EXPECT_EQ(site->settings.login, u"anna");
    }
}

TEST_F(FtpSettings_, TheDialogAnswersAsASiteAndItsMenuStripRunsTheCommands) {
    ExpectModal<CFtpSettingsDlg> script([&](CFtpSettingsDlg& d) {
        // This site is the dialog itself seen through the interface: what is set lands in the
        // controls, and what is read comes from them.
        IFtpSite* site = d.get_Site();
        ComPtr<IUnknown> unknown;
        EXPECT_EQ(site->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
        ComPtr<IFtpSite> again;
        EXPECT_EQ(site->QueryInterface(IID_PPV_ARGS(&again)), S_OK);
        ComPtr<IObjectFactory> none;
        EXPECT_EQ(site->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
        EXPECT_EQ(site->put_File(u"a", u"b", nullptr), E_NOTIMPL);
        // A null folder is accepted and comes back as an empty text from get_Settings below.
        EXPECT_EQ(site->set_Settings(u"h", u"l", u"p", nullptr), S_OK);
        EXPECT_EQ(text_Of(d, CFtpSettingsDlg::kLogin), "l");
        // Typing after set_Settings shows that get_Settings reads the field as it is now: it must
        // give "typed" and not the "h" set before.
        ui::testing::type(d.wx(), CFtpSettingsDlg::kHost, "typed");
        const char16_t *host = nullptr, *login = nullptr, *password = nullptr, *root = nullptr;
        EXPECT_EQ(site->get_Settings(&host, &login, &password, &root), S_OK);
        EXPECT_EQ(std::u16string(host), u"typed");
        EXPECT_EQ(std::u16string(root), u"");
        // The strip's first button drops the menu down; "Neu" from it resets the fields.
        {
            // The popup's answer is prepared before the click that opens it, and the id returned
            // is the command picked. The login was "l" until then, so "anonymous" below proves
            // that "Neu" ran.
            ui::testing::ExpectPopup pick([](wxMenu& menu) {
                EXPECT_NE(menu.FindItem(ui::WxIds::to_Wx(CFtpSettingsDlg::kCheck)), nullptr);
                return static_cast<UINT>(CFtpSettingsDlg::kNew);
            });
            EXPECT_TRUE(ui::testing::click(d.wx(), ui::kDialogMenuFirstId));
        }
        ui::testing::pump();
        EXPECT_EQ(text_Of(d, CFtpSettingsDlg::kLogin), "anonymous");
        ui::testing::click(d.wx(), 2);
        return 0;
    });
    CFtpSettingsDlg dialog;
    EXPECT_EQ(dialog.DoModal(owner()), 2);
}

TEST_F(FtpSettings_, TheLoginTestComplainsOnlyWhenTheLoginFails) {
    TAV_NEED_JUDGE(tavtest::CFtpTestServer::is_Available(), tavtest::CFtpTestServer::kJudge);
    std::filesystem::create_directories(folder_.path("site"));
    tavtest::CFtpTestServer server(folder_.path("site"), folder_.path("events.log"), 0,
                                   {{"writer", "pa55", true}});
    ASSERT_NE(server.get_Port(), 0);
    const std::u16string host = text::from_Utf8("127.0.0.1:" + std::to_string(server.get_Port()));
    int complaints = 0;
    ExpectModal<CFtpSettingsDlg> script([&](CFtpSettingsDlg& d) {
        // A good login shows nothing (an unexpected box would fail the test).
        d.handle_Command(CFtpSettingsDlg::kCheck);
        ui::testing::type(d.wx(), CFtpSettingsDlg::kPassword, "falsch");
        {
            // The box is expected only around the second check, and it opens on top of the
            // settings dialog, whose own script is still running.
            ExpectModal<wxMessageDialog> complaint([&](wxMessageDialog& box) {
                ++complaints;
                EXPECT_FALSE(box.GetMessage().empty());
                // The message must not show the password that was typed.
                EXPECT_FALSE(box.GetMessage().Contains("falsch"));
                return wxID_OK;
            });
            d.handle_Command(CFtpSettingsDlg::kCheck);
        }
        ui::testing::click(d.wx(), 2);
        return 0;
    });
    CFtpSettingsDlg dialog({host, u"writer", u"pa55", u"/"});
    dialog.DoModal(owner());
    // Counted outside the scripts, so a complaint that never came is noticed as well.
    EXPECT_EQ(complaints, 1);
}

}  // namespace

namespace {

// The retry question after a failed transfer: Yes opens the settings with the server's texts and OK takes
// them back; No, Cancel and a cancelled settings dialog answer false and change nothing.
TEST_F(FtpSettings_, TheRetryQuestionTakesTheChangedSettingsOnYesAndOk) {
    struct Case {
        const char* what;
        int answer;       // of the question
        int settingsEnd;  // 0: no settings dialog
        bool expected;
    };
    const Case cases[] = {{"Yes, OK", wxID_YES, 1, true},
                          {"Yes, Abbrechen", wxID_YES, 2, false},
                          {"No", wxID_NO, 0, false},
                          {"Cancel", wxID_CANCEL, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opt::FtpServer server{u"127.0.0.1:2121", u"anna", u"falsch"};
        int questions = 0, dialogs = 0;
        // One script answers both dialogs in turn, first the question and then, after Yes, the
        // settings. They are told apart by type: the settings dialog is found through the object
        // behind its window.
        ExpectModal<wxDialog> script([&](wxDialog& shown) {
            if (auto* box = dynamic_cast<wxMessageDialog*>(&shown)) {
                ++questions;
                EXPECT_TRUE(box->GetMessage().Contains("530 Login incorrect.")) << box->GetMessage();
                return c.answer;
            }
            auto* d = dynamic_cast<CFtpSettingsDlg*>(ui::object_Of(ui::hwnd_Of(&shown)));
            if (!d) {
                ADD_FAILURE() << "unexpected dialog";
                // The cast is needed because all returns of the lambda must have the same type,
                // and the others are int.
                return static_cast<int>(wxID_CANCEL);
            }
            ++dialogs;
            EXPECT_EQ(text_Of(*d, CFtpSettingsDlg::kHost), "127.0.0.1:2121");
            EXPECT_EQ(text_Of(*d, CFtpSettingsDlg::kLogin), "anna");
            EXPECT_EQ(text_Of(*d, CFtpSettingsDlg::kPassword), "falsch");
            // Both fields are changed however the dialog ends, so the cancelled case shows that
            // server keeps "anna" and "falsch".
            ui::testing::type(d->wx(), CFtpSettingsDlg::kPassword, "richtig");
            ui::testing::type(d->wx(), CFtpSettingsDlg::kLogin, "berta");
            ui::testing::click(d->wx(), c.settingsEnd);
            return 0;
        });
        EXPECT_EQ(opt::ask_RetryShown(server, u"530 Login incorrect."), c.expected);
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(dialogs, c.settingsEnd ? 1 : 0);
        EXPECT_EQ(server.password, c.expected ? u"richtig" : u"falsch");
        EXPECT_EQ(server.user, c.expected ? u"berta" : u"anna");
        EXPECT_EQ(server.host, u"127.0.0.1:2121");
    }
}

}  // namespace
