// The file an export writes. The export writes to a hidden temporary name beside the file the user named,
// with the same extension (writers that choose their format by it see the same one), and the file takes the
// user's name only once the export is complete; a failed or cancelled export leaves nothing of its own. A
// failure that was not a cancel tells the user which file could not be written and why.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/com/hresult.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

namespace tav {

class TAV_EXPORT CExportFile {
public:
    explicit CExportFile(std::u16string_view target);
    ~CExportFile();
    CExportFile(const CExportFile&) = delete;
    CExportFile& operator=(const CExportFile&) = delete;

    // The name to write to; empty when the target's folder takes no file (error() says why). A target that
    // is no regular file (a device, a pipe) is written in place.
    const std::u16string& path() const { return path_; }
    const std::u16string& target() const { return target_; }
    // Puts the written file in the target's place; false (the target unchanged) when that fails.
    bool commit();
    // The Win32 error of the failed step, 0 while nothing failed.
    DWORD error() const { return error_; }

private:
    std::u16string target_;
    std::u16string path_;
    bool inPlace_ = false;
    bool committed_ = false;
    DWORD error_ = 0;
};

// What an export routine answers: S_OK when the file is complete; S_FALSE, E_ABORT or the cancel error when
// the user stopped it (nothing is said); any other failure is shown to the user.
using ExportRoutine = std::function<HRESULT(const char16_t* path)>;

// Runs the routine onto a CExportFile of the target and commits it. A failure shows the export error box over
// the owner; the answer is the routine's, or the failure's code.
TAV_EXPORT HRESULT write_Export(std::u16string_view target, HWND owner, const ExportRoutine& routine);

// The name the user gave for the temporary name of an export that is running, so that progress and status
// texts name the user's file; any other path is its own name.
TAV_EXPORT std::u16string shown_ExportName(std::u16string_view path);

// True for the answers that mean the user cancelled.
TAV_EXPORT bool is_Cancel(HRESULT hr);

// Tells the user about a failed export of the target (nothing for a cancel or a success): the reason is the
// answer's Win32 code, a full disk, the last file error, or else a write fault.
TAV_EXPORT void report_ExportFailure(HWND owner, std::u16string_view target, HRESULT hr);

// The error box of a failed export: the file the user named and the reason.
TAV_EXPORT void show_ExportError(HWND owner, std::u16string_view target, DWORD error);
// The text of that box.
TAV_EXPORT std::u16string export_ErrorText(std::u16string_view target, DWORD error);

// Tests see the boxes here instead of a user; an empty hook removes it.
using ExportErrorHook = std::function<void(std::u16string_view text, HWND owner)>;
TAV_EXPORT void set_ExportErrorHook(ExportErrorHook hook);

}  // namespace tav
