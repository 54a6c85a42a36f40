// The core library's module context: the lock that serialises tree creation, reads, writes and the calls into
// other libraries; the objects every tree of the process shares (the family and person event-type lists and
// the message list), made on first request and dropped when the library loads and unloads; the texts by
// number; and the bindings to the dialog and options libraries, which are loaded by name on each call and
// fail cleanly when they are not installed.
#pragma once

#include <cstdarg>
#include <functional>
#include <memory>
#include <mutex>

#include "TavCore/foundation/module/CMessageList.h"
#include "TavCore/foundation/module/ConfigureAnswer.h"
#include "platform/com/unknown.h"

class CAppContext;
class IGeneral;

namespace core {

class CEventTypeList;

class CCoreModule {
public:
    // The one module context of the library.
    static CCoreModule& get();

    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }

    // The shared lists; made on first request. Not counted: they live until the next reset.
    CEventTypeList* get_FamilyEventTypes();
    CEventTypeList* get_PersonEventTypes();
    CMessageList& get_Messages();
    // Drops the shared objects (load and unload of the library).
    void reset();

    // The dialog library's configure entry: shows the dialog of the kind for the object; E_FAIL when the
    // dialog library is missing.
    HRESULT configure_Object(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context, HWND owner);
    // An answer to the configure requests in place of the dialog library (tests confirm or cancel with
    // it); an empty answer removes it. The hook is the same answer told only the kind and the object.
    void set_ConfigureAnswer(ConfigureAnswer answer);
    using ConfigureHook = std::function<HRESULT(REFIID kind, IUnknown* object)>;
    void set_ConfigureHook(ConfigureHook hook);
    // The library's application context (made on first use): the language object and its texts.
    CAppContext* get_AppContext();
    // The language object's language index; 0 (German) without one.
    int get_LanguageIndex();

    // A new options object of the options library; E_FAIL when it is missing.
    HRESULT create_Options(LONG flags, IUnknown** out);
    // The plug-in manager; the core's own, without plug-ins of files, when the plug-in library is missing.
    HRESULT get_PluginManager(IUnknown** out);

private:
    CCoreModule();
    ~CCoreModule();
    // Makes the shared lists that are missing and fills them from the built-in catalogue.
    void make_EventTypes();

    std::recursive_mutex lock_;
    ConfigureAnswer configureAnswer_;
    CEventTypeList* familyTypes_ = nullptr;
    CEventTypeList* personTypes_ = nullptr;
    CMessageList* messages_ = nullptr;
    std::once_flag contextMade_;
    std::unique_ptr<CAppContext> context_;
};

// Holds the module context locked for a scope.
class CModuleLock {
public:
    CModuleLock() { CCoreModule::get().Lock(); }
    ~CModuleLock() { CCoreModule::get().Unlock(); }
    CModuleLock(const CModuleLock&) = delete;
    CModuleLock& operator=(const CModuleLock&) = delete;
};

// The general library's system-services object of the process.
IGeneral& general();

// The translated text with the number from the language object; texts that the message tables do not hold
// yet come from the library's own (German) tables. Empty when there is none.
const char16_t* load_String(UINT id);
// The text with the number formatted with the arguments: a message-table text with its %1-style inserts
// typed by the text (%1!d! an int, %1 a text), a text of the library's own tables printf-style. In a small
// ring of the calling thread.
const char16_t* format_String(UINT id, ...);
const char16_t* vformat_String(UINT id, va_list args);

// The bindings to other libraries (each under the module lock).
HRESULT bind_DisplayControls(HWND window, IUnknown* object, IUnknown* parent, LONG_PTR first,
                             LONG_PTR second);
bool show_HtmlExportOptions(HWND window, IUnknown* object, LONG flags, LONG_PTR value);

}  // namespace core
