// The plug-in library's application object: its application context, made at the library's first entry
// that shows a window and kept until the toolkit ends, for the dialogs' translated texts.
#pragma once

#include <memory>

#include "platform/ui/ModuleApp.h"

class CAppContext;

namespace plugins {

class CPluginsApp : public ui::ModuleApp {
public:
    CPluginsApp();
    ~CPluginsApp() override;

protected:
    bool InitInstance() override;
    int ExitInstance() override;

private:
    std::unique_ptr<CAppContext> context_;
};

// The library's one application object; entries that show windows call enter() on it first.
CPluginsApp& plugins_App();

}  // namespace plugins
