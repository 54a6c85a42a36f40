/*
 * Resolves a path through the inner resolver and falls back to a file dialog when the result will
 * not do. Both resolve methods take the same steps: collect the filters into a DialogFilters,
 * resolve the given path, test the result, ask the user if the test fails, resolve the chosen
 * name, and wrap the stream together with the matching filters. A read skips the dialog when the
 * resolved path is an existing file; a write skips it only without an owner window and with a
 * usable target.
 */
#include "Pixelon/filters/DialogUriResolver.h"

#include <optional>
#include <string>
#include <type_traits>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/base/LanguageText.h"
#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/filters/FilterInfoList.h"
#include "general/GuiBridge.h"
#include "platform/com/hresult.h"
#include "platform/com/persist.h"
#include "platform/text/text.h"
#include "platform/ui/services.h"

namespace pixelon {

namespace {

constexpr const char* RESOLVER_LOG_SOURCE = "UriResolverOnFilter";
constexpr UINT ALL_FILES_TEXT = 4423;
constexpr LONG ERROR_CANNOT_MAKE = 82;
constexpr std::size_t FILE_BUFFER = 260;

void log_Failure(const std::string& reason,
                 tavlog::SourceLocation where = tavlog::SourceLocation::current()) {
    log_Error(RESOLVER_LOG_SOURCE, "CUriResolverOnFilter::resolve failed, reason: " + reason, where);
}

// The whole text must match. A star tries every length from nothing to the entire rest, and a
// question mark takes exactly one character: with "*.jp?" and ".jpg" the star takes nothing and
// the question mark takes the "g". Each star starts its own round of recursive tries, so the cost
// grows steeply with their number.
bool match_Wildcard(std::u16string_view pattern, std::u16string_view text) {
    if (pattern.empty()) return text.empty();
    if (pattern.front() == u'*') {
        for (std::size_t skip = 0; skip <= text.size(); ++skip)
            if (match_Wildcard(pattern.substr(1), text.substr(skip))) return true;
        return false;
    }
    if (text.empty()) return false;
    if (pattern.front() != u'?' && text::to_Lower(pattern.front()) != text::to_Lower(text.front()))
        return false;
    return match_Wildcard(pattern.substr(1), text.substr(1));
}

// The filters' entries, walked sixteen items at a time; an item without key or name is left out.
HRESULT collect_Filters(IFileFilters* filters, DialogFilters& out) {
    if (!filters) return E_INVALIDARG;
    ComPtr<IFilterInfoList> list;
    HRESULT hr = filters->get_Filters(list.GetAddressOf());
    if (FAILED(hr)) return hr;
    if (!list) return E_FAIL;
    ComPtr<IEnumFilterInfo> items;
    hr = list->get_Enum(items.GetAddressOf());
    if (FAILED(hr)) return hr;
    if (!items) return E_FAIL;
    for (;;) {
        IFilterInfo* batch[16] = {};
        ULONG fetched = 0;
        hr = items->Next(16, batch, &fetched);
        if (FAILED(hr)) return hr;
        for (ULONG i = 0; i < fetched; ++i) {
            ComPtr<IFilterInfo> item;
            // Attach takes over the reference that came with the batch, so an item skipped by the
            // next test is still released.
            item.Attach(batch[i]);
            const char16_t *key = nullptr, *name = nullptr;
            if (FAILED(item->get_Key(&key)) || FAILED(item->get_Name(&name)) || !key || !name) continue;
            // The name "Bitmap" with the key "*.bmp;*.dib" is displayed as "Bitmap (*.bmp;*.dib)",
            // with the bare key as its patterns.
            out.entries.emplace_back(std::u16string(name) + u" (" + key + u")", key);
            // The current item joins items only below, so the first accepted key gets no leading
            // semicolon.
            if (!out.items.empty()) out.allPatterns += u";";
            out.allPatterns += key;
            out.items.push_back(std::move(item));
        }
        // S_FALSE marks a short, last batch. The test for zero stops an enumerator that keeps
        // answering S_OK with nothing.
        if (hr != S_OK || fetched == 0) return S_OK;
    }
}

// A dot before the last separator belongs to a folder: "a.b/file" gives an empty text,
// "a.b/file.tar.gz" gives ".gz".
std::u16string extension_With_Dot(std::u16string_view path) {
    const std::size_t dot = path.rfind(u'.');
    const std::size_t slash = path.find_last_of(u"/\\");
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash)) return {};
    return std::u16string(path.substr(dot));
}

