// The source search: the person search's text and match-case flag, a source filter and the chosen source.
#pragma once

#include "TavCore/search/CSearch.h"
#include "model/IEditDialog.h"
#include "model/ISourceSearch.h"
#include "platform/com/ComExtension.h"
#include "platform/com/ComPtr.h"

namespace core {
class CFamilyTree;
}
struct ISource;
struct ISourceable;

class CSourceSearch : public com::ComExtension<CSearch, ISourceSearch, IEditDialog> {
public:
    // The register is held; it may be null.
    explicit CSourceSearch(ISourceable* sources);
    ~CSourceSearch() override;

    // ISelection: the chosen source asked for the iid.
    HRESULT get_Selected(REFIID iid, void** out) override;

    // ICloneable: text, field, match case and register; no chosen source.
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // IConfigurable: the dialog of the source search.
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // ISourceSearch
    HRESULT get_Text(const char16_t** text) override;
    HRESULT get_MatchCase(BYTE* flag) override;
    HRESULT put_Text(const char16_t* text) override;
    HRESULT put_MatchCase(BYTE flag) override;
    // The sources of the container whose text matches "*text*" as a wildcard pattern; E_INVALIDARG when the
    // pattern does not compile.
    HRESULT filter_Sources(IUnknown* container, ISourceable** out) override;

    // IEditDialog
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override;
    HRESULT validate() override;
    HRESULT apply() override;
    HRESULT reset() override;

protected:
    // Only the faces of a source search; not the person search's others (its selection target, text and
    // information faces).
    void* walk_Faces(REFIID iid) override;
    void* query_Face(REFIID iid) override { return nullptr; }

private:
    com::ComPtr<ISource> chosen_;
    // the tree's register; null without a tree
    com::ComPtr<ISourceable> sources_;
};

HRESULT new_SourceSearch(core::CFamilyTree* tree, ISourceSearch** out);
