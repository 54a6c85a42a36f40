// The entry points the file manager looks up when it loads an extension module.
#include <glib-object.h>

#include "Sippin/nautilus/FamilyFileExtension.h"

extern "C" {

__attribute__((visibility("default"))) void nautilus_module_initialize(GTypeModule* module) {
    sippin::nautilus::register_FamilyFileExtension(module);
}

__attribute__((visibility("default"))) void nautilus_module_shutdown() {}

__attribute__((visibility("default"))) void nautilus_module_list_types(const GType** types, int* count) {
    static GType listed[1];
    listed[0] = sippin::nautilus::family_FileExtensionType();
    *types = listed;
    *count = 1;
}
}
