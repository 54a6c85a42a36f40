// The registry of GEDCOM emitters by the interface id of the objects they write.
#pragma once

#include <map>

#include "TavCore/gedcom/CGedcomWriter.h"
#include "TavCore/model/IGedcomEmitter.h"
#include "TavCore/model/IGedcomEmitterMap.h"
#include "TavCore/model/IObjectInfo.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

class CGedcomEmitterMap : public IGedcomEmitterMap, public IObjectInfo {
public:
    virtual ~CGedcomEmitterMap();

    LONG refs_ = 0;
    std::map<IID, com::ComPtr<IGedcomEmitter>, GuidBytesLess> emitters_;
};

// Makes the registry with every emitter registered and hands out the asked interface.
HRESULT create_GedcomEmitterMap(REFIID iid, void** out);
