/*
 * Keeps one DrawDib handle in a static object, so get_DrawDib is of use only between that object's
 * construction and destruction.
 */
#include "Pixelon/base/Module.h"

namespace pixelon {

namespace {
class CModule {
public:
    CModule() : drawDib_(DrawDibOpen()) {}
    ~CModule() { DrawDibClose(drawDib_); }
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;
    HDRAWDIB drawDib_;
};

const CModule module;
}  // namespace

HDRAWDIB get_DrawDib() {
    return module.drawDib_;
}

}  // namespace pixelon
