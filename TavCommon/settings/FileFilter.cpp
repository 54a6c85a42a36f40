/*
 * Connects documents, file dialogs and filter lists. Loading and saving share one path: the
 * document's filters and the URI manager go into a dialog resolver, the stream it returns supplies
 * the format's class id, the document reads or writes that stream, and the stream's path is then
 * encoded as the document's link. The other functions build filter lists from static tables, from
 * two lists or from the image library, or turn a list into dialog text. Helpers that take a source
 * location log under their caller's name, so current() has to be evaluated in the calling
 * function.
 */
#include "TavCommon/settings/FileFilter.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include "platform/log/source_location.h"

#include "TavCommon/CommonLog.h"
#include "TavCommon/pictures/ImageLibrary.h"
#include "TavCommon/settings/CFileFilterOnPersistFilter.h"
#include "TavCommon/settings/FilterString.h"
#include "general/IGeneral.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace {

constexpr const char* FILE_FILTER_LOG_SOURCE = "FileFilter";

// Copies at most length - 1 characters and a terminator.
void copy_Text(std::u16string_view text, char16_t* buffer, int length) {
    // The check comes before the cast, since a negative length would turn into a huge unsigned
    // one. With length 4, "abcdef" is copied as "abc" and the terminator; with length 1 only the
    // terminator is written.
    if (!buffer || length <= 0) return;
    const auto count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(length) - 1);
    std::copy_n(text.data(), count, buffer);
    buffer[count] = 0;
}

// The manager is the resolver the dialog resolver wraps; Resolved is IInputSource or IOutputSink. A failure
// is logged as the caller's.
template <class Resolved>
HRESULT resolve_WithDialog(Resolved** out, const char16_t* path, const char16_t* base, IUriManager* manager,
                           IFileFilters* filters, HWND owner, const tavlog::SourceLocation& caller) {
    if (!out) return common::log_Failure(FILE_FILTER_LOG_SOURCE, E_INVALIDARG, caller);
    *out = nullptr;
    ComPtr<IUriResolver> resolver;
    HRESULT hr = common::image::CreateDialogUriResolver(&resolver, owner, filters, manager);
    // Success without an object is turned into a failure, so the code after the check can use the
    // pointer. The same pattern follows the other factory calls here.
    if (SUCCEEDED(hr) && !resolver) hr = E_FAIL;
    if (FAILED(hr)) return common::log_Failure(FILE_FILTER_LOG_SOURCE, hr, caller);
    // Resolved fits only one of the two calls, so the choice must be made at compile time; an
    // ordinary if would not compile for either type.
    if constexpr (std::is_same_v<Resolved, IInputSource>)
        hr = resolver->resolve_Source(out, path, base);
    else
        hr = resolver->resolve_Sink(out, path, base);
    // The output was cleared at the start, so a null here means that the resolver reported success
    // without giving a stream.
    if (SUCCEEDED(hr) && !*out) hr = E_FAIL;
    if (FAILED(hr)) return common::log_Failure(FILE_FILTER_LOG_SOURCE, hr, caller);
    return hr;
}

HRESULT GetOutputSinkFromFilter(IOutputSink** out, const char16_t* path, const char16_t* base,
                                IUriManager* manager, IFileFilters* filters, HWND owner) {
    return resolve_WithDialog(out, path, base, manager, filters, owner, tavlog::SourceLocation::current());
}

HRESULT UpdateLink(IPersistFilter* document, IResolvedStream* stream, IUriEncoder* encoder,
                   const char16_t* base) {
    const char16_t* path = nullptr;
    // The path is asked of the stream and not taken from the caller, because the user may have
    // picked another file in the dialog.
    HRESULT hr = stream->get_Path(&path);
    if (FAILED(hr)) return common::log_Failure(FILE_FILTER_LOG_SOURCE, hr);
    char16_t link[MAX_PATH] = {};
    // Passes the buffer's capacity in characters to the encoder, which gets length by pointer.
    int length = MAX_PATH;
    hr = encoder->encode_Link(link, &length, path, base);
    if (FAILED(hr)) return common::log_Failure(FILE_FILTER_LOG_SOURCE, hr);
    hr = document->set_Link(link);
    if (FAILED(hr)) return common::log_Failure(FILE_FILTER_LOG_SOURCE, hr);
    return hr;
}

// The class id of the filter the dialog resolver chose for the stream.
HRESULT get_Format(IResolvedStream* stream, CLSID& format) {
    ComPtr<IPersist> persist;
    // The stream must also offer IPersist, through which it reports the class id; without that
    // neither Load nor Save can tell the document its format.
    HRESULT hr = stream->QueryInterface(IID_PPV_ARGS(&persist));
    if (SUCCEEDED(hr) && !persist) hr = E_NOINTERFACE;
    return FAILED(hr) ? hr : persist->GetClassID(&format);
}

