#include "platform/ui/ModuleApp.h"

#include <algorithm>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/UiDispatcher.h"

namespace ui {

namespace {

// Started libraries in the order they started (UI thread only).
std::vector<ModuleApp*>& started() {
    static std::vector<ModuleApp*> apps;
    return apps;
}

}  // namespace

ModuleApp::~ModuleApp() {
    std::erase(started(), this);
}

bool ModuleApp::enter() {
    if (started_) return true;
    // The library starts on the UI thread, whichever thread enters it first.
    if (ui::is_Started() && !ui::is_UiThread())
        return UiDispatcher::instance().send([this] { return enter(); }).value_or(false);
    if (failed_) return false;
    if (!InitInstance()) {
        failed_ = true;
        return false;
    }
    started_ = true;
    started().push_back(this);
    return true;
}

void ModuleApp::exit_All() {
    auto& apps = started();
    while (!apps.empty()) {
        ModuleApp* app = apps.back();
        apps.pop_back();
        app->started_ = false;
        app->ExitInstance();
    }
}

}  // namespace ui
