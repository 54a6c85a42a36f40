// The class interface of the family-tree object, asked for by code of the core library that works with the
// object itself. It is also the face asked for a tree's base folder or its primary interface: one id, one
// name.
#pragma once

#include "platform/com/unknown.h"

struct IPersonLinkCollection;
struct IPersonManager;

struct ITreeClass : IUnknown {
    TAV_INTERFACE(ITreeClass, IUnknown, "722FFB3C-0ED5-493D-86A6-31DABAA03AF6")
    // The tree's folder; the text stays owned by the tree.
    virtual HRESULT get_Folder(const char16_t** folder) = 0;
    virtual ~ITreeClass() = default;
    virtual HRESULT get_PersonCollection(IPersonLinkCollection** out) = 0;
    // The export dispatcher: persons null for all persons of the tree.
    [[nodiscard]] virtual HRESULT Export(const char16_t* path, IPersonManager* persons, LONG_PTR option,
                                         HWND owner) = 0;
    virtual HRESULT reserved(LONG_PTR first, LONG_PTR second, LONG_PTR third) = 0;
    virtual HRESULT create_Exporter(const char16_t* path, IUnknown** out) = 0;
    virtual HRESULT notify_PersonSet() = 0;
    virtual HRESULT create_GraphTree(IUnknown** out) = 0;
};

inline constexpr const IID& IID_ITreeClass = ITreeClass::tav_iid;
// The class interface is the tree's primary face: its destructor sits in the table like one of its
// operations.
