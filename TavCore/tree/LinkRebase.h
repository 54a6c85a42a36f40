// Moving the base folder of a tree's file links when the family file moves to another folder: a relative
// link is rewritten so that it names the same file from the new folder; an absolute link stays as it is.
#pragma once

#include <string>
#include <vector>

#include "model/IFileLink.h"
#include "platform/com/ComPtr.h"

struct IProgressSrc;

namespace core {

class CLinkRebase {
public:
    // Walks the attachment list once, through the links it hands out. Every link is resolved against the old
    // folder before any is changed, so a link the list hands out twice (a family's picture seen from both
    // partners) moves once. False, with every link as it was, when the progress reported a cancel.
    bool run(IUnknown* attachments, const char16_t* newFolder, const char16_t* oldFolder,
             IProgressSrc* progress);
    // Puts back the stored paths the run changed (a save that failed after the move).
    void undo();

private:
    struct Moved {
        ComPtr<IFileLink> link;
        std::u16string before;
        std::u16string full;
    };
    std::vector<Moved> moved_;
};

}  // namespace core
