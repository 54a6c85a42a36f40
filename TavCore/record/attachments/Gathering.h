// The attachment lists of the model objects: each gathers, through a new collector, the objects that hold
// files below it and hands out the collector's list. A part that cannot be had contributes nothing.
#pragma once

#include "platform/com/unknown.h"

struct IEvent;
struct IFamily;
struct INote;
struct IPerson;
struct IPersonManager;
struct ISourceable;

namespace attachments {

// The parts of a record that may hold files. A part the record knows to be empty is passed over, so that a
// walk over a large tree makes no picture list, event list, note or source list for a record without one.
struct RecordParts {
    bool images = true;
    bool events = true;
    bool note = true;
    bool sources = true;
};

// Every person the manager enumerates, in its order.
HRESULT gather_Persons(IPersonManager* persons, IUnknown** out);
// The image list, the partner families, the events, the note and the sources of the person.
HRESULT gather_Person(IPerson* person, IUnknown** out, RecordParts parts = {});
// The family's events, then its note and its sources (either may be null); parts.events only is read.
HRESULT gather_Family(IFamily* family, INote* note, ISourceable* sources, IUnknown** out,
                      RecordParts parts = {});
// The event's pictures and its note.
HRESULT gather_Event(IEvent* event, IUnknown** out, RecordParts parts = {});

}  // namespace attachments
