/*
 * Runs register_Desktop on a temporary tree of forms, a user data folder and system folders, and
 * checks both its result and the files it leaves. The result counts the files changed, written or
 * removed; 0 means nothing had to change and -1 that the registration could not be done. Each test
 * gets a fresh fixture, adjusts places_ and calls again, so later calls in a test build on the
 * files the earlier ones left.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Quivet/app/DesktopRegistration.h"
#include "platform/testing/TempFolder.h"

namespace quivet {
namespace {

constexpr const char* kEntry = "applications/ostrelle.desktop";
constexpr const char* kThumbnailer = "thumbnailers/ostrelle.thumbnailer";
constexpr const char* kViewerEntry = "applications/ostrelle-sievlook.desktop";

// A program's forms, the user's empty data folder and a system folder without the program's forms.
class DesktopRegistration : public testing::Test {
protected:
    DesktopRegistration() {
        // Each form first gets a placeholder text naming itself, which lets a test recognise a
        // plain copy. The three writes after the loop must follow it, as they replace placeholders
        // with entries that have Exec lines to rewrite.
        for (const std::string& name : desktop_Forms())
            folder_.file("forms/" + name, "form " + name + "\n");
        folder_.file(std::string("forms/") + kEntry,
                     "[Desktop Entry]\nType=Application\nName=Ostrelle\nName[de]=Ostrelle\nExec=Quivet %f\n"
                     "TryExec=Quivet\n");
        folder_.file(std::string("forms/") + kThumbnailer,
                     "[Thumbnailer Entry]\nTryExec=Sippin\nExec=Sippin --size %s %i %o\n");
        folder_.file(std::string("forms/") + kViewerEntry,
                     "[Desktop Entry]\nType=Application\nName=Filter\nExec=Sievlook %f\nTryExec=Sievlook\n");
        places_.forms = folder_.path("forms");
        // Only the path is set; the folder itself is not created, which a later test relies on
        // when it expects it to be still absent.
        places_.dataHome = folder_.path("home");
        places_.systemFolders = {folder_.path("system")};
        places_.program = folder_.path("bin/Quivet");
        // Unlike the main program, these two exist as empty files: a form whose helper program is
        // absent is not written.
        places_.sippin = folder_.file("bin/Sippin", "");
        places_.sievlook = folder_.file("bin/Sievlook", "");
    }
    std::string user(const std::string& name) const { return folder_.read("home/" + name); }

    tavtest::TempFolder folder_;
    DesktopPlaces places_;
};

TEST_F(DesktopRegistration, WritesMissingFormsPointingAtTheRunningProgram) {
    ASSERT_EQ(register_Desktop(places_), static_cast<int>(desktop_Forms().size()));
    const std::string entry = user(kEntry);
    // The leading line break ties the match to the key Exec, since TryExec ends in the same
    // letters. Exec carries the path in quotes, TryExec carries it bare.
    EXPECT_NE(entry.find("\nExec=\"" + places_.program + "\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nTryExec=" + places_.program + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Name[de]=Ostrelle"), std::string::npos) << "translations stay";
    EXPECT_NE(user(kThumbnailer).find("Exec=\"" + places_.sippin + "\" --size %s %i %o"), std::string::npos)
        << user(kThumbnailer);
    EXPECT_NE(user(kViewerEntry).find("\nExec=\"" + places_.sievlook + "\" %f\n"), std::string::npos)
        << user(kViewerEntry);
    EXPECT_EQ(user("icons/hicolor/48x48/apps/ostrelle.png"), "form icons/hicolor/48x48/apps/ostrelle.png\n");
}

TEST_F(DesktopRegistration, WritesOnlyWhatIsMissingOrStale) {
    ASSERT_GT(register_Desktop(places_), 0);
    EXPECT_EQ(register_Desktop(places_), 0) << "everything current: nothing written";

    // The program moved: its menu entry is stale, the rest stays.
    places_.program = folder_.path("moved/Quivet");
    // Just one file changes, because the thumbnailer and the viewer entry name the two helper
    // programs, which stayed where they were.
    EXPECT_EQ(register_Desktop(places_), 1);
    EXPECT_NE(user(kEntry).find(places_.program), std::string::npos);

    // A form the user's folder lost, or one that differs, is written again.
    std::filesystem::remove(folder_.path("home/mime/packages/ostrelle.xml"));
    folder_.file("home/icons/hicolor/16x16/apps/ostrelle.png", "changed");
    // One file deleted plus one with other content makes 2.
    EXPECT_EQ(register_Desktop(places_), 2);
    EXPECT_EQ(register_Desktop(places_), 0);
}

TEST_F(DesktopRegistration, LeavesTheUserAloneWhereTheSystemHoldsTheForms) {
    // The main entry alone, with content unlike the form's, is enough to count as installed.
    folder_.file(std::string("system/") + kEntry, "[Desktop Entry]\n");
    EXPECT_EQ(register_Desktop(places_), 0);
    // The installed program's forms are the system folder itself.
    places_.systemFolders = {folder_.path("elsewhere"), places_.forms + "/"};
    EXPECT_EQ(register_Desktop(places_), 0);
    EXPECT_FALSE(std::filesystem::exists(places_.dataHome));
}

TEST_F(DesktopRegistration, NeedsItsFormsAndWritesNoThumbnailerWithoutItsProgram) {
    places_.sippin = folder_.path("bin/none");
    places_.sievlook = folder_.path("bin/none");
    // The two missing helpers cost one form each: the thumbnailer and the viewer entry.
    EXPECT_EQ(register_Desktop(places_), static_cast<int>(desktop_Forms().size()) - 2);
    EXPECT_FALSE(std::filesystem::exists(folder_.path(std::string("home/") + kThumbnailer)));
    EXPECT_FALSE(std::filesystem::exists(folder_.path(std::string("home/") + kViewerEntry)));

    places_.forms = folder_.path("no-forms");
    EXPECT_EQ(register_Desktop(places_), -1);
    // The forms come back first, so the next -1 can only stem from the empty data folder.
    places_.forms = folder_.path("forms");
    places_.dataHome.clear();
    EXPECT_EQ(register_Desktop(places_), -1);
}

TEST_F(DesktopRegistration, ThumbnailsSwitchedOffRemoveTheUsersThumbnailer) {
    ASSERT_GT(register_Desktop(places_), 0);
    ASSERT_TRUE(std::filesystem::exists(folder_.path(std::string("home/") + kThumbnailer)));
    places_.thumbnails = false;
    // The removal counts as one change.
    EXPECT_EQ(register_Desktop(places_), 1);
    EXPECT_FALSE(std::filesystem::exists(folder_.path(std::string("home/") + kThumbnailer)));
    EXPECT_EQ(register_Desktop(places_), 0) << "it stays away";
    places_.thumbnails = true;
    EXPECT_EQ(register_Desktop(places_), 1);
}

TEST_F(DesktopRegistration, QuotesAProgramPathWithBlanksAndPercent) {
    places_.program = folder_.path("my 100% programs/Quivet");
    ASSERT_GT(register_Desktop(places_), 0);
    // In an Exec line a percent sign starts a field code, so the one in the path is doubled: 100%
    // becomes 100%%, while the real code %f stays single. The quotes hold the blanks together.
    EXPECT_NE(user(kEntry).find("\nExec=\"" + folder_.path("my 100%% programs/Quivet") + "\" %f\n"),
              std::string::npos)
        << user(kEntry);
}

}  // namespace
}  // namespace quivet
