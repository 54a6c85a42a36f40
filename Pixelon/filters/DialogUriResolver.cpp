#include "Pixelon/filters/DialogUriResolver.h"

#include <string>
#include <type_traits>

#include "Pixelon/cache/CacheNames.h"
#include "Pixelon/module/GeneralRef.h"
#include "platform/com/ComObject.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

// Whether one of the patterns ("*.jpg;*.jpeg") names the extension of path.
bool matches(std::u16string_view patterns, std::u16string_view path) {
    const std::u16string_view extension = extension_Of(path);
    for (std::size_t start = 0; start <= patterns.size();) {
        std::size_t end = patterns.find(u';', start);
        if (end == std::u16string_view::npos) end = patterns.size();
        const std::u16string_view pattern = patterns.substr(start, end - start);
        if (pattern == u"*.*" || (pattern.starts_with(u"*.") && same_NoCase(pattern.substr(2), extension)))
            return true;
        start = end + 1;
    }
    return false;
}

// Calls visit(pattern, name, item) for each filter of the list.
template <class Visit>
void for_Each_Filter(IFileFilters* filters, Visit visit) {
    ComPtr<IFilterInfoList> list;
    int count = 0;
    if (!filters || FAILED(filters->get_Filters(list.GetAddressOf())) || !list ||
        FAILED(list->get_Count(&count)))
        return;
    for (int i = 1; i <= count; ++i) {
        ComPtr<IFilterInfo> item;
        const char16_t *key = nullptr, *name = nullptr;
        if (SUCCEEDED(list->get_Item(i, item.GetAddressOf())) && SUCCEEDED(item->get_Key(&key)) &&
            SUCCEEDED(item->get_Name(&name)) && key && name)
            visit(text::view(key), text::view(name), item.Get());
    }
}

// The class id of the first filter whose pattern matches path; null when none does.
CLSID format_Of(IFileFilters* filters, std::u16string_view path) {
    CLSID format{};
    bool found = false;
    for_Each_Filter(filters, [&](std::u16string_view key, std::u16string_view, IFilterInfo* item) {
        ComPtr<IPersist> persist;
        if (found || !matches(key, path) ||
            FAILED(item->QueryInterface(IID_PPV_ARGS(persist.GetAddressOf()))))
            return;
        found = SUCCEEDED(persist->GetClassID(&format));
    });
    return format;
}

// "name|pattern|...|" as the file dialog takes it.
std::u16string dialog_Filter(IFileFilters* filters) {
    std::u16string text;
    for_Each_Filter(filters, [&](std::u16string_view key, std::u16string_view name, IFilterInfo*) {
        text.append(name).append(u"|").append(key).append(u"|");
    });
    return text + u"|";
}

// A resolved stream of the inner resolver with the class id of the filter chosen for it.
template <class I>
class CResolvedWithFormat final : public com::ComObject<I, IPersist> {
public:
    CResolvedWithFormat(ComPtr<I> inner, const CLSID& format) : inner_(std::move(inner)), format_(format) {}
    HRESULT get_Path(const char16_t** out) override { return inner_->get_Path(out); }
    HRESULT get_Text(const char16_t** out) override { return inner_->get_Text(out); }
    HRESULT get_Stream(IStream** out) override { return inner_->get_Stream(out); }
    HRESULT GetClassID(CLSID* id) override {
        if (!id) return E_POINTER;
        *id = format_;
        return S_OK;
    }

private:
    ComPtr<I> inner_;
    CLSID format_;
};

class CDialogUriResolver final : public com::ComObject<IUriResolver> {
public:
    CDialogUriResolver(HWND owner, IFileFilters* filters, IUriResolver* inner)
        : owner_(owner), filters_(filters), inner_(inner) {
        if (!inner_) throw E_INVALIDARG;
    }
    HRESULT resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) override {
        return resolve(out, path, base);
    }
    HRESULT resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) override {
        return resolve(out, path, base);
    }

private:
    template <class I>
    HRESULT resolve_Inner(ComPtr<I>& resolved, const char16_t* path, const char16_t* base) {
        if constexpr (std::is_same_v<I, IInputSource>)
            return inner_->resolve_Source(resolved.GetAddressOf(), path, base);
        else
            return inner_->resolve_Sink(resolved.GetAddressOf(), path, base);
    }

    template <class I>
    HRESULT resolve(I** out, const char16_t* path, const char16_t* base) {
        if (!out) return E_POINTER;
        *out = nullptr;
        try {
            ComPtr<I> resolved;
            HRESULT hr = resolve_Inner(resolved, path, base);
            if (FAILED(hr) || !resolved) {
                const std::u16string chosen = ask(std::is_same_v<I, IInputSource>, path);
                if (chosen.empty()) return HRESULT_FROM_WIN32(ERROR_CANCELLED);
                hr = resolve_Inner(resolved, chosen.c_str(), nullptr);
                if (FAILED(hr)) return hr;
                if (!resolved) return E_FAIL;
            }
            const char16_t* resolvedPath = nullptr;
            resolved->get_Path(&resolvedPath);
            const CLSID format = format_Of(filters_.Get(), text::view(resolvedPath));
            return com::create_object<CResolvedWithFormat<I>>(out, std::move(resolved), format);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    // The file the user chose; empty when cancelled or without a display.
    std::u16string ask(bool open, const char16_t* path) {
        GeneralRef general;
        if (!general) return {};
        const std::u16string filter = dialog_Filter(filters_.Get());
        const char16_t* chosen = general->get_FileName(open, filter.c_str(), path, owner_);
        return chosen ? std::u16string(chosen) : std::u16string();
    }

    HWND owner_;
    ComPtr<IFileFilters> filters_;
    ComPtr<IUriResolver> inner_;
};

}  // namespace

}  // namespace pixelon

HRESULT CreateDialogUriResolver(IUriResolver** out, HWND owner, IFileFilters* filters, IUriResolver* inner) {
    return com::create_object<pixelon::CDialogUriResolver, com::FailureAs<E_INVALIDARG>>(out, owner, filters,
                                                                                         inner);
}
