// Walks the decoded text of a GEDCOM file by lines and records: one current and one look-ahead line, record
// and child navigation, and a value joined with its CONC and CONT lines. The reader derives its own parser
// and replaces the hook for the header's SCHEMA record.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "TavCore/formats/gedcom/CGedcomLine.h"
#include "TavCore/formats/gedcom/GedcomDamage.h"
#include "TavCore/formats/text/CTextBuffer.h"
#include "TavCore/record/dates/CJulianDate.h"
#include "TavCore/record/values/CKeptLines.h"
#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IReader;

class CGedcomParser {
public:
    // Where the lines a reader drops are kept while it reads one owner (a record, an event): the owner's
    // store, made on first need (null when it cannot be), and the level of the owner's children.
    struct KeptSink {
        CKeptLines* (*get)(void* owner) = nullptr;
        void* owner = nullptr;
        ULONG childLevel = 0;
        // Whether lines below a child that a reader took are kept; else only whole children.
        bool anchors = true;
    };
    // Keeps the lines dropped below the current line in the owner's store until it ends; the enclosing
    // owner's store again after that.
    class KeepScope {
    public:
        // Get gives the store of the owner, the current line, whose children are kept.
        template <auto Get, class Owner>
        static KeepScope below_Line(CGedcomParser* parser, Owner* owner) {
            return KeepScope(parser,
                             KeptSink{&call<Get, Owner>, owner, parser ? parser->get_Line()->level_ + 1 : 0});
        }
        KeepScope(CGedcomParser* parser, const KeptSink& sink);
        ~KeepScope();
        KeepScope(const KeepScope&) = delete;
        KeepScope& operator=(const KeepScope&) = delete;

    private:
        template <auto Get, class Owner>
        static CKeptLines* call(void* owner) {
            return Get(static_cast<Owner*>(owner));
        }

        CGedcomParser* parser_;
        KeptSink outer_;
        CGedcomLine outerAnchor_;
        bool outerHasAnchor_;
    };

    CGedcomParser();
    virtual ~CGedcomParser();
    CGedcomParser(const CGedcomParser&) = delete;
    CGedcomParser& operator=(const CGedcomParser&) = delete;

    // Advances one line: the look-ahead becomes current; false when no further line could be split.
    virtual bool read_Line();
    // Called with the header's SCHEMA line current; the base does nothing.
    virtual bool read_Schema();
    // Keeps the file-name part of the header's FILE value.
    virtual void set_FileName(const char16_t* name);
    // Reads the header record when the look-ahead is HEAD; false, consuming nothing, otherwise.
    virtual bool read_Header();

    // Reads the whole text, its first line and the header. E_FAIL when no line has a level, as soon as the
    // first million characters hold none; a read error of the reader as it is. expectedUnits, when known, is
    // reserved at once instead of growing the text.
    HRESULT open_Stream(IReader* reader, std::size_t expectedUnits = 0);
    // Loads the whole file at the path, its bytes decoded from the OEM code page, and reads its first line
    // and the header. False, leaving the parser empty, without load, for a file that cannot be read or is
    // empty, and when no line has a level.
    bool open_File(const char16_t* path, bool load = true);
    const CGedcomLine* first_Record();
    // The next line at exactly that level, or null when the enclosing record ends.
    const CGedcomLine* next_Record(ULONG level);
    // The next line when it is deeper than the current one.
    const CGedcomLine* next_Child();
    // The next line when it is a CONC or CONT line deeper than the level: in a damaged file, one below a
    // continuation line.
    const CGedcomLine* next_Continuation(ULONG level);
    // Consumes every line deeper than the level; counted as dropped.
    void skip_To(ULONG level);
    // Counts the current line as dropped and consumes its sub-lines: a reader that cannot keep it.
    void drop_Line();
    // Consumes every line deeper than the level as dropped, none of them kept: what lies below a line but
    // above its first sub-line's level (a level jump) is no sub-line that a save could write back there.
    void skip_Unkept(ULONG level);
    // Counts the current line as dropped without consuming anything: a reader that keeps only part of it.
    void count_Dropped();
    const CGedcomLine* get_Line() const { return &current_; }
    // The current line has sub-lines.
    bool has_Children() const { return !atEnd_ && next_.level_ > current_.level_; }
    // The current line's first sub-line is a CONC or CONT line.
    bool is_Continued() const { return has_Children() && (next_.is_Tag(u"CONC") || next_.is_Tag(u"CONT")); }
    // The current value joined with its CONC and CONT lines (CONT after a carriage return and line feed);
    // consumes every sub-line of the current line. Valid until the next call.
    const char16_t* get_Text();
    // The lines kept below the current line so far (it must be the owner's child) are matched at the save
    // by this value instead of the line's own: an inline citation, which the save writes as a pointer to the
    // source its text became.
    void name_Anchor(std::u16string_view value);
    // The position of the text's last character, and the characters consumed so far: for progress.
    LONG get_Length() const;
    LONG get_Position() const;
    // Frees the text; true when all of it had been read.
    bool close();

