// The data object that carries a finished metafile to the clipboard.
#pragma once

#include "platform/com/unknown.h"

namespace TavGraph {

// Takes the handle on success: an enhanced metafile (kind 1, CF_ENHMETAFILE) or a task-memory METAFILEPICT
// block (kind 0, CF_METAFILEPICT). Each GetData hands out a copy the receiver frees.
HRESULT new_MetafileData(int kind, void* handle, IUnknown** out);

}  // namespace TavGraph
