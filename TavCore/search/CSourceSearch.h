// The source search: the person search's text and match-case flag, a source filter and the chosen source.
#pragma once

#include "TavCore/model/IEditDialog.h"
#include "TavCore/model/ISourceSearch.h"
#include "TavCore/search/CSearch.h"
#include "platform/com/ComExtension.h"
#include "platform/com/ComPtr.h"

class CFamilyTree;
struct ISource;
struct ISourceable;

class CSourceSearch : public com::ComExtension<CSearch, ISourceSearch, IEditDialog> {
public:
    explicit CSourceSearch(ISourceable* sources);
    ~CSourceSearch() override;
    HRESULT get_Selected(REFIID iid, void** out) override;

    // ISourceSearch
    HRESULT get_Text(const char16_t** text) override;
    HRESULT get_MatchCase(BYTE* flag) override;
    HRESULT put_Text(const char16_t* text) override;
    HRESULT put_MatchCase(BYTE flag) override;
    HRESULT filter_Sources(IUnknown* container, ISourceable** out) override;

    // IEditDialog
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override;
    HRESULT validate() override;
    HRESULT apply() override;
    HRESULT reset() override;

private:
    com::ComPtr<ISource> chosen_;
    // the tree's register; null without a tree
    com::ComPtr<ISourceable> sources_;
};

HRESULT new_SourceSearch(CFamilyTree* tree, ISourceSearch** out);
