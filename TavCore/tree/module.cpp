// The core library's load and unload hooks and its family-tree factory (the test object's is in core/).
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tree/CFamilyTree.h"
#include "platform/win/export.h"

namespace {

// Loading and unloading the library reset the objects every tree shares.
__attribute__((constructor)) void on_Load() {
    core::CCoreModule::get().reset();
}
__attribute__((destructor)) void on_Unload() {
    core::CCoreModule::get().reset();
}

}  // namespace

// A new family tree's IFamilyTree with one reference; E_INVALIDARG for a null out pointer or when the tree
// cannot be made.
extern "C" TAV_EXPORT HRESULT CreateFamilyTreeW(IFamilyTree** out) {
    return core::create_FamilyTree(out);
}
