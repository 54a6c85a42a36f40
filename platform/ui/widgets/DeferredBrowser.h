// A browser made while the program starts: its window is an empty panel until the program first idles, and
// only then does the engine start inside it. What the browser is asked to show meanwhile is shown then.
#pragma once

#include <memory>

#include "platform/ui/widgets/WebBrowser.h"

namespace ui {

// True while a DeferredBrowserEngines scope lives.
bool defers_BrowserEngines();

// The browser in parent whose engine the factory makes at the first idle time; null without a parent.
std::unique_ptr<WebBrowser> make_DeferredBrowser(wxWindow* parent, int id, WebBrowserFactory factory);

}  // namespace ui
