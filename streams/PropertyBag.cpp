// CPropertyBag: text values by case-insensitive key, saved as lines "key=value". Comment lines of a loaded
// text stay attached to the key line that follows them, so a load and save keeps the text's layout.
#include <map>
#include <string>
#include <vector>

#include "platform/text/text.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"
#include "streams/Writers.h"
#include "streams/propertybag.h"
#include "streams/streams.h"

namespace streams {

namespace {

constexpr const char16_t* kEncoding = u"Windows-1252";
constexpr ULONG kBufferSize = 512;

struct NoCaseLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const {
        return text::compare_NoCase(a, b) < 0;
    }
};

struct Entry {
    std::u16string value;
    std::vector<std::u16string> comments;
};

bool is_Blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The units the line reader ends a line at.
bool is_LineEnd(char16_t c) {
    return c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

std::u16string_view trim(std::u16string_view line) {
    while (!line.empty() && is_Blank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && is_Blank(line.back()))
        line.remove_suffix(1);
    return line;
}

bool has_LineEnd(std::u16string_view text) {
    for (char16_t c : text)
        if (is_LineEnd(c)) return true;
    return false;
}

// A key that a saved text reads back as the same key: no "=", no line end, not a comment, no blanks at
// either end.
bool is_StorableKey(std::u16string_view key) {
    if (key.find(u'=') != std::u16string_view::npos || has_LineEnd(key)) return false;
    if (!key.empty() && (key.front() == u';' || key.front() == u'#')) return false;
    return trim(key) == key;
}

class CPropertyBag final : public com::ComObject<IPropertyBag, IPersistStreamInit> {
public:
    // IPropertyBag
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override {
        if (!value) return E_POINTER;
        VARTYPE type = value->vt;
        VariantInit(value);
        if (!name) return E_INVALIDARG;
        auto found = entries_.find(name);
        if (found == entries_.end()) return E_INVALIDARG;
        return guard([&] {
            com::Variant text(std::u16string_view(found->second.value));
            // An empty variant asks for the bag's own type, the text.
            if (type == VT_EMPTY) return text.Detach(value);
            return VariantChangeType(value, &text, 0, type);
        });
    }

    HRESULT Write(LPCOLESTR name, VARIANT* value) override {
        if (!value) return E_POINTER;
        if (!name) return E_INVALIDARG;
        return guard([&] {
            com::Variant copy;
            if (HRESULT hr = VariantCopy(&copy, value); FAILED(hr)) copy = com::Variant::make_Error(hr);
            if (HRESULT hr = copy.ChangeType(VT_BSTR); FAILED(hr)) return hr;
            std::u16string_view key(name);
            std::u16string_view text(V_BSTR(&copy) ? V_BSTR(&copy) : u"");
            // A value that would not read back as written is refused rather than stored.
            if (!is_StorableKey(key) || has_LineEnd(text)) return E_INVALIDARG;
            auto found = entries_.find(std::u16string(key));
            if (found == entries_.end()) found = entries_.emplace(std::u16string(key), Entry{}).first;
            found->second.value.assign(text);
            dirty_ = true;
            return S_OK;
        });
    }

    // IPersistStreamInit
    HRESULT GetClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = CLSID_NULL;
        return S_FALSE;
    }
    HRESULT IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override { return E_NOTIMPL; }
    HRESULT InitNew() override {
        if (!entries_.empty()) dirty_ = true;
        entries_.clear();
        trailing_.clear();
        return S_OK;
    }

    HRESULT Save(IStream* stream, BOOL clearDirty) override {
        if (!stream) return E_POINTER;
        HRESULT hr = guard([&] {
            ComPtr<CBufferedWriter> writer;
            check(make_StreamWriter(writer, stream, kEncoding, kBufferSize));
            ComPtr<ILineWriter> lines;
            check(CreateLineWriter(&lines, writer.Get()));
            auto write_Line = [&](const std::u16string& line) {
                check(lines->WriteLn(line.data(), static_cast<ULONG>(line.size()), nullptr));
            };
            for (const auto& [key, entry] : entries_) {
                for (const auto& comment : entry.comments)
                    write_Line(comment);
                write_Line(key + u"=" + entry.value);
            }
            for (const auto& comment : trailing_)
                write_Line(comment);
            // The writer holds back up to a buffer's worth: a failure to flush it is a failed save.
            check(writer->close());
            return S_OK;
        });
        if (FAILED(hr)) return streams::log_Failure(hr);
        if (clearDirty) dirty_ = false;
        return S_OK;
    }

    HRESULT Load(IStream* stream) override {
        if (!stream) return E_POINTER;
        HRESULT hr = guard([&] {
            ComPtr<IReader> reader;
            check(CreateStreamReaderW(&reader, stream, kEncoding, kBufferSize));
            ComPtr<ILineReader> lines;
            check(CreateLineReader(&lines, reader.Get(), kBufferSize));
            std::vector<std::u16string> pending;
            for (;;) {
                const char16_t* line = nullptr;
                ULONG length = 0;
                HRESULT read = check(lines->ReadLn(&line, &length));
                // The end delivers an unfinished last line; an empty one is no line.
                if (read != S_OK && length == 0) break;
                take_Line(trim(std::u16string_view(line, length)), pending);
                if (read != S_OK) break;
            }
            trailing_.insert(trailing_.end(), pending.begin(), pending.end());
            return S_OK;
        });
        if (FAILED(hr)) return streams::log_Failure(hr);
        return S_OK;
    }

private:
    void take_Line(std::u16string_view line, std::vector<std::u16string>& pending) {
        std::size_t equals = line.find(u'=');
        if (line.empty() || line.front() == u';' || line.front() == u'#' || equals == line.npos) {
            pending.emplace_back(line);
            return;
        }
        std::u16string key(line.substr(0, equals));
        auto found = entries_.find(key);
        if (found == entries_.end()) found = entries_.emplace(std::move(key), Entry{}).first;
        found->second.value.assign(line.substr(equals + 1));
        found->second.comments = std::move(pending);
        pending.clear();
    }

    std::map<std::u16string, Entry, NoCaseLess> entries_;
    std::vector<std::u16string> trailing_;
    bool dirty_ = false;
};

}  // namespace

}  // namespace streams

extern "C" HRESULT CreatePropertyBag(IPropertyBag** out) {
    return streams::make_Export<streams::CPropertyBag>(out);
}
