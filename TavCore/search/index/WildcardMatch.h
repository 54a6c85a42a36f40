// A wildcard pattern matched against whole texts: "*" any run of characters, "?" any one character, every
// other character only itself.
#pragma once

#include <memory>

#include "general/IRegEx.h"

namespace core {

class CWildcardMatch {
public:
    CWildcardMatch();
    // False when the pattern does not compile or no expression object could be made; flag 0 folds case.
    bool compile(const char16_t* pattern, BYTE matchCase);
    // False until a pattern compiled.
    bool match(const char16_t* text) const;

private:
    struct Release {
        void operator()(IRegEx* regex) const { regex->release(); }
    };
    std::unique_ptr<IRegEx, Release> regex_;
    bool compiled_ = false;
};

}  // namespace core
