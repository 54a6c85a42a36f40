// Walks the decoded text of a GEDCOM file by lines and records: one current and one look-ahead line, record
// and child navigation, and a value joined with its CONC and CONT lines. The reader derives its own parser
// and replaces the hook for the header's SCHEMA record.
#pragma once

#include <memory>

#include "TavCore/gedcom/CGedcomLine.h"
#include "TavCore/text/CTextBuffer.h"
#include "platform/com/unknown.h"
#include "platform/win/types.h"

class CJulianDate;
struct IReader;

class CGedcomParser {
public:
    CGedcomParser();
    virtual ~CGedcomParser();
    CGedcomParser(const CGedcomParser&) = delete;
    CGedcomParser& operator=(const CGedcomParser&) = delete;

    // Advances one line.
    virtual bool read_Line();
    // Called with the header's SCHEMA line current; the base does nothing.
    virtual bool read_Schema();
    virtual void set_FileName(const char16_t* name);
    virtual bool read_Header();

    // Reads the whole text, its first line and the header.
    HRESULT open_Stream(IReader* reader);
    const CGedcomLine* first_Record();
    // The next line at exactly that level, or null when the enclosing record ends.
    const CGedcomLine* next_Record(ULONG level);
    // The next line when it is deeper than the current one.
    const CGedcomLine* next_Child();
    void skip_To(ULONG level);
    const CGedcomLine* get_Line() const;
    // The current value joined with its continuation lines; valid until the next call.
    const char16_t* get_Text();
    LONG get_Length() const;
    LONG get_Position() const;
    bool close();

    std::unique_ptr<CTextBuffer> text_;
    bool atEnd_ = false;
    const char16_t* joined_ = nullptr;
    const char16_t* fileName_ = nullptr;
    CWideBuffer scratch_;
    std::unique_ptr<CGedcomLine> current_;
    std::unique_ptr<CGedcomLine> next_;
    // Parsed from the header's DATE line.
    std::unique_ptr<CJulianDate> headerDate_;
    LONG linesRead_ = 0;
};
