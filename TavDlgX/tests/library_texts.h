// The dialog library's context started from the libraries' folder, where its language library lies, so that
// its texts come translated.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "TavDlgX/app/CTavDlgXApp.h"
#include "platform/ui/ModuleApp.h"

namespace dlgxtest {

// False when the context could not start.
inline bool enter_Library() {
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
    const bool entered = dlgx_App().enter();
    std::filesystem::current_path(old);
    return entered;
}

// The same for a whole test program, left at its end.
class LibraryTexts : public ::testing::Environment {
public:
    void SetUp() override { entered_ = enter_Library(); }
    void TearDown() override {
        if (entered_) ui::ModuleApp::exit_All();
    }

private:
    bool entered_ = false;
};

}  // namespace dlgxtest
