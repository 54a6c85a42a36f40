// Creating objects by class id or ProgID: IClassFactory and the process-wide class registry.
//
// A library registers the classes it offers to others once (for the life of the module):
//
//     static com::ClassRegistration<CGEDCOMSource> registration(CLSID_GEDCOMSource, u"TavOleDB.GEDCOM.1",
//                                                                 u"TavOleDB.GEDCOM");
//
// and any library creates them without linking it:
//
//     ComPtr<IDBInitialize> source;
//     CoCreateInstance(CLSID_GEDCOMSource, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&source));
//
// A class allows aggregation by declaring `static constexpr bool tav_aggregatable = true;`; the others
// refuse an outer object with CLASS_E_NOAGGREGATION.
#pragma once

#include <functional>
#include <new>
#include <string_view>

#include "platform/com/ComObject.h"

struct IClassFactory : IUnknown {
    TAV_INTERFACE(IClassFactory, IUnknown, "00000001-0000-0000-C000-000000000046")
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};
inline constexpr const IID& IID_IClassFactory = IClassFactory::tav_iid;

// Where a class may run. Every registered class here is in the process, so the context is not checked.
enum CLSCTX : DWORD {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
    CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
    CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
    CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
};

// An object of a registered class; REGDB_E_CLASSNOTREG for a class nobody registered,
// CLASS_E_NOAGGREGATION when the class refuses the outer object.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);
// The class factory of a registered class (asked for iid, usually IID_IClassFactory).
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** out);
// ProgIDs, versioned ("TavOleDB.GEDCOM.1") or version-independent ("TavOleDB.GEDCOM"), compared without
// regard to case. CO_E_CLASSSTRING for an unknown ProgID.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// The versioned ProgID of a class (the version-independent one when it has no other) in task memory.
// REGDB_E_CLASSNOTREG when the class is not registered or has no ProgID.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);

namespace com {

// Makes an object of one class: outer is the aggregating object or null; the object is asked for iid.
using ClassCreator = std::function<HRESULT(IUnknown* outer, REFIID iid, void** out)>;

// Registers a class; either ProgID may be empty. Registering a class id again replaces the entry, and a
// ProgID names the class that registered it last. E_INVALIDARG for an empty creator.
HRESULT register_Class(REFCLSID clsid, std::u16string_view progId,
                       std::u16string_view versionIndependentProgId, ClassCreator creator);
// Removes a class and its ProgIDs; false when it was not registered.
bool revoke_Class(REFCLSID clsid);

template <class T>
concept Aggregatable = requires {
    requires T::tav_aggregatable;
};

// The creator of a ComObject class T made with its default constructor.
template <class T>
ClassCreator creator_Of() {
    return [](IUnknown* outer, REFIID iid, void** out) -> HRESULT {
        if (!out) return E_POINTER;
        *out = nullptr;
        try {
            if (outer) {
                // An aggregated object hands its outer only the inner, non-delegating unknown.
                if constexpr (Aggregatable<T>) {
                    if (iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
                    *out = make_aggregated<T>(outer).Detach();
                    return S_OK;
                } else {
                    return CLASS_E_NOAGGREGATION;
                }
            }
            return make_object<T>()->QueryInterface(iid, out);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (HRESULT hr) {
            return hr;
        }
    };
}

// An IClassFactory over a creator. LockServer counts process-wide (get_ServerLocks).
class CClassFactory : public ComObject<IClassFactory> {
public:
    explicit CClassFactory(ClassCreator creator) : creator_(std::move(creator)) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    HRESULT LockServer(BOOL lock) override;

private:
    ClassCreator creator_;
};

// The class factory of a ComObject class T.
template <class T>
class ClassFactory : public CClassFactory {
public:
    ClassFactory() : CClassFactory(creator_Of<T>()) {}
};

// Locks taken through LockServer and not yet released.
LONG get_ServerLocks();

// Registers T for as long as the registration lives (a static object of the module that holds T's code).
template <class T>
class ClassRegistration {
public:
    ClassRegistration(REFCLSID clsid, std::u16string_view progId,
                      std::u16string_view versionIndependentProgId)
        : clsid_(clsid) {
        register_Class(clsid, progId, versionIndependentProgId, creator_Of<T>());
    }
    ~ClassRegistration() { revoke_Class(clsid_); }
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;

private:
    CLSID clsid_;
};

}  // namespace com
