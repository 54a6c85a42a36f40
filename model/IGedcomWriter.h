// Turns objects of the data model into GEDCOM text. The interface id and object arguments name the object
// being written and are not used by the writer itself.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IGedcomEmitter;

struct IGedcomWriter : IUnknown {
    TAV_INTERFACE(IGedcomWriter, IUnknown, "2EE805EF-3FAF-44CB-BB05-5E2B4148DC62")
    // 1, 2, 3 ... in order of first request.
    virtual HRESULT get_Number(IUnknown* object, LONG* number) = 0;
    // Queues the object for the emitter of that interface.
    [[nodiscard]] virtual HRESULT add_Object(REFIID iid, IUnknown* object) = 0;
    virtual HRESULT get_Emitter(REFIID iid, IGedcomEmitter** emitter) = 0;
    // Opens a line at the current depth; the lines after it are one level deeper.
    [[nodiscard]] virtual HRESULT write_Line(REFIID iid, IUnknown* object, const char16_t* xref,
                                             const char16_t* tag, const char16_t* value) = 0;
    virtual HRESULT end_Line(REFIID iid, IUnknown* object) = 0;
    // A tagged value line with its continuation lines.
    [[nodiscard]] virtual HRESULT write_Value(REFIID iid, IUnknown* object, const char16_t* tag,
                                              const char16_t* value) = 0;
};

inline constexpr const IID& IID_IGedcomWriter = IGedcomWriter::tav_iid;
