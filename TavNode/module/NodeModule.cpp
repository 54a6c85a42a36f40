#include "TavNode/module/NodeModule.h"

#include <cstdarg>

#include "appcontext/CAppContext.h"
#include "general/IGeneral.h"
#include "platform/ui/images/CommandImages.h"
#include "platform/win/module.h"

namespace node {

namespace {

// The toolbars whose button images the library's owner-drawn menus show, in registration order.
constexpr int kMenuImageToolbars[] = {9023, 9048, 9024};

}  // namespace

CNodeApp::CNodeApp() = default;

CNodeApp::~CNodeApp() = default;

bool CNodeApp::InitInstance() {
    context_ = std::make_unique<CAppContext>();
    // Sibling libraries are looked for beside this library first.
    context_->set_Module(win::this_Module());
    // A toolbar the library does not carry adds nothing; the others still register.
    for (int toolbar : kMenuImageToolbars)
        ui::CommandImages::instance().add_Toolbar(win::this_Module(), toolbar);
    return true;
}

int CNodeApp::ExitInstance() {
    context_.reset();
    return 0;
}

CNodeApp& node_App() {
    // Never destroyed: the toolkit's end stops it (ExitInstance), and the list of started libraries it would
    // leave on destruction may be gone by then.
    static CNodeApp* const app = new CNodeApp;
    return *app;
}

CAppContext* get_AppContext() {
    return node_App().context();
}

LPCWSTR load_String(UINT id) {
    CAppContext* context = get_AppContext();
    LPCWSTR text = context ? context->get_String(id) : nullptr;
    return text ? text : u"";
}

LPCWSTR format_String(UINT id, ...) {
    CAppContext* context = get_AppContext();
    if (!context) return u"";
    va_list args;
    va_start(args, id);
    LPCWSTR text = context->format_String(id, args);
    va_end(args);
    return text ? text : u"";
}

IGeneral& general() {
    static IGeneral* instance = NewGeneral();
    return *instance;
}

}  // namespace node
