#include "TavOleDB/module/OleDbModule.h"

#include "appcontext/CAppContext.h"
#include "general/IGeneral.h"
#include "platform/win/module.h"

namespace oledb_provider {

CTavOleDBApp::CTavOleDBApp() : context_(std::make_unique<CAppContext>()) {
    // Sibling libraries (the core library with its family trees) are looked for beside this library first.
    context_->set_Module(win::this_Module());
}

CTavOleDBApp::~CTavOleDBApp() = default;

CTavOleDBApp& oledb_App() {
    static CTavOleDBApp app;
    return app;
}

CAppContext* get_AppContext() {
    return oledb_App().context();
}

std::optional<std::u16string> choose_FamilyFile(HWND owner) {
    static IGeneral* general = NewGeneral();
    LPCWSTR chosen =
        general ? general->get_FileName(true, u"GEDCOM (*.ged)|*.ged||", nullptr, owner) : nullptr;
    if (!chosen || !*chosen) return std::nullopt;
    return std::u16string(chosen);
}

}  // namespace oledb_provider
