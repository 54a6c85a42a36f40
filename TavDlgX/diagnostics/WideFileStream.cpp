#include "TavDlgX/diagnostics/WideFileStream.h"

#include "platform/text/codepage.h"
#include "platform/win/file.h"

namespace tavdlgx {

namespace {
constexpr unsigned kRead = 0x01;
constexpr unsigned kOutput = 0x02;
constexpr unsigned kUpdate = 0x08;
constexpr unsigned kBinary = 0x20;
constexpr unsigned kUnicode = 0x40;
}  // namespace

CWideFileBuf::CWideFileBuf(size_t size) : size_(size ? size : 1024) {}

CWideFileBuf::~CWideFileBuf() {
    close();
}

bool CWideFileBuf::open(std::u16string_view path, unsigned mode) {
    close();
    mode |= (mode & kUnicode) ? (kBinary | kOutput) : kOutput;
    std::u16string how = (mode & kRead) ? u"r" : u"w";
    if (mode & kBinary) how += u'b';
    if (mode & kUpdate) how += u'+';
    file_ = _wfopen(std::u16string(path).c_str(), how.c_str());
    if (!file_) return false;
    buffer_.reserve(size_);
    raw_ = (mode & kUnicode) != 0;
    if (raw_) {
        const unsigned char mark[2] = {0xFF, 0xFE};
        std::fwrite(mark, 1, 2, file_);
    } else {
        bytes_.resize(size_);
    }
    return true;
}

bool CWideFileBuf::put(char16_t c) {
    if (!file_) return false;
    buffer_ += c;
    return buffer_.size() < size_ || flush();
}

bool CWideFileBuf::flush() {
    if (!file_) return false;
    const bool written = raw_ ? write_Raw() : write_Converted();
    buffer_.clear();
    return written;
}

bool CWideFileBuf::write_Raw() {
    if (buffer_.empty()) return true;
    std::string bytes;
    bytes.reserve(buffer_.size() * 2);
    for (char16_t c : buffer_) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
}

bool CWideFileBuf::write_Converted() {
    if (buffer_.empty()) return true;
    const int count = WideCharToMultiByte(CP_ACP, 0, buffer_.data(), static_cast<int>(buffer_.size()),
                                          bytes_.data(), static_cast<int>(bytes_.size()), nullptr, nullptr);
    if (count <= 0) return false;
    // Text mode: each new-line goes to disk as CR LF.
    std::string out;
    out.reserve(static_cast<size_t>(count) + 16);
    for (int i = 0; i < count; ++i) {
        if (bytes_[i] == '\n') out += '\r';
        out += bytes_[i];
    }
    return std::fwrite(out.data(), 1, out.size(), file_) == out.size();
}

void CWideFileBuf::close() {
    if (!file_) return;
    flush();
    std::fclose(file_);
    file_ = nullptr;
    std::u16string().swap(buffer_);
    std::vector<char>().swap(bytes_);
}

CWideFileStream::CWideFileStream(std::u16string_view path, unsigned mode) {
    fail_ = !buf_.open(path, mode);
}

CWideFileStream& CWideFileStream::operator<<(std::u16string_view text) {
    for (char16_t c : text) {
        if (!buf_.put(c)) fail_ = true;
    }
    return *this;
}

CWideFileStream& CWideFileStream::operator<<(long long number) {
    const std::string digits = std::to_string(number);
    return *this << std::u16string(digits.begin(), digits.end());
}

CWideFileStream& CWideFileStream::endl() {
    *this << u"\n";
    if (!buf_.flush()) fail_ = true;
    return *this;
}

}  // namespace tavdlgx
