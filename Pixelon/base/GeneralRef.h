// The general library's services object for one use: counted in on construction, released at the end.
// Null when the general library is not there.
#pragma once

#include "general/IGeneral.h"

namespace pixelon {

class GeneralRef {
public:
    GeneralRef() : general_(NewGeneral()) {}
    ~GeneralRef() {
        if (general_) general_->release();
    }
    GeneralRef(const GeneralRef&) = delete;
    GeneralRef& operator=(const GeneralRef&) = delete;
    IGeneral* operator->() const { return general_; }
    explicit operator bool() const { return general_ != nullptr; }

private:
    IGeneral* general_;
};

}  // namespace pixelon
