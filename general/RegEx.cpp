#include "general/RegEx.h"

#include <array>
#include <climits>
#include <new>
#include <string>

#include "general/GrowingTextStream.h"
#include "platform/text/text.h"

namespace general {

namespace {

// One case-folding table for the library: a-z and the Latin-1 umlauts ä ö ü fold to upper case.
std::array<unsigned char, 256> make_FoldTable() {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = static_cast<unsigned char>(c - 'a' + 'A');
    table[0xE4] = 0xC4;
    table[0xF6] = 0xD6;
    table[0xFC] = 0xDC;
    return table;
}

// GNU regex wants a mutable pointer; it only reads the table.
std::array<unsigned char, 256> g_foldTable = make_FoldTable();

// The text in the ANSI code page, as the pattern and the texts are compared in it.
std::string to_Ansi(LPCWSTR text) {
    auto bytes = text::to_CodePage(text::view(text), text::CP_ACP);
    return bytes ? std::move(*bytes) : std::string();
}

}  // namespace

CRegEx::CRegEx() = default;

CRegEx::~CRegEx() {
    free_Pattern();
}

void CRegEx::release() {
    delete this;
}

void CRegEx::set_Flags(BYTE flag) {
    caseFlag_ = flag;
}

void CRegEx::free_Pattern() {
    // regfree also frees the translate table, which is shared: detach it first.
    buffer_.translate = nullptr;
    regfree(&buffer_);
    buffer_ = {};
    compiled_ = false;
}

bool CRegEx::compile(LPCWSTR pattern) {
    if (!pattern) return false;
    free_Pattern();
    error_ = nullptr;
    if (caseFlag_ == 0) buffer_.translate = g_foldTable.data();
    std::string bytes = to_Ansi(pattern);
    error_ = re_compile_pattern(bytes.data(), bytes.size(), &buffer_);
    compiled_ = error_ == nullptr;
    return compiled_;
}

bool CRegEx::compile_Wildcard(LPCWSTR wildcard) {
    if (!wildcard) return false;
    CGrowingTextStream expression;
    for (const char16_t* c = wildcard; *c; ++c) {
        switch (*c) {
            case u'*':
                expression << u".*";
                break;
            case u'.':
                expression << u"\\.";
                break;
            case u'?':
                expression << u'.';
                break;
            case u'\\':
                expression << u"\\\\";
                break;
            default:
                expression << *c;
                break;
        }
    }
    expression << u'\0';
    return compile(expression.get_Text());
}

bool CRegEx::match(LPCWSTR text) {
    if (!text || !compiled_) return false;
    std::string bytes = to_Ansi(text);
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return false;
    auto length = static_cast<regoff_t>(bytes.size());
    return re_match(&buffer_, bytes.data(), length, 0, nullptr) == length;
}

}  // namespace general

extern "C" TAV_EXPORT IRegEx* NewRegEx() {
    return new (std::nothrow) general::CRegEx();
}
