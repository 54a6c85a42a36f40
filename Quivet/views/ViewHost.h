// What the main frame gives the document's views: the notebook their pages live in, its busy state, the
// connection of a view's dialog to the frame's event sinks and the tool bars a view wants shown. The main
// window offers it by deriving from it; views find it as the application's top window.
#pragma once

#include "platform/com/dataobject.h"
#include "platform/com/unknown.h"
#include "platform/win/types.h"

class wxAuiNotebook;
struct ICommandTarget;
class wxString;

namespace quivet {

class ViewHost {
public:
    virtual wxAuiNotebook* view_Pages() = 0;
    virtual bool is_Busy() const = 0;
    // Connects the frame as listener of the source for the interface.
    virtual HRESULT connect_Events(IUnknown* source, REFIID iid) = 0;
    // Undoes every such connection of the source: the view's dialog is going, and a connection would hold it.
    virtual HRESULT disconnect_Events(IUnknown*) { return S_FALSE; }
    // Shows tool bar k when bit k of the mask is set.
    virtual HRESULT show_ToolBars(DWORD mask) = 0;
    // The active document's title in the window's caption; empty for none.
    virtual void show_DocumentTitle(const wxString& title) = 0;
    // The view is going: the frame keeps no pointer to it as a command target.
    virtual void release_View(ICommandTarget*) {}
    // The person the user chose last, wherever (a list, the search bar's hits, a chart): its id and the
    // object it was, to be looked up in a tree and compared, never used itself (a person goes with its
    // tree). False when none was chosen.
    virtual bool chosen_Person(LONG* id, const void** identity) const {
        (void)id;
        (void)identity;
        return false;
    }

protected:
    ~ViewHost() = default;
};

// The main window as a view host; null when it is none.
ViewHost* view_Host();

}  // namespace quivet
