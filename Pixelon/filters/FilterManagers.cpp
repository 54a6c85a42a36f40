/*
 * Builds the import and export lists of bitmap formats from one source, the filter text of
 * GetReadFilter. Both exported functions make the same manager class; a flag decides whether the
 * patterns in kReadOnly are left out. The text is parsed once, in the manager's constructor, and
 * get_FileFilters then hands out that one list each time. The other manager methods null their
 * outputs and answer E_NOTIMPL.
 */
#include "Pixelon/filters/FilterManagers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Pixelon/codecs/FromFilename.h"
#include "Pixelon/filters/StaticFileFilters.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

// Formats read but not written.
constexpr std::u16string_view kReadOnly[] = {u"*.tga", u"*.pcd"};

// The entries of the library's filter text ("name|pattern|...||"), without its first entry, which joins
// all patterns; "Name (*.x)" becomes "Name".
std::vector<ComPtr<IFilterInfo>> format_Entries(bool forWriting) {
    std::vector<std::u16string> parts;
    const std::u16string_view filter = text::view(GetReadFilter());
    // A part counts only when a bar closes it: "a|b||" gives a and b, and the empty part between
    // the last two bars ends the loop.
    for (std::size_t start = 0; start < filter.size();) {
        const std::size_t bar = filter.find(u'|', start);
        if (bar == std::u16string_view::npos || bar == start) break;
        parts.emplace_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<ComPtr<IFilterInfo>> entries;
    // Names sit at even places, patterns after them. Starting at 2 skips the joined first pair,
    // and a last name without a pattern is dropped.
    for (std::size_t i = 2; i + 1 < parts.size(); i += 2) {
        std::u16string name = parts[i];
        const std::u16string& pattern = parts[i + 1];
        // The whole pattern is compared, case included, so an entry that joins "*.tga" with other
        // patterns would stay.
        if (forWriting &&
            std::find(std::begin(kReadOnly), std::end(kReadOnly), pattern) != std::end(kReadOnly))
            continue;
        // The last " (" is the cut, so "Name (a) (*.x)" becomes "Name (a)".
        if (const std::size_t open = name.rfind(u" ("); open != std::u16string::npos) name.resize(open);
        entries.push_back(com::make_object<CFilterEntry>(pattern, std::move(name), CLSID{}));
    }
    return entries;
}

class CFilterManager final : public com::ComObject<IImageFilterManager> {
public:
    explicit CFilterManager(bool forWriting)
        : filters_(com::make_object<CFilterEntryList>(format_Entries(forWriting))) {}

    HRESULT get_PersistStream(IPersistStream** out, const GUID*, IUnknown*) override {
        return not_There(out);
    }
    HRESULT select_File(IImageFilter** filter, const char16_t** path, const char16_t*, HWND) override {
        if (path) *path = nullptr;
        return not_There(filter);
    }
    HRESULT get_ImageFilters(IImageFilterList** out) override { return not_There(out); }
    HRESULT get_FileFilters(IFileFilters** out) override {
        if (!out) return E_INVALIDARG;
        *out = ComPtr<IFileFilters>(filters_).Detach();
        return S_OK;
    }

private:
    template <class I>
    static HRESULT not_There(I** out) {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }

    ComPtr<IFileFilters> filters_;
};

}  // namespace

}  // namespace pixelon

HRESULT CreateImportFiltersW(IImageFilterManager** out, int kind) {
    if (kind != 0 && kind != 1) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return com::create_object<pixelon::CFilterManager, com::FailureAs<E_INVALIDARG>>(out, false);
}

HRESULT CreateExportFiltersW(IImageFilterManager** out, int) {
    return com::create_object<pixelon::CFilterManager, com::FailureAs<E_INVALIDARG>>(out, true);
}
