// The list behind RegClassFactory and NewClass.
#pragma once

#include <cstdlib>

#include "general/ClassFactory.h"

namespace general {

class CClassFactories {
public:
    CClassFactories() = default;
    ~CClassFactories() { std::free(factories_); }
    CClassFactories(const CClassFactories&) = delete;
    CClassFactories& operator=(const CClassFactories&) = delete;

    bool add(ClassFactoryProc factory);
    ULONG_PTR create(DWORD code) const;
    int get_Count() const { return count_; }
    int get_Capacity() const { return capacity_; }

    static CClassFactories& instance();

private:
    // A plain array so that a failed growth leaves the list as it was.
    ClassFactoryProc* factories_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

}  // namespace general
