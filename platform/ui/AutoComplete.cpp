/*
 * Feeds a text field's drop-down from an IEnumString. attach_AutoComplete finds the field's
 * wxTextEntry and gives it a completer; for each prefix the completer's Start fills its list
 * through matching_Texts, and GetNext then hands the list out one text at a time.
 */
#include "platform/ui/AutoComplete.h"

#include <wx/textcompleter.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include "platform/com/ComPtr.h"
#include "platform/com/memory.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"

namespace ui {

namespace {

constexpr ULONG kBatch = 16;

// The toolkit's completer over the source: the matches of each prefix, read when the prefix changes.
class CEnumStringCompleter final : public wxTextCompleter {
public:
    explicit CEnumStringCompleter(IEnumString* source) : source_(source) {}

    bool Start(const wxString& prefix) override {
        matches_ = matching_Texts(source_.Get(), from_Wx(prefix));
        next_ = 0;
        return !matches_.empty();
    }

    // An empty string tells the toolkit that the matches have come to their end.
    wxString GetNext() override { return next_ < matches_.size() ? to_Wx(matches_[next_++]) : wxString(); }

private:
    ComPtr<IEnumString> source_;
    std::vector<std::u16string> matches_;
    std::size_t next_ = 0;
};

bool starts_Folded(std::u16string_view text, std::u16string_view prefix) {
    if (prefix.size() > text.size()) return false;
    // Only as many UTF-16 units as the prefix has are compared: "Re" meets "report" as "re".
    const wxString head = to_Wx(text.substr(0, prefix.size()));
    return head.CmpNoCase(to_Wx(prefix)) == 0;
}

}  // namespace

std::vector<std::u16string> matching_Texts(IEnumString* source, std::u16string_view prefix) {
    std::vector<std::u16string> matches;
    if (!source || FAILED(source->Reset())) return matches;
    for (;;) {
        LPOLESTR texts[kBatch] = {};
        ULONG fetched = 0;
        const HRESULT hr = source->Next(kBatch, texts, &fetched);
        if (FAILED(hr)) break;
        for (ULONG i = 0; i < fetched && i < kBatch; ++i) {
            if (texts[i] && starts_Folded(texts[i], prefix)) matches.emplace_back(texts[i]);
            // Next passes ownership of the strings, so each is freed whether it matched or not.
            CoTaskMemFree(texts[i]);
        }
        // S_FALSE means that fewer than kBatch texts were left; the test for zero ends the loop
        // for a source that answers S_OK without giving a text.
        if (hr != S_OK || fetched == 0) break;
    }
    return matches;
}

HRESULT attach_AutoComplete(HWND edit, DWORD /*options*/, IEnumString* source) {
    if (!source) return E_INVALIDARG;
    auto* entry = control_Of<wxTextEntry>(edit);
    if (!entry) return E_INVALIDARG;
    // The text entry owns the completer from here on, and through it a reference to the source.
    return entry->AutoComplete(new CEnumStringCompleter(source)) ? S_OK : E_FAIL;
}

}  // namespace ui
