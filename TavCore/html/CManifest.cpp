#include "TavCore/html/CManifest.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

#include "TavCore/formats/zip/FamilyPackages.h"
#include "TavCore/formats/zip/ZipUnpack.h"
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/Digest.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/HtmlDelivery.h"
#include "TavCore/html/HtmlLog.h"
#include "general/IGeneral.h"
#include "model/IAttachments.h"
#include "platform/text/codepage.h"
#include "platform/text/digest.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/ownedhandle.h"
#include "platform/win/path.h"
#include "platform/win/wholefile.h"

namespace core {

namespace {

constexpr char16_t kManifestEntry[] = u"zzz.txt";
// Lines are read in pieces of at most this many characters.
constexpr std::size_t kLineLength = 8191;

// Files up to this size are read whole into a block of memory that the digests of one thread share and
// digested several in step; larger ones are read and digested piece by piece, each alone on its thread.
constexpr std::size_t kReadLimit = 4u << 20;

bool is_Html(const std::u16string& path) {
    const auto dot = path.find_last_of(u"./\\");
    return dot != std::u16string::npos && path[dot] == u'.' &&
           text::compare_NoCase(path.substr(dot), u".html") == 0;
}

std::string to_Windows1252(const std::u16string& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(1252, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(1252, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

std::u16string from_Windows1252(std::string_view bytes) {
    if (bytes.empty()) return {};
    const int size = MultiByteToWideChar(1252, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<std::size_t>(std::max(size, 0)), u'\0');
    MultiByteToWideChar(1252, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), size);
    return out;
}

// A decimal number as "%d" reads it into 32 bits: blanks, a sign and digits, the value wrapped to 32 bits
// (4294967295 gives -1); false when no digit follows.
bool parse_Digest(std::string_view text, std::int32_t* value) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    std::uint64_t number = 0;
    constexpr std::uint64_t kSaturated = 0x7FFFFFFFFFFFFFFFull;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number =
            number > (kSaturated - 9) / 10 ? kSaturated : number * 10 + static_cast<unsigned>(text[i] - '0');
    if (negative) number = ~number + 1;
    *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(number));
    return true;
}

// The text's lines as pieces of at most kLineLength characters, each with its line end.
class CLineReader {
public:
    explicit CLineReader(std::string_view text) : text_(text) {}
    bool next(std::string_view* line) {
        if (position_ >= text_.size()) return false;
        const std::size_t rest = text_.size() - position_;
        std::size_t end = text_.find('\n', position_);
        std::size_t length = end == std::string_view::npos ? rest : end - position_ + 1;
        length = std::min(length, kLineLength);
        *line = text_.substr(position_, length);
        position_ += length;
        return true;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// The footer search looks at this many bytes from a "!", more than the marker's length.
constexpr std::size_t kMarkerWindow = 32;

// The last footer marker of a page that begins in [from, to), or -1. The marker is a comment, "<!" first,
// and index pages of many megabytes have none, so the search jumps from one "!" to the one before (memrchr
// runs on the vector unit) and lets FindFooterMarker judge a few bytes from each.
long long find_Footer(const unsigned char* bytes, std::size_t count, std::size_t from, std::size_t to) {
    for (std::size_t end = std::min(to + 1, count); end > from + 1;) {
        const auto* bang = static_cast<const unsigned char*>(memrchr(bytes + from + 1, '!', end - from - 1));
        if (!bang) return -1;
        const std::size_t at = static_cast<std::size_t>(bang - bytes) - 1;
        // A marker that begins later in the window would have been found at its own "!" already.
        if (FindFooterMarker(bytes + at, std::min(kMarkerWindow, count - at)) == 0)
            return static_cast<long long>(at);
        end = at + 1;
    }
    return -1;
}

// The bytes of a file that count: of a page only those before its footer marker.
std::size_t counted_Bytes(const unsigned char* bytes, std::size_t count, bool html) {
    if (!html) return count;
    const long long footer = find_Footer(bytes, count, 0, count);
    return footer >= 0 ? static_cast<std::size_t>(footer) : count;
}

// The digest of a large file, of a page only up to its last footer marker, read piece by piece into a
// buffer that stays in the core's cache: each piece is searched for a marker and then digested, and the
// digest as it stood at a marker is kept. The last bytes of a piece wait for the next one, so that a marker
// across the seam is seen whole. (Mapping the file instead costs more here: every page of the view misses
// the address cache once, on the search's first pass over it.) Empty when the file cannot be read.
std::optional<text::Digest128> digest_Large(HANDLE file, bool html, std::vector<std::uint8_t>& buffer) {
    constexpr std::size_t kPiece = 256u << 10;
    buffer.resize(kPiece + kMarkerWindow);
    text::Ripemd128 digest;
    std::optional<text::Ripemd128> beforeFooter;
    std::size_t kept = 0;
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, buffer.data() + kept, static_cast<DWORD>(kPiece), &read, nullptr)) return {};
        const bool end = read == 0;
        const std::size_t filled = kept + read;
        const std::size_t ready = end ? filled : filled - std::min(filled, kMarkerWindow);
        const long long footer = html ? find_Footer(buffer.data(), filled, 0, ready) : -1;
        if (footer >= 0) {
            const auto marker = static_cast<std::size_t>(footer);
            digest.add(buffer.data(), marker);
            beforeFooter = digest;
            digest.add(buffer.data() + marker, ready - marker);
        } else {
            digest.add(buffer.data(), ready);
        }
        if (end) break;
        kept = filled - ready;
        std::memmove(buffer.data(), buffer.data() + ready, kept);
    }
    return (beforeFooter ? *beforeFooter : digest).finish();
}

std::int32_t first_Word(const text::Digest128& digest) {
    return static_cast<std::int32_t>(std::uint32_t(digest[0]) | std::uint32_t(digest[1]) << 8 |
                                     std::uint32_t(digest[2]) << 16 | std::uint32_t(digest[3]) << 24);
}

// Digests files into their places of a list: small files are read one after another into one block of
// memory and digested together (several in step on the vector unit) when the block is full; larger ones
// are digested alone as they are read.
class CDigestBatch {
public:
    explicit CDigestBatch(std::vector<std::int32_t>& digests) : digests_(digests) {}
    CDigestBatch(const CDigestBatch&) = delete;
    CDigestBatch& operator=(const CDigestBatch&) = delete;

