// The language object: texts by number from the messages library in the chosen language, kept until the
// language changes, and the translation of windows and menus (by the window library, loaded on first use).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "TavBabel/CMenuRecord.h"
#include "TavBabel/TextCache.h"
#include "TavCommon/settings/IProperties.h"
#include "model/IBabel.h"
#include "model/IConfigurable.h"
#include "platform/com/ComObject.h"

class IGeneral;

class CBabel final : public com::ComObject<IBabel, IConfigurable> {
public:
    // The path of the messages library, "" when there is none.
    using FindMessages = std::function<std::u16string()>;
    // Where the messages library is looked for: beside this library, in the current folder, along PATH.
    static std::u16string find_Messages();
    // The same search with the library's own folder given.
    static std::u16string find_MessagesFrom(const std::u16string& ownFolder);

    // Starts in the stored language (when none is stored, in the desktop's, which is then stored) and loads
    // its texts; a failed load leaves an object without texts.
    explicit CBabel(IGeneral& general, FindMessages find = &CBabel::find_Messages);
    ~CBabel();

    LPCWSTR get_Text(UINT id) override;
    LPCWSTR format_Text(UINT id, const DWORD_PTR* inserts) override;
    HRESULT translate_Window(HWND window) override;
    HRESULT translate_Menu(HMENU menu) override;
    bool set_Language(int index) override;
    int get_Language() override { return language_; }
    bool translate_Dialog(HWND window) override;
    bool translate_Popup(HMENU menu) override;

    // The object has no settings of its own beyond the stored language.
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return false; }

private:
    // Empties the texts and switches the general library to the language's messages; false when no
    // messages library was found.
    bool load_Language(int index);

    IGeneral& general_;
    FindMessages find_;
    // Texts are asked for from reading threads too: a cached text is read without a lock, a new one is
    // loaded and added under it.
    std::mutex textLock_;
    TextCache texts_;
    CMenuRecord menus_{100};
    std::atomic<int> language_ = 0;
    // The messages module the layer's own texts were given.
    HMODULE uiTexts_ = nullptr;
};
