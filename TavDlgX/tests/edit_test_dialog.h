// Window-less edit dialogs for the tests of the edit base: a memory settings store, a dialog whose window is
// a rectangle and whose controls are a table of objects, and an edited object that validates as told.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "TavDlgX/edit/CEditDlgBase.h"
#include "model/IObjectFactory.h"
#include "model/IValidationResults.h"
#include "platform/com/ComObject.h"

namespace edit_test {

// A store that keeps values by full section path and logs the sections pushed.
class CMemoryStore final : public com::ComObject<IProperties> {
public:
    // Jumps to an absolute section; null stands for the root, an empty path. The saved stack is
    // dropped, so a pop straight after this returns false.
    bool set_Section(const char16_t* name) override {
        section_ = name ? name : u"";
        stack_.clear();
        return true;
    }
    // Saves the whole current path before extending it, so a pop can restore it without parsing.
    // From the root, pushing "own" gives the path "\own". The name must not be null, because it is
    // built into a string unchecked.
    bool push_Section(const char16_t* name) override {
        stack_.push_back(section_);
        section_ += u"\\" + std::u16string(name);
        log.push_back(std::u16string(name));
        return true;
    }
    bool pop_Section() override {
        // A pop with no matching push changes neither the section nor the log.
        if (stack_.empty()) return false;
        section_ = stack_.back();
        stack_.pop_back();
        log.push_back(u"pop");
        return true;
    }
    // Succeeds only when the stored value has exactly the requested size; otherwise the buffer is
    // left as it was, so the caller's defaults survive.
    bool read_Struct(const char16_t* key, void* buffer, UINT size) override {
        auto found = values.find(section_ + u"/" + key);
        if (found == values.end() || found->second.size() != size) return false;
        std::memcpy(buffer, found->second.data(), size);
        return true;
    }
    bool write_Struct(const char16_t* key, const void* data, UINT size) override {
        // Counts struct writes only; write_Bool does not raise it.
        ++writes;
        auto bytes = static_cast<const char*>(data);
        values[section_ + u"/" + key].assign(bytes, bytes + size);
        return true;
    }
    // Value types without storage here report failure and leave the output untouched; they do not
    // fill in the fallback, unlike read_Bool.
    bool read_String(const char16_t*, const char16_t**, const char16_t*) override { return false; }
    // The output is always set, to the fallback if the key is missing, while the return value
    // tells whether the key was found. A stored value other than "1" reads as false.
    bool read_Bool(const char16_t* key, bool* out, bool fallback) override {
        auto found = values.find(section_ + u"/" + key);
        *out = found == values.end() ? fallback : found->second == "1";
        return found != values.end();
    }
    bool read_Long(const char16_t*, LONG*, LONG) override { return false; }
    bool read_Int(const char16_t*, int*, int) override { return false; }
    bool read_UShort(const char16_t*, USHORT*, USHORT) override { return false; }
    bool read_Short(const char16_t*, SHORT*, SHORT) override { return false; }
    bool read_Double(const char16_t*, double*, double) override { return false; }
    bool read_Float(const char16_t*, float*, float) override { return false; }
    bool read_Path(const char16_t*, const char16_t**, const char16_t*) override { return false; }
    bool write_String(const char16_t*, const char16_t*) override { return false; }
    bool write_Bool(const char16_t* key, bool value) override {
        values[section_ + u"/" + key] = value ? "1" : "0";
        return true;
    }
    bool write_Long(const char16_t*, LONG) override { return false; }
    bool write_Int(const char16_t*, int) override { return false; }
    bool write_UShort(const char16_t*, USHORT) override { return false; }
    bool write_Short(const char16_t*, SHORT) override { return false; }
    bool write_Double(const char16_t*, double) override { return false; }
    bool write_Float(const char16_t*, float) override { return false; }
    bool write_Path(const char16_t*, const char16_t*) override { return false; }

