/*
 * Builds one HTML page as UTF-8 bytes in call order and keeps a stack of end tags, so that End can
 * close the innermost element without being told its name. Elements are appended to pending_ and
 * their end tags pushed; Text and attribute values given to element are escaped on the way in. The
 * bytes leave in pieces through a stream, or whole through the project's page queue when the page
 * closes. A page that cannot be written still keeps its tag stack, so callers can go on as usual.
 * RelativePath turns target paths into links from the current page.
 */
#include "TavCore/html/CHtmlWriter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/HtmlEscape.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/html/PageFileQueue.h"
#include "TavCore/html/PageFileStream.h"
#include "general/IGeneral.h"
#include "platform/resources/resources.h"
#include "platform/text/decimal.h"
#include "platform/win/file.h"

namespace core {

namespace {

// The page's bytes go to the file in pieces of about this size: most pages in one write, the large index
// pages in few.
constexpr std::size_t kPageFlushSize = std::size_t(1) << 20;
// Every page's first line: the markup it uses (fonts, align attributes, framesets) is HTML 4.
constexpr std::string_view kDocumentType =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n";
// The buffer a page starts with.
constexpr std::size_t kFirstBuffer = 16384;

bool is_Separator(char16_t c) {
    return c == u'/' || c == u'\\';
}

bool is_Absolute(std::u16string_view path) {
    return (!path.empty() && is_Separator(path[0])) || (path.size() > 1 && path[1] == u':');
}

// The segments of a path, "." dropped and ".." applied.
std::vector<std::u16string_view> segments_Of(std::u16string_view path) {
    // The parts are views into path, so the caller's string must outlive them. A ".." removes the
    // part before it but is kept where there is none to remove: a/../../b gives "..", "b".
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !is_Separator(path[end]))
            ++end;
        std::u16string_view part = path.substr(start, end - start);
        if (part == u"..") {
            if (!parts.empty() && parts.back() != u"..")
                parts.pop_back();
            else
                parts.push_back(part);
        } else if (!part.empty() && part != u".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

// A path below the destination with slashes only and no empty, "." or ".." segment: the destination drops
// out of the way from one such path to another.
bool is_Plain(std::u16string_view path) {
    if (path.empty() || is_Absolute(path)) return false;
    // One pass: a segment must not be empty, "." or ".." (a segment of dots alone no longer than two).
    std::size_t length = 0;
    bool dots = true;
    for (const char16_t c : path) {
        if (c == u'\\') return false;
        if (c == u'/') {
            if (length == 0 || (dots && length <= 2)) return false;
            length = 0;
            dots = true;
            continue;
        }
        ++length;
        dots = dots && c == u'.';
    }
    // The last segment has no slash after it and is therefore tested here. A trailing slash leaves
    // length at 0 and fails; a name of three dots passes.
    return length != 0 && !(dots && length <= 2);
}

// The way from a page to a target, both plain: up from the page's folders the two do not share, then down
// the target's remaining segments (the general way, without the destination and allocations).
std::u16string plain_RelativePath(std::u16string_view page, std::u16string_view target) {
    // Both positions move only past whole equal segments. From a/b/p.html to a/c/q.html, "a" is
    // shared and "b" differs from "c"; one slash is left in the page's remainder b/p.html, so the
    // result is ../c/q.html.
    std::size_t from = 0;  // the page's first folder not shared
    std::size_t to = 0;    // the target's first segment not shared
    for (;;) {
        const std::size_t folderEnd = page.find(u'/', from);
        if (folderEnd == std::u16string_view::npos || to >= target.size()) break;
        const std::size_t segmentEnd = std::min(target.find(u'/', to), target.size());
        if (page.substr(from, folderEnd - from) != target.substr(to, segmentEnd - to)) break;
        from = folderEnd + 1;
        to = segmentEnd + 1;
    }
    std::u16string relative;
    const auto ups = std::count(page.begin() + static_cast<std::ptrdiff_t>(from), page.end(), u'/');
    const std::u16string_view rest = to < target.size() ? target.substr(to) : std::u16string_view();
    relative.reserve(static_cast<std::size_t>(ups) * 3 + rest.size());
    for (auto i = ups; i > 0; --i)
        relative += u"../";
    relative += rest;
    // Nothing is left when the target is the very folder the page lies in, such as "a" for
    // a/p.html. The target is then returned as given, since an empty link would mean the page
    // itself.
    return relative.empty() ? std::u16string(target) : relative;
}

// Tag and attribute names are ASCII: their bytes are their units.
void append_Name(std::string& out, const char16_t* name) {
    for (; *name; ++name)
        out += static_cast<char>(*name);
}

// The step through unsigned char keeps bytes from 0x80 up from being sign-extended into units such
// as 0xFF80.
std::u16string to_U16(const char* text) {
    std::u16string out;
    for (; *text; ++text)
        out += static_cast<char16_t>(static_cast<unsigned char>(*text));
    return out;
}

}  // namespace

// The name is registered even when the file could not be created; a null or empty name is not.
CHtmlWriter::CHtmlWriter(const char16_t* fileName, CHtmlProject* project, Delivery delivery)
    : project_(project), delivery_(delivery) {
    Open(fileName);
    if (project_ && fileName && *fileName) project_->add_File(fileName);
}

CHtmlWriter::~CHtmlWriter() {
    close();
}

// The open tags are ended first, while the page can still take bytes. A queued page gives its path
// and buffer away, so queue_ is cleared and pending_ renewed; a second call then finds neither
// queue nor stream and does nothing.
void CHtmlWriter::close() {
    if (queue_) {
        EndAll();
        queue_->submit(std::move(queuedPath_), std::move(pending_));
        queue_ = nullptr;
        pending_ = {};
        return;
    }
    if (!stream_) return;
    EndAll();
    flush();
    if (failed_) TAV_LOG_ERROR(get_HtmlLogger(), "writing " << tavlog::to_Utf8(fileName_) << " failed");
    stream_ = nullptr;
}

// The previous page is finished first, because the tag stack and the failure flag reset below
// still belong to it. After a null name nothing is open and writing() is false.
void CHtmlWriter::Open(const char16_t* fileName) {
    close();
    tags_.clear();
    failed_ = false;
    if (!fileName) return;
    fileName_ = fileName;
    plainName_ = is_Plain(fileName_);
    std::u16string path = (project_ ? project_->destination() : std::u16string()) + fileName_;
    if (delivery_ == Delivery::Queued && project_ && project_->page_Queue()) {
        // The queue makes the folders and the file.
        queue_ = project_->page_Queue();
        queuedPath_ = std::move(path);
        pending_ = queue_->take_Buffer();
    } else {
        if (project_)
            project_->make_FolderOf(path);
        else
            general().make_Path(path.c_str());
        if (FAILED(create_PageFileStream(&stream_, path.c_str()))) {
            TAV_LOG_ERROR(get_HtmlLogger(), "cannot create " << tavlog::to_Utf8(path));
            stream_ = nullptr;
            return;
        }
    }
    pending_.reserve(kFirstBuffer);
    markup(kDocumentType, {});
    Tag(u"html");
}

CHtmlWriter& CHtmlWriter::Raw(std::u16string_view markup) {
    if (!writing()) return *this;
    html::append_Utf8(pending_, markup);
    appended();
    return *this;
}

CHtmlWriter& CHtmlWriter::Encoded(std::string_view bytes) {
    if (!writing()) return *this;
    pending_ += bytes;
    appended();
    return *this;
}

void CHtmlWriter::appended() {
    // A queued page goes whole.
    if (pending_.size() >= kPageFlushSize && captures_ == 0 && !queue_) flush();
}

// The result is an offset into pending_. It stays valid because appended does not flush while
// captures_ is above zero.
std::size_t CHtmlWriter::begin_Capture() {
    ++captures_;
    return pending_.size();
}

void CHtmlWriter::end_Capture(std::size_t start, std::string& out) {
    // An end without a begin is ignored. The copy is taken before appended runs, since that call
    // may flush a page that grew past the limit during the capture and so empty pending_.
    if (captures_ == 0) return;
    --captures_;
    if (start < pending_.size()) out.append(pending_, start);
    appended();
}

void CHtmlWriter::flush() {
    // A short write counts as a failure too. After one, writing() is false and later markup is
    // discarded until Open resets the flag; pending_ is emptied in either case.
    if (stream_ && !failed_ && !pending_.empty()) {
        ULONG written = 0;
        if (FAILED(stream_->Write(pending_.data(), static_cast<ULONG>(pending_.size()), &written)) ||
            written != pending_.size())
            failed_ = true;
    }
    pending_.clear();
}

void CHtmlWriter::push(const char16_t* tag) {
    std::string& end = tags_.emplace_back("</");
    append_Name(end, tag);
    end += '>';
}

// The end tag is pushed even when nothing is written, which keeps the stack level with the
// caller's End calls on a page without a file. The document type passes an empty end, so nothing
// is pushed for it.
void CHtmlWriter::markup(std::string_view bytes, std::string_view end) {
    if (writing()) {
        pending_ += bytes;
        appended();
    }
    if (!end.empty()) tags_.emplace_back(end);
}

// Elements are encoded straight into the page's bytes: a page is mostly elements, and making each as text
// first and encoding it then cost more than the rest of the page.
void CHtmlWriter::element(const char16_t* tag,
                          std::initializer_list<std::pair<const char16_t*, std::u16string_view>> attributes,
                          bool pushTag, bool empty) {
    // The values are views that may point into temporaries of the caller's argument list. They are
    // encoded before this call returns and are not kept.
    if (writing()) {
        pending_ += '<';
        append_Name(pending_, tag);
        for (const auto& [name, value] : attributes) {
            pending_ += ' ';
            append_Name(pending_, name);
            pending_ += "=\"";
            html::append_Utf8Attribute(pending_, value);
            pending_ += '"';
        }
        pending_ += empty ? "/>" : ">";
        appended();
    }
    if (pushTag) push(tag);
}

CHtmlWriter& CHtmlWriter::Tag(const char16_t* tag) {
    element(tag, {}, true);
    return *this;
}

CHtmlWriter& CHtmlWriter::Tag(const char16_t* tag, std::u16string_view attributes) {
    if (writing()) {
        pending_ += '<';
        append_Name(pending_, tag);
        pending_ += ' ';
        html::append_Utf8(pending_, attributes);
        pending_ += '>';
        appended();
    }
    push(tag);
    return *this;
}

// Closes whatever was opened last, so a missing or surplus End shifts the later ones by a level.
// With nothing open it does nothing.
CHtmlWriter& CHtmlWriter::End() {
    if (tags_.empty()) return *this;
    if (writing()) {
        pending_ += tags_.back();
        appended();
    }
    tags_.pop_back();
    return *this;
}

CHtmlWriter& CHtmlWriter::EndAll() {
    while (!tags_.empty())
        End();
    return *this;
}

CHtmlWriter& CHtmlWriter::WritePageHeader() {
    return project_ ? project_->write_PageHeader(*this) : *this;
}

CHtmlWriter& CHtmlWriter::WritePageFooter() {
    return project_ ? project_->write_PageFooter(*this) : *this;
}

CHtmlWriter& CHtmlWriter::Heading(int level) {
    return Tag((u"h" + std::u16string(text::DecimalText(level).view())).c_str());
}

// The mask drops what lies above 24 bits, so the colour has exactly six digits: 0xFF gives
// #0000ff.
CHtmlWriter& CHtmlWriter::FontColor(unsigned rgb) {
    element(u"font", {{u"color", text::format(u"#%06x", rgb & 0xFFFFFFu)}}, true);
    return *this;
}

CHtmlWriter& CHtmlWriter::FontSize(int delta) {
    element(u"font", {{u"size", text::format(u"%+d", delta)}}, true);
    return *this;
}

CHtmlWriter& CHtmlWriter::MailLink(const char16_t* address) {
    element(u"a", {{u"href", u"mailto:" + std::u16string(address ? address : u"")}}, true);
    return *this;
}

// The title attribute is written even when it is empty, the target attribute only for a named
// frame. The link stays open for its text until the caller's End.
CHtmlWriter& CHtmlWriter::Link(const char16_t* target, const char16_t* title, const char16_t* frame) {
    const std::u16string href = SlashPath(target ? target : u"");
    const std::u16string_view titleText = title ? title : u"";
    if (frame && *frame)
        element(u"a", {{u"href", href}, {u"title", titleText}, {u"target", frame}}, true);
    else
        element(u"a", {{u"href", href}, {u"title", titleText}}, true);
    return *this;
}

CHtmlWriter& CHtmlWriter::Anchor(const char16_t* name) {
    element(u"a", {{u"name", name ? name : u""}}, true);
    return *this;
}

CHtmlWriter& CHtmlWriter::Table(int percent) {
    if (percent > 0)
        element(u"table", {{u"width", text::format(u"%d%%", percent)}, {u"border", u"0"}}, true);
    else
        element(u"table", {{u"border", u"0"}}, true);
    return *this;
}

// Rows and cells are most of a page: their markup is written as it stands.
CHtmlWriter& CHtmlWriter::Row() {
    markup("<tr valign=\"top\">", "</tr>");
    return *this;
}

CHtmlWriter& CHtmlWriter::Cell(int percent) {
    if (percent != 0)
        element(u"td", {{u"align", u"left"}, {u"width", text::format(u"%d%%", percent)}}, true);
    else
        markup("<td align=\"left\">", "</td>");
    return *this;
}

CHtmlWriter& CHtmlWriter::DivLeft() {
    element(u"div", {{u"align", u"left"}}, true);
    return *this;
}

CHtmlWriter& CHtmlWriter::DivRight() {
    element(u"div", {{u"align", u"right"}}, true);
    return *this;
}

CHtmlWriter& CHtmlWriter::DivCenter() {
    element(u"div", {{u"align", u"center"}}, true);
    return *this;
}

// A background passed in wins over the project's own, which is used only when switched on. Either
// is made relative to this page here, so it must be given relative to the destination folder or as
// an absolute path.
CHtmlWriter& CHtmlWriter::Body(const char16_t* background) {
    std::u16string image = background ? background : u"";
    if (image.empty() && project_ && project_->use_Background()) image = project_->background_Image();
    if (image.empty())
        element(u"body", {}, true);
    else
        element(u"body", {{u"background", RelativePath(image)}, {u"bgproperties", u"fixed"}}, true);
    return *this;
}

// The sizes are percentages joined by commas: 20 and 80 as columns give cols="20%,80%".
CHtmlWriter& CHtmlWriter::Frameset(bool rows, bool border, const std::vector<int>& sizes) {
    std::u16string attributes = border ? u"" : u" border=\"0\" ";
    attributes += rows ? u"rows=\"" : u"cols=\"";
    for (std::size_t i = 0; i < sizes.size(); ++i)
        attributes += text::format(i ? u",%d%%" : u"%d%%", sizes[i]);
    attributes += u'"';
    return Tag(u"frameset", attributes);
}

CHtmlWriter& CHtmlWriter::Head(const char16_t* title, const char16_t* styleSheet) {
    Tag(u"head");
    // The pages' bytes are UTF-8; browsers and checkers must not guess.
    element(u"meta", {{u"http-equiv", u"Content-Type"}, {u"content", u"text/html; charset=utf-8"}}, false);
    // An override writes into the open head here and must close what it opens, or the End below
    // would close its tag instead of the head.
    WriteHeadExtra();
    if (styleSheet)
        element(u"link", {{u"rel", u"stylesheet"}, {u"type", u"text/css"}, {u"href", SlashPath(styleSheet)}},
                false);
    Title(title);
    return End();
}

CHtmlWriter& CHtmlWriter::Title(const char16_t* text) {
    return Tag(u"title").Text(text).End();
}

CHtmlWriter& CHtmlWriter::Frame(const char16_t* source, const char16_t* name) {
    element(u"frame", {{u"src", SlashPath(source ? source : u"")}, {u"name", name ? name : u""}}, false);
    return *this;
}

// Written with its own closing slash and not pushed, so no End belongs to it.
CHtmlWriter& CHtmlWriter::Image(const char16_t* source, const char16_t* alt, bool border, bool middle) {
    element(u"img",
            {{u"src", SlashPath(source ? source : u"")},
             {u"border", border ? u"1" : u"0"},
             {u"align", middle ? u"absmiddle" : u"baseline"},
             {u"alt", alt ? alt : u""}},
            false, true);
    return *this;
}

CHtmlWriter& CHtmlWriter::Icon(IUnknown* object) {
    if (!project_) return *this;
    const std::u16string icon = project_->get_IconFile(object);
    if (icon.empty()) return *this;
    return Image(RelativePath(icon).c_str(), nullptr, false, true).Raw(u"&nbsp;");
}

// The span is raw markup and not on the tag stack, so it is closed here and not by End.
CHtmlWriter& CHtmlWriter::Symbol(const char16_t* text) {
    return Raw(u"<span style='font-family:TarvolinSymbols'>").Text(text).Raw(u"</span>&nbsp;");
}

// Leaves the link open: the caller adds a text or an image and then calls End.
CHtmlWriter& CHtmlWriter::BackLink() {
    return Link(u"javascript:history.back()", load_String(4501), nullptr);
}

CHtmlWriter& CHtmlWriter::PageBreak() {
    return Raw(u"<p style=\"page-break-before:always\"></p>");
}

std::u16string CHtmlWriter::time_Text() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y", &local);
    return to_U16(buffer);
}

CHtmlWriter& CHtmlWriter::CurrentTime() {
    return Text(time_Text());
}

CHtmlWriter& CHtmlWriter::Text(const char16_t* text) {
    return text ? Text(std::u16string_view(text)) : *this;
}

CHtmlWriter& CHtmlWriter::Text(std::u16string_view text) {
    if (!writing()) return *this;
    html::append_Utf8Text(pending_, text);
    appended();
    return *this;
}

CHtmlWriter& CHtmlWriter::Attribute(std::u16string_view value) {
    if (!writing()) return *this;
    html::append_Utf8Attribute(pending_, value);
    appended();
    return *this;
}

CHtmlWriter& CHtmlWriter::Number(long long n) {
    // The longest value takes 20 characters with its sign, so the buffer is large enough. The
    // flush limit is not tested here; that happens at the next call that runs appended.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    if (writing()) pending_.append(digits, end);
    return *this;
}

// When both paths are plain, the destination is a common prefix and cancels out. Otherwise both
// are completed and split: with destination out/, page a/p.html and target img\x.png, only "out"
// is shared, one folder is left to climb, and the result is ../img/x.png. The segments are views
// into page and full, which must stay alive until the result is built.
std::u16string CHtmlWriter::RelativePath(std::u16string_view target) const {
    if (plainName_ && is_Plain(target)) return plain_RelativePath(fileName_, target);
    const std::u16string root = project_ ? project_->destination() : std::u16string();
    const std::u16string page = root + fileName_;
    const std::u16string full = is_Absolute(target) ? std::u16string(target) : root + std::u16string(target);
    std::vector<std::u16string_view> from = segments_Of(page);
    const std::vector<std::u16string_view> to = segments_Of(full);
    if (!from.empty()) from.pop_back();  // the page's own name
    std::size_t common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    std::u16string relative;
    for (std::size_t i = common; i < from.size(); ++i)
        relative += u"../";
    for (std::size_t i = common; i < to.size(); ++i) {
        relative += to[i];
        if (i + 1 < to.size()) relative += u'/';
    }
    return relative.empty() ? SlashPath(target) : relative;
}

std::u16string CHtmlWriter::SlashPath(std::u16string_view path) {
    std::u16string slashed(path);
    for (char16_t& c : slashed)
        if (c == u'\\') c = u'/';
    return slashed;
}

// Scans backwards, so the first match found is the last marker. The position starts one past the
// last possible one and is lowered before use: with 15 bytes, the marker's own length, only
// position 0 is tried. The marker must stay in lower case, because only the page's bytes are
// lowered.
long long FindFooterMarker(const unsigned char* bytes, std::size_t count) {
    static constexpr char kMarker[] = "<!-- footer -->";
    constexpr std::size_t length = sizeof kMarker - 1;
    if (!bytes || count < length) return -1;
    for (std::size_t at = count - length + 1; at-- > 0;) {
        std::size_t i = 0;
        while (i < length && std::tolower(bytes[at + i]) == kMarker[i])
            ++i;
        if (i == length) return static_cast<long long>(at);
    }
    return -1;
}

}  // namespace core