bool is_File(const char16_t* path) {
    GeneralRef general;
    return path && general && general->file_Exists(path) && !general->is_Folder(path);
}

// A resolved stream with the filters that fit it.
template <class I>
class CResolvedWithFilters final : public com::ComObject<I, IFileFilters, IPersist> {
public:
    explicit CResolvedWithFilters(ComPtr<I> inner) : inner_(std::move(inner)) {}
    HRESULT get_Path(const char16_t** out) override { return inner_->get_Path(out); }
    HRESULT get_Text(const char16_t** out) override { return inner_->get_Text(out); }
    HRESULT get_Stream(IStream** out) override { return inner_->get_Stream(out); }
    HRESULT get_Filters(IFilterInfoList** out) override;
    // The class ID is that of the first attached filter, so the order of the attach calls decides
    // it. If that filter has no IPersist, the later ones are not asked.
    HRESULT GetClassID(CLSID* id) override {
        if (!id) return E_POINTER;
        *id = CLSID{};
        ComPtr<IPersist> persist;
        if (items_.empty() || FAILED(items_.front()->QueryInterface(IID_PPV_ARGS(persist.GetAddressOf()))))
            return E_FAIL;
        return persist->GetClassID(id);
    }
    void attach(ComPtr<IFilterInfo> item) { items_.push_back(std::move(item)); }
    bool has_Filters() const { return !items_.empty(); }

private:
    ComPtr<I> inner_;
    std::vector<ComPtr<IFilterInfo>> items_;
};

template <class I>
HRESULT CResolvedWithFilters<I>::get_Filters(IFilterInfoList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The items are passed by value, so each call makes a separate list that holds its own
    // references and can outlive this stream.
    return create_FilterInfoList(out, items_);
}

// The result over the resolved stream with the items that match its extension: only the chosen one when
// it matches, else every matching item. S_FALSE when none matches.
template <class I>
HRESULT attach_Filters(I** out, ComPtr<I> resolved, const DialogFilters& filters, int chosen) {
    const char16_t* path = nullptr;
    resolved->get_Path(&path);
    // The extension is copied before resolved moves into the wrapper. Patterns are held against it
    // alone and not the file name: for "photo1.png" the pattern "*.png" fits and "photo*.png" does
    // not.
    const std::u16string extension = extension_With_Dot(text::view(path));
    auto result = com::make_object<CResolvedWithFilters<I>>(std::move(resolved));
    auto fits = [&](IFilterInfo* item) {
        const char16_t* key = nullptr;
        return SUCCEEDED(item->get_Key(&key)) && key && matches_Patterns(text::view(key), extension);
    };
    // The sign is tested before the cast, since -1, which stands for no choice, would become a
    // huge index.
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < filters.items.size() &&
        fits(filters.items[static_cast<std::size_t>(chosen)].Get())) {
        result->attach(filters.items[static_cast<std::size_t>(chosen)]);
    } else {
        for (const auto& item : filters.items)
            if (fits(item.Get())) result->attach(item);
    }
    // S_FALSE is a success code: the stream is handed out even when no filter fits, and only the
    // exact value tells the caller so.
    const HRESULT hr = result->has_Filters() ? S_OK : S_FALSE;
    *out = result.Detach();
    return hr;
}

