/*
 * Sends up to three release files through upload_File and then rebuilds the download page that
 * links two of them. The page takes shape in memory: the template is decoded, a table row is made
 * from the time and the two links, and the row replaces the marker comment. The result goes
 * through a temporary file because upload_File sends from a path. One flag remembers a failed file
 * upload, so the page is still sent afterwards while the answer stays false.
 */
#include "TavBabel/release/DownloadPage.h"
#include "TavBabel/release/ReleaseLog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/log/log.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace release {

namespace {

// The marker stops short of the comment's end, so the template may hold a note of its own between
// the two.
constexpr std::u16string_view kMarker = u"<!--%1";
constexpr std::u16string_view kCommentEnd = u"-->";

// Binary mode leaves byte-order marks and line ends untouched for the decoder. An empty file gives
// an empty string, which is not the same as the missing value for a file that cannot be read.
std::optional<std::string> read_Bytes(const std::u16string& path) {
    std::ifstream in(win::to_NativePath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

// The template as text: UTF-16 or UTF-8 by their byte-order marks, else the ANSI code page.
std::optional<std::u16string> read_Template(const std::u16string& path) {
    const std::optional<std::string> bytes = read_Bytes(path);
    if (!bytes) return std::nullopt;
    if (bytes->size() >= 2 && (*bytes)[0] == '\xFF' && (*bytes)[1] == '\xFE') {
        std::u16string out;
        // Starts behind the two mark bytes and takes the low byte first: 41 00 becomes 0x0041, the
        // letter A. The bound on i + 1 drops an odd last byte instead of reading past the end.
        for (std::size_t i = 2; i + 1 < bytes->size(); i += 2)
            out += static_cast<char16_t>(static_cast<unsigned char>((*bytes)[i]) |
                                         static_cast<unsigned char>((*bytes)[i + 1]) << 8);
        return out;
    }
    if (bytes->starts_with("\xEF\xBB\xBF")) return text::from_Utf8(std::string_view(*bytes).substr(3));
    return text::from_CodePage(*bytes, text::ANSI_CODE_PAGE);
}

// The error_code overload reports a missing file through its argument instead of throwing, so a
// link can still be made without the local file.
long long file_Size(const std::u16string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(win::to_NativePath(path), error);
    return error ? -1 : static_cast<long long>(size);
}

// The C library's ctime text, in English whatever the locale.
std::string ctime_Text(std::time_t now) {
    // Rows start with Sunday and January because tm_wday and tm_mon count from 0 in that order.
    static const char kDays[][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char kMonths[][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // The day is padded with blanks and the clock with zeros: 7 April 2009 at 9:05:03 gives "Tue
    // Apr  7 09:05:03 2009" and a line feed. tm_year counts from 1900, so 109 is printed as 2009.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[local.tm_wday],
                  kMonths[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return text;
}

// A temporary file removed when it goes.
class CTempFile {
public:
    // The path is empty when no temporary file could be made; users must test for that, and the
    // destructor then removes nothing.
    CTempFile() : path_(win::create_TempFile(u"tavpage", u".html")) {}
    ~CTempFile() {
        if (!path_.empty()) std::filesystem::remove(win::to_NativePath(path_), error_);
    }
    // Not copyable, since each copy would remove the same file when it goes.
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;
    const std::u16string& path() const { return path_; }

private:
    std::u16string path_;
    std::error_code error_;
};

}  // namespace

DownloadLink make_DownloadLink(std::u16string_view remotePage, std::u16string_view remoteFile,
                               const std::u16string& localFile) {
    DownloadLink link;
    char16_t relative[MAX_PATH] = {};
    const std::u16string page(remotePage);
    const std::u16string file(remoteFile);
    // Both attribute arguments are 0, so the page counts as a file and the result is relative to
    // its folder. When no relative path can be made, the target and the text stay empty.
    if (PathRelativePathToW(relative, page.c_str(), 0, file.c_str(), 0)) link.target = relative;
    // A link in the page needs forward slashes, while the path function works with backslashes.
    std::replace(link.target.begin(), link.target.end(), u'\\', u'/');
    link.text = PathFindFileNameW(link.target.c_str());
    link.size = file_Size(localFile);
    return link;
}

std::u16string make_DownloadRow(std::string_view time, const DownloadLink& setup,
                                const DownloadLink& update) {
    const auto size = [](long long bytes) { return text::from_Utf8(std::to_string(bytes)); };
    std::u16string row = u"<tr valign=\"TOP\" bgcolor=\"#f1f1FF\">\n<td><b>Version:</b><br>\n";
    row += text::from_Utf8(time);
    row +=
        u"</td><td><table width=\"100%\" cellspacing=\"5\"><tr align=\"CENTER\" valign=\"TOP\"><td "
        u"width=\"33%\"><img src=\"images/ostrelle_small.gif\" width=16 height=16 border=0 alt=\"Download "
        u"der "
        u"vollst&auml;ndigen Version\"/>&nbsp;<b>vollst&auml;ndig</b><hr><img src=\"images/save.gif\" "
        u"width=19 "
        u"height=18 border=0 alt=\"download\"/>&nbsp;<a href=\"";
    row += setup.target + u"\" title=\"" + size(setup.size) + u" bytes\">" + setup.text;
    row +=
        u"</a></td><td width=\"33%\"><img src=\"images/ostrelle_small.gif\" width=16 height=16 border=0 "
        u"alt=\"Update einer existierenden Version\"/>&nbsp;<b>update</b><hr><img src=\"images/save.gif\" "
        u"width=19 height=18 border=0 alt=\"download\">&nbsp;<a href=\"";
    row += update.target + u"\" title=\"" + size(update.size) + u" bytes\">" + update.text;
    // The last cell takes nothing from the arguments; it is the same in every row.
    row +=
        u"</a></td><td width=\"34%\"><img src=\"images/microsoft.gif\" width=16 height=16 border=0 "
        u"alt=\"Systemupdate\">&nbsp;<b>System</b><hr>---</td></tr></table></td></tr>";
    return row;
}

std::optional<std::u16string> fill_DownloadPage(std::u16string_view pageTemplate, std::u16string_view row) {
    const std::size_t marker = pageTemplate.find(kMarker);
    if (marker == std::u16string_view::npos) return std::nullopt;
    // The search begins behind the marker, and everything up to and including the comment's end is
    // replaced: "A<!--%1 note -->B" with the row "R" gives "ARB". Only the first marker is
    // handled, and a comment that is never closed counts as no marker.
    const std::size_t end = pageTemplate.find(kCommentEnd, marker + kMarker.size());
    if (end == std::u16string_view::npos) return std::nullopt;
    std::u16string page(pageTemplate.substr(0, marker));
    page += row;
    page += pageTemplate.substr(end + kCommentEnd.size());
    return page;
}

bool update_DownloadPage(const UploadRecord& record, const FailureReport& report, std::time_t now) {
    bool done = true;
    const auto fail = [&](const std::string& reason) {
        TAV_LOG_ERROR(logger, reason);
        if (report) report(reason);
        done = false;
    };
    const std::pair<const std::u16string*, const std::u16string*> files[] = {
        {&record.localSetup, &record.remoteSetup},
        {&record.localUpdate, &record.remoteUpdate},
        {&record.localUpdateDescription, &record.remoteUpdateDescription}};
    // A pair with an empty path is skipped without counting as a failure. upload_File reports its
    // own errors, so only the flag is set here.
    for (const auto& [local, remote] : files)
        if (!local->empty() && !remote->empty() && !upload_File(record.account, *remote, *local, report))
            done = false;

    // The page needs the template, its own remote path and both link targets. Without one of them
    // the step is left out, and the answer reflects the file uploads alone.
    if (record.pageTemplate.empty() || record.remotePage.empty() || record.remoteSetup.empty() ||
        record.remoteUpdate.empty())
        return done;
    const std::optional<std::u16string> pageTemplate = read_Template(record.pageTemplate);
    if (!pageTemplate) {
        fail("The download page template " + text::to_Utf8(record.pageTemplate) + " cannot be read.");
        return false;
    }
    const std::u16string row = make_DownloadRow(
        ctime_Text(now), make_DownloadLink(record.remotePage, record.remoteSetup, record.localSetup),
        make_DownloadLink(record.remotePage, record.remoteUpdate, record.localUpdate));
    // Without its marker the template would give an empty page over the published one.
    const std::optional<std::u16string> page = fill_DownloadPage(*pageTemplate, row);
    if (!page) {
        fail("The download page template " + text::to_Utf8(record.pageTemplate) +
             " has no \"<!--%1 ... -->\" comment for the new row; the page is left as it is.");
        return false;
    }
    // Declared before the stream, so on an early return the stream closes first and the file is
    // removed after it.
    const CTempFile file;
    const std::optional<std::string> bytes = text::to_CodePage(*page, text::ANSI_CODE_PAGE);
    // An empty path makes the open fail, so a missing temporary file ends in the same error below
    // as a failed write.
    std::ofstream out(file.path().empty() ? std::string() : win::to_NativePath(file.path()),
                      std::ios::binary);
    if (bytes && out) out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    // The flush brings out write errors that buffering would hide until after the upload.
    if (!bytes || !out.flush()) {
        fail("The download page cannot be written to a temporary file.");
        return false;
    }
    // Closed before the upload, which opens the same file again by its path.
    out.close();
    // The upload stands before the flag, so the page is sent even when an earlier file failed.
    return upload_File(record.account, record.remotePage, file.path(), report) && done;
}

}  // namespace release
