// The exported face of the class-factory registry.
#include "general/ClassFactories.h"

extern "C" TAV_EXPORT bool RegClassFactory(ClassFactoryProc factory) {
    return general::CClassFactories::instance().add(factory);
}

extern "C" TAV_EXPORT ULONG_PTR NewClass(DWORD code) {
    return general::CClassFactories::instance().create(code);
}
