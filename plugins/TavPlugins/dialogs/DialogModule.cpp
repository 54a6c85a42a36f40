/*
 * Finds the texts of the plug-in dialogs through one context pointer, which set_DialogContext
 * stores and the text functions read at each call. Until it is set, texts come from the module's
 * own tables and windows stay untranslated.
 */
#include "plugins/TavPlugins/dialogs/DialogModule.h"

#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "platform/resources/resources.h"
#include "platform/win/module.h"

namespace plugins {

namespace {

CAppContext*& context_Slot() {
    static CAppContext* context = nullptr;
    return context;
}

}  // namespace

void set_DialogContext(CAppContext* context) {
    context_Slot() = context;
}

CAppContext* dialog_Context() {
    return context_Slot();
}

const char16_t* dialog_Text(UINT id) {
    if (CAppContext* context = dialog_Context()) {
        const char16_t* text = context->get_String(id);
        // An empty translation counts as missing, so the module's own text is tried next.
        if (text && *text) return text;
    }
    // The module's tables are static data: their texts end in a terminator.
    if (auto own = res::find_String(win::this_Module(), id)) return own->data();
    return u"";
}

bool translate_Dialog(HWND window) {
    CAppContext* context = dialog_Context();
    IBabel* language = context ? context->get_Language() : nullptr;
    return language && SUCCEEDED(language->translate_Window(window));
}

std::u16string module_FileName(HMODULE module) {
    // GetModuleFileNameW would take a null handle for the running program and return its name.
    if (!module) return {};
    char16_t name[260] = {};
    const DWORD length = GetModuleFileNameW(module, name, 260);
    // A name cut to fit the buffer returns 260 and a failure 0; both give an empty string, not
    // part of a path.
    return std::u16string(name, length < 260 ? length : 0);
}

}  // namespace plugins
