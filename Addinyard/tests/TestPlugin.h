// The tests' plug-in file (tests/plugin/TestFilters.cpp) held loaded, so its record of calls can be read,
// and pictures to run filters on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/IImageFilterHost.h"
#include "platform/text/text.h"
#include "platform/win/module.h"

namespace addinyard::testing {

inline std::u16string plugin_Path() {
    return text::widen(TAV_BINARY_DIR "/tests/addinyard-plugins/TestFilters.8bf");
}

class TestPlugin {
public:
    TestPlugin() : module_(LoadLibraryW(plugin_Path().c_str())) { reset(); }
    ~TestPlugin() {
        if (module_) FreeLibrary(module_);
    }
    TestPlugin(const TestPlugin&) = delete;
    TestPlugin& operator=(const TestPlugin&) = delete;

    bool is_Loaded() const { return module_ != nullptr; }
    // The selectors called since the last reset, one digit each ("1234445").
    std::string calls() const { return function<const char* (*)()>("TestFilterCalls")(); }
    // The owner window word of the last About call.
    std::uintptr_t about_Owner() const { return function<std::uintptr_t (*)()>("TestFilterAboutOwner")(); }
    void reset() const {
        if (module_) function<void (*)()>("TestFilterReset")();
    }
    // Runs in every continue call of the invert and the until-cancelled filters.
    void set_Hook(void (*hook)()) const { function<void (*)(void (*)())>("TestFilterSetHook")(hook); }

private:
    template <class F>
    F function(const char* name) const {
        return reinterpret_cast<F>(GetProcAddress(module_, name));
    }
    HMODULE module_;
};

// A 32-bit picture with its row table, entry 0 the bottom row as the host expects.
struct Picture {
    Picture(int w, int h, std::uint32_t fill) : pixels(std::size_t(w) * h, fill), rows(h) {
        // Top row first in memory, so the table runs backwards.
        for (int i = 0; i < h; ++i)
            rows[i] = reinterpret_cast<std::uint8_t*>(&pixels[std::size_t(h - 1 - i) * w]);
        image = {rows.data(), w, h, 32, 1};
    }
    // The pixel at column x of row y counted from the top, as 0xXXRRGGBB.
    std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * image.width + x]; }

    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t*> rows;
    FilterImage image{};
};

}  // namespace addinyard::testing
