/*
 * Supplies one shared progress target that ignores what it is told, so that code reporting
 * progress can run without a real target.
 */
#include "TavCommon/connections/CNullProgressSrc.h"

#include "platform/com/StaticObject.h"

namespace common {

namespace {

class CNullProgressSrc : public com::ComObject<IProgressSrc> {
public:
    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t*) override { return S_OK; }
    HRESULT set_Message(const char16_t*) override { return S_OK; }
    HRESULT add_Range(LONG, LONG, LONG, const char16_t*) override { return S_OK; }
    HRESULT end_Range(LONG) override { return S_OK; }
    HRESULT set_Pos(LONG, LONG) override { return S_OK; }
    // S_OK is 0, which CProgress reads as not canceled.
    HRESULT is_Canceled() override { return S_OK; }
};

}  // namespace

IProgressSrc* get_NullProgressSrc() {
    // Built on the first call and shared by all callers; it holds no state of its own.
    static com::StaticObject<CNullProgressSrc> source;
    return &source;
}

}  // namespace common
