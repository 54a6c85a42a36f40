// Helpers of the archive tests: running the system's gzip, zip, unzip and Python's zipfile on files the
// tests make, and reading files and streams whole.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/text.h"
#include "streams/archives.h"
#include "streams/tests/TestStreams.h"

namespace streams::test {

// Runs a program found on PATH with the arguments (no shell) in the folder cwd (when given); its standard
// output goes to outputFile when given. The exit status, or -1 when it could not run.
int run_Tool(const std::vector<std::string>& args, const std::string& outputFile = {},
             const std::string& cwd = {});

inline std::string read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_File(const std::string& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

inline std::string hex_Of(std::string_view data) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : data) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Debian's Python, which has zipfile (a pyenv python on PATH may be another one).
inline const char* kPython = "/usr/bin/python3";

struct ZipItem {
    std::string name;  // UTF-8; Python marks names that are not ASCII as UTF-8
    std::string data;
};

// An archive made by Python's zipfile, names kept exactly as given ("../evil" included).
inline bool python_Zip(const std::string& path, const std::vector<ZipItem>& items) {
    std::vector<std::string> args = {
        kPython, "-c",
        "import sys, zipfile\n"
        "a = sys.argv[2:]\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for n, d in zip(a[0::2], a[1::2]):\n"
        "        z.writestr(bytes.fromhex(n).decode('utf-8'), bytes.fromhex(d))\n",
        path};
    for (const auto& item : items) {
        args.push_back(hex_Of(item.name));
        args.push_back(hex_Of(item.data));
    }
    return run_Tool(args) == 0;
}

// What Python's zipfile reads from an archive, one line an entry after testing every CRC:
// "<name as UTF-8 hex> <method> <year> <month> <day> <hour> <minute> <second> <data hex>".
inline std::vector<std::string> python_Entries(const std::string& path, const std::string& listing) {
    int rc = run_Tool({kPython, "-c",
                       "import sys, zipfile\n"
                       "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                       "    assert z.testzip() is None\n"
                       "    for i in z.infolist():\n"
                       "        print(i.filename.encode('utf-8').hex(), i.compress_type, *i.date_time,\n"
                       "              z.read(i).hex() or '-')\n",
                       path},
                      listing);
    std::vector<std::string> lines;
    if (rc != 0) return lines;
    std::istringstream in(read_File(listing));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::string to_Utf8(const std::u16string& text) {
    return text::to_Utf8(text);
}

// Everything a stream delivers until it ends or fails, and the code that ended it.
struct StreamBytes {
    std::string data;
    HRESULT last = S_OK;
};

inline StreamBytes read_Stream(IStream* stream, ULONG chunk = 4096) {
    StreamBytes result;
    std::vector<char> buffer(chunk);
    for (int guard = 0; guard < 10000000; ++guard) {
        ULONG n = 0;
        result.last = stream->Read(buffer.data(), chunk, &n);
        result.data.append(buffer.data(), n);
        if (result.last != S_OK || n == 0) break;
    }
    return result;
}

inline std::string random_Data(std::size_t size) {
    std::mt19937 random(42);
    std::string data(size, '\0');
    for (auto& c : data)
        c = static_cast<char>(random());
    return data;
}

inline std::string as_Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Text like a family file, of the given size.
inline std::string text_Data(std::size_t size, const std::string& name = "Person") {
    std::string data;
    for (int line = 0; data.size() < size; ++line)
        data += "0 @I" + std::to_string(line) + "@ INDI\n1 NAME " + name + " /Number" +
                std::to_string(line % 97) + "/\n";
    data.resize(size);
    return data;
}

struct ZipEntryData {
    std::u16string name;
    std::string data;
    const STATSTG* stat = nullptr;
};

// An archive written by the ZIP output stream into target (which must be seekable).
inline void write_Zip(IStream* target, const std::vector<ZipEntryData>& entries) {
    ComPtr<IResettableStream> zip;
    ASSERT_EQ(CreateZipOutputStreamW(&zip, nullptr), S_OK);
    ComPtr<IZipOutput> output;
    ASSERT_EQ(zip->QueryInterface(IID_PPV_ARGS(&output)), S_OK);
    ASSERT_EQ(zip->reset_Stream(target), S_OK);
    for (const auto& entry : entries) {
        ASSERT_EQ(output->open_Entry(entry.name.c_str(), nullptr, entry.stat), S_OK);
        ULONG written = 0;
        if (!entry.data.empty()) {
            ASSERT_EQ(zip->Write(entry.data.data(), static_cast<ULONG>(entry.data.size()), &written), S_OK);
        }
        ASSERT_EQ(output->close_Entry(), S_OK);
    }
    ASSERT_EQ(zip->close_Stream(), S_OK);
}

inline Bytes zip_Of(const std::vector<ZipEntryData>& entries) {
    auto target = memory_Stream();
    write_Zip(target.Get(), entries);
    return target->data_;
}

}  // namespace streams::test
