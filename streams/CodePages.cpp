#include "streams/CodePages.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>

#include "platform/text/text.h"
#include "streams/IconvCatalog.h"
#include "streams/WinCodePages.h"

namespace streams {

namespace {

char16_t fold(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

std::u16string decimal(UINT number) {
    return text::widen(std::to_string(number));
}

// Encoding names are ASCII; anything else cannot name an iconv encoding.
bool narrow(const char16_t* name, std::string& out) {
    out.clear();
    if (!name) return false;
    for (; *name; ++name) {
        if (*name > 0x7F) return false;
        out.push_back(static_cast<char>(*name));
    }
    return true;
}

}  // namespace

bool NoCaseLess::operator()(std::u16string_view a, std::u16string_view b) const {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = fold(a[i]), y = fold(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::size_t NoCaseHash::operator()(std::u16string_view name) const {
    // FNV-1a over the folded letters.
    std::size_t hash = 14695981039346656037ull;
    for (char16_t c : name)
        hash = (hash ^ fold(c)) * 1099511628211ull;
    return hash;
}

bool NoCaseEqual::operator()(std::u16string_view a, std::u16string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

CCodePages& CCodePages::get() {
    static CCodePages registry;
    return registry;
}

CCodePages::CCodePages() {
    aliases_.reserve(2048);
    pool_.reserve(2048);
    for (const auto& group : get_IconvGroups()) {
        const char16_t* canonical = intern(text::widen(group.names.front()));
        for (const auto& name : group.names)
            enter(text::widen(name), canonical);
        conversions_[canonical] = {-1, -1};
    }
    for (UINT number : wincp::enum_CodePages())
        register_CodePage(number, nullptr);
    static const struct {
        UINT number;
        const char16_t* alias;
    } kExtra[] = {
        {65001, u"UTF-8"}, {65000, u"UTF-7"}, {wincp::CP_OEMCP, u"OEM"}, {1252, u"ANSI"}, {20127, u"ASCII"}};
    for (const auto& extra : kExtra)
        if (wincp::is_ValidCodePage(extra.number)) register_CodePage(extra.number, extra.alias);

    // iconv knows neither ANSEL nor this name of the ANSI code page.
    ansel_ = intern(u"ANSI_Z39.47");
    enter(ansel_, ansel_);
    enter(u"ANSEL", ansel_);
    conversions_[ansel_] = {-1, -1};
    if (const char16_t* windows1252 = lookup(u"WINDOWS-1252")) enter(u"ANSI-1252", windows1252);

    utf16le_ = lookup(u"UTF-16LE");
    utf16be_ = lookup(u"UTF-16BE");
    utf8_ = lookup(u"UTF-8");
    utf7_ = lookup(u"UTF-7");
    default_ = lookup(u"WINDOWS-" + decimal(wincp::get_ACP()));
}

const std::vector<const char16_t*>& CCodePages::get_Names() const {
    std::call_once(namesSorted_, [this] {
        names_.reserve(aliases_.size());
        for (const auto& entry : aliases_)
            names_.push_back(entry.first.data());
        std::sort(names_.begin(), names_.end(),
                  [](const char16_t* a, const char16_t* b) { return NoCaseLess()(a, b); });
    });
    return names_;
}

const char16_t* CCodePages::intern(std::u16string_view name) {
    auto it = pool_.find(name);
    if (it == pool_.end()) it = pool_.emplace(name).first;
    return it->c_str();
}

void CCodePages::enter(std::u16string_view name, const char16_t* canonical) {
    auto it = aliases_.find(name);
    if (it != aliases_.end())
        it->second = canonical;
    else
        aliases_.emplace(std::u16string_view(intern(name)), canonical);
}

void CCodePages::register_CodePage(UINT number, const char16_t* alias) {
    wincp::CodePageInfo info{};
    bool described = wincp::get_CPInfoEx(number, &info);
    bool singleByte = described && info.maxCharSize == 1;

    std::vector<std::u16string> candidates{u"WINDOWS-" + decimal(number), decimal(number)};
    if (described) {
        // "1252  (ANSI - Latin I)": the number left-aligned in six places, then the text in brackets.
        std::u16string prefix = decimal(number);
        if (prefix.size() < 6) prefix.resize(6, u' ');
        prefix += u'(';
        const std::u16string& name = info.name;
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 && name.back() == u')')
            candidates.push_back(name.substr(prefix.size(), name.size() - prefix.size() - 1));
    }
    if (alias) candidates.emplace_back(alias);

    const char16_t* canonical = nullptr;
    for (const auto& candidate : candidates)
        if ((canonical = lookup(candidate))) break;
    if (!canonical) {
        if (!singleByte) return;
        canonical = intern(candidates.front());
    }
    conversions_[canonical] = {singleByte ? int(number) : -1, int(number)};
    codePages_[int(number)] = canonical;
    for (const auto& candidate : candidates)
        enter(candidate, canonical);
}

HRESULT CCodePages::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = u"CCodePages";
    return S_OK;
}

const char16_t* CCodePages::lookup(const char16_t* name) const {
    return name ? lookup(std::u16string_view(name)) : nullptr;
}

const char16_t* CCodePages::lookup(std::u16string_view name) const {
    auto it = aliases_.find(name);
    return it == aliases_.end() ? nullptr : it->second;
}

int CCodePages::singleByteCodePage(const char16_t* canonical) const {
    auto it = conversions_.find(canonical);
    return it == conversions_.end() ? -1 : it->second.first;
}

int CCodePages::codePage(const char16_t* canonical) const {
    auto it = conversions_.find(canonical);
    return it == conversions_.end() ? -1 : it->second.second;
}

const char16_t* CCodePages::nameOfCodePage(int number) const {
    auto it = codePages_.find(number);
    return it == codePages_.end() ? nullptr : it->second;
}

const ByteOrderMark* CCodePages::byteOrderMarkOf(const char16_t* name) const {
    const char16_t* canonical = lookup(name);
    if (!canonical) return nullptr;
    for (const auto& mark : kByteOrderMarks)
        if (lookup(mark.name) == canonical) return &mark;
    return nullptr;
}

HRESULT CCodePages::detectByteOrderMark(const BYTE* data, ULONG length, const char16_t** name, ULONG* skip) {
    for (const auto& mark : kByteOrderMarks) {
        if (mark.length <= length && data && std::memcmp(data, mark.bytes, mark.length) == 0) {
            if (name) *name = mark.name;
            if (skip) *skip = mark.length;
            return S_OK;
        }
    }
    return S_FALSE;
}

bool CIconv::open(const char16_t* to, const char16_t* from) {
    close();
    std::string target, source;
    if (!narrow(to, target) || !narrow(from, source)) return false;
    target += "//IGNORE";
    iconv_t cd = iconv_open(target.c_str(), source.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1) || cd == nullptr) return false;
    cd_ = cd;
    return true;
}

void CIconv::close() {
    if (cd_) iconv_close(static_cast<iconv_t>(cd_));
    cd_ = nullptr;
}

}  // namespace streams
