// Office documents as PDF: LibreOffice converts a document once, headless, with a profile of its own and
// under a time limit; the PDF is kept in a cache folder under a name made of the document's path, size and
// time of change, so a changed document is converted again.
#pragma once

#include <string>
#include <string_view>

#include "platform/com/hresult.h"
#include "platform/win/export.h"

namespace pixelon {

// Whether the file's extension names a document LibreOffice reads (doc, docx, odt, rtf, xls, xlsx, ods, ppt,
// pptx, odp), without regard to case. Exported: the document pane shows documents through the same PDF.
TAV_EXPORT bool is_OfficeDocument(std::u16string_view path);

// The PDF of the document in the cache, made now when it is not there. E_FAIL when LibreOffice is missing
// (logged once, with what to install), when it fails or overruns its time, or the document cannot be read.
TAV_EXPORT HRESULT convert_ToPdf(const char16_t* path, std::u16string* pdf);

}  // namespace pixelon
