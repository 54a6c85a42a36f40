// The regular-expression object over GNU regex.
#pragma once

#include <regex.h>

#include "general/IRegEx.h"

namespace general {

class CRegEx : public IRegEx {
public:
    CRegEx();
    ~CRegEx() override;
    // A copy would share the compiled pattern's memory, and both destructors would free it.
    CRegEx(const CRegEx&) = delete;
    CRegEx& operator=(const CRegEx&) = delete;

    void release() override;
    void set_Flags(BYTE flag) override;
    bool compile(LPCWSTR pattern) override;
    bool compile_Wildcard(LPCWSTR wildcard) override;
    bool match(LPCWSTR text) override;

private:
    void free_Pattern();

    // Starts zeroed, so regfree has nothing to free before the first compile; free_Pattern returns
    // it to this state.
    re_pattern_buffer buffer_{};
    BYTE caseFlag_ = 1;
    bool compiled_ = false;
    const char* error_ = nullptr;
};

}  // namespace general
