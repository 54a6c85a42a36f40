// The object an HTML export works against: the persons and families a tree exports, model objects as
// information trees filtered by the export selection, and the output files, which it can pack into one
// archive.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "TavCommon/connections/CProgress.h"
#include "TavCore/model/IAttachments.h"
#include "TavCore/model/ICloneable.h"
#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IExportBook.h"
#include "TavCore/model/IFilterHolder.h"
#include "TavCore/model/IIconSource.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/IPersonManager.h"
#include "TavCore/model/ITreeClass.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

struct IExportSelection;

// The second face is the tree's class interface, answered for its base folder (get_BaseFolder).
class CBook : public IPersonManager,
              public ITreeClass,
              public IAttachments,
              public IConfigurable,
              public ICloneable,
              public IExportBook,
              public IFilterHolder {
public:
    virtual ~CBook();
    virtual HRESULT make_FilteredInfo(IObjectInfo** filtered, IObjectInfo* info, IUnknown* owner);
    virtual HRESULT get_Families(IUnknown** families);
    virtual HRESULT set_NeedsCollect(BOOL needsCollect);
    virtual HRESULT get_NeedsCollect(BYTE* needsCollect);
    virtual HRESULT get_RelativePath(const char16_t** relative, const char16_t* path);
    virtual HRESULT get_FullPath(const char16_t** path, const char16_t* name);
    virtual HRESULT add_File(const char16_t* name);
    virtual HRESULT write_BookPackage(const char16_t* zipPath);
    virtual HRESULT collect_BookPersons(std::vector<com::ComPtr<IUnknown>>* persons);
    virtual HRESULT collect_BookFamilies(std::vector<com::ComPtr<IUnknown>>* families);
    virtual HRESULT collect();
    virtual HRESULT reset();
    virtual HRESULT sort_Files();
    virtual HRESULT has_Content(IObjectInfo* info, IUnknown* owner);

    LONG refs_ = 0;
    com::ComPtr<IPersonManager> sourcePersons_;
    com::ComPtr<IExportSelection> filter_;
    std::vector<com::ComPtr<IUnknown>> persons_;
    std::vector<com::ComPtr<IUnknown>> families_;
    BYTE needsCollect_ = 1;
    std::u16string baseFolder_;
    std::vector<std::u16string> files_;
    BYTE filesUnsorted_ = 0;
    com::ComPtr<IUnknown> indexManager_;
    CProgress progress_;
    // Cached verdicts of check_Object, by object identity.
    std::set<IUnknown*> refused_;
    std::set<IUnknown*> accepted_;
    std::deque<com::ComPtr<IUnknown>> recent_;
    ULONG queueLimit_ = 1024;
    LONG hits_ = 0;
    LONG evaluations_ = 0;
};

// One node of a filtered information tree: the object and the children that may be exported.
class CFilteredInfo : public IObjectInfo, public IIconSource, public IStringable {
public:
    virtual ~CFilteredInfo();

    LONG refs_ = 0;
    com::ComPtr<IObjectInfo> info_;
    std::vector<com::ComPtr<IObjectInfo>> children_;
};
