// How containers keep their children in a settings store: each child in a section named by its role
// ("Background", "Layout", "Object%03d") whose first key "CLSID" holds the child's class id, followed by
// the child's own settings; loading recreates the child through the designer manager from that id.
#pragma once

#include <functional>
#include <string>

#include "TavCommon/settings/IProperties.h"
#include "model/IBoxDesign.h"

namespace node {

// "Object%03d".
std::u16string child_Section(std::size_t index);

// The child's section: its class id when it answers IClassInfo and its settings when it answers
// IConfigurable; a missing child still gets its empty section.
void save_Child(IProperties* store, const char16_t* role, IUnknown* child);

// Enters the child's section; when its class id can be read, calls `make` with the designer manager, the id
// and the store, which makes the instance (through the manager's find operation of its category), loads it
// with load_Instance and sets it into the container.
using ChildMaker = std::function<void(IDesignerManager& manager, const GUID& clsid, IProperties* store)>;
void load_Child(IProperties* store, const char16_t* role, const ChildMaker& make);

// The instance's load_Settings when it answers IConfigurable.
void load_Instance(IUnknown* instance, IProperties* store);

}  // namespace node
