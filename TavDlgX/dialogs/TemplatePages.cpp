// DlgXModule.h speaks HRESULT.
#include "platform/com/hresult.h"

#include "TavDlgX/dialogs/TemplatePages.h"

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/dialogs/DlgInitData.h"
#include "platform/win/module.h"

CTemplatePage::CTemplatePage(UINT templateId, IUnknown* context, HMODULE module)
    : PropertyPage(templateId, module ? module : win::this_Module()), context_(context) {}

CTemplatePage::~CTemplatePage() {
    // The window goes first, while the style that supplied its font is still held and this class's
    // overrides can still be reached.
    DestroyWindow();
    style_.reset();
}

wxFont CTemplatePage::dialog_Font() {
    return style_.get_WxFont();
}

INT_PTR CTemplatePage::DoModal(HWND parent) {
    CDlgInitData data;
    // Clears the help id an earlier Create may have left; a page run as its own dialog reports 0.
    helpId_ = 0;
    if (!data.load(style_.get_Font(), template_Id(), template_Module())) return -1;
    return Dialog::DoModal(*data.get_Template(), parent);
}

bool CTemplatePage::Create(UINT templateId, HWND parent) {
    CDlgInitData data;
    if (!data.load(style_.get_Font(), templateId, template_Module())) return false;
    // Set only once the template has loaded, so a Create that fails there keeps the previous help
    // id.
    helpId_ = templateId;
    return Dialog::Create(*data.get_Template(), parent);
}

HRESULT CTemplatePage::get_Window(HWND* out) {
    if (!out) return E_POINTER;
    *out = IsWindow() ? hwnd() : nullptr;
    return S_OK;
}

HRESULT CTemplatePage::get_Context(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = context_.Get();
    // The caller gets a reference of its own and must release it; a page without context answers
    // S_OK with null.
    if (*out) (*out)->AddRef();
    return S_OK;
}

std::u16string CTitledTemplatePage::page_Title() {
    LPCWSTR text = load_String(template_Id());
    return text ? std::u16string(text) : std::u16string();
}

bool CTranslatedPage::OnSetActive() {
    if (!CTitledTemplatePage::OnSetActive()) return false;
    // The flag lasts as long as the page object, so later activations skip the translation; a
    // refused activation leaves it for the next one.
    if (!translated_) {
        // Id -1 has no text: a page's own caption is of no use, its controls are translated.
        HWND window = nullptr;
        get_Window(&window);
        ::translate_Dialog(-1, window);
        translated_ = true;
    }
    return true;
}