    std::vector<std::u16string> log;
    // The map key is the section path, a slash and the value name: "size" in section "\own" is
    // stored under "\own/size". Structs are kept as raw bytes, bools as "1" or "0".
    std::map<std::u16string, std::string> values;
    int writes = 0;

private:
    std::u16string section_;
    std::vector<std::u16string> stack_;
};

// A window-less edit dialog: its "window" is a rectangle, its controls a table of objects.
class CTestDialog : public CEditDlgBase {
public:
    // The key text is kept as a pointer, not copied, so it must outlive the dialog.
    explicit CTestDialog(const char16_t* key = u"TavDlgX/tests/CTestDialog.h", int id = 8306)
        : key_(key), id_(id) {}
    const char16_t* get_ClassKeyText() const override { return key_; }
    // Tests for a table entry, not for an object: an id mapped to null still has a window, yet
    // query_Control fails for it. Id 0 would turn into a null handle and be refused.
    HRESULT get_DlgItem(HWND* out, int id) override {
        *out = controls.count(id) ? reinterpret_cast<HWND>(static_cast<intptr_t>(id)) : nullptr;
        return *out ? S_OK : E_INVALIDARG;
    }
    HRESULT get_Window(HWND* out) override {
        *out = windowResult == S_OK ? reinterpret_cast<HWND>(static_cast<intptr_t>(1)) : nullptr;
        return windowResult;
    }
    // The dialog window is 1, a control's window is its id.
    HRESULT get_WindowId(HWND window, int* out) override {
        // Because handle 1 is the dialog itself, a control with id 1 would be reported under the
        // dialog's id.
        const auto value = static_cast<int>(reinterpret_cast<intptr_t>(window));
        *out = value == 1 ? id_ : value;
        return S_OK;
    }
    HWND get_FocusWindow() override { return focus; }
    // Logs the call instead of showing a box. Owner 1, style 0x30, text 5 and argument "ab" give
    // "1 0x30 5 ab"; without an argument the trailing space remains, and a zero style prints as
    // plain "0".
    int show_Message(HWND owner, DWORD style, UINT textId, const char16_t* argument) override {
        char line[64];
        std::snprintf(line, sizeof line, "%d %#lx %u ", static_cast<int>(reinterpret_cast<intptr_t>(owner)),
                      static_cast<unsigned long>(style), textId);
        std::string text(line);
        // Each character is narrowed to one byte, so only ASCII arguments can be compared
        // reliably.
        for (const char16_t* c = argument; c && *c; ++c)
            text += static_cast<char>(*c);
        messages.push_back(text);
        return answer;
    }
    HRESULT focus_Control(HWND control, bool selectAll) override {
        focused.push_back(static_cast<int>(reinterpret_cast<intptr_t>(control)) * (selectAll ? -1 : 1));
        return S_OK;
    }
    HRESULT query_Control(HWND control, REFIID iid, void** out) override {
        auto found = controls.find(static_cast<int>(reinterpret_cast<intptr_t>(control)));
        if (found == controls.end() || !found->second) return E_FAIL;
        return found->second->QueryInterface(iid, out);
    }
    HRESULT get_WindowRect(RECT* out) override {
        *out = rect;
        return S_OK;
    }
    HRESULT move_Window(const RECT& to) override {
        rect = to;
        ++moves;
        return S_OK;
    }
    // Models a single 1280 by 1024 display at the origin. One overlapping pixel is enough, but
    // touching an edge is not: left = 1280 or right = 0 counts as off the display.
    bool is_OnDisplay(const RECT& r) override {
        return r.left < 1280 && r.top < 1024 && r.right > 0 && r.bottom > 0;
    }
    HRESULT open_Settings(IProperties** out) override {
        *out = store.Get();
        // The caller receives its own reference and must release it; the dialog's store keeps the
        // other.
        store->AddRef();
        return S_OK;
    }
    HRESULT show_Report(IUnknown*) override {
        ++reportsShown;
        return S_OK;
    }
    HRESULT get_Context(IUnknown** out) override {
        *out = context;
        if (context) context->AddRef();
        return context ? S_OK : E_FAIL;
    }
    HRESULT display_Entry(REFIID iid, IUnknown* object, IUnknown* other, IUnknown* ctx, HWND owner) override {
        displayed.push_back({iid, object, other, ctx, owner});
        return S_OK;
    }
    // Same size as the window, moved to the origin: the initial rect {10, 20, 410, 320} gives {0,
    // 0, 400, 300}. The rectangle is filled in even when windowResult is a failure.
    HRESULT get_ClientRect(RECT* out) override {
        *out = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
        return windowResult;
    }
    HRESULT show_TrackRect(const RECT&, bool shown) override {
        tracks.push_back(shown);
        return S_OK;
    }
    HRESULT load_State(IProperties* s) override {
        // The push and pop leave "own" and "pop" in the store's log, which shows when this hook
        // ran, and the current section ends up unchanged.
        s->push_Section(u"own");
        s->pop_Section();
        return S_OK;
    }
    HRESULT OnModeChanged(int mode) override {
        modes.push_back(mode);
        return S_OK;
    }