// The interface type picks the inner call at compile time. Resetting first lets the same pointer
// serve a second attempt, and success without an object becomes E_FAIL, so callers may use the
// pointer after any success.
template <class I>
HRESULT resolve_Inner(IUriResolver* inner, ComPtr<I>& resolved, const char16_t* path, const char16_t* base) {
    resolved.Reset();
    HRESULT hr;
    if constexpr (std::is_same_v<I, IInputSource>)
        hr = inner->resolve_Source(resolved.GetAddressOf(), path, base);
    else
        hr = inner->resolve_Sink(resolved.GetAddressOf(), path, base);
    if (SUCCEEDED(hr) && !resolved) hr = E_FAIL;
    return hr;
}

// The name proposed in the dialog: the resolved path or else the given one, cut to the dialog's buffer. The
// separators stay the platform's: the dialog splits the folder from the name at them.
std::u16string proposed_Name(IResolvedStream* resolved, const char16_t* path) {
    const char16_t* shown = nullptr;
    if (resolved) resolved->get_Path(&shown);
    if (!shown) shown = path;
    std::u16string name(text::view(shown));
    // One place stays free for the terminating null, which leaves at most 259 characters.
    if (name.size() >= FILE_BUFFER) name.resize(FILE_BUFFER - 1);
    return name;
}

// Why a write target cannot be used as it is: ERROR_DIRECTORY for a folder, ERROR_CANNOT_MAKE when its
// folder cannot be made; 0 when it is usable.
LONG unusable_Target(IOutputSink* sink) {
    const char16_t* path = nullptr;
    if (FAILED(sink->get_Path(&path)) || !path) return ERROR_CANNOT_MAKE;
    GeneralRef general;
    if (!general) return ERROR_CANNOT_MAKE;
    if (general->is_Folder(path)) return ERROR_DIRECTORY;
    // This check can change the disk: make_Path is asked to make the target's folder, so it runs
    // only after the path is known not to be a folder itself.
    return general->make_Path(path) ? 0 : ERROR_CANNOT_MAKE;
}

}  // namespace

// Empty pieces are skipped, because an empty pattern would match an empty text. In "*.bmp;;*.dib"
// the pieces start at 0, 6 and 7; the one at 6 is empty, and ".dib" matches the last.
bool matches_Patterns(std::u16string_view patterns, std::u16string_view text) {
    for (std::size_t start = 0; start <= patterns.size();) {
        std::size_t end = patterns.find(u';', start);
        if (end == std::u16string_view::npos) end = patterns.size();
        const std::u16string_view pattern = patterns.substr(start, end - start);
        if (!pattern.empty() && match_Wildcard(pattern, text)) return true;
        start = end + 1;
    }
    return false;
}

CUriResolverOnFilter::CUriResolverOnFilter(IUriResolver* inner, IFileFilters* filters, HWND owner)
    : inner_(inner), filters_(filters), owner_(owner) {
    // Only the inner resolver is required at construction. A null filter list makes the later
    // calls fail in collect_Filters, and a null owner is a supported case.
    if (!inner_) throw E_INVALIDARG;
}

HRESULT CUriResolverOnFilter::ask(std::u16string& chosen, bool open, const DialogFilters& filters,
                                  const char16_t* proposed) {
    if (!owner_) {
        log_Error(RESOLVER_LOG_SOURCE, "CUriResolverOnFilter::init, no window handle.");
        return E_HANDLE;
    }
    ui::FileDialogRequest request;
    request.open = open;
    // Only the open dialog gets the combined entry. It stands first, so there the filters' own
    // entries sit one place later than in filters.entries.
    if (open) {
        request.filters.emplace_back(load_LanguageText(ALL_FILES_TEXT) + u" (" + filters.allPatterns + u")",
                                     filters.allPatterns);
    }
    request.filters.insert(request.filters.end(), filters.entries.begin(), filters.entries.end());
    request.initialFile = proposed;
    request.owner = owner_;
    ui::IGuiServices* gui = general::get_Gui();
    std::optional<std::u16string> answer;
    // A missing GUI, a failed start, a dismissed dialog and an empty name all end in the same
    // cancelled code, so callers cannot tell them apart.
    if (gui && gui->start()) answer = gui->ask_FileName(request);
    if (!answer || answer->empty()) return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    chosen = std::move(*answer);
    return S_OK;
}

