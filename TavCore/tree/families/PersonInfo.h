// The information of a person for property pages and information views: its caption and its label and
// value rows, over the person's public faces.
#pragma once

#include "platform/com/unknown.h"

class CInfoRowSink;

namespace core {

class CPerson;

// The person kind text (only when kind is given) and the person's display text.
HRESULT get_PersonCaption(CPerson* person, const char16_t** kind, const char16_t** text);
// The rows: id, name, sex, religion, reference number, place, occupation, the information of the address
// set, note, events, images and sources where they answer one, and the descendant depth; a new row
// collection asked for iid.
HRESULT get_PersonProperties(CPerson* person, REFIID iid, void** out);
// The same rows handed to the sink.
HRESULT describe_PersonProperties(CPerson* person, CInfoRowSink& rows);

}  // namespace core
