// A URI resolver over another resolver and a file-filter list: a file that is missing (for reading) or a
// write with an owner window asks the user with the open or save dialog built from the filters. What it
// resolves carries the filters whose patterns match the resolved file.
#pragma once

#include <string>
#include <vector>

#include "TavCommon/settings/IFileFilters.h"
#include "platform/com/ComObject.h"
#include "platform/com/olewindow.h"
#include "platform/win/export.h"
#include "streams/storages.h"
#include "streams/stringable.h"

namespace pixelon {

// The dialog filter entries of a filter list and the items they list, in order.
struct DialogFilters {
    std::vector<std::pair<std::u16string, std::u16string>> entries;  // display text, patterns
    std::vector<ComPtr<IFilterInfo>> items;
    std::u16string allPatterns;
};

class CUriResolverOnFilter final : public com::ComObject<IUriResolver, IOleWindow, IStringable> {
public:
    CUriResolverOnFilter(IUriResolver* inner, IFileFilters* filters, HWND owner);

    HRESULT resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) override;
    HRESULT resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) override;

    // The owner; E_FAIL without one.
    HRESULT GetWindow(HWND* window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // The dialog filter text without the all-files entry: "name (patterns)\0patterns\0...\0".
    HRESULT get_String(const char16_t** text) override;

private:
    // The chosen file of the dialog; a failure (E_HANDLE without a window, cancelled) otherwise.
    HRESULT ask(std::u16string& chosen, bool open, const DialogFilters& filters, const char16_t* proposed);

    ComPtr<IUriResolver> inner_;
    ComPtr<IFileFilters> filters_;
    HWND owner_;
    std::u16string text_;
};

// Whether one of the ";"-separated wildcard patterns matches the text, without regard to case.
bool matches_Patterns(std::u16string_view patterns, std::u16string_view text);

}  // namespace pixelon

// Out of memory: null and E_INVALIDARG.
extern "C" TAV_EXPORT HRESULT CreateDialogUriResolver(IUriResolver** out, HWND owner, IFileFilters* filters,
                                                      IUriResolver* inner);
