// The field description of one catalog node: reads a column's value or text, orders two rows and names the
// column and its value type.
#pragma once

#include <string>

#include "TavCore/model/IClassInfo.h"
#include "TavCore/model/IFieldInfo.h"
#include "TavCore/model/IObjectInfo.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CFieldNode;
struct IObjectSequence;

// The description's own table: the property sequence, the destructor and reading another interface of a
// value.
struct FieldInfoInternalFace {
    virtual HRESULT make_Properties(IObjectSequence** properties) = 0;
    virtual ~FieldInfoInternalFace() = default;
    virtual HRESULT read_Interface(REFIID iid, void** out, IUnknown* object) = 0;
};

class CFieldInfo : public FieldInfoInternalFace,
                   public IFieldInfo,
                   public IClassInfo,
                   public IObjectInfo,
                   public IStringable {
public:
    ~CFieldInfo() override;

    LONG refs_ = 0;
    // Not counted.
    CFieldNode* node_ = nullptr;
    std::u16string name_;
};
