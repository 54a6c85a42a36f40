// Opens the program's help by help id, by topic or by a full-text search, falling back to the start-up help
// or the product's web address when the help file is missing.
#pragma once

#include <string>
#include <string_view>

#include "model/IHelpTarget.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CHelpTarget : public com::ComObject<IHelpTarget, IStringable, IText> {
public:
    CHelpTarget(IUnknown* owner, HWND window);
    ~CHelpTarget() override;

    // IHelpTarget
    HRESULT set_HelpFile(const char16_t* name) override;
    HRESULT search_Keyword(const char16_t* text, HWND window) override;
    HRESULT show_Help(LONG helpId, HWND window) override;
    HRESULT show_Topic(const char16_t* topic, HWND window) override;

    // Downloads the URL into the file, with the owner as progress source.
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
    // IText
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;

protected:
    // The help viewer of the GUI layer: a book at a topic (empty: its start page), a search, a web address.
    virtual bool open_Book(std::u16string_view book, std::u16string_view topic);
    virtual bool search_Book(std::u16string_view book, std::u16string_view query);
    virtual bool open_Address(const char16_t* address);

private:
    // "<program folder>/<name>" in the text ring.
    const char16_t* in_ProgramFolder(const char16_t* name);

    std::u16string helpFile_;
    // whether the help file is the program's own (it follows the language)
    bool ownFile_ = false;
    // the default window
    [[maybe_unused]] HWND window_;
    com::ComPtr<IUnknown> owner_;
    // the message library loaded as data, or null
    HMODULE messages_;
};

HRESULT create_HelpTarget(IHelpTarget** out, IUnknown* owner, HWND window);

// The search query of a text: every blank, tab, line feed and carriage return becomes ';'.
std::u16string make_HelpQuery(std::u16string_view text);
