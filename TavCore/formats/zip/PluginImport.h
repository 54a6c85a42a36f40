// Reading a family file of a type the tree does not read itself through the import plug-in.
#pragma once

#include "platform/com/unknown.h"

struct IProgressSrc;

namespace core {

class CFamilyTree;

// The class of the filter that imports every file type the plug-in supports.
inline constexpr GUID kImportFilterClass = {
    0x818B917B, 0xE073, 0x42D1, {0xA8, 0x43, 0x40, 0x04, 0x71, 0x14, 0x46, 0x2A}};

// True when the import filter of the module's plug-in manager filled the tree.
bool read_PluginImport(const char16_t* path, CFamilyTree* tree, IProgressSrc* progress);
// The same with the given plug-in manager; false without one.
bool read_PluginImport(const char16_t* path, CFamilyTree* tree, IUnknown* manager);

}  // namespace core
