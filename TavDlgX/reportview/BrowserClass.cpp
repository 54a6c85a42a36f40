// The report dialogs' templates (res/reportview.rc) name the browser by its window class "WebBrowser"; the
// dialogs make their own browser in its place.
#include <wx/window.h>

#include "platform/ui/dialogs/ControlClasses.h"

namespace {

const ui::ControlClassRegistration kBrowserClass(u"WebBrowser",
                                                 [](wxWindow* parent, int id, const ui::Item&) {
                                                     return new wxWindow(parent, id);
                                                 });

}  // namespace
