// What the dialog tests share: the text, check state and enabled state of a dialog's control.
#pragma once

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <string>

#include "platform/ui/Hwnd.h"
#include "platform/ui/Window.h"

namespace nodetest {

// Goes from the dialog's control id to a window handle and from there to the wxWidgets object,
// which the other helpers then examine by its type.
inline wxWindow* control(const ui::Window& dialog, int id) {
    return ui::window_Of(dialog.GetDlgItem(id));
}

// An edit field keeps its content apart from its label, so it is asked for its value first. A
// missing control gives an empty text, so comparing with an empty text does not prove that the
// control exists.
inline std::string text_Of(const ui::Window& dialog, int id) {
    wxWindow* window = control(dialog, id);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) return edit->GetValue().utf8_string();
    return window ? window->GetLabel().utf8_string() : std::string();
}

// A missing control, or one that is neither a check box nor a radio button, counts as not checked.
inline bool checked(const ui::Window& dialog, int id) {
    wxWindow* window = control(dialog, id);
    if (auto* box = dynamic_cast<wxCheckBox*>(window)) return box->IsChecked();
    if (auto* radio = dynamic_cast<wxRadioButton*>(window)) return radio->GetValue();
    return false;
}

// A missing control counts as disabled. IsEnabled also gives false while a parent window is
// disabled.
inline bool enabled(const ui::Window& dialog, int id) {
    wxWindow* window = control(dialog, id);
    return window && window->IsEnabled();
}

}  // namespace nodetest

#include <vector>

#include "model/IBoxDesign.h"
#include "model/IConfigurable.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace nodetest {

// A registered class or a leaf object of a design: a name and a class id, and settings that count how often
// they were opened.
class FakeEntry : public com::ComObject<IDrawable, IClassInfo, IConfigurable> {
public:
    // The id is copied, so the temporary that class_Id returns may be passed directly.
    FakeEntry(std::u16string name, const GUID& id) : name_(std::move(name)), id_(id) {}

    // The entry knows no parent of its own: the output is cleared before the failure is answered,
    // so a caller never sees an old pointer.
    HRESULT get_Parent(IUnknown** out) override {
        *out = nullptr;
        return E_INVALIDARG;
    }
    HRESULT get_Root(IFamilyTree** out) override {
        *out = nullptr;
        return E_FAIL;
    }
    HRESULT get_Members(IUnknown** out) override {
        *out = nullptr;
        return E_FAIL;
    }
    bool draw_Into(ICanvasDevice*, const CanvasRect*) override { return false; }
    // Points into the entry's own name. The text stays valid as long as the entry lives, and the
    // caller must not free it.
    HRESULT get_ClassText(const char16_t** text) override {
        *text = name_.c_str();
        return S_OK;
    }
    const char16_t* get_ClassName() override { return name_.c_str(); }
    const GUID* get_ClassId() override { return &id_; }
    bool load_Settings(IProperties*) override { return true; }
    bool save_Settings(IProperties*) override { return true; }
    // Opens no window and ignores its arguments; it only counts the call and reports success.
    bool Configure(HWND, IUnknown*, LONG_PTR) override {
        ++configured;
        return true;
    }

    int configured = 0;

private:
    std::u16string name_;
    GUID id_;
};

// The same without settings.
class FakePlainEntry final : public com::ComObject<IClassInfo> {
public:
    // The class does not implement IConfigurable, so asking it for settings fails. The chooser
    // test needs such an entry to see the settings button disabled.
    FakePlainEntry(std::u16string name, const GUID& id) : name_(std::move(name)), id_(id) {}
    const char16_t* get_ClassName() override { return name_.c_str(); }
    const GUID* get_ClassId() override { return &id_; }

private:
    std::u16string name_;
    GUID id_;
};

// A background of a design.
class FakeBackground final : public com::ComObject<IBackground, IDrawable, IClassInfo> {
public:
    // Accepts any owner without keeping it, so the background never refers back to its pane.
    bool set_Owner(IGeometry*) override { return true; }
    bool is_Empty() override { return false; }
    HRESULT get_Parent(IUnknown** out) override {
        *out = nullptr;
        return E_INVALIDARG;
    }
    HRESULT get_Root(IFamilyTree** out) override {
        *out = nullptr;
        return E_FAIL;
    }
    HRESULT get_Members(IUnknown** out) override {
        *out = nullptr;
        return E_FAIL;
    }
    bool draw_Into(ICanvasDevice*, const CanvasRect*) override { return false; }
    HRESULT get_ClassText(const char16_t** text) override {
        *text = u"Hintergrund";
        return S_OK;
    }
    const char16_t* get_ClassName() override { return u"Hintergrund"; }
    // A constant id shared by all instances, unlike the entries, which each carry their own.
    const GUID* get_ClassId() override { return &CLSID_SolidBackground; }
};

// A cursor over a fixed list.
class FakeIterator final : public com::ComObject<IIterator> {
public:
    explicit FakeIterator(std::vector<ComPtr<IUnknown>> elements) : elements_(std::move(elements)) {}
    bool has_More() override { return next_ < elements_.size(); }
    // Call only after has_More gave true, since the index is not checked. The caller owns the
    // returned reference. A null element is returned as null and still moves the cursor on.
    IUnknown* next(int* tag) override {
        if (tag) *tag = 0;
        IUnknown* element = elements_[next_++].Get();
        if (element) element->AddRef();
        return element;
    }

private:
    std::vector<ComPtr<IUnknown>> elements_;
    std::size_t next_ = 0;
};

// Only the first field varies, so different numbers give different ids: 10 turns 6A0C2F10 into
// 6A0C2F1A.
inline GUID class_Id(unsigned n) {
    GUID id = com::make_guid("6A0C2F10-0000-4C3B-8D2E-1F2A3B4C5D6E");
    id.Data1 += n;
    return id;
}

}  // namespace nodetest
