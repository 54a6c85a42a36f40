// The proposal of a new person (number, sex, names, role caption) and its creation in the tree.
#pragma once

#include "platform/com/unknown.h"

struct IPerson;

struct IPersonCreator : IUnknown {
    TAV_INTERFACE(IPersonCreator, IUnknown, "CFEB1B84-5269-4C43-BD73-04A70EBC2297")
    [[nodiscard]] virtual HRESULT put_Id(LONG id) = 0;
    // 0 unknown, 1 male, 2 female.
    [[nodiscard]] virtual HRESULT put_Sex(LONG sex) = 0;
    // Null stores the empty text.
    [[nodiscard]] virtual HRESULT put_Names(const char16_t* givenName, const char16_t* surname) = 0;
    [[nodiscard]] virtual HRESULT put_Role(const char16_t* role) = 0;
    virtual HRESULT get_Id(LONG* id) = 0;
    virtual HRESULT get_Sex(LONG* sex) = 0;
    virtual HRESULT get_Names(const char16_t** givenName, const char16_t** surname) = 0;
    virtual HRESULT get_Role(const char16_t** role) = 0;
    // Uses the next free number when the proposed one is taken.
    virtual HRESULT create_Person(IPerson** out) = 0;

protected:
    // Deleting destructor: the object frees itself on its last Release.
    virtual ~IPersonCreator() = default;

public:
};

inline constexpr const IID& IID_IPersonCreator = IPersonCreator::tav_iid;
