// Builds one RTF document: formatted text is appended to a body at once, fonts and colours are collected in
// tables with indices in order of first use, and both tables go into the header when the document is written.
// The body is kept as Windows-1252 bytes; a long body moves to a scratch file, so a report of any length
// needs little memory. A writer given its output stream ahead sends a long body straight there instead,
// behind a header that foresees the tables (see begin_Output).
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/win/types.h"

struct IStream;

namespace core {

class CRtfWriter {
public:
    // The body starts with the reset format: Times New Roman, 10 pt, black, no attributes, left aligned.
    CRtfWriter();
    ~CRtfWriter();
    CRtfWriter(const CRtfWriter&) = delete;
    CRtfWriter& operator=(const CRtfWriter&) = delete;

    CRtfWriter& reset_Format();
    // Escaped; a null text appends nothing.
    CRtfWriter& write_Text(const char16_t* text);
    CRtfWriter& write_Text(std::u16string_view text);
    // Bytes escape_Text made, appended as they are.
    CRtfWriter& write_Encoded(std::string_view bytes);
    // The body's unwritten end, for bytes escape_Text made: whoever appends to it calls end_Appended with
    // its size before.
    std::string& body() { return body_; }
    void end_Appended(std::size_t from);
    // While out is set, every byte appended to the body is appended to it too; null stops that.
    void capture_Into(std::string* out) { capture_ = out; }
    // The text as write_Text puts it into the body, appended to out.
    static void escape_Text(std::string& out, std::u16string_view text);
    CRtfWriter& end_Paragraph();
    CRtfWriter& begin_Group();
    // Closes only groups that begin_Group opened.
    CRtfWriter& end_Group();
    CRtfWriter& set_Bold(bool on);
    CRtfWriter& set_Italic(bool on);
    CRtfWriter& set_Underline(bool on);
    CRtfWriter& set_Strike(bool on);
    // Size in tenths of a point.
    CRtfWriter& set_FontSize(LONG size);
    // The base size times 1.2 to the power of steps (-8 to 8).
    CRtfWriter& scale_FontSize(int steps);
    // One step up or down from the size set last.
    CRtfWriter& grow_FontSize();
    CRtfWriter& shrink_FontSize();
    CRtfWriter& page_Break();
    CRtfWriter& write_NoBreakSpace();
    CRtfWriter& select_Font(const char16_t* name);
    CRtfWriter& select_Color(COLORREF color);

    // The index of the font (names compare without regard to case) or colour, registered on first use.
    LONG add_Font(const char16_t* name);
    LONG add_Color(COLORREF color);

    LONG current_Size() const { return currentSize_; }
    int group_Depth() const { return depth_; }

    // Writes the whole document; the writer keeps its state, so it may be written again. The first failing
    // write of the stream is returned.
    HRESULT write_Document(IStream* stream) const;

    // From now on a long body goes straight to the stream, which must be empty and able to seek and read,
    // rather than through the scratch file (false too when the body is in the scratch file already): the
    // header goes first, with the tables registered by then and the fonts expected later (in that order).
    // Tables that come out different at the end cost one move of the body within the stream. False, with
    // nothing changed, for a stream that cannot seek or read.
    bool begin_Output(IStream* stream, std::vector<std::u16string> expectedFonts);
    // Writes the rest of the document; the first failure of the stream is returned. Once only.
    HRESULT end_Output();

private:
    struct Font {
        std::u16string name;
        LONG index;
    };
    struct Color {
        COLORREF color;
        LONG index;
    };
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void append(std::string_view bytes);
    // Moves the body to the output or the spill file once it has grown large.
    void spill_IfFull();
    // The header with the tables; the expected fonts not registered yet are added as they would be.
    std::string make_Head(const std::vector<std::u16string>& expectedFonts) const;
    // Sends the header (the first time) and the body kept so far to the output stream.
    void send_Body();
    // Moves the body sent so far behind a header of another length.
    HRESULT move_Sent(std::size_t from, std::size_t to);
    void append_Number(const char* word, long long number);
    void append_Escaped(std::u16string_view text);

    std::vector<Font> fonts_;    // sorted by name, case-insensitive
    std::vector<Color> colors_;  // sorted by colour value
    std::string body_;           // the part of the body not yet moved to the spill file
    std::string* capture_ = nullptr;
    std::unique_ptr<std::FILE, CloseFile> spill_;
    unsigned long long spilled_ = 0;
    bool spillFailed_ = false;
    IStream* output_ = nullptr;  // not owned; set between begin_Output and end_Output
    std::vector<std::u16string> expectedFonts_;
    std::string sentHead_;         // the header sent, empty before the first send
    unsigned long long sent_ = 0;  // body bytes sent behind it
    HRESULT outputResult_ = S_OK;
    LONG currentSize_ = 0;
    LONG baseSize_ = 100;
    int depth_ = 0;
};

}  // namespace core
