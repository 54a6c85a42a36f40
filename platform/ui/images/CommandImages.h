// The images of commands: a command id's toolbar image, which menus and toolbars show beside the command.
#pragma once

#include <wx/bmpbndl.h>

#include <map>
#include <mutex>

#include "platform/win/types.h"

namespace ui {

class CommandImages {  // command id -> its toolbar image, for menus and toolbars
public:
    static CommandImages& instance();
    void add(int command, const wxBitmapBundle& image);
    void add_Toolbar(HMODULE module, int toolbarId);  // every button of that toolbar resource
    wxBitmapBundle find(int command) const;           // !IsOk() when no image

private:
    mutable std::mutex mutex_;
    std::map<int, wxBitmapBundle> images_;
};

}  // namespace ui