    void add(std::size_t index, const std::u16string& path) {
        digests_[index] = -1;
        win::COwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER size{};
        if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return;
        const bool html = is_Html(path);
        const auto count = static_cast<std::size_t>(size.QuadPart);
        if (count > kReadLimit) {
            if (const auto digest = digest_Large(file.get(), html, piece_))
                digests_[index] = first_Word(*digest);
            return;
        }
        if (used_ && used_ + count > kBatchBytes) flush();
        if (block_.size() < used_ + count)
            block_.resize(std::max(used_ + count, std::min(2 * block_.size(), kBatchBytes)));
        DWORD read = 0;
        if (count && !ReadFile(file.get(), block_.data() + used_, static_cast<DWORD>(count), &read, nullptr))
            return;
        // A file cut short while it is read counts with the bytes it still had.
        pending_.push_back({index, used_, counted_Bytes(block_.data() + used_, read, html)});
        used_ += read;
    }

    void flush() {
        std::vector<std::span<const std::uint8_t>> contents;
        contents.reserve(pending_.size());
        for (const Pending& file : pending_)
            contents.emplace_back(block_.data() + file.offset, file.count);
        std::vector<text::Digest128> results(pending_.size());
        text::ripemd128_Many(contents.data(), contents.size(), results.data());
        for (std::size_t i = 0; i < pending_.size(); ++i)
            digests_[pending_[i].index] = first_Word(results[i]);
        pending_.clear();
        used_ = 0;
    }

private:
    // A block stays small enough for the core's own cache, so that the digests find what was just read;
    // a larger file makes it grow to its size.
    static constexpr std::size_t kBatchBytes = 512u << 10;

