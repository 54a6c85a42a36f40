// Run-time classes of the controls library: callers that do not see a control's class make it by its class
// record and ask an object for its class and bases.
#pragma once

#include "platform/win/export.h"

class CObject;

struct TAV_EXPORT CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    // Null for classes that cannot be made by their record.
    CObject* (*m_pfnCreateObject)();

    // A new object of the class, or null when the class is not creatable.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
};

class TAV_EXPORT CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* type) const;
    static const CRuntimeClass classCObject;
};

// The class record of a class with TAV_DECLARE_DYNAMIC / TAV_DECLARE_DYNCREATE.
#define TAV_RUNTIME_CLASS(name) (&name::class##name)

#define TAV_DECLARE_DYNAMIC(name)                           \
public:                                                     \
    static const CRuntimeClass class##name;                 \
    const CRuntimeClass* GetRuntimeClass() const override { \
        return &class##name;                                \
    }                                                       \
    static const CRuntimeClass* GetThisClass() {            \
        return &class##name;                                \
    }

#define TAV_DECLARE_DYNCREATE(name) \
    TAV_DECLARE_DYNAMIC(name)       \
    static CObject* CreateObject();

#define TAV_IMPLEMENT_DYNAMIC(name, base) \
    const CRuntimeClass name::class##name = {#name, TAV_RUNTIME_CLASS(base), nullptr};

#define TAV_IMPLEMENT_DYNCREATE(name, base) \
    CObject* name::CreateObject() {         \
        return new name;                    \
    }                                       \
    const CRuntimeClass name::class##name = {#name, TAV_RUNTIME_CLASS(base), &name::CreateObject};
