// The rows of an object's information handed over one at a time, so that a walk over many objects needs no
// row object and no collection for each.
#pragma once

#include "model/IObjectInfo.h"
#include "platform/com/unknown.h"
#include "platform/win/types.h"

// Takes the rows of an object's information one at a time, in their order: what its get_Properties
// collection holds, without a row object made for each. The texts are valid during the call only.
class CInfoRowSink {
public:
    // A text row; the label and the text are never null.
    virtual void add_Text(const char16_t* label, const char16_t* text) = 0;
    // An object row: the label (never null) and the object's identity, possibly null.
    virtual void add_Object(const char16_t* label, IUnknown* object) = 0;
    // An object's own information, never null.
    virtual void add_Info(IObjectInfo* info) = 0;
    // False for a sink that keeps only what has a text (a report's walk): there an object without a text and
    // without rows of its own adds nothing, and nor does one whose text is empty, whatever its rows; a
    // describer may leave such a part out without making or describing it.
    virtual bool takes_Empty() const { return true; }
    // False for a sink that keeps only captions (a report's walk): there an object whose information is its
    // caption alone, without rows, may come as a text row of that caption, without making the object.
    virtual bool takes_Objects() const { return true; }

protected:
    ~CInfoRowSink() = default;
};

// The face of an information object that hands its rows to a sink; its get_Properties collects the same
// rows. A report walks the rows without making them.
struct IInfoRowSource : IUnknown {
    TAV_INTERFACE(IInfoRowSource, IUnknown, "5C7251ED-9D59-4D48-9395-EFA49E510A4E")
    // Fails only before the first row.
    virtual HRESULT describe_Properties(CInfoRowSink& sink) = 0;
};
