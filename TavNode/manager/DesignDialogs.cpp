/*
 * Merges partial tables of dialog hooks into one shared table, so each registration touches just
 * the hooks it supplies.
 */
#include "TavNode/manager/DesignDialogs.h"

namespace node {

namespace {

template <class Hook>
void set_If(Hook& current, Hook hook) {
    if (hook) current = hook;
}

}  // namespace

DesignDialogs& design_Dialogs() {
    // Built on first use, so registrations made during static initialisation find it ready in
    // whatever order they run.
    static DesignDialogs dialogs;
    return dialogs;
}

DesignDialogsRegistration::DesignDialogsRegistration(const DesignDialogs& dialogs) {
    DesignDialogs& current = design_Dialogs();
    set_If(current.choose_Object, dialogs.choose_Object);
    set_If(current.configure_Design, dialogs.configure_Design);
    set_If(current.std_Pane, dialogs.std_Pane);
    set_If(current.grid_Layout, dialogs.grid_Layout);
    set_If(current.seq_Layout, dialogs.seq_Layout);
    set_If(current.stack_Layout, dialogs.stack_Layout);
}

}  // namespace node
