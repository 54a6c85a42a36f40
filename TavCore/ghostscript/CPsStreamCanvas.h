// A PostScript document printed on a printer through Ghostscript when it ends: the pages are rendered at the
// printer's resolution and set to its device context one by one.
#pragma once

#include "TavCore/postscript/CPsDocCanvas.h"

namespace TavGraph {

class CPsStreamCanvas : public CPsDocCanvas {
public:
    // The printer's context comes from the settings (a printer of the print system) unless one is given;
    // the caller keeps a given context.
    CPsStreamCanvas(CPageSettings* settings, IProgressSrc* progress, HDC printer = nullptr);
    ~CPsStreamCanvas() override;

    bool StartPage(int page) override;
    // Ends the document and prints it; true when every page was printed.
    bool finish() override;
    int highest_Page() const { return highest_; }
    int printed_Pages() const { return printed_; }

private:
    bool print_File(HDC dc);

    HDC printer_;
    int highest_ = 0;
    int printed_ = 0;
    bool done_ = false;
    bool result_ = false;
};

}  // namespace TavGraph
