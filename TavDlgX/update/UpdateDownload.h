// The download of an offered installer into a file: the file is written beside its target and put in its
// place only when complete, so a cancelled or failed download leaves nothing behind. It runs on the caller's
// thread (the update panel's worker) and reports as a bind-status callback does.
#pragma once

#include <string>

#include "platform/com/hresult.h"

namespace tavdlgx {

// What a download tells its owner, called on the downloading thread. A failing answer of begin or
// progress (the owner's window has gone) stops the download.
struct DownloadReport {
    virtual ~DownloadReport() = default;
    virtual HRESULT begin() = 0;
    // The data begins: the range 0 to 100.
    virtual void set_Range(long low, long high) = 0;
    // The part received, in percent of the announced size (rounded); only with a known size.
    virtual void set_Pos(long percent) = 0;
    // The data has ended.
    virtual void reset() = 0;
    // E_ABORT stops the download; asked after every report.
    virtual HRESULT is_Cancelled() = 0;
    // A failing answer of begin or of a progress report: the owner is gone.
    virtual bool is_Gone() = 0;
    virtual void end() = 0;
};

// Downloads the URL (web, FTP or a local file; a redirect never leads to a local file) into the target:
// S_OK when it is complete, E_ABORT when the report stopped it, another failure for a URL that cannot be
// fetched or a file that cannot be written. Only a complete download replaces the target.
HRESULT download_File(const std::u16string& url, const std::u16string& target, DownloadReport& report);

// The percent of the received part of a known size, rounded; 0 for an unknown size.
long download_Percent(unsigned long long received, long long size);

}  // namespace tavdlgx
