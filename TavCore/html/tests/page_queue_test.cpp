// The page queue: pages handed to it reach their files, whole, by the time it ends, however many wait; a page
// that cannot be made leaves the others; page writers that allow it queue their pages while one runs, and
// the others write theirs as before. Also run in the thread sanitizer's build.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/PageFileQueue.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

using core::CHtmlProject;
using core::CHtmlWriter;
using core::CPageFileQueue;

struct Export {
    tavtest::TempFolder folder;
    CHtmlProject project;
    Export() { project.set_Destination(folder.wide()); }
};

// A page's name in one of a few hundred folders, as person pages are spread, and its bytes.
std::string page_Name(int i) {
    return "persons/d" + std::to_string(i % 13) + "/d" + std::to_string(i % 17) + "/p" + std::to_string(i) +
           ".html";
}
std::string page_Bytes(int i) {
    return std::string(4096 + i % 97, static_cast<char>('a' + i % 26)) + std::to_string(i);
}

TEST(PageFileQueueTest, EveryPageIsWrittenWholeByTheQueuesEnd) {
    Export out;
    // More than may wait at once: the later submits wait for the thread.
    constexpr int kPages = 3000;
    {
        CPageFileQueue queue(out.project);
        EXPECT_EQ(out.project.page_Queue(), &queue);
        for (int i = 0; i < kPages; ++i) {
            std::string bytes = queue.take_Buffer();
            EXPECT_TRUE(bytes.empty());
            bytes += page_Bytes(i);
            queue.submit(out.folder.wide(page_Name(i)), std::move(bytes));
        }
    }
    EXPECT_EQ(out.project.page_Queue(), nullptr);
    for (int i = 0; i < kPages; ++i)
        ASSERT_EQ(out.folder.read(page_Name(i)), page_Bytes(i)) << page_Name(i);
}

TEST(PageFileQueueTest, APageThatCannotBeMadeLeavesTheOthers) {
    Export out;
    out.folder.file("blocked", "a file where a folder would be");
    {
        CPageFileQueue queue(out.project);
        queue.submit(out.folder.wide("first.html"), "one");
        queue.submit(out.folder.wide("blocked/page.html"), "lost");
        queue.submit(out.folder.wide("persons/last.html"), "three");
    }
    EXPECT_EQ(out.folder.read("first.html"), "one");
    EXPECT_EQ(out.folder.read("persons/last.html"), "three");
    EXPECT_EQ(out.folder.read("blocked"), "a file where a folder would be");
}

TEST(PageFileQueueTest, QueuedWritersUseItWhileDirectOnesOutliveIt) {
    Export out;
    auto direct = std::make_unique<CHtmlWriter>(u"before.html", &out.project);
    std::unique_ptr<CHtmlWriter> openedDuring;
    {
        CPageFileQueue queue(out.project);
        for (int i = 0; i < 50; ++i) {
            CHtmlWriter page(text::from_Utf8(page_Name(i)).c_str(), &out.project,
                             CHtmlWriter::Delivery::Queued);
            page.Tag(u"body").Text(text::from_Utf8(std::to_string(i)));
        }
        // A page that stays open past the queue (the sources page) is written as before.
        openedDuring = std::make_unique<CHtmlWriter>(u"sources.html", &out.project);
        openedDuring->Text(u"during");
        direct->Text(u"still open");
    }
    openedDuring->Text(u" and after");
    openedDuring.reset();
    direct.reset();
    const std::string start = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>";
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(out.folder.read(page_Name(i)), start + "<body>" + std::to_string(i) + "</body></html>");
    EXPECT_EQ(out.folder.read("sources.html"), start + "during and after</html>");
    EXPECT_EQ(out.folder.read("before.html"), start + "still open</html>");
    // Without a queue a queued writer writes its page itself.
    {
        CHtmlWriter page(u"alone.html", &out.project, CHtmlWriter::Delivery::Queued);
        page.Text(u"alone");
    }
    EXPECT_EQ(out.folder.read("alone.html"), start + "alone</html>");
}

}  // namespace
