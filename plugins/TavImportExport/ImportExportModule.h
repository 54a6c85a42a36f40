// What the import and export filters share: the module's application context (for the plug-in manager),
// their class ids, and writing a whole file.
#pragma once

#include <string_view>

#include "model/IPluginManager.h"
#include "platform/win/types.h"

namespace importexport {

// The plug-in manager of the module's application context, made on first use.
HRESULT get_PluginManager(IPluginManager** out);

// Replaces the file with the bytes; the failure of creating or writing it.
HRESULT write_File(const char16_t* path, std::string_view bytes);

// The exports' text: their progress and their filters' group.
inline constexpr UINT kTextExporting = 4660;

// The class of the older product's importer, in the plug-in Tarvolin.
inline constexpr GUID kTarvolinFilterClass = {
    0x1300E125, 0x088F, 0x4D8A, {0xA8, 0xE3, 0x21, 0x4B, 0x69, 0x7F, 0xFD, 0x5A}};

}  // namespace importexport