// The filters of the table; a failure is logged as the caller's.
HRESULT static_Filters(ComPtr<IFileFilters>& filters, const CFileFilter* table,
                       const tavlog::SourceLocation& caller) {
    HRESULT hr = common::image::CreateStaticFileFilters(&filters, table);
    if (SUCCEEDED(hr) && !filters) hr = E_FAIL;
    return FAILED(hr) ? common::log_Failure(FILE_FILTER_LOG_SOURCE, hr, caller) : hr;
}

// The other list followed by the bitmap filters of the image library's import or export manager. A failure is
// logged as the caller's.
HRESULT add_BitmapFilters(IFileFiltersManager** out, IFileFilters* other, bool import,
                          const tavlog::SourceLocation& caller) {
    ComPtr<IImageFilterManager> manager;
    HRESULT hr = import ? common::image::CreateImportFiltersW(&manager, 0)
                        : common::image::CreateExportFiltersW(&manager, 0);
    if (SUCCEEDED(hr) && !manager) hr = E_FAIL;
    if (FAILED(hr)) return common::log_Failure(FILE_FILTER_LOG_SOURCE, hr, caller);
    ComPtr<IFileFilters> bitmaps;
    hr = manager->get_FileFilters(&bitmaps);
    if (SUCCEEDED(hr) && !bitmaps) hr = E_FAIL;
    if (FAILED(hr)) return common::log_Failure(FILE_FILTER_LOG_SOURCE, hr, caller);
    // CombineFilters logs its own failures, so its result is returned without another entry.
    return CombineFilters(out, other, bitmaps.Get());
}

}  // namespace

HRESULT GetInputSourceFromFilter(IInputSource** out, const char16_t* path, const char16_t* base,
                                 IUriManager* manager, IFileFilters* filters, HWND owner) {
    return resolve_WithDialog(out, path, base, manager, filters, owner, tavlog::SourceLocation::current());
}

HRESULT GetInputSourceFromStatic(IInputSource** out, const char16_t* path, const char16_t* base,
                                 IUriManager* manager, const CFileFilter* table, HWND owner) {
    // Cleared here as well, because a failure to build the filters returns before the resolving
    // code gets to clear it.
    if (out) *out = nullptr;
    ComPtr<IFileFilters> filters;
    HRESULT hr = static_Filters(filters, table, tavlog::SourceLocation::current());
    if (FAILED(hr)) return hr;
    hr = GetInputSourceFromFilter(out, path, base, manager, filters.Get(), owner);
    // The inner call has already logged its failure under its own name; this entry adds the
    // operation that was asked for.
    return FAILED(hr) ? common::log_Failure(FILE_FILTER_LOG_SOURCE, hr) : hr;
}

HRESULT Load(IPersistFilter* document, const char16_t* path, const char16_t* base, IUriManager* manager,
             HWND owner) {
    CLogMethod method(common::get_Logger(), FILE_FILTER_LOG_SOURCE);
    // Checked before any work, since the dialog may appear as soon as the path is resolved and
    // both pointers are used after that.
    if (!document || !manager) return method.log_Failure(E_INVALIDARG);
    // Memory running out is logged once and answers E_OUTOFMEMORY.
    return common::guard_Logged(FILE_FILTER_LOG_SOURCE, [&] {
        // The flag is true for loading and false in Save, which selects the document's import or
        // export filters. The local reference keeps the filter object alive until the lambda ends.
        auto filters = com::make_object<common::CFileFilterOnPersistFilter>(document, true);
        ComPtr<IInputSource> source;
        HRESULT hr = GetInputSourceFromFilter(&source, path, base, manager, filters.Get(), owner);
        if (FAILED(hr)) return method.log_Failure(hr);
        CLSID format{};
        // The format has to be known before the document loads, as the user may have changed the
        // filter in the dialog.
        hr = get_Format(source.Get(), format);
        if (FAILED(hr)) return method.log_Failure(hr);
        hr = document->Load(source.Get(), format, owner);
        if (FAILED(hr)) return method.log_Failure(hr);
        // The link is set only after a successful load. If this last step fails, Load returns the
        // error although the document already holds the new content. The encoder is a base class
        // of the manager, so a cast is enough and no interface is queried.
        hr = UpdateLink(document, source.Get(), static_cast<IUriEncoder*>(manager), base);
        return FAILED(hr) ? method.log_Failure(hr) : hr;
    });
}

