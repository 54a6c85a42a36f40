// A web view's page as printed pages: the engine's own print operation writes them into a PDF file through
// the toolkit's print-to-file printer, without a dialog, on the paper of the application's printer; the
// pages of that file then come back, one by one as they are turned to, for the print preview.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/print/PreviewFrame.h"

class wxWebView;

namespace ui::web {

// Prints the page on show into the PDF file; false (and the reason) when the engine could not print it.
bool print_ToPdf(wxWebView* view, const std::string& path, std::string& error);

// The pages of a printed PDF file, each drawn on white when asked for, `dpi` pixels to the inch. The pages
// take the file over: it is removed with them, or at once when it cannot be read (then null).
std::unique_ptr<PreviewPages> open_PrintedPages(const std::string& path, int dpi = 72);

}  // namespace ui::web
