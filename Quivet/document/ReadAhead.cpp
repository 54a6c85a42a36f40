#include "Quivet/document/ReadAhead.h"

#include "appcontext/IAppContext.h"
#include "model/IReadAhead.h"
#include "platform/text/text.h"

namespace quivet {

void CReadAhead::begin(IAppContext& context, const wxString& file) {
    take(wxString());
    ComPtr<IFamilyTree> tree;
    ComPtr<IReadAhead> reader;
    if (FAILED(context.create_FamilyTree(&tree)) || !tree || FAILED(tree.As(&reader))) return;
    const std::u16string path = text::from_Utf8(file.utf8_string());
    if (reader->begin_ReadAhead(path.c_str()) != S_OK) return;
    file_ = file;
    tree_ = std::move(tree);
}

ComPtr<IFamilyTree> CReadAhead::take(const wxString& file) {
    ComPtr<IFamilyTree> tree = std::move(tree_);
    const bool same = !file.empty() && file == file_;
    file_.clear();
    if (ComPtr<IReadAhead> reader; tree && SUCCEEDED(tree.As(&reader))) reader->end_ReadAhead();
    return same ? tree : ComPtr<IFamilyTree>();
}

}  // namespace quivet