HRESULT Save(IPersistFilter* document, const char16_t* path, const char16_t* base, IUriManager* manager,
             bool updateLink, HWND owner) {
    CLogMethod method(common::get_Logger(), FILE_FILTER_LOG_SOURCE);
    if (!document || !manager) return method.log_Failure(E_INVALIDARG);
    // Memory running out is logged once and answers E_OUTOFMEMORY.
    return common::guard_Logged(FILE_FILTER_LOG_SOURCE, [&] {
        auto filters = com::make_object<common::CFileFilterOnPersistFilter>(document, false);
        ComPtr<IOutputSink> sink;
        HRESULT hr = GetOutputSinkFromFilter(&sink, path, base, manager, filters.Get(), owner);
        if (FAILED(hr)) return method.log_Failure(hr);
        CLSID format{};
        hr = get_Format(sink.Get(), format);
        if (FAILED(hr)) return method.log_Failure(hr);
        hr = document->Save(sink.Get(), format, owner);
        if (FAILED(hr)) return method.log_Failure(hr);
        // Without updateLink the document's link is not changed here, even though the file has
        // been written, possibly under another path.
        if (!updateLink) return hr;
        // Setting the link after the save means that a failed save does not reach it.
        hr = UpdateLink(document, sink.Get(), static_cast<IUriEncoder*>(manager), base);
        return FAILED(hr) ? method.log_Failure(hr) : hr;
    });
}

HRESULT CombineFilters(IFileFiltersManager** out, IFileFilters* first, IFileFilters* second) {
    if (!out) return common::log_Failure(FILE_FILTER_LOG_SOURCE, E_INVALIDARG);
    ComPtr<IFileFiltersManager> manager;
    // Each step runs only if the one before succeeded, so hr keeps the first error. The order of
    // the two add_Filters calls is the order of the entries in the new list.
    HRESULT hr = common::image::CreateFileFilterManager(&manager);
    if (SUCCEEDED(hr) && !manager) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = manager->add_Filters(first);
    if (SUCCEEDED(hr)) hr = manager->add_Filters(second);
    // On failure the caller's pointer is not written; on success Detach passes the manager's
    // reference to the caller, who must release it.
    if (FAILED(hr)) return common::log_Failure(FILE_FILTER_LOG_SOURCE, hr);
    *out = manager.Detach();
    return S_OK;
}

HRESULT AddBitmapImportFilters(IFileFiltersManager** out, IFileFilters* other) {
    return add_BitmapFilters(out, other, true, tavlog::SourceLocation::current());
}

HRESULT AddBitmapImportFilters(IFileFiltersManager** out, const CFileFilter* table) {
    ComPtr<IFileFilters> filters;
    HRESULT hr = static_Filters(filters, table, tavlog::SourceLocation::current());
    // The argument is an IFileFilters pointer, so this picks the list overload and does not call
    // itself. A failure up to here has been logged by static_Filters, a later one is logged
    // further down.
    return FAILED(hr) ? hr : AddBitmapImportFilters(out, filters.Get());
}

HRESULT AddBitmapExportFilters(IFileFiltersManager** out, IFileFilters* other) {
    return add_BitmapFilters(out, other, false, tavlog::SourceLocation::current());
}

HRESULT AddBitmapExportFilters(IFileFiltersManager** out, const CFileFilter* table) {
    ComPtr<IFileFilters> filters;
    HRESULT hr = static_Filters(filters, table, tavlog::SourceLocation::current());
    return FAILED(hr) ? hr : AddBitmapExportFilters(out, filters.Get());
}

HRESULT GetFileFilterString(char16_t* buffer, int length, IFileFilters* filters) {
    // A null buffer or a length below 1 copies nothing, and the result is still S_OK.
    copy_Text(common::build_FilterString(filters, true), buffer, length);
    return S_OK;
}

HRESULT GetFileNameFromFileFilter(char16_t* buffer, int length, IFileFilters* filters,
                                  const char16_t* initialFile, bool open, HWND owner) {
    IGeneral* general = NewGeneral();
    const char16_t* name = nullptr;
    if (general) {
        // The filter text goes into the general library's text ring, where the dialog reads it.
        char16_t* filter = general->get_TextBuffer();
        // Without a text buffer the dialog is still asked for, with a null filter.
        if (filter) {
            // The text must be written before commit_Text, and both must come before get_FileName,
            // which gets the same pointer. The open flag also decides whether the all-patterns
            // entry is included.
            copy_Text(common::build_FilterString(filters, open), filter, general->get_TextSize());
            general->commit_Text();
        }
        name = general->get_FileName(open, filter, initialFile, owner);
        general->release();
    }
    // A missing general library, a cancelled dialog and a failed one all end here with no name, so
    // the caller cannot tell them apart, and buffer keeps its old content.
    if (!name) {
        common::log_Failed(FILE_FILTER_LOG_SOURCE);
        return E_ABORT;
    }
    copy_Text(text::view(name), buffer, length);
    return S_OK;
}
