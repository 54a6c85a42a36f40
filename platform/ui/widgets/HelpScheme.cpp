/*
 * Answers a browser request for an address inside a compiled help file with the bytes of that
 * object. The engine calls the handler set at registration; it passes the URI to
 * answer_HelpAddress, which splits it, opens the storage, reads the page's stream into memory and
 * picks a type by the page's suffix. A step that fails ends the call with a small HTML page giving
 * the reason, so the engine gets a finished stream either way. Nothing is kept between requests:
 * the help file is opened anew for each one.
 */
#include "platform/ui/widgets/HelpScheme.h"

#include <webkit2/webkit2.h>

#include <array>
#include <mutex>

#include "platform/com/ChmStorage.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HelpAddress.h"
#include "platform/log/log.h"
#include "platform/text/text.h"

namespace ui {

namespace {

// No object of a help file comes near this; a larger one is not read into memory.
constexpr std::size_t kMaxObject = 64u << 20;

const tavlog::LoggerPtr& logger() {
    static const tavlog::LoggerPtr log = tavlog::get_Logger("com.morav.ui");
    return log;
}

std::string mime_Type(std::u16string_view page) {
    static constexpr std::array<std::pair<std::u16string_view, const char*>, 12> kTypes = {{
        {u".html", "text/html"},
        {u".htm", "text/html"},
        {u".css", "text/css"},
        {u".png", "image/png"},
        {u".jpg", "image/jpeg"},
        {u".jpeg", "image/jpeg"},
        {u".gif", "image/gif"},
        {u".svg", "image/svg+xml"},
        {u".js", "text/javascript"},
        {u".txt", "text/plain"},
        {u".bmp", "image/bmp"},
        {u".ico", "image/x-icon"},
    }};
    // Suffixes are compared in lower case, so "Start.HTM" gives text/html; a page without a listed
    // suffix falls through to the general binary type.
    const std::u16string lower = text::to_Lower(page);
    for (const auto& [suffix, type] : kTypes)
        if (lower.ends_with(suffix)) return type;
    return "application/octet-stream";
}

// Quotes stay as they are, so the result fits element text, not an attribute value: "a<b" becomes
// "a&lt;b".
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

HelpSchemeAnswer failure(std::string_view german, std::string_view english, std::u16string_view address) {
    const std::string where = text::to_Utf8(address);
    TAV_LOG_WARN(logger(), "help page failed, reason: " << english << " " << where);
    // found keeps its default of false, which is how a caller tells this page from a real object.
    HelpSchemeAnswer answer;
    answer.mimeType = "text/html";
    answer.bytes = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + std::string(german) +
                   "</title></head><body style=\"font-family:sans-serif\"><h3>" + std::string(german) +
                   "</h3><p>" + std::string(english) + "</p><p><code>" + escaped(where) +
                   "</code></p></body></html>";
    return answer;
}

void on_Request(WebKitURISchemeRequest* request, gpointer) {
    const gchar* uri = webkit_uri_scheme_request_get_uri(request);
    HelpSchemeAnswer answer = answer_HelpAddress(text::from_Utf8(uri ? uri : ""));
    const gsize size = answer.bytes.size();
    // g_bytes_new copies the data, so the stream stays valid after the local answer is gone. The
    // two unrefs below drop only the references taken here.
    GBytes* bytes = g_bytes_new(answer.bytes.data(), size);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(size), answer.mimeType.c_str());
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

}  // namespace

HelpSchemeAnswer answer_HelpAddress(std::u16string_view address) {
    const auto parts = chm::parse_HelpAddress(address);
    if (!parts)
        return failure("Keine Adresse einer Hilfedatei", "This is no address of a help file.", address);
    ComPtr<IStorage> storage;
    const HRESULT opened =
        chm::open_Storage(parts->file.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, &storage);
    // Asked before the general test, since FAILED is true for this code too and would hide the
    // more exact reason.
    if (opened == STG_E_FILENOTFOUND)
        return failure("Die Hilfedatei wurde nicht gefunden", "The help file was not found.", address);
    if (FAILED(opened))
        return failure("Die Hilfedatei ist nicht lesbar", "The help file cannot be read.", address);
    const std::u16string page = parts->page.empty() ? std::u16string(u"index.html") : parts->page;
    ComPtr<IStream> stream;
    HelpSchemeAnswer answer;
    if (FAILED(storage->OpenStream(page.c_str(), nullptr, STGM_READ, 0, &stream)))
        return failure("Die Seite fehlt in der Hilfedatei", "The page is not in the help file.", address);
    // An object beyond kMaxObject ends here as well; failure builds its own answer, so whatever
    // was read is dropped.
    if (!chm::read_All(stream.Get(), answer.bytes, kMaxObject))
        return failure("Die Seite ist nicht lesbar", "The page cannot be read.", address);
    answer.mimeType = mime_Type(page);
    answer.found = true;
    return answer;
}

void register_HelpScheme() {
    // A second call does nothing. The scheme belongs to the default web context, so only browsers
    // on that context can load its addresses.
    static std::once_flag once;
    std::call_once(once, [] {
        WebKitWebContext* context = webkit_web_context_get_default();
        webkit_web_context_register_uri_scheme(context, "its", on_Request, nullptr, nullptr);
    });
}

}  // namespace ui
