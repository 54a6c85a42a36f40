// The sources one owner cites, keyed by their numbers: persons and event values get one on first need, and
// the GEDCOM reader fills them.
#pragma once

#include <map>

#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IObjectFactory.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/IObjectProvider.h"
#include "TavCore/model/ISourceable.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

class CFamilyTree;
struct ISource;

class CSourceList : public com::ComObject<ISourceable, IObjectInfo, IIconSource, IObjectProvider, IStringable,
                                          IObjectFactory, IConfigurable> {
public:
    explicit CSourceList(CFamilyTree* tree);
    ~CSourceList() override;
    // Passes every source, in ascending number, to the target's add_Source.
    virtual HRESULT copy_To(IUnknown* target);
    // Empties the container.
    virtual void reset();

    // IObjectProvider
    HRESULT get_Objects(IObjectList** out) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

protected:
    // ascending number
    std::map<LONG, com::ComPtr<ISource>> sources_;
    // no reference
    CFamilyTree* tree_;
};

// The name the person code uses for a person's or event's container.
using CSources = CSourceList;

HRESULT new_SourceList(CFamilyTree* tree, ISourceable** out);
