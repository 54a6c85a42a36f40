// The registry of GEDCOM emitters by the interface id of the objects they write.
#pragma once

#include <array>
#include <map>

#include "model/IGedcomEmitter.h"
#include "model/IGedcomEmitterMap.h"
#include "model/IObjectInfo.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class CGedcomEmitterMap final : public com::ComObject<IGedcomEmitterMap, IObjectInfo> {
public:
    // Registers every emitter; throws E_INVALIDARG when one cannot be made.
    CGedcomEmitterMap();

    // IGedcomEmitterMap
    HRESULT find_Emitter(IGedcomEmitter** emitter, REFIID iid) override;
    HRESULT register_Emitters() override;

    // IObjectInfo: a collection over the registered emitters, asked for IObjectInfo as they are walked.
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override { return E_NOTIMPL; }
    HRESULT get_Properties(IUnknown** collection) override;

private:
    // The id's 16 bytes as stored, so the map orders ids byte-wise.
    using IidBytes = std::array<unsigned char, sizeof(IID)>;
    static IidBytes bytes_Of(REFIID iid);

    std::map<IidBytes, com::ComPtr<IGedcomEmitter>> emitters_;
    // The emitter found last, which the map holds: the writer asks for one id many times in a row.
    IID recentIid_ = IID_NULL;
    IGedcomEmitter* recent_ = nullptr;
};

// Makes the registry with every emitter registered and hands out the asked interface.
HRESULT create_GedcomEmitterMap(REFIID iid, void** out);
