#include "TavCore/search/index/WildcardMatch.h"

#include <string>

namespace core {

namespace {

// The expression of a wildcard pattern. Every character that the expression syntax could read as an operator
// stands for itself: "[", "]", "+", "$" and "^" in brackets of their own ("^" as a collating element, since a
// bracket cannot start with it), "." and "\" behind a backslash; "|", "(", ")" and "{" are operators only
// behind a backslash.
std::u16string to_Expression(const char16_t* pattern) {
    std::u16string expression;
    for (const char16_t* c = pattern; *c; ++c) {
        switch (*c) {
            case u'*':
                expression += u".*";
                break;
            case u'?':
                expression += u'.';
                break;
            case u'.':
            case u'\\':
                expression += u'\\';
                expression += *c;
                break;
            case u'^':
                expression += u"[[.^.]]";
                break;
            case u'[':
            case u']':
            case u'+':
            case u'$':
                expression += u'[';
                expression += *c;
                expression += u']';
                break;
            default:
                expression += *c;
                break;
        }
    }
    return expression;
}

}  // namespace

CWildcardMatch::CWildcardMatch() : regex_(NewRegEx()) {}

bool CWildcardMatch::compile(const char16_t* pattern, BYTE matchCase) {
    compiled_ = false;
    if (!regex_ || !pattern) return false;
    regex_->set_Flags(matchCase);
    compiled_ = regex_->compile(to_Expression(pattern).c_str());
    return compiled_;
}

bool CWildcardMatch::match(const char16_t* text) const {
    return compiled_ && regex_->match(text);
}

}  // namespace core
