// The clipboard data of a person: which process, which tree (a token the process hands out per tree) and
// which person, never a pointer, so a paste in another process or after the tree closed finds nothing wrong.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/dataobject.h"
#include "platform/win/types.h"

struct PersonClip {
    DWORD processId = 0;
    LONG treeToken = 0;
    LONG personId = 0;
};

struct IPersonClipData : IUnknown {
    TAV_INTERFACE(IPersonClipData, IUnknown, "6B1D9E0A-52C4-4F7E-9C3B-0E8A4D7F2B61")
    virtual HRESULT get_Person(PersonClip* out) = 0;
};

// "Tarvolin-Ostrelle::Person"
CLIPFORMAT person_ClipFormat();
// The token of a tree in this process: the same for one tree while it lives, never 0.
LONG tree_Token(IUnknown* tree);
// A data object offering the person in the person format: the record in global memory, and the object
// itself answers IPersonClipData.
HRESULT create_PersonData(const PersonClip& person, IDataObject** out);
