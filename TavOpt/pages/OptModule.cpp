/*
 * Keeps the library's single application object and, through its context, supplies texts, window
 * translation and the version line, next to a shared IGeneral. The context lives from InitInstance
 * to ExitInstance. Outside that span the text functions in opt return empty strings, while those
 * in linked fall back on the library's own string table.
 */
#include "TavOpt/pages/OptModule.h"

#include <chrono>
#include <cstdarg>
#include <cstring>

#include "TavCore/foundation/module/LinkedModule.h"
#include "appcontext/CAppContext.h"
#include "general/IGeneral.h"
#include "model/IBabel.h"
#include "platform/resources/resources.h"
#include "platform/text/StringRing.h"
#include "platform/text/format.h"
#include "platform/text/scan.h"
#include "platform/win/module.h"

namespace opt {

COptApp::COptApp() = default;

COptApp::~COptApp() = default;

bool COptApp::InitInstance() {
    context_ = std::make_unique<CAppContext>();
    // Sibling libraries are looked for beside this library first.
    context_->set_Module(win::this_Module());
    return true;
}

int COptApp::ExitInstance() {
    context_.reset();
    return 0;
}

COptApp& opt_App() {
    static COptApp app;
    return app;
}

CAppContext* get_AppContext() {
    return opt_App().context();
}

LPCWSTR load_String(UINT id) {
    CAppContext* context = get_AppContext();
    return context ? context->get_String(id) : u"";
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

void translate_Window(HWND window) {
    CAppContext* context = get_AppContext();
    if (IBabel* language = context ? context->get_Language() : nullptr) language->translate_Window(window);
}

std::u16string get_ProductName() {
    return load_String(4096);
}

std::u16string get_VersionText() {
    static const int build = [] {
        using namespace std::chrono;
        // __DATE__ is "Mmm dd yyyy".
        constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
        const char* date = __DATE__;
        // The offset in kMonths divided by 3 gives the month: Mar is found at 6, so 6 / 3 + 1 = 3.
        // For a one-digit day, date + 4 starts at a blank, which atoi skips.
        const auto month =
            static_cast<unsigned>((std::strstr(kMonths, std::string(date, 3).c_str()) - kMonths) / 3 + 1);
        const year_month_day built{year(std::atoi(date + 7)), std::chrono::month(month),
                                   day(static_cast<unsigned>(std::atoi(date + 4)))};
        // Counts days from 30 December 1899, day zero of OLE dates; 1 January 2000 would give
        // 36526.
        return static_cast<int>((sys_days(built) - sys_days(year(1899) / December / 30)).count());
    }();
    int major = 0, minor = 0;
    // Without two numbers in the text, as in 3.7, the version line is empty.
    if (text::scan(load_String(4097), u"%d.%d", &major, &minor) != 2) return {};
    return text::format(u"v%d.%d(%d)%s", major, minor, build, u" (UNICODE)");
}

IGeneral& general() {
    // Made at the first call and not released here.
    static IGeneral* instance = NewGeneral();
    return *instance;
}

}  // namespace opt

// What the core's shared sources (the author record) take from this library: its texts, falling back to its
// own string tables, and its logger.
namespace linked {

namespace {

const char16_t* own_String(UINT id) {
    // The function's own address identifies the module this code is linked into.
    static const HMODULE module = res::module_Of(reinterpret_cast<const void*>(&own_String));
    auto text = res::find_String(module, id);
    // Table texts are literals, so their views end in a terminator.
    return text ? text->data() : nullptr;
}

}  // namespace

const char16_t* load_String(UINT id) {
    const char16_t* text = opt::load_String(id);
    if (text && *text) return text;
    const char16_t* own = own_String(id);
    return own ? own : u"";
}

const char16_t* vformat_String(UINT id, va_list args) {
    CAppContext* context = opt::get_AppContext();
    const char16_t* message = context ? context->get_String(id) : nullptr;
    // The text is tested before args is touched, because a va_list can be walked just once.
    if (message && *message) return context->format_String(id, args);
    // Slots are reused in turn, so callers should copy a text they need for long.
    thread_local text::StringRing<8> ring;
    std::u16string& slot = ring.next();
    const char16_t* own = own_String(id);
    slot = text::vformat(own ? own : u"", args);
    return slot.c_str();
}

const tavlog::LoggerPtr& get_Logger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.qx.opt");
    return logger;
}

}  // namespace linked
