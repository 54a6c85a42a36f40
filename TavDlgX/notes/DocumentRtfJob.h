// The producer of a document's rich text for a pipe: the document import filter converts the file into RTF on
// the pipe's worker thread and writes it into the pipe as it goes.
#pragma once

#include <string>

#include "Pixelon/formats/documents/DocumentFaces.h"
#include "TavDlgX/tasks/PipeReader.h"
#include "platform/com/ComPtr.h"

namespace tavdlgx {

// E_INVALIDARG for a null out, filter or path.
HRESULT create_DocumentRtfJob(IPipeJob** out, IDocumentImport* filter, const char16_t* path);

}  // namespace tavdlgx
