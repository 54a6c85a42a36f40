// The base folder or base URL that the standard URI resolver and encoder keep.
#pragma once

#include <string>

namespace streams {

class CUriBase {
public:
    // A URL is made canonical; a folder is made absolute ('/' turned into '\' first), a file's path stands
    // for its folder, and a trailing separator is removed. A null text leaves the base empty.
    explicit CUriBase(const char16_t* text);
    virtual ~CUriBase() = default;

    const std::u16string& get_Base() const { return base_; }
    bool is_Url() const { return isUrl_; }

private:
    std::u16string base_;
    bool isUrl_ = false;
};

}  // namespace streams
