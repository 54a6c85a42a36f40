// The box designer library's application object and what its objects take from it: the module's application
// context (made at the library's first entry), its translated texts and the general library's services.
#pragma once

#include <memory>

#include "platform/ui/ModuleApp.h"
#include "platform/win/types.h"

class CAppContext;
class IGeneral;

namespace node {

class CNodeApp : public ui::ModuleApp {
public:
    CNodeApp();
    ~CNodeApp() override;

    CAppContext* context() const { return context_.get(); }

protected:
    bool InitInstance() override;
    int ExitInstance() override;

private:
    std::unique_ptr<CAppContext> context_;
};

// The library's one application object; each export calls enter() on it first.
CNodeApp& node_App();
// The library's context; null before the first entry and after shutdown.
CAppContext* get_AppContext();
// The translated text; "" when there is none.
LPCWSTR load_String(UINT id);
// The translated text used as a printf format.
LPCWSTR format_String(UINT id, ...);
// The general library's services object of the process.
IGeneral& general();

}  // namespace node
