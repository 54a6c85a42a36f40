// The text of a new source and its creation with the next free number of the tree's source register.
#pragma once

#include <string>

#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/ISourceCreator.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "streams/stringable.h"

struct IFamilyTree;
struct ISourceable;

class CSourceCreator : public com::ComObject<ISourceCreator, IConfigurable, ICloneable, IStringable, IText> {
public:
    explicit CSourceCreator(ISourceable* sources);
    ~CSourceCreator() override;

    // IConfigurable: the settings are not stored; Configure shows the source dialog.
    bool load_Settings(IProperties* store) override { return true; }
    bool save_Settings(IProperties* store) override { return true; }
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // ISourceCreator (get_Text and put_Text are also the IText operations)
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;
    HRESULT create_Source(ISource** out) override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

private:
    std::u16string text_;
    // null when made without a tree
    com::ComPtr<ISourceable> sources_;
};

// The creator with the tree's source register; without a tree it has none and creates nothing.
HRESULT new_SourceCreator(IFamilyTree* tree, ISourceCreator** out);