    struct Pending {
        std::size_t index;   // in the list of digests
        std::size_t offset;  // in the block
        std::size_t count;   // bytes that count
    };
    std::vector<std::int32_t>& digests_;
    std::vector<std::uint8_t> block_;
    std::size_t used_ = 0;
    std::vector<std::uint8_t> piece_;  // of a large file
    std::vector<Pending> pending_;
};

// Files are sized this many at a time by each thread.
constexpr std::size_t kSizedTogether = 256;

// Runs the work on the calling thread and on helpers, a thread a core up to eight, fewer for a short list;
// the work shares the list out itself.
template <class Work>
void run_Together(std::size_t files, const Work& work) {
    constexpr std::size_t kFilesPerThread = 64;
    constexpr std::size_t kMaxThreads = 8;
    const std::size_t wanted = std::min({std::max<std::size_t>(std::thread::hardware_concurrency(), 1),
                                         kMaxThreads, files / kFilesPerThread + 1});
    std::vector<std::jthread> helpers;
    try {
        while (helpers.size() + 1 < wanted)
            helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer helpers then; the list is shared all the same.
    }
    work();
}

// The file's size as the folder lists it; 0 when it has none (then its digest finds out why).
std::uint64_t file_Size(const std::u16string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return std::uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// The order to digest the files in: those too large to read whole, largest first, then the others as
// listed (neighbours in a folder stay together). The largest file bounds the time, so it starts at once.
std::vector<std::size_t> largest_First(const std::vector<std::uint64_t>& sizes) {
    std::vector<std::size_t> order(sizes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto large = std::stable_partition(order.begin(), order.end(),
                                             [&](std::size_t i) { return sizes[i] > kReadLimit; });
    std::stable_sort(order.begin(), large, [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
    return order;
}

}  // namespace

std::int32_t file_Digest(const std::u16string& path) {
    std::vector<std::int32_t> digest(1);
    CDigestBatch batch(digest);
    batch.add(0, path);
    batch.flush();
    return digest[0];
}

std::vector<std::int32_t> file_Digests(const std::vector<std::u16string>& paths) {
    // A project has hundreds of thousands of files and every byte of them is digested, but a few index pages
    // hold most of the bytes and one file's digest runs on one core. So the files are sized first and the
    // large ones taken largest first, each by one thread, while the many small ones fill in on the others.
    std::vector<std::uint64_t> sizes(paths.size());
    std::atomic<std::size_t> nextSized{0};
    run_Together(paths.size(), [&] {
        for (std::size_t first = nextSized.fetch_add(kSizedTogether); first < paths.size();
             first = nextSized.fetch_add(kSizedTogether))
            for (std::size_t i = first; i < std::min(first + kSizedTogether, paths.size()); ++i)
                sizes[i] = file_Size(paths[i]);
    });
    const std::vector<std::size_t> order = largest_First(sizes);
    std::vector<std::int32_t> digests(paths.size());
    std::atomic<std::size_t> next{0};
    run_Together(paths.size(), [&] {
        CDigestBatch batch(digests);
        for (std::size_t i = next++; i < order.size(); i = next++)
            batch.add(order[i], paths[order[i]]);
        batch.flush();
    });
    return digests;
}

void CManifest::add_File(const std::u16string& path, const std::u16string& baseFolder) {
    entries_.push_back({relative_Name(path, baseFolder), file_Digest(path)});
}

bool CManifest::read_Local(const std::vector<std::u16string>& files, const std::u16string& baseFolder) {
    if (baseFolder.empty()) return false;
    // The names are made and put in order beside the digests, which take far longer.
    std::vector<std::size_t> order(files.size());
    auto naming = std::async(std::launch::async | std::launch::deferred, [&] {
        entries_.clear();
        entries_.reserve(files.size());
        for (const std::u16string& file : files)
            entries_.push_back({relative_Name(file, baseFolder), 0});
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return text::compare_NoCase(entries_[a].name, entries_[b].name) < 0;
        });
    });
    const std::vector<std::int32_t> digests = file_Digests(files);
    naming.get();
    std::vector<Entry> sorted;
    sorted.reserve(files.size());
    for (std::size_t i : order)
        sorted.push_back({std::move(entries_[i].name), digests[i]});
    entries_ = std::move(sorted);
    return true;
}

void CManifest::sort() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return text::compare_NoCase(a.name, b.name) < 0; });
}

std::string CManifest::to_Text() const {
    std::string text = std::to_string(entries_.size()) + "\r\n";
    for (const Entry& entry : entries_) {
        if (std::all_of(entry.name.begin(), entry.name.end(), [](char16_t c) { return c < 0x80; }))
            text.append(entry.name.begin(), entry.name.end());  // most names: the same in Windows-1252
        else
            text += to_Windows1252(entry.name);
        char number[16];
        *number = '\t';
        const auto end =
            std::to_chars(number + 1, number + sizeof number, static_cast<std::uint32_t>(entry.digest)).ptr;
        text.append(number, end).append("\r\n");
    }
    return text;
}

bool CManifest::read_Text(std::string_view text) {
    entries_.clear();
    CLineReader lines(text);
    std::string_view line;
    if (!lines.next(&line)) return false;
    std::int32_t signedCount = 0;
    if (!parse_Digest(line, &signedCount)) return false;
    const std::uint32_t count = static_cast<std::uint32_t>(signedCount);
    while (entries_.size() < count && lines.next(&line)) {
        if (line.empty() || line[0] == '\n' || line[0] == '\r' || line[0] == '#' || line[0] == ':') continue;
        const std::size_t nameEnd = std::min(line.find_first_of("\t\r\n"), line.size());
        std::size_t second = nameEnd;
        while (second < line.size() && (line[second] == '\t' || line[second] == '\r' || line[second] == '\n'))
            ++second;
        const std::size_t secondEnd = std::min(line.find_first_of("\t\r\n", second), line.size());
        std::int32_t digest = 0;
        if (nameEnd == 0 || second >= line.size() ||
            !parse_Digest(line.substr(second, secondEnd - second), &digest))
            continue;
        entries_.push_back({relative_Name(from_Windows1252(line.substr(0, nameEnd)), {}), digest});
    }
    return !entries_.empty();
}

