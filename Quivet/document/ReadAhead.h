// The family file named on the command line, read on a thread of its own while the main window is being
// built: the document that opens the file then takes the tree that has read it.
#pragma once

#include <wx/string.h>

#include <chrono>

#include "model/IFamilyTree.h"
#include "model/IReadAhead.h"
#include "platform/com/ComPtr.h"

struct IAppContext;

namespace quivet {

class CReadAhead {
public:
    // Starts reading the file into a new tree of the context; nothing when the tree cannot read it ahead.
    void begin(IAppContext& context, const wxString& file);
    // The tree that has read the file, once its read has ended; null when none was read ahead for it. A read
    // ahead of another file is dropped.
    ComPtr<IFamilyTree> take(const wxString& file);
    // True while a read ahead still reads after waiting at most the time for it to end.
    bool still_Reading(std::chrono::milliseconds time) const;

private:
    wxString file_;
    // Its release waits for the read to end.
    ComPtr<IFamilyTree> tree_;
    ComPtr<IReadAhead> reader_;  // the same tree's, taken before its read began
};

}  // namespace quivet
