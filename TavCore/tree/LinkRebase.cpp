#include "TavCore/tree/LinkRebase.h"

#include <algorithm>

#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/images/FolderMove.h"
#include "general/IGeneral.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IEnumAttachments.h"
#include "platform/com/EnumCursor.h"

namespace core {

bool CLinkRebase::run(IUnknown* attachments, const char16_t* newFolder, const char16_t* oldFolder,
                      IProgressSrc* progress) {
    moved_.clear();
    ComPtr<IAttachmentList> list;
    if (!attachments || !newFolder || !oldFolder || FAILED(attachments->QueryInterface(IID_PPV_ARGS(&list))))
        return true;
    IGeneral& g = general();
    // Every link moves between the same two folders: their parts are worked out once.
    images::CFolderMove move(newFolder, oldFolder);
    LONG count = 0;
    list->get_Count(&count);
    CProgressRange range(progress, static_cast<ULONG>(count > 0 ? count : 0), 0);
    // Whether to stop is asked once a shown step (one per cent), not once a link: an answer may pump the
    // window's messages.
    const LONG askEvery = std::max<LONG>(1, count / 100);
    LONG index = 0;
    // First every relative link is resolved against the old folder, then all are rewritten: a link met a
    // second time is still read as it was.
    for (com::CursorOf<IAttachmentList> cursor(list.Get()); !cursor.at_End(); cursor.advance(), ++index) {
        if (index % askEvery == 0 && range.IsCanceled()) {
            moved_.clear();
            return false;
        }
        range.Step();
        ComPtr<IFileLink> link;
        const char16_t* path = nullptr;
        const char16_t* full = nullptr;
        if (FAILED(cursor.get()->QueryInterface(IID_PPV_ARGS(&link))) || FAILED(link->get_Path(&path)) ||
            !path || !*path || g.is_AbsolutePath(path))
            continue;
        Moved entry{link, path, {}};
        if (FAILED(link->get_FullPath(oldFolder, &full)) || !full) continue;
        entry.full = full;
        moved_.push_back(std::move(entry));
    }
    // A link that cannot be rewritten against a folder (a bare path of its own) keeps the path it was given.
    for (const Moved& entry : moved_)
        (void)entry.link->put_RelativePath(newFolder, entry.full.c_str());
    return true;
}

void CLinkRebase::undo() {
    // Backwards, so a link met twice ends with the path it had first. Nothing is left to report to: a link
    // that refuses keeps the new path.
    for (auto entry = moved_.rbegin(); entry != moved_.rend(); ++entry)
        (void)entry->link->put_Path(entry->before.c_str());
    moved_.clear();
}

}  // namespace core