HRESULT CUriResolverOnFilter::resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return pixelon::guard_Logged([&] {
        DialogFilters filters;
        // The filters are collected before the path is tried, so a failing filter list fails the
        // call even when the file exists.
        HRESULT hr = collect_Filters(filters_.Get(), filters);
        if (FAILED(hr)) {
            log_Failure("the filter text cannot be built");
            return hr;
        }
        ComPtr<IInputSource> resolved;
        hr = resolve_Inner(inner_.Get(), resolved, path, base);
        const char16_t* resolvedPath = nullptr;
        if (SUCCEEDED(hr) && SUCCEEDED(resolved->get_Path(&resolvedPath)) && is_File(resolvedPath))
            return attach_Filters(out, std::move(resolved), filters, -1);
        std::u16string chosen;
        // After a failed resolve the pointer is null and proposed_Name falls back to the given
        // path. The temporary string lives until ask returns.
        hr = ask(chosen, true, filters, proposed_Name(resolved.Get(), path).c_str());
        if (FAILED(hr)) {
            // For E_HANDLE ask has already written its own log entry.
            if (hr != E_HANDLE) log_Failure("the dialog was cancelled or failed");
            return hr;
        }
        hr = resolve_Inner(inner_.Get(), resolved, chosen.c_str(), base);
        if (FAILED(hr)) return hr;
        // The layer's dialog does not tell the chosen entry: every matching filter is attached.
        return attach_Filters(out, std::move(resolved), filters, -1);
    });
}

HRESULT CUriResolverOnFilter::resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return pixelon::guard_Logged([&] {
        DialogFilters filters;
        HRESULT hr = collect_Filters(filters_.Get(), filters);
        if (FAILED(hr)) return hr;
        ComPtr<IOutputSink> resolved;
        hr = resolve_Inner(inner_.Get(), resolved, path, base);
        // The owner is tested first, so with a window no folder is made for a path the user may
        // still change. Without one, an unusable target reaches ask, which answers E_HANDLE.
        if (SUCCEEDED(hr) && !owner_ && unusable_Target(resolved.Get()) == 0)
            return attach_Filters(out, std::move(resolved), filters, -1);
        std::u16string chosen;
        hr = ask(chosen, false, filters, proposed_Name(resolved.Get(), path).c_str());
        if (FAILED(hr)) return hr;
        hr = resolve_Inner(inner_.Get(), resolved, chosen.c_str(), base);
        if (FAILED(hr)) return hr;
        return attach_Filters(out, std::move(resolved), filters, -1);
    });
}

HRESULT CUriResolverOnFilter::GetWindow(HWND* window) {
    if (!window) return E_POINTER;
    *window = owner_;
    return owner_ ? S_OK : E_FAIL;
}

HRESULT CUriResolverOnFilter::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    const HRESULT done = pixelon::guard_Logged([&] {
        DialogFilters filters;
        const HRESULT hr = collect_Filters(filters_.Get(), filters);
        if (FAILED(hr)) return hr;
        // The text is kept in a member so that the returned pointer outlives the call; the next
        // call rebuilds it and can leave earlier pointers dangling.
        text_.clear();
        for (const auto& [display, patterns] : filters.entries)
            text_.append(display).append(1, u'\0').append(patterns).append(1, u'\0');
        // This extra null ends the whole text, so a reader must go on past single nulls until an
        // empty string follows.
        text_.append(1, u'\0');
        return S_OK;
    });
    if (FAILED(done)) return done;
    *text = text_.c_str();
    return S_OK;
}

}  // namespace pixelon

// The constructor takes its arguments in another order than this function: inner, filters, owner.
HRESULT CreateDialogUriResolver(IUriResolver** out, HWND owner, IFileFilters* filters, IUriResolver* inner) {
    return com::create_object<pixelon::CUriResolverOnFilter, com::FailureAs<E_INVALIDARG>>(out, inner,
                                                                                           filters, owner);
}