bool CManifest::read_Archive(const std::u16string& archivePath) {
    entries_.clear();
    win::CTempFolder folder(u"tav-manifest");
    if (folder.get_Path().empty()) return false;
    UnzipHooks hooks;
    hooks.wanted = [](const std::u16string& name) { return text::compare_NoCase(name, kManifestEntry) == 0; };
    hooks.maxBytes = kMaxArchiveBytes;
    UnzipResult result;
    if (FAILED(unzip_Archive(archivePath.c_str(), folder.get_Path().c_str(), &result, hooks))) {
        TAV_LOG_INFO(get_HtmlLogger(),
                     "The old upload manifest cannot be read: " << tavlog::to_Utf8(archivePath));
        return false;
    }
    for (const std::u16string& file : result.files) {
        std::vector<BYTE> bytes;
        if (!win::read_WholeFile(file, bytes, kMaxArchiveBytes)) continue;
        if (read_Text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
            return true;
    }
    entries_.clear();
    return false;
}

bool CManifest::write_Archive(const std::u16string& archivePath) const {
    win::CTempFolder folder(u"tav-manifest");
    if (folder.get_Path().empty()) return false;
    const std::u16string textPath = folder.get_Path(kManifestEntry);
    {
        win::COwnedHandle file(CreateFileW(textPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        const std::string text = to_Text();
        DWORD written = 0;
        if (!file ||
            !WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
            written != text.size())
            return false;
    }
    return SUCCEEDED(
        write_FolderPackage(archivePath.c_str(), folder.get_Path().c_str(), {textPath}, nullptr));
}

bool find_ChangedFiles(std::vector<std::u16string>* changed, const std::u16string& projectFolder,
                       const std::vector<std::u16string>& projectFiles, const std::u16string& newArchive,
                       const std::u16string& oldArchive) {
    if (!changed || newArchive.empty() || projectFolder.empty()) return false;
    changed->clear();
    // The site's manifest is read while the project is digested.
    CManifest old;
    auto reading = std::async(std::launch::async | std::launch::deferred, [&] {
        if (!oldArchive.empty()) old.read_Archive(oldArchive);
        old.sort();
    });
    CManifest local;
    if (!local.read_Local(projectFiles, projectFolder)) return false;
    // The new archive (packed at the highest level) is written while the lists are compared.
    auto writing = std::async(std::launch::async | std::launch::deferred,
                              [&] { return local.write_Archive(newArchive); });
    reading.get();
    const auto& mine = local.entries();
    const auto& theirs = old.entries();
    std::vector<const std::u16string*> names;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < mine.size()) {
        const int order = j < theirs.size() ? text::compare_NoCase(mine[i].name, theirs[j].name) : -1;
        if (order > 0) {
            ++j;  // only on the site
        } else if (order == 0) {
            if (mine[i].digest != theirs[j].digest) names.push_back(&mine[i].name);
            ++i;
            ++j;
        } else {
            names.push_back(&mine[i++].name);
        }
    }
    std::sort(names.begin(), names.end(), [](const auto* a, const auto* b) { return *a < *b; });
    names.erase(
        std::unique(names.begin(), names.end(), [](const auto* a, const auto* b) { return *a == *b; }),
        names.end());
    const std::u16string folder =
        win::is_Separator(projectFolder.back()) ? projectFolder : projectFolder + u'/';
    changed->reserve(names.size());
    for (const std::u16string* name : names)
        changed->push_back(folder + *name);
    return writing.get();
}

bool find_ChangedFiles(ComPtr<IAttachments>* changed, const std::u16string& projectFolder,
                       const std::vector<std::u16string>& projectFiles, const std::u16string& newArchive,
                       const std::u16string& oldArchive) {
    std::vector<std::u16string> paths;
    if (!changed || !find_ChangedFiles(&paths, projectFolder, projectFiles, newArchive, oldArchive))
        return false;
    ComPtr<IAttachments> resolver;
    if (FAILED(new_UriResolver(&resolver, paths, projectFolder.c_str()))) return false;
    *changed = std::move(resolver);
    return true;
}

}  // namespace core
