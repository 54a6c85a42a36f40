// The page writer of the HTML export: one writer per page file, streaming elements in call order. Every tag
// opened through it is closed by End or, at the latest, when the writer is destroyed ("</html>" last). Pages
// start with their document type and are UTF-8 (their head says so); page text is escaped and attribute
// values have & < > and " replaced.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/stream.h"
#include "platform/text/format.h"

namespace core {

class CHtmlProject;
class CPageFileQueue;

class CHtmlWriter {
public:
    // How the page reaches its file: opened at once and written in pieces, or, for a page finished before the
    // project's page queue ends (a person page), handed whole to the queue where one runs.
    enum class Delivery { Direct, Queued };

    // Opens fileName (relative to the project's destination folder) and writes the document type and
    // "<html>"; the name is registered with the project's files.
    CHtmlWriter(const char16_t* fileName, CHtmlProject* project, Delivery delivery = Delivery::Direct);
    CHtmlWriter(const CHtmlWriter&) = delete;
    CHtmlWriter& operator=(const CHtmlWriter&) = delete;
    virtual ~CHtmlWriter();

    virtual CHtmlWriter& WriteHeadExtra() { return *this; }
    virtual CHtmlWriter& WritePageHeader();
    virtual CHtmlWriter& WritePageFooter();

    // Finishes what is open and opens fileName; a null name leaves the writer without a file.
    void Open(const char16_t* fileName);
    // False when the page file could not be created or a write failed (a queued page counts as good).
    bool is_Good() const { return writing(); }
    const std::u16string& file_Name() const { return fileName_; }
    CHtmlProject* project() const { return project_; }

    // Tags, named in ASCII. The attribute text is written as given.
    CHtmlWriter& Tag(const char16_t* tag);
    CHtmlWriter& Tag(const char16_t* tag, std::u16string_view attributes);
    template <text::FormatArgument... Args>
    CHtmlWriter& TagF(const char16_t* tag, const char16_t* format, Args... args) {
        return Tag(tag, text::format(format, args...));
    }
    CHtmlWriter& End();
    CHtmlWriter& EndAll();
    int open_Tags() const { return static_cast<int>(tags_.size()); }

    CHtmlWriter& Heading(int level);
    CHtmlWriter& FontColor(unsigned rgb);
    CHtmlWriter& FontSize(int delta);
    CHtmlWriter& MailLink(const char16_t* address);
    CHtmlWriter& Link(const char16_t* target, const char16_t* title = nullptr,
                      const char16_t* frame = nullptr);
    CHtmlWriter& Anchor(const char16_t* name);
    CHtmlWriter& Table(int percent);
    CHtmlWriter& Row();
    CHtmlWriter& Cell(int percent);
    CHtmlWriter& DivLeft();
    CHtmlWriter& DivRight();
    CHtmlWriter& DivCenter();
    CHtmlWriter& Body(const char16_t* background = nullptr);
    CHtmlWriter& Frameset(bool rows, bool border, const std::vector<int>& sizes);

    // The head: the encoding's declaration, WriteHeadExtra, the style sheet (when given) and the title.
    CHtmlWriter& Head(const char16_t* title, const char16_t* styleSheet);
    CHtmlWriter& Title(const char16_t* text);
    CHtmlWriter& Frame(const char16_t* source, const char16_t* name);
    CHtmlWriter& Image(const char16_t* source, const char16_t* alt, bool border, bool middle);
    CHtmlWriter& Icon(IUnknown* object);
    CHtmlWriter& Symbol(const char16_t* text);
    CHtmlWriter& BackLink();
    CHtmlWriter& PageBreak();
    CHtmlWriter& CurrentTime();
    // Formatted output written unescaped (markup the caller builds).
    template <text::FormatArgument... Args>
    CHtmlWriter& Printf(const char16_t* format, Args... args) {
        return Raw(text::format(format, args...));
    }
    CHtmlWriter& Raw(std::u16string_view markup);
    // An attribute value, escaped (the markup around it is the caller's).
    CHtmlWriter& Attribute(std::u16string_view value);
    CHtmlWriter& Text(const char16_t* text);
    CHtmlWriter& Text(std::u16string_view text);
    CHtmlWriter& Number(long long n);

    // Markup written between begin_Capture and end_Capture goes to the page and is also appended to out as
    // the page's bytes (captures may nest; nothing reaches the file meanwhile); Encoded writes such bytes
    // again (their tags must be balanced).
    std::size_t begin_Capture();
    void end_Capture(std::size_t start, std::string& out);
    CHtmlWriter& Encoded(std::string_view bytes);

    // The target relative to the current page (absolute targets as they are, others below the destination
    // folder), with slashes.
    std::u16string RelativePath(std::u16string_view target) const;
    static std::u16string SlashPath(std::u16string_view path);

    // The current local time in ctime's form, without its line feed.
    static std::u16string time_Text();

private:
    // Writes "<tag attributes>" or "<tag attributes/>" (attributes: name/value pairs, values escaped).
    void element(const char16_t* tag,
                 std::initializer_list<std::pair<const char16_t*, std::u16string_view>> attributes, bool push,
                 bool empty = false);
    void push(const char16_t* tag);
    // Writes markup given as its bytes and, unless end is empty, opens a tag closed by end ("</tr>").
    void markup(std::string_view bytes, std::string_view end);
    void close();
    void flush();
    // Whether markup goes to the file: it is open or queued, and no write failed.
    bool writing() const { return (stream_ || queue_) && !failed_; }
    // Flushes pending_ once it is full, unless a capture runs.
    void appended();

    CHtmlProject* project_;
    std::u16string fileName_;
    // The file name is below the destination without "." or ".." (the quick way to relative paths).
    bool plainName_ = false;
    Delivery delivery_;
    ComPtr<IStream> stream_;
    // The queue the page goes to when it closes, and the page's whole path.
    CPageFileQueue* queue_ = nullptr;
    std::u16string queuedPath_;
    bool failed_ = false;
    // The open tags' end tags ("</td>") as the file's bytes, so that End copies one piece.
    std::vector<std::string> tags_;
    // The page's UTF-8 bytes not yet written to the file.
    std::string pending_;
    // The captures running: pending_ is not flushed meanwhile.
    int captures_ = 0;
};

// The position of the last "<!-- footer -->" in a page (case ignored), or -1.
long long FindFooterMarker(const unsigned char* bytes, std::size_t count);

}  // namespace core
