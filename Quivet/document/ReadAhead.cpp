/*
 * Starts reading a file into a new tree ahead of time and hands that tree over if the same file is
 * asked for later. The tree, its reader and the file name are set together and given up together.
 */
#include "Quivet/document/ReadAhead.h"

#include "appcontext/IAppContext.h"
#include "platform/text/text.h"

namespace quivet {

void CReadAhead::begin(IAppContext& context, const wxString& file) {
    // An empty name matches no file, so this ends and drops an earlier read.
    take(wxString());
    ComPtr<IFamilyTree> tree;
    ComPtr<IReadAhead> reader;
    if (FAILED(context.create_FamilyTree(&tree)) || !tree || FAILED(tree.As(&reader))) return;
    const std::u16string path = text::from_Utf8(file.utf8_string());
    // Only S_OK counts as started; other success codes keep nothing.
    if (reader->begin_ReadAhead(path.c_str()) != S_OK) return;
    file_ = file;
    tree_ = std::move(tree);
    reader_ = std::move(reader);
}

ComPtr<IFamilyTree> CReadAhead::take(const wxString& file) {
    ComPtr<IFamilyTree> tree = std::move(tree_);
    const ComPtr<IReadAhead> reader = std::move(reader_);
    const bool same = !file.empty() && file == file_;
    file_.clear();
    // The read is ended even when another file is asked for, and before the tree is handed over.
    if (reader) reader->end_ReadAhead();
    return same ? tree : ComPtr<IFamilyTree>();
}

bool CReadAhead::still_Reading(std::chrono::milliseconds time) const {
    return reader_ && reader_->wait_ReadAhead(static_cast<DWORD>(time.count())) == S_FALSE;
}

}  // namespace quivet
