/*
 * Routes the dialog library's free functions to its one application object: texts, the language
 * index and family trees come from the context it holds, with a fallback or a failure code when
 * there is none. The functions in namespace linked give the shared core sources the same texts and
 * logger. The picture hand-over at the end stands apart: it makes a temporary file, saves into it,
 * runs a program on it and remembers the path for the calling thread.
 */
#include "TavDlgX/app/DlgXModule.h"

#include <cstdarg>

#include "Pixelon/services/tools/ToolLocators.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/CTavDlgXApp.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/services/UiLogger.h"
#include "appcontext/CAppContext.h"
#include "general/IGeneral.h"
#include "model/IBabel.h"

CAppContext* get_AppContext() {
    return dlgx_App().context();
}

LPCWSTR load_String(UINT id) {
    CAppContext* context = get_AppContext();
    return context ? context->get_String(id) : u"";
}

int get_LanguageIndex() {
    CAppContext* context = get_AppContext();
    IBabel* babel = context ? context->get_Language() : nullptr;
    return babel ? babel->get_Language() : 0;
}

LPCWSTR format_String(UINT id, ...) {
    CAppContext* context = get_AppContext();
    if (!context) return u"";
    va_list args;
    va_start(args, id);
    LPCWSTR text = context->format_String(id, args);
    va_end(args);
    return text;
}

// The library's answers to the sources it shares with the core.
namespace linked {

const char16_t* load_String(UINT id) {
    // The leading :: picks the library's global function; without it this one would call itself.
    return ::load_String(id);
}

const char16_t* vformat_String(UINT id, va_list args) {
    CAppContext* context = get_AppContext();
    return context ? context->format_String(id, args) : u"";
}

const tavlog::LoggerPtr& get_Logger() {
    return get_UiLogger();
}

HRESULT configure_Object(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context, HWND parent) {
    return ConfigureObjectW(kind, object, other, context, parent);
}

}  // namespace linked

std::set<std::u16string>& get_ShownHints() {
    return dlgx_App().shown_Hints();
}

HRESULT create_GhostViewVersion(IRemoteVersion** out) {
    return CreateGhostView(IID_PPV_ARGS(out));
}

HRESULT create_FamilyTree(IFamilyTree** out) {
    CAppContext* context = get_AppContext();
    if (!context) {
        if (out) *out = nullptr;
        return E_FAIL;
    }
    return context->create_FamilyTree(out);
}

namespace {

thread_local std::u16string t_lastPicture;

}  // namespace

HRESULT edit_PictureExternally(const SavePicture& save, const NameProgram& program) {
    if (!save || !program) return E_INVALIDARG;
    IGeneral* general = tavdlgx::general();
    // A file of its own, made exclusively: a fixed name in the shared temporary folder could be another
    // run's picture or a link planted by another user.
    LPCWSTR made = general ? general->create_TempFile(u".eps") : nullptr;
    if (!made) return E_FAIL;
    // Set before the save runs, so last_ExternalPicture names this file even when the save or the
    // program lookup fails.
    t_lastPicture = made;
    HRESULT hr = save(t_lastPicture.c_str());
    if (FAILED(hr)) return hr;
    LPCWSTR name = nullptr;
    hr = program(&name);
    // A null or empty name means there is nothing to run, and the result stays a success. The
    // quotes keep a path with spaces one argument.
    if (SUCCEEDED(hr) && name && *name)
        general->run_Process(name, (u"\"" + t_lastPicture + u"\"").c_str(), true);
    return hr;
}

const std::u16string& last_ExternalPicture() {
    return t_lastPicture;
}
