// A small output stream of wide characters onto a runtime file: buffered, written either as UTF-16
// little-endian after a byte-order mark (binary mode 0x40) or converted to the ANSI code page in text mode
// (a new-line goes to disk as CR LF). The report of the object statistics and text exports write through it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tavdlgx {

class CWideFileBuf {
public:
    // The buffer's size in characters; 0 asks for the default of 1024.
    explicit CWideFileBuf(size_t size = 0);
    ~CWideFileBuf();
    CWideFileBuf(const CWideFileBuf&) = delete;
    CWideFileBuf& operator=(const CWideFileBuf&) = delete;

    // Mode bits: 0x01 read, 0x08 update ("+"), 0x40 UTF-16 with a byte-order mark (binary). True when the
    // file is open.
    bool open(std::u16string_view path, unsigned mode);
    bool is_Open() const { return file_ != nullptr; }
    // Hands the buffered characters to the writer; false (the characters dropped) when it fails.
    bool flush();
    bool put(char16_t c);
    void close();

private:
    bool write_Raw();
    bool write_Converted();

    size_t size_;
    std::u16string buffer_;
    std::FILE* file_ = nullptr;
    bool raw_ = false;
    std::vector<char> bytes_;
};

class CWideFileStream {
public:
    CWideFileStream(std::u16string_view path, unsigned mode);

    bool fail() const { return fail_; }
    CWideFileStream& operator<<(std::u16string_view text);
    CWideFileStream& operator<<(const char16_t* text) {
        return *this << std::u16string_view(text ? text : u"");
    }
    CWideFileStream& operator<<(long long number);
    CWideFileStream& operator<<(int number) { return *this << static_cast<long long>(number); }
    // A new-line, then a flush.
    CWideFileStream& endl();
    void close() { buf_.close(); }

private:
    CWideFileBuf buf_;
    bool fail_ = false;
};

}  // namespace tavdlgx