    bool is_AtEnd() const { return atEnd_; }
    const std::u16string& get_FileName() const { return fileName_; }
    // The header's DATE value as the date parser reads it; no date without one.
    const CJulianDate& get_HeaderDate() const { return headerDate_; }
    LONG get_LinesRead() const { return linesRead_; }
    // Damage met so far, in the order of the text: the first of it, and its total.
    const GedcomDamageList& get_Damage() const { return damage_; }
    // The lines of the records that no reader kept, by tag (cut to a few characters), counting only the
    // outermost line of what was dropped. The header is not counted.
    const std::map<std::u16string, ULONG>& get_Dropped() const { return dropped_; }
    // The header's lines of the program that wrote the file (its submitter, language, a GEDCOM 7 schema),
    // for the header of a save.
    const CKeptLines& get_KeptHeader() const { return keptHeader_; }
    // The lines of the records kept unread for the save, by tag, counted as the dropped ones are.
    const std::map<std::u16string, ULONG>& get_Kept() const { return kept_; }

protected:
    // Reads the next line and sets at-end from the result.
    void advance();
    const CGedcomLine& get_LookAhead() const { return next_; }

private:
    std::unique_ptr<CTextBuffer> text_;
    bool atEnd_ = false;
    std::u16string fileName_;
    CWideBuffer scratch_;
    CGedcomLine current_;
    CGedcomLine next_;
    bool haveCurrent_ = false;
    CJulianDate headerDate_;
    LONG linesRead_ = 0;
    GedcomDamageList damage_;
    // Counting starts with the first record.
    bool counting_ = false;
    // The level of the line being dropped while its sub-lines pass; none above the maximum.
    ULONG droppedLevel_ = kNoDrop;
    std::map<std::u16string, ULONG> dropped_;
    std::map<std::u16string, ULONG> kept_;
    CKeptLines keptHeader_;
    static constexpr ULONG kNoDrop = ~ULONG(0);
    KeptSink sink_;
    // The owner's last child line, below which deeper dropped lines are kept; a copy of the current line,
    // whose parts stay in the text.
    CGedcomLine anchor_;
    bool hasAnchor_ = false;
    ULONG anchorSerial_ = 0;
    ULONG keptSerial_ = 0;
    // The line being dropped goes to this store, below this anchor key.
    CKeptLines* keeping_ = nullptr;
    std::u16string keptAnchor_;
    // Where the lines below the last anchor that has any begin.
    CKeptLines* anchoredStore_ = nullptr;
    std::size_t anchoredFrom_ = 0;
    ULONG keptBase_ = 0;

    // keep: the line may be kept (a reader that keeps part of a line counts it without).
    void count(const CGedcomLine& line, bool keep = true);
    // Keeps the current header line and its sub-lines.
    void keep_HeaderLines(ULONG childLevel);
    // Forgets the text and everything read from it.
    void reset();
    // Takes the text and reads its first line and the header; false, and empty, without a line.
    bool start(std::unique_ptr<CTextBuffer> text);
};
