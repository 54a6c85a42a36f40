// Exports a given set of persons.
#pragma once

#include "platform/com/unknown.h"

// Takes the persons as a bare IUnknown plus an interface id, ahead of the same path, context and
// owner that IExport::Export takes.
struct IExportPersons : IUnknown {
    TAV_INTERFACE(IExportPersons, IUnknown, "0E734901-4521-44DE-AB35-AF20E9325592")
    [[nodiscard]] virtual HRESULT export_Persons(REFIID iid, IUnknown* persons, const char16_t* path,
                                                 LONG_PTR context, HWND owner) = 0;
};

inline constexpr const IID& IID_IExportPersons = IExportPersons::tav_iid;
