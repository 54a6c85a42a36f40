// The print document of a report: the selected pages' content between their markers, one after the other
// with page breaks, every picture pointing at a JPEG file.
#include <fstream>
#include <optional>

#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/foundation/Digest.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/html/HtmlEscape.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/reports/html/CHtmlReport.h"
#include "TavCore/reports/html/ReportFiles.h"
#include "general/IGeneral.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace core {

using namespace report;

namespace {

// The length is tested first because size() - 4 would wrap around on a shorter path and substr
// would throw. Only the four characters ".jpg" count, in either case, so a ".jpeg" path is treated
// as a picture still to be converted.
bool has_JpgExtension(std::u16string_view path) {
    return path.size() >= 4 && text::equals_NoCase(path.substr(path.size() - 4), u".jpg");
}

// A file's bytes as UTF-8 text, the encoding every report page is written in.
bool read_PageText(const std::u16string& path, std::u16string& out) {
    std::ifstream in(win::to_NativePath(path), std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out = text::from_Utf8(bytes);
    return true;
}

// The character of a decimal reference's digits, or 0.
char16_t character_Of(std::u16string_view digits) {
    // Digits are gathered from the left: "65" gives 6 * 10 + 5 = 65, the letter A. The caller
    // passes at most five digits, so the sum stays far below the limit of unsigned.
    unsigned value = 0;
    for (char16_t digit : digits) {
        if (digit < u'0' || digit > u'9') return 0;
        value = value * 10 + (digit - u'0');
    }
    // One char16_t holds no more than 0xFFFF; a larger number counts as unreadable, the same as a
    // non-digit.
    return value <= 0xFFFF ? static_cast<char16_t>(value) : 0;
}

// The value of an attribute written escaped by the page writer, read back.
std::u16string unescape_Attribute(std::u16string_view value) {
    std::u16string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != u'&') {
            out += value[i];
            continue;
        }
        // In "a&amp;b" the ampersand is at 1 and the semicolon at 5, so the entity is the three
        // characters "amp"; i is then set to 5 and the loop goes on with "b".
        const std::size_t end = value.find(u';', i);
        if (end == std::u16string_view::npos) {
            out += value[i];
            continue;
        }
        const std::u16string_view entity = value.substr(i + 1, end - i - 1);
        char16_t c = 0;
        if (entity == u"amp")
            c = u'&';
        else if (entity == u"lt")
            c = u'<';
        else if (entity == u"gt")
            c = u'>';
        else if (entity == u"quot")
            c = u'"';
        else if (entity.size() > 1 && entity.size() < 7 && entity[0] == u'#')
            c = character_Of(entity.substr(1));
        // An entity that is not known here stays as it was written: only its ampersand is copied,
        // and the characters after it follow in the next rounds.
        if (!c) {
            out += value[i];
            continue;
        }
        out += c;
        i = end;
    }
    return out;
}

// The quoted value of attribute name inside the element text, or nothing.
std::optional<std::u16string> attribute_Value(std::u16string_view element, std::u16string_view name) {
    // A hit counts only as a whole attribute name: at the start or after a space, and directly
    // followed by "=" and a quote. Searching for "alt" therefore passes over "data-alt=" and over
    // a word inside another value such as "my alt.png".
    for (std::size_t at = element.find(name); at != std::u16string_view::npos;
         at = element.find(name, at + 1)) {
        if (at > 0 && element[at - 1] != u' ') continue;
        std::size_t quote = at + name.size();
        if (quote >= element.size() || element[quote] != u'=') continue;
        ++quote;
        if (quote >= element.size() || (element[quote] != u'"' && element[quote] != u'\'')) continue;
        // The value ends at the same kind of quote that opened it, so the other kind may occur
        // inside.
        const std::size_t close = element.find(element[quote], quote + 1);
        if (close == std::u16string_view::npos) return std::nullopt;
        return unescape_Attribute(element.substr(quote + 1, close - quote - 1));
    }
    return std::nullopt;
}

}  // namespace