    // One recorded display_Entry call. The pointers are not counted, so they are good for
    // comparison only while the test keeps the objects alive.
    struct Display {
        IID iid;
        IUnknown* object;
        IUnknown* other;
        IUnknown* context;
        HWND owner;
    };
    // Control id to object, not counted: the test must keep each object alive while the dialog can
    // query it.
    std::map<int, IUnknown*> controls;
    IUnknown* context = nullptr;     // not counted: the test keeps it
    std::vector<Display> displayed;  // the calls of the display entry point
    std::vector<bool> tracks;        // the highlight shown (true) and hidden
    // Returned by get_Window and get_ClientRect; get_WindowRect succeeds regardless.
    HRESULT windowResult = S_OK;
    HWND focus = nullptr;
    int answer = 0;                     // the button show_Message answers
    std::vector<std::string> messages;  // "owner style text-id argument"
    std::vector<int> focused;           // control ids, negative when the text was selected
    RECT rect{10, 20, 410, 320};
    int moves = 0;
    int reportsShown = 0;
    std::vector<int> modes;
    ComPtr<CMemoryStore> store = com::make_object<CMemoryStore>();

private:
    const char16_t* key_;
    int id_;
};

// Records the state events a dialog fires.
class CStateListener final : public com::ComObject<IChildState> {
public:
    HRESULT set_Modified(BOOL flag, IUnknown*, LONG_PTR) override {
        events.push_back(flag ? "modified" : "unmodified");
        return S_OK;
    }
    HRESULT set_Valid(BOOL flag, IUnknown*, LONG_PTR) override {
        events.push_back(flag ? "valid" : "invalid");
        return S_OK;
    }
    std::vector<std::string> events;
};

// An edited object: validates as told, can make reports, counts applies.
class CEdited final : public com::ComObject<IValidate, IApply, IObjectFactory> {
public:
    HRESULT Validate(IUnknown*, LONG* flags) override {
        *flags |= flagsSet;
        return answer;
    }
    HRESULT apply_All(IUnknown*) override {
        ++applied;
        return S_OK;
    }
    // Succeeds without raising the applied count, so that count reflects apply_All alone.
    HRESULT apply_for_Validation(IUnknown*) override { return S_OK; }
    HRESULT create_Object(REFIID, IUnknown** out) override {
        auto report = com::make_object<CEdited>();
        *out = static_cast<IValidate*>(report.Detach());
        return S_OK;
    }
    LONG flagsSet = 0;
    HRESULT answer = S_OK;
    int applied = 0;
};

// Connects the sink to the source's connection point for iid and returns the cookie that a later
// Unadvise needs. The two local pointers are released on return.
inline DWORD listen(IUnknown* source, IUnknown* sink, REFIID iid) {
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(source->QueryInterface(IID_PPV_ARGS(&container)), S_OK);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(iid, &point), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    return cookie;
}

// Goes through IEditDialog to pick one definite IUnknown of the dialog. No reference is added, so
// the caller must not release the result.
inline IUnknown* unknown_Of(CEditDlgBase& dialog) {
    return static_cast<IEditDialog*>(&dialog);
}

}  // namespace edit_test
