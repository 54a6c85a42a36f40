// The configuration as one box kind sees it: every operation goes to the configuration except those on the
// feature list, which read and change the person list or the family list.
#pragma once

#include "model/IGraphConfig.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

namespace TavGraph {

class CGraphConfigEx;
struct CFeatureList;

class CGraphConfigView final : public com::ComObject<IGraphConfig, IStringable> {
public:
    CGraphConfigView(CGraphConfigEx* config, bool families);

    HRESULT get_Font(const char16_t** face, int* size) override;
    HRESULT put_Font(const char16_t* face, int size) override;
    HRESULT get_Flag(int which, bool* value) override;
    HRESULT put_Flag(int which, bool value) override;
    HRESULT get_Value(int id, int* value, int index) override;
    HRESULT put_Value(int id, int value, int index) override;
    HRESULT get_Text(int id, const char16_t** text, int index) override;
    HRESULT put_Text(int id, const char16_t* text) override;
    HRESULT do_Action(int action) override;
    HRESULT SetToDefault() override;
    HRESULT get_FileName(const char16_t** path) override;
    HRESULT get_BoxConfig(REFIID kind, void** out) override;

    HRESULT get_String(const char16_t** text) override;

private:
    CFeatureList& list() const;

    com::ComPtr<CGraphConfigEx> config_;
    bool families_;
};

}  // namespace TavGraph
