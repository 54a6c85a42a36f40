// The sources one owner cites, keyed by their numbers: persons and event values get one on first need, and
// the GEDCOM reader fills them.
#pragma once

#include <map>
#include <vector>

#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "model/IConfigurable.h"
#include "model/IIconSource.h"
#include "model/IObjectFactory.h"
#include "model/IObjectInfo.h"
#include "model/IObjectProvider.h"
#include "model/ISource.h"
#include "model/ISourceable.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

struct IFamilyTree;

class CSourceList : public com::ComObject<ISourceable, IObjectInfo, IIconSource, IObjectProvider, IStringable,
                                          IObjectFactory, IConfigurable>,
                    public EditTableFace {
public:
    explicit CSourceList(IFamilyTree* tree);
    ~CSourceList() override;

    // ISourceable
    HRESULT add_Source(ISource* source) override;
    HRESULT remove_Source(LONG number) override;
    HRESULT get_Source(LONG number, ISource** out) override;
    HRESULT get_Sources(IUnknown** out) override;
    HRESULT is_Empty() override;

    // The numbers of the cited sources, ascending.
    std::vector<LONG> numbers() const;
    // Cites exactly the sources the other cites (none for null); the sources are shared.
    void assign(const CSourceList* other);

    // Passes every source, in ascending number, to the target's add_Source; the sources are shared.
    virtual HRESULT copy_To(IUnknown* target);

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** out) override;

    // IIconSource
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IObjectProvider
    HRESULT get_Objects(IObjectList** out) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // IObjectFactory
    HRESULT create_Object(REFIID id, IUnknown** out) override;

    // IConfigurable
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // The edit table of the IEditDialog tear-off; reset empties the container.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override;
    HRESULT validate() override;
    HRESULT apply() override;
    HRESULT reset() override;

protected:
    // The faces, then ICopyTo and IEditDialog as new tear-offs at each request.
    HRESULT query_TearOff(REFIID iid, void** out) override;
    // Stores the source under the number, replacing and releasing any source there.
    void store(LONG number, ISource* source);
    IFamilyTree* tree() const { return tree_; }

private:
    // ascending number
    std::map<LONG, ComPtr<ISource>> sources_;
    // no reference: the tree owns the container
    IFamilyTree* tree_;
};

// The name the person code uses for a person's or event's container.
using CSources = CSourceList;

// A new plain container with one reference; null and E_INVALIDARG when it cannot be made.
HRESULT new_SourceList(IFamilyTree* tree, ISourceable** out);

// What a source container and a source make on request through IObjectFactory: the source text filter over
// the container's sources (none for a source); null and E_FAIL for an id they do not make.
HRESULT create_SourceObject(ISourceable* sources, REFIID id, IUnknown** out);
// The search module, which lies above the sources, makes the text filter; it registers its maker when the
// library loads.
using SourceSearchMaker = HRESULT (*)(ISourceable* sources, IUnknown** out);
void set_SourceSearchMaker(SourceSearchMaker maker);
