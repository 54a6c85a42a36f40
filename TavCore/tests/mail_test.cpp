// Mail drafts through a stand-in xdg-email that logs its arguments, and the private folder of attachments.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TavCore/app/services/MailFolder.h"
#include "TavCore/tests/mail_fixtures.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/mail.h"

namespace {

using coretest::CStandInMailer;

TEST(MailDraft, ArgumentsArriveVerbatim) {
    CStandInMailer mailer(0);
    const std::u16string subject = u"O'Brien; $(id) \"x\"";
    // Each path gets an --attach of its own. The space in the first must not split it: the log has
    // one argument a line, so a split would add a line.
    ASSERT_EQ(win::open_MailDraft(subject, u"Stammbaum", {u"/tmp/a b.zip", u"/tmp/c.jpg"}), S_OK);
    EXPECT_EQ(mailer.log(),
              "--utf8\n--subject\nO'Brien; $(id) \"x\"\n--body\nStammbaum\n--attach\n/tmp/a b.zip\n--attach\n"
              "/tmp/c.jpg\n");
}

TEST(MailDraft, MissingOrFailingMailerFails) {
    {
        CStandInMailer failing(3);
        EXPECT_EQ(win::open_MailDraft(u"s", u"b", {}), E_FAIL);
    }
    CStandInMailer missing(-1);
    ::setenv("PATH", tavtest::TempFolder().path().c_str(), 1);
    EXPECT_EQ(win::open_MailDraft(u"s", u"b", {}), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(MailFolder, PrivateAndClearsAbandonedFolders) {
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    // No process can have this id (above the kernel's largest), so its folder is abandoned.
    const std::filesystem::path abandoned = temp / "tav-mail-4194305";
    // Made before the folder is asked for, since that call is what clears it away.
    std::filesystem::create_directories(abandoned);
    std::ofstream(abandoned / "old.zip") << "old";

    // Kept as a reference, so that the last check can compare addresses: a second call must hand
    // out the same string, not an equal one.
    const std::u16string& folder = core::get_MailFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_FALSE(std::filesystem::exists(abandoned));
    const std::filesystem::path own = text::to_Utf8(folder);
    // The mask drops bits such as sticky and set-group-id; what remains must be 0700, with nothing
    // for group or others.
    EXPECT_EQ(std::filesystem::status(own).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(&core::get_MailFolder(), &folder);
}

}  // namespace
