#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/ConfigureAnswer.h"

#include <array>
#include <cstdarg>
#include <string>
#include <utility>
#include <vector>

#include "TavCore/formats/plugins/BuiltinPlugins.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/record/events/CEventTypeList.h"
#include "TavCore/record/events/EventCatalog.h"
#include "appcontext/CAppContext.h"
#include "appcontext/CFunctionLoader.h"
#include "general/IGeneral.h"
#include "model/IBabel.h"
#include "model/IOptions.h"
#include "platform/com/ComPtr.h"
#include "platform/resources/resources.h"
#include "platform/text/StringRing.h"
#include "platform/text/format.h"

namespace core {

CCoreModule& CCoreModule::get() {
    static CCoreModule module;
    return module;
}

CCoreModule::CCoreModule() = default;

CCoreModule::~CCoreModule() = default;

CAppContext* CCoreModule::get_AppContext() {
    // Once, without the module lock: reading threads ask for texts while the lock's holder may wait for them.
    std::call_once(contextMade_, [this] {
        context_ = std::make_unique<CAppContext>();
        // The language library and the other siblings are looked for beside this library.
        context_->set_Module(win::this_Module());
        // The language object is made here, once, so that threads only read it later.
        context_->get_Language();
    });
    return context_.get();
}

int CCoreModule::get_LanguageIndex() {
    IBabel* babel = get_AppContext()->get_Language();
    return babel ? babel->get_Language() : 0;
}

CEventTypeList* CCoreModule::get_FamilyEventTypes() {
    std::lock_guard guard(lock_);
    if (!familyTypes_) make_EventTypes();
    return familyTypes_;
}

CEventTypeList* CCoreModule::get_PersonEventTypes() {
    std::lock_guard guard(lock_);
    if (!personTypes_) make_EventTypes();
    return personTypes_;
}

void CCoreModule::make_EventTypes() {
    // Every tree asks for both: the lists that are missing are filled in one read of the catalogue.
    std::vector<CEventTypeList*> made;
    for (auto [list, kind] : {std::pair{&personTypes_, u'P'}, std::pair{&familyTypes_, u'F'}})
        if (!*list) made.push_back(*list = CEventTypeList::create(kind));
    // A catalogue that cannot be read leaves the lists to types made from tags as they are met.
    load_EventCatalog(made, catalog_Language(get_LanguageIndex()));
}

CMessageList& CCoreModule::get_Messages() {
    std::lock_guard guard(lock_);
    if (!messages_) messages_ = new CMessageList;
    return *messages_;
}

void CCoreModule::reset() {
    std::lock_guard guard(lock_);
    CEventTypeList::destroy(familyTypes_);
    CEventTypeList::destroy(personTypes_);
    familyTypes_ = personTypes_ = nullptr;
    delete messages_;
    messages_ = nullptr;
}

HRESULT CCoreModule::configure_Object(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context,
                                      HWND owner) {
    using Configure = HRESULT (*)(REFIID, IUnknown*, IUnknown*, LONG_PTR, HWND);
    std::lock_guard guard(lock_);
    if (configureAnswer_) return configureAnswer_(kind, object, other, context, owner);
    CFunctionLoader loader(u"TavDlgX.dll", "ConfigureObject", win::this_Module());
    auto configure = loader.get<Configure>();
    return configure ? configure(kind, object, other, context, owner) : E_FAIL;
}

void CCoreModule::set_ConfigureAnswer(ConfigureAnswer answer) {
    std::lock_guard guard(lock_);
    configureAnswer_ = std::move(answer);
}

void CCoreModule::set_ConfigureHook(ConfigureHook hook) {
    if (!hook) return set_ConfigureAnswer({});
    set_ConfigureAnswer([hook = std::move(hook)](REFIID kind, IUnknown* object, IUnknown*, LONG_PTR, HWND) {
        return hook(kind, object);
    });
}

void set_ConfigureAnswer(ConfigureAnswer answer) {
    CCoreModule::get().set_ConfigureAnswer(std::move(answer));
}

HRESULT CCoreModule::create_Options(LONG, IUnknown** out) {
    // The factory takes an owner, which the core does not give: the flags name none.
    using Create = HRESULT (*)(IUnknown**, IUnknown*);
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::lock_guard guard(lock_);
    // The options object keeps the library loaded through its own module reference.
    CFunctionLoader loader(u"TavOpt.dll", "CreateTavOptions", win::this_Module());
    auto create = loader.get<Create>();
    return create ? create(out, nullptr) : E_FAIL;
}

HRESULT CCoreModule::get_PluginManager(IUnknown** out) {
    using Create = HRESULT (*)(IUnknown**);
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::lock_guard guard(lock_);
    CFunctionLoader loader(u"TavPlugins.dll", "CreatePluginManager", win::this_Module());
    auto create = loader.get<Create>();
    if (create) return create(out);
    // Without the plug-in library the core's own manager answers.
    *out = static_cast<IPluginManager*>(&builtin_Plugins());
    (*out)->AddRef();
    return S_OK;
}

IGeneral& general() {
    static IGeneral* instance = NewGeneral();
    return *instance;
}

namespace {

// A text of the library's own tables, which hold what the message tables do not yet. The texts found last are
// kept by id for each thread, as a description asks for its labels again and again; the tables are static
// data of this library, so a found text stays where it is.
const char16_t* own_String(UINT id) {
    struct Found {
        UINT id;
        const char16_t* text;
    };
    thread_local std::array<Found, 256> found{};
    Found& slot = found[id % found.size()];
    if (slot.text && slot.id == id) return slot.text;
    static const HMODULE module = res::module_Of(reinterpret_cast<const void*>(&own_String));
    auto text = res::find_String(module, id);
    if (!text) return nullptr;
    // Table texts are literals, so their views end in a terminator.
    slot = {id, text->data()};
    return slot.text;
}

}  // namespace

const char16_t* load_String(UINT id) {
    const char16_t* text = CCoreModule::get().get_AppContext()->get_String(id);
    if (text && *text) return text;
    const char16_t* own = own_String(id);
    return own ? own : u"";
}

const char16_t* vformat_String(UINT id, va_list args) {
    CAppContext* context = CCoreModule::get().get_AppContext();
    const char16_t* message = context->get_String(id);
    if (message && *message) return context->format_String(id, args);
    thread_local text::StringRing<8> ring;
    std::u16string& slot = ring.next();
    const char16_t* own = own_String(id);
    slot = text::vformat(own ? own : u"", args);
    return slot.c_str();
}

const char16_t* format_String(UINT id, ...) {
    va_list args;
    va_start(args, id);
    const char16_t* text = vformat_String(id, args);
    va_end(args);
    return text;
}

HRESULT bind_DisplayControls(HWND window, IUnknown* object, IUnknown* parent, LONG_PTR first,
                             LONG_PTR second) {
    // The dialog library's export takes a zero-terminated list of page kinds, not the window: handing it the
    // window would have it read the handle as that list. The core names no kinds, so the list is empty.
    using Display = HRESULT (*)(const int* kinds, IUnknown* object, IUnknown* other);
    CModuleLock lock;
    // No owner module: the library is looked for beside the program first.
    CFunctionLoader loader(u"TavDlgX.dll", "DisplayControls");
    auto display = loader.get<Display>();
    static const int no_kinds[] = {0};
    return display ? display(no_kinds, object, parent) : E_FAIL;
}

bool show_HtmlExportOptions(HWND window, IUnknown* object, LONG flags, LONG_PTR value) {
    CModuleLock lock;
    ComPtr<IUnknown> options;
    if (FAILED(CCoreModule::get().create_Options(flags, &options)) || !options) return false;
    ComPtr<IHtmlExportOptions> html;
    if (FAILED(options->QueryInterface(IID_PPV_ARGS(&html))) || !html) return false;
    // The value is the person source the export takes its persons from.
    return SUCCEEDED(html->edit_HtmlExport(object, reinterpret_cast<IUnknown*>(value), window));
}

}  // namespace core

// The core's answers to the sources it shares with the dialog library.
namespace linked {

const char16_t* load_String(UINT id) {
    return core::load_String(id);
}

const char16_t* vformat_String(UINT id, va_list args) {
    return core::vformat_String(id, args);
}

const tavlog::LoggerPtr& get_Logger() {
    return core::get_Logger();
}

HRESULT configure_Object(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context, HWND parent) {
    return core::CCoreModule::get().configure_Object(kind, object, other, context, parent);
}

}  // namespace linked
