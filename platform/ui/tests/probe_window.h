// A C++ window object for tests: it records what reaches it and lets the test decide its keys.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Window.h"

namespace uitest {

class ProbeWindow : public ui::Window {
public:
    explicit ProbeWindow(wxWindow* window, const ui::WindowInfo& info = {}) { attach(window, info); }
    using ui::Window::enable_CommandUI;
    using ui::Window::enable_KeyChain;

    std::function<bool(ui::KeyMsg&)> keys;
    std::function<void(UINT_PTR)> timer;
    std::vector<UINT_PTR> ticks;
    int cancelModes = 0;
    int destroys = 0;

protected:
    bool PreTranslateMessage(ui::KeyMsg& key) override { return keys ? keys(key) : false; }
    void OnTimer(UINT_PTR id) override {
        ticks.push_back(id);
        if (timer) timer(id);
    }
    void OnCancelMode() override { ++cancelModes; }
    void OnDestroy() override { ++destroys; }
};

}  // namespace uitest
