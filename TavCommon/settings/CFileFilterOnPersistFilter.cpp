/*
 * Adapts one direction of a document's filters, fixed at construction, to the plain filter list
 * interface. Each call asks the document afresh.
 */
#include "TavCommon/settings/CFileFilterOnPersistFilter.h"

#include "TavCommon/CommonLog.h"

namespace common {

CFileFilterOnPersistFilter::CFileFilterOnPersistFilter(IPersistFilter* document, bool import)
    : document_(document), import_(import) {}

HRESULT CFileFilterOnPersistFilter::get_Filters(IFilterInfoList** out) {
    constexpr const char* source = "FileFilterOnPersistFilter";
    if (out) *out = nullptr;
    if (!document_) return common::log_Failure(source, E_POINTER);
    ComPtr<IFileFilters> filters;
    HRESULT hr = import_ ? document_->get_ImportFilters(&filters) : document_->get_ExportFilters(&filters);
    // Success without an object counts as a failure, because the list is fetched through that
    // pointer below.
    if (SUCCEEDED(hr) && !filters) hr = E_POINTER;
    if (FAILED(hr)) return common::log_Failure(source, hr);
    return filters->get_Filters(out);
}

}  // namespace common
