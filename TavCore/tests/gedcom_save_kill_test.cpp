// A save of a large tree through the real GEDCOM writer whose process dies by SIGKILL: at a progress step
// while the records are written, and at byte offsets of the new file while it is being written. The old
// family file stays byte for byte, and only the dead writer's temporary file is new.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "TavCore/tests/tree_fixtures.h"
#include "model/IDocumentFile.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "model/IProgressEvents.h"
#include "platform/testing/FakeProgress.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using coretest::tree_Of;

class GedcomSaveKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        add_Persons(1, 3000);
        path_ = folder_.wide("family.ged");
        ASSERT_EQ(document()->FileSaveAs(path_.c_str(), nullptr), S_OK);
        old_ = folder_.read("family.ged");
        ASSERT_GT(old_.size(), 100000u);
        // The tree grows: the killed saves would write a different, longer file.
        add_Persons(3001, 6000);
    }

    // Persons with a note long enough to be continued, in families of a couple and a child.
    void add_Persons(LONG first, LONG last) {
        core::CFamilyTree& tree = *tree_Of(face_.Get());
        for (LONG id = first; id <= last; ++id) {
            IPerson* person = tree.new_Person(id, id % 3 == 2 ? 2 : 1)->person_Face();
            person->put_Occupation(u"Weber");
            person->put_NoteText(
                u"Wohnte lange in der Mühlenstraße und arbeitete in der Weberei am Fluss, "
                u"bevor die Familie nach Norden zog.\r\nZweite Zeile.");
        }
        for (LONG id = first; id + 2 <= last; id += 3) {
            ComPtr<IFamily> family;
            tree.find_PersonById(id)->person_Face()->add_Partner(tree.find_PersonById(id + 1)->person_Face(),
                                                                 &family);
            if (family) family->add_Child(tree.find_PersonById(id + 2)->person_Face());
        }
    }

    ComPtr<IDocumentFile> document() {
        ComPtr<IDocumentFile> document;
        EXPECT_EQ(face_->QueryInterface(IID_PPV_ARGS(&document)), S_OK);
        return document;
    }

    // Saves in a child process that first runs arm; once the child has stopped itself mid-save, it is killed
    // with SIGKILL.
    void kill_MidSave(const std::function<void()>& arm) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            arm();
            document()->FileSaveAs(path_.c_str(), nullptr);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the save ran through without stopping";
        ASSERT_EQ(kill(child, SIGKILL), 0);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    // The old file is as it was, and the only other file is the dead writer's temporary file; its size.
    std::size_t check_Folder() {
        std::size_t partial = 0;
        for (const std::string& name : folder_.names()) {
            if (name == "family.ged") continue;
            EXPECT_NE(name.find(".saving-"), std::string::npos) << name;
            partial = folder_.read(name).size();
            std::remove(folder_.path(name).c_str());
        }
        EXPECT_EQ(folder_.read("family.ged"), old_);
        return partial;
    }

    tavtest::TempFolder folder_;
    ComPtr<IFamilyTree> face_ = coretest::new_Tree();
    std::u16string path_;
    std::string old_;
};

TEST_F(GedcomSaveKillTest, AKillAtAProgressStepLeavesTheOldFile) {
    // The first step, and one in the middle of the persons.
    for (int step : {1, 2500, 5000}) {
        kill_MidSave([this, step] {
            auto probe = com::make_object<tavtest::CFakeProgressOf<IProgressEvents>>();
            probe->cancel_At(step);
            probe->before_Stop = [] {
                for (;;)
                    raise(SIGSTOP);
            };
            coretest::advise(face_.Get(), com::iid_of<IProgressEvents>, probe.Get());
        });
        check_Folder();
    }
}

// The file-size limit stops the writing at a byte offset: the child stops itself there and is killed.
void stop_Here(int) {
    raise(SIGSTOP);
}

TEST_F(GedcomSaveKillTest, AKillWhileTheFileIsWrittenLeavesTheOldFile) {
    const rlim_t offsets[] = {1, 4096, 65537, static_cast<rlim_t>(old_.size() - 1)};
    for (rlim_t offset : offsets) {
        kill_MidSave([offset] {
            signal(SIGXFSZ, stop_Here);
            rlimit limit{offset, offset};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        EXPECT_EQ(check_Folder(), offset) << "the new file was cut there";
    }
}

}  // namespace
