// The table configurations of the table views: the manager with its list of configurations, one of them
// current, and a configuration with its ordered columns.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "TavCore/model/IClassInfo.h"
#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IEditDialog.h"
#include "TavCore/model/IFieldInfo.h"
#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/ISelection.h"
#include "TavCore/model/ITableConfig.h"
#include "TavCore/model/ITableManager.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CFieldNode;

class CTableManager : public ITableManager,
                      public ISelection,
                      public IEditDialog,
                      public IClassInfo,
                      public IObjectInfo,
                      public IConfigurable {
public:
    virtual ~CTableManager();

    LONG refs_ = 0;
    com::ComPtr<IUnknown> tree_;
    // In order of creation.
    std::list<com::ComPtr<ITableConfig>> configs_;
    com::ComPtr<ITableConfig> current_;
};

class CTableConfig : public ITableConfig,
                     public IConfigurable,
                     public IClassInfo,
                     public IObjectInfo,
                     public IStringable {
public:
    virtual ~CTableConfig();

    LONG refs_ = 0;
    // The columns, in order.
    std::list<com::ComPtr<IFieldInfo>> fields_;
    // Every field description the configuration may choose from.
    std::list<com::ComPtr<IFieldInfo>> candidates_;
    std::u16string name_;
    GUID classId_{};
    // The field descriptions of the tree's event types, made on first need.
    std::unique_ptr<CFieldNode> fieldSource_;
};

// Appends the field, or its sub-fields (descending when asked), to the list.
void flatten_Fields(IFieldInfo* field, std::list<com::ComPtr<IFieldInfo>>* out, bool descend,
                    bool innerNodes);
