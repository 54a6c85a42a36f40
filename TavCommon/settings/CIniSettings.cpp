/*
 * Maps typed reads and writes of the current section onto the Windows profile functions for one
 * file. Strings pass through escaping on the way in and are unescaped in a member buffer on the
 * way out; paths are stored relative to the file where possible and searched for from its folder
 * when read. Integers and strings go through put_Value, which either writes at once or queues
 * while a batch is open, whereas structures first flush the queue. Returned texts point into
 * buffers of the object, so they must be copied before a later call reuses them.
 */
#include "TavCommon/settings/CIniSettings.h"

#include <cstring>
#include <utility>

#include "platform/text/format.h"
#include "platform/win/inifile.h"

namespace common {

namespace {

// Zero means that the character needs no escape and is stored as it is.
char16_t escape_Letter(char16_t c) {
    switch (c) {
        case u'\b':
            return u'b';
        case u'\t':
            return u't';
        case u'\n':
            return u'n';
        case u'\r':
            return u'r';
        case u'"':
        case u'\'':
        case u'\\':
            return c;
        default:
            return 0;
    }
}

char16_t unescape_Letter(char16_t c) {
    switch (c) {
        case u'b':
            return u'\b';
        case u't':
            return u'\t';
        case u'n':
            return u'\n';
        case u'r':
            return u'\r';
        case u'"':
        case u'\'':
        case u'\\':
            return c;
        default:
            return 0;
    }
}

}  // namespace

// Escaping comes before quoting, so the outer quotes stay bare while quotes of the text itself
// carry a backslash. A leading tab needs no quoting, as it has already become a backslash and a t.
std::u16string escape_Value(std::u16string_view text) {
    std::u16string escaped;
    escaped.reserve(text.size());
    for (char16_t c : text) {
        if (char16_t letter = escape_Letter(c)) {
            escaped += u'\\';
            escaped += letter;
        } else {
            escaped += c;
        }
    }
    // The profile functions trim blanks around a value, but keep what stands between quotes.
    if (!escaped.empty() && (escaped.front() == u' ' || escaped.back() == u' '))
        escaped = u'"' + escaped + u'"';
    return escaped;
}

// Works in place, since the result is at most as long as the input and the write position cannot
// pass the read position. An unknown escape or a final lone backslash is kept unchanged.
void unescape_Value(char16_t* text) {
    char16_t* out = text;
    for (const char16_t* in = text; *in; ++in) {
        char16_t letter = in[0] == u'\\' && in[1] ? unescape_Letter(in[1]) : 0;
        if (letter) {
            *out++ = letter;
            // Skips the letter just consumed, so that of two backslashes followed by n, the pair
            // gives one backslash and the n stays a plain letter.
            ++in;
        } else {
            *out++ = *in;
        }
    }
    *out = 0;
}

CIniSettings::CIniSettings(std::u16string path) : file_(std::move(path)) {}

CIniSettings::~CIniSettings() {
    commit_Batch();
}

IProperties* create_IniBatch(const char16_t* path) {
    IProperties* store = nullptr;
    if (path) com::create_object<CIniSettings>(&store, path);
    // A failed creation leaves store null; the cast then gives null too, and null is returned.
    if (auto* settings = dynamic_cast<CIniSettings*>(store)) settings->begin_Batch();
    return store;
}

bool commit_IniBatch(IProperties* store) {
    auto* settings = dynamic_cast<CIniSettings*>(store);
    return settings && settings->commit_Batch();
}

// Leaves batch mode even if the write fails, so later writes go directly to the file.
bool CIniSettings::commit_Batch() {
    batching_ = false;
    return flush();
}

bool CIniSettings::flush() {
    if (pending_.empty()) return true;
    // The queue is emptied before the write, so a failed flush is reported once and its entries
    // are not tried again.
    std::vector<PROFILEWRITE> writes = std::move(pending_);
    pending_.clear();
    return WritePrivateProfileStringsW(writes.data(), writes.size(), file_.c_str()) != FALSE;
}

bool CIniSettings::put_Value(const char16_t* key, const char16_t* value) {
    if (batching_) {
        pending_.push_back(PROFILEWRITE{get_Section(), key, value});
        return true;
    }
    return WritePrivateProfileStringW(get_Section(), key, value, file_.c_str()) != FALSE;
}

void* CIniSettings::query_Face(REFIID iid) {
    return iid == __uuidof(IUriEncoder) ? static_cast<IUriEncoder*>(this) : nullptr;
}

// A null key must not reach the profile functions: there it stands for the whole section, which a
// write would delete.
bool CIniSettings::can_Access(const char16_t* key) const {
    return get_Section() && key && !file_.empty();
}

// True means that the store could be asked, not that the key exists; a missing key gives the
// default.
bool CIniSettings::read_Int(const char16_t* key, int* value, int defaultValue) {
    if (!can_Access(key) || !value) return false;
    *value = static_cast<int>(GetPrivateProfileIntW(get_Section(), key, defaultValue, file_.c_str()));
    return true;
}

bool CIniSettings::read_Bool(const char16_t* key, bool* value, bool defaultValue) {
    int number = 0;
    if (!value || !read_Int(key, &number, defaultValue ? 1 : 0)) return false;
    *value = number != 0;
    return true;
}

// The text lives in text_ and lasts until the next read_String or read_Path.
bool CIniSettings::read_String(const char16_t* key, const char16_t** value, const char16_t* defaultValue) {
    if (!can_Access(key) || !value) return false;
    GetPrivateProfileStringW(get_Section(), key, defaultValue ? defaultValue : u"", text_.data(),
                             static_cast<DWORD>(text_.size()), file_.c_str());
    unescape_Value(text_.data());
    *value = text_.data();
    return true;
}

bool CIniSettings::read_Struct(const char16_t* key, void* buffer, UINT size) {
    if (!can_Access(key) || (!buffer && size)) return false;
    // A structure that is missing or fails its checksum thus leaves zeros instead of old contents.
    if (size) std::memset(buffer, 0, size);
    return GetPrivateProfileStructW(get_Section(), key, buffer, size, file_.c_str()) != FALSE;
}

bool CIniSettings::read_Path(const char16_t* key, const char16_t** value, const char16_t* defaultValue) {
    if (!read_String(key, value, defaultValue)) return false;
    if (!**value) return true;
    // A stored path names a file beside the profile file (relative texts are relative to its folder) or by
    // its full path; a file that exists comes back as its full path, anything else as stored.
    std::u16string folder = file_;
    // The folder keeps its separator: "data/app.ini" gives "data/", and a bare "app.ini" gives
    // ".".
    std::size_t separator = folder.find_last_of(u"\\/");
    folder = separator == std::u16string::npos ? u"." : folder.substr(0, separator + 1);
    DWORD length =
        SearchPathW(folder.c_str(), *value, nullptr, static_cast<DWORD>(path_.size()), path_.data(), nullptr);
    // SearchPathW returns 0 when nothing is found and the size it needs when the buffer is too
    // small; in both cases the stored text stands.
    if (length > 0 && length < path_.size()) *value = path_.data();
    return true;
}

bool CIniSettings::write_Int(const char16_t* key, int value) {
    if (!can_Access(key)) return false;
    return put_Value(key, text::format(u"%d", value).c_str());
}

bool CIniSettings::write_String(const char16_t* key, const char16_t* value) {
    if (!can_Access(key) || !value) return false;
    // The limit applies to the escaped form with its quotes: 600 tabs become 1200 characters and
    // are refused, although the text itself is shorter than the buffer.
    std::u16string escaped = escape_Value(value);
    // What does not fit the read buffer would come back cut: refused instead of stored.
    if (escaped.size() >= text_.size()) return false;
    return put_Value(key, escaped.c_str());
}

// An open batch stays open afterwards; only the entries kept so far are written. If they cannot be
// written, the structure is not written either.
bool CIniSettings::write_Struct(const char16_t* key, const void* data, UINT size) {
    if (!can_Access(key) || !data) return false;
    // Written at once, after what a batch keeps, so that the file keeps the order of the writes.
    if (!flush()) return false;
    return WritePrivateProfileStructW(get_Section(), key, data, size, file_.c_str()) != FALSE;
}

bool CIniSettings::write_Path(const char16_t* key, const char16_t* path) {
    if (!path) return write_String(key, path);
    int length = static_cast<int>(path_.size());
    // A path without a relative form, such as one on another drive, is stored as given.
    if (SUCCEEDED(encode_Link(path_.data(), &length, path, nullptr))) {
        std::u16string relative(path_.data());
        return write_String(key, relative.c_str());
    }
    return write_String(key, path);
}

HRESULT CIniSettings::resolve_Sink(IOutputSink** out, const char16_t*, const char16_t*) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CIniSettings::resolve_Source(IInputSource** out, const char16_t*, const char16_t*) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

// The length is neither read nor set; PathRelativePathToW expects room for MAX_PATH characters,
// which is the size of path_. The zero attributes mark both paths as files, so the result starts
// from the profile file's folder.
HRESULT CIniSettings::encode_Link(char16_t* buffer, int*, const char16_t* path, const char16_t*) {
    if (!buffer || !path) return E_POINTER;
    return PathRelativePathToW(buffer, file_.c_str(), 0, path, 0) ? S_OK : E_FAIL;
}

// The pointer belongs to the store and is valid as long as the store lives.
HRESULT CIniSettings::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = file_.c_str();
    return S_OK;
}

}  // namespace common
