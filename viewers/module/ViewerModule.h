// The viewer library's application object and what its windows take from it: the module's application
// context (the source of every translated text), the general library's services, and the one viewer that
// runs at a time.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ModuleApp.h"
#include "platform/win/types.h"

class CAppContext;
class IGeneral;

namespace viewers {

class CImgMainFrame;

class CViewersApp : public ui::ModuleApp {
public:
    CViewersApp();
    ~CViewersApp() override;

    CAppContext* context() const { return context_.get(); }

protected:
    bool InitInstance() override;
    int ExitInstance() override;

private:
    std::unique_ptr<CAppContext> context_;
};

CViewersApp& viewers_App();
// The translated text; "" when the text library has none.
LPCWSTR load_String(UINT id);
// The text with that number, or the fallback when the text library has none.
std::u16string string_Or(UINT id, std::u16string_view fallback);
// Translates the texts of the window and its children by their control ids.
void translate_Window(HWND window);
IGeneral& general();

// The frame of the viewer that runs now (the newest one), or null.
CImgMainFrame* current_Frame();
void set_CurrentFrame(CImgMainFrame* frame);

}  // namespace viewers
