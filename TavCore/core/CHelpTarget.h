// Opens the program's help by help id, by topic or by a full-text search, falling back to the start-up help
// or the product's web address when the help file is missing.
#pragma once

#include <string>

#include "TavCore/model/IHelpTarget.h"
#include "TavCore/model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CHelpTarget : public com::ComObject<IHelpTarget, IStringable, IText> {
public:
    CHelpTarget(IUnknown* owner, HWND window);
    ~CHelpTarget() override;
    virtual HRESULT download(const char16_t* path, const char16_t* url, HWND window);
    virtual const char16_t* get_HelpText();
    virtual const char16_t* get_HelpFileName();
    virtual const char16_t* get_HelpFilePath();
    virtual const char16_t* get_VozizididName();
    virtual const char16_t* get_VozizididPath();
    virtual HRESULT check_HelpFile(HWND window);
    // The stored help file, else the program's own when it exists.
    virtual HRESULT get_HelpFile(const char16_t** path);
    virtual HRESULT show_Vozizidid(HWND window);
    // The topic file of a help id from the message library.
    virtual HRESULT resolve_HelpId(const char16_t** topic, LONG id);

    // IStringable
    HRESULT get_String(const char16_t** text) override;

private:
    std::u16string helpFile_;
    // the default window
    HWND window_;
    com::ComPtr<IUnknown> owner_;
    // the message library loaded as data, or null
    HMODULE messages_;
    // 127
    LANGID language_;
};

HRESULT create_HelpTarget(IHelpTarget** out, IUnknown* owner, HWND window);
