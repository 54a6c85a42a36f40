// A regular expression in the GNU regex default syntax, tested against whole texts.
#pragma once

#include "platform/win/export.h"
#include "platform/win/types.h"

class IRegEx {
public:
    virtual void release() = 0;
    // 1: case-sensitive (the default); 0: letters (and the umlauts) match in either case. Used by the next
    // compile.
    virtual void set_Flags(BYTE flag) = 0;
    virtual bool compile(LPCWSTR pattern) = 0;
    // "*" any run, "?" any one character; everything else stands for itself.
    virtual bool compile_Wildcard(LPCWSTR wildcard) = 0;
    // True only when the pattern covers the whole text.
    virtual bool match(LPCWSTR text) = 0;
    virtual ~IRegEx() = default;
};

// A new object with nothing compiled; null when memory runs out.
extern "C" TAV_EXPORT IRegEx* NewRegEx();