// Joins the selected pages by having each one written if needed, reading its file back and copying
// the part between the markers. The report's own writer is closed before that. Cancelling ends the
// loop but not the method: the document keeps what was copied so far, and the result depends only
// on whether its file exists.
HRESULT CHtmlReport::compose(const char16_t* name, const char16_t** path) {
    if (path) *path = nullptr;
    if (!name || !*name) return E_FAIL;
    close_Writer();
    // The inner block ends the document writer's life before the file is looked for below; the
    // name is kept outside because the writer is gone by then.
    std::u16string fileName;
    {
        CHtmlWriter document(file_NameOf(name).c_str(), project_.get());
        fileName = document.file_Name();
        write_Head(document);
        CProgress base(tree_Progress());
        CProgressRange range(base, static_cast<ULONG>(pages_.size()), kPrintAction);
        const int count = page_Count();
        for (int i = 0; i < count && !range.IsCanceled(); ++i) {
            range.Step();
            range.Format(kPageOfCount, i + 1, count);
            CHtmlReportPage& current = *pages_[static_cast<std::size_t>(i)];
            // The mark is cleared only once the page has been written. A page that could not be
            // written stays selected, while one without markers loses its mark although nothing of
            // it was copied.
            if (!current.selected) continue;
            if (!ensure_Written(current, base)) continue;
            current.selected = false;
            if (!compose_Page(document, current)) continue;
            if (current.index() != count - 1) document.PageBreak();
        }
    }
    // The caller gets a pointer into this member, not a copy, so it holds only until the next
    // compose changes the string or the report is destroyed.
    composedPath_ = project_->destination() + fileName;
    if (path) *path = composedPath_.c_str();
    return general().file_Exists(composedPath_.c_str()) ? S_OK : E_FAIL;
}

// Copies the page's body in pieces, replacing only the value of each picture's src. Returns false,
// without adding anything to the document, when the file cannot be read or a marker is missing.
bool CHtmlReport::compose_Page(CHtmlWriter& document, const CHtmlReportPage& page) {
    std::u16string text;
    const std::size_t start =
        read_PageText(page.path(), text) ? text.find(kStartMarker) : std::u16string::npos;
    // The search begins at the start marker, so an end marker standing before it is not taken.
    const std::size_t end = start == std::u16string::npos ? start : text.find(kEndMarker, start);
    if (end == std::u16string::npos) {
        TAV_LOG_WARN(get_HtmlLogger(),
                     "Page without report markers skipped: " << tavlog::to_Utf8(page.path()));
        return false;
    }
    // std::size counts the terminating zero, so each marker size is reduced by 1. With the
    // 14-character start marker at 100 and the end marker at 500, the body starts at 114 and has
    // 500 - 100 - 15 + 1 = 386 characters.
    const std::u16string_view body = std::u16string_view(text).substr(
        start + std::size(kStartMarker) - 1, end - start - std::size(kStartMarker) + 1);
    constexpr std::u16string_view kImage = u"<img src=";
    // Everything before copied is already in the document. For <img src="a.png"> at 0 the opening
    // quote is at 9 and the closing one at 15: characters 0 to 9 are copied, the new target
    // follows, and copied becomes 15, so the closing quote goes out with the next piece.
    std::size_t copied = 0;
    for (std::size_t at = body.find(kImage); at != std::u16string_view::npos;
         at = body.find(kImage, copied)) {
        const std::size_t quote = at + kImage.size();
        const std::size_t close =
            quote < body.size() ? body.find(body[quote], quote + 1) : std::u16string_view::npos;
        const std::size_t elementEnd = body.find(u'>', at);
        // An element that is cut off ends the search; the rest of the body is then copied
        // unchanged below the loop.
        if (close == std::u16string_view::npos || elementEnd == std::u16string_view::npos) break;
        document.Raw(body.substr(copied, quote + 1 - copied));
        // The alt text is read as the path of the original picture. Without one the src value is
        // kept, and a .jpg original is linked directly without a copy.
        const std::optional<std::u16string> source =
            attribute_Value(body.substr(at, elementEnd - at), u"alt");
        std::u16string target;
        if (!source || source->empty()) {
            target = std::u16string(body.substr(quote + 1, close - quote - 1));
        } else if (has_JpgExtension(*source)) {
            target = *source;
        } else {
            // The name comes from a hash of the source path, so a picture used on several pages
            // leads to the same JPEG file each time.
            target = text::format(u"%s%08x.src.jpg", folder_.c_str(),
                                  static_cast<unsigned>(hash_StringW(source->c_str())));
            save_JpegCopy(*source, target);
        }
        std::u16string escaped;
        html::append_Attribute(escaped, target);
        document.Raw(escaped);
        copied = close;
    }
    document.Raw(body.substr(copied));
    return true;
}

}  // namespace core
