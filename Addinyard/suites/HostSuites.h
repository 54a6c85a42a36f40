// The services a running plug-in reaches through its records: the suite broker with the buffer and
// channel-ports suites, and the procedure tables of the filter record. All are constant data of the library,
// shared by every run.
#pragma once

#include <cstdint>

#include "Addinyard/interface/PluginInterface.h"

namespace addinyard {

struct HostTables {
    SPBasicSuite* broker;
    const PSBufferSuite1* bufferSuite;
    const PSChannelPortsSuite* channelPortsSuite;
    BufferProcs* bufferProcs;
    HandleProcs* handleProcs;
    ChannelPortProcs* channelPortProcs;
    ImageServicesProcs* imageServicesProcs;
    PropertyProcs* propertyProcs;
    ResourceProcs* resourceProcs;
    PIDescriptorParameters* descriptorParameters;
};

const HostTables& host_Tables();

// The free address space as the 32-bit fields of the records hold it.
std::int32_t free_Space();

}  // namespace addinyard
