// The operations every edit command answers on its command face and on its implementation face. It has no
// identity of its own: each command kind answers it under its class IID.
#pragma once

#include "platform/com/unknown.h"

struct IEditCommand : IUnknown {
    // Carries out the edit with the arguments set before. The argument is 0 or, for the kinds that can hand
    // back the edit that reverses them, the address of an IEditCommandImpl* that receives it.
    virtual HRESULT Execute(LONG_PTR argument) = 0;
    // Hands out a result of the command asked for an interface; 0 unless the kind has results.
    virtual HRESULT query_Result(REFIID iid, void** out, LONG_PTR extra) = 0;
    // A kind's own step with two arguments; 0 unless the kind has one.
    virtual HRESULT run_Step(LONG_PTR first, LONG_PTR second) = 0;

protected:
    ~IEditCommand() = default;
};
