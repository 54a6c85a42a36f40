// The library's start-up: one context while it runs, none after it stopped, and one logger.
#include <gtest/gtest.h>

#include "TavNode/module/NodeLog.h"
#include "TavNode/module/NodeModule.h"
#include "platform/ui/ModuleApp.h"

namespace {

TEST(NodeModule, KeepsOneContextUntilItStops) {
    ASSERT_TRUE(node::node_App().enter());
    CAppContext* context = node::get_AppContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(node::get_AppContext(), context);
    ui::ModuleApp::exit_All();
    EXPECT_EQ(node::get_AppContext(), nullptr);
    // Started again for the tests that follow.
    EXPECT_TRUE(node::node_App().enter());
    EXPECT_NE(node::get_AppContext(), nullptr);
}

TEST(NodeModule, HasOneLogger) {
    const auto& first = node::get_NodeLogger();
    EXPECT_EQ(&node::get_NodeLogger(), &first);
    EXPECT_NE(first, nullptr);
}

}  // namespace
