// The options library's application object and what its windows take from it: the module's application
// context (made at the library's first entry, beside this library), its translated texts and the general
// library's services.
#pragma once

#include <memory>
#include <string>

#include "platform/com/hresult.h"
#include "platform/ui/ModuleApp.h"
#include "platform/win/types.h"

class CAppContext;
class IGeneral;

namespace opt {

class COptApp : public ui::ModuleApp {
public:
    COptApp();
    ~COptApp() override;

    CAppContext* context() const { return context_.get(); }

protected:
    bool InitInstance() override;
    int ExitInstance() override;

private:
    std::unique_ptr<CAppContext> context_;
};

// The library's one application object; each entry that shows a window calls enter() on it first.
COptApp& opt_App();
// The library's context; null before the first entry and after shutdown.
CAppContext* get_AppContext();
// The translated text; "" when there is none.
LPCWSTR load_String(UINT id);
// The text used as a format (%1 a text, %1!d! a number, as the text says).
LPCWSTR format_String(UINT id, ...);
// Static and button texts of the window and its descendants by their control ids.
void translate_Window(HWND window);
// Text 4096, and "v<major>.<minor>(<build>) (UNICODE)": major and minor from text 4097, the build the
// days from 30 December 1899 to the library's build date.
std::u16string get_ProductName();
std::u16string get_VersionText();
// The general library's services object of the process.
IGeneral& general();

}  // namespace opt
