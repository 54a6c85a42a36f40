// The filter viewer's application object: its start-up runs the main dialog over the plug-in file named on
// the command line and then ends the program without a message loop of its own.
#pragma once

#include "platform/ui/App.h"

namespace sievlook {

class CSievlookApp : public ui::App {
public:
    // Runs the main dialog; false, so that the program ends once the dialog is closed.
    bool OnInit() override;
};

}  // namespace sievlook
