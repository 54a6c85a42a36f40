// The frame of a report export: the progress display with the export's caption and the file name, the output
// file beside the target, the report, and the move over the target when the report succeeded.
#pragma once

#include <functional>

#include "platform/com/IProgressSrc.h"
#include "platform/com/stream.h"
#include "platform/win/types.h"

namespace core {

class CFamilyTree;

// The report writes into the stream with the progress: the context's, when the context is an object that
// answers IProgressSrc, else the tree's own progress display.
using ReportWriter = std::function<HRESULT(IStream* stream, IProgressSrc* progress)>;
// A failure other than a cancel shows the export error box over the owner.
HRESULT run_ReportExport(const char16_t* path, CFamilyTree* tree, LONG_PTR context, UINT captionId,
                         HWND owner, const ReportWriter& write);

}  // namespace core
