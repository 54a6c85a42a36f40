#include "TavCore/formats/gedcom/CGedcomParser.h"

#include <utility>
#include <vector>

#include "platform/text/text.h"
#include "streams/streams.h"

namespace {

constexpr std::size_t kScratchUnits = 512;
constexpr ULONG kReadUnits = 8192;
// A tag is counted under its first characters: a line of garbage must not become a key of its size.
constexpr std::size_t kCountedTagUnits = 31;
// A text whose first characters hold no line with a level is no GEDCOM file: it is refused before the rest
// is read, however large it is.
constexpr std::size_t kProbeUnits = 1u << 20;

// Looks for a line that starts with a level, after blanks, as the line splitter does; a zero ends a line.
class CLevelProbe {
public:
    // True once some line of the units seen so far starts with a level.
    bool found() const { return found_; }
    // True when the probe gave up: its whole window was seen without such a line.
    bool refused() const { return !found_ && seen_ >= kProbeUnits; }
    void scan(const char16_t* units, std::size_t count) {
        for (std::size_t i = 0; i < count && !found_ && seen_ < kProbeUnits; ++i, ++seen_) {
            const char16_t c = units[i];
            if (c == 0 || c == u'\r' || c == u'\n')
                atStart_ = true;
            else if (atStart_ && c >= u'0' && c <= u'9')
                found_ = true;
            else if (c != u' ' && c != u'\t')
                atStart_ = false;
        }
    }

private:
    bool atStart_ = true;
    bool found_ = false;
    std::size_t seen_ = 0;
};

// The parts a line has, a blank between two.
std::u16string kept_Text(const CGedcomLine& line) {
    std::u16string text;
    for (const char16_t* part : {line.xref_, line.tag_, line.value_}) {
        if (!part || !*part) continue;
        if (!text.empty()) text += u' ';
        text += part;
    }
    return text;
}

// The header lines a save writes of its own, or from the tree (the file's name, the date of the save); the
// file's version of GEDCOM is not the save's.
bool is_OwnHeaderLine(const CGedcomLine& line) {
    for (std::u16string_view tag : {u"SOUR", u"CHAR", u"PUBR", u"CNTC", u"CTRY", u"COMM", u"SCHEMA", u"FILE",
                                    u"DATE", u"GEDC", u"DEST"})
        if (line.is_Tag(tag)) return true;
    return false;
}

}  // namespace

CGedcomParser::CGedcomParser() {
    scratch_.reserve(kScratchUnits);
}

CGedcomParser::~CGedcomParser() = default;

bool CGedcomParser::read_Line() {
    std::swap(current_, next_);
    haveCurrent_ = haveCurrent_ || linesRead_ > 0;
    ++linesRead_;
    if (!next_.split(text_.get(), &damage_)) return false;
    if (haveCurrent_ && next_.level_ > current_.level_ && next_.level_ - current_.level_ > 1)
        damage_.push_back({ULONG(text_->get_LineCount()), GedcomDamageKind::level_Jump});
    return true;
}

void CGedcomParser::advance() {
    atEnd_ = !read_Line();
    // A line at or above the dropped one leaves what was dropped.
    if (current_.level_ <= droppedLevel_) droppedLevel_ = kNoDrop;
    if (sink_.get && current_.level_ == sink_.childLevel) {
        anchor_ = current_;
        hasAnchor_ = true;
        ++anchorSerial_;
    }
}

CGedcomParser::KeepScope::KeepScope(CGedcomParser* parser, const KeptSink& sink)
    : parser_(parser),
      outer_(parser ? parser->sink_ : KeptSink{}),
      outerAnchor_(parser ? parser->anchor_ : CGedcomLine()),
      outerHasAnchor_(parser && parser->hasAnchor_) {
    if (!parser_) return;
    parser_->sink_ = sink;
    parser_->hasAnchor_ = false;
}

CGedcomParser::KeepScope::~KeepScope() {
    if (!parser_) return;
    parser_->sink_ = outer_;
    parser_->anchor_ = outerAnchor_;
    parser_->hasAnchor_ = outerHasAnchor_;
}

namespace {

// A line below which dropped lines can be kept. The writer numbers families its own way, so a line below a
// family link could not be told which family it belonged to.
// Every line a reader took may have lines kept below it; those below a person's FAMC and FAMS lines have
// their anchor respelled by the reader, since the save numbers families anew.
bool is_Anchor(const CGedcomLine&) {
    return true;
}

}  // namespace

void CGedcomParser::count(const CGedcomLine& line, bool keep) {
    if (!counting_) return;
    bool opens = false;
    if (droppedLevel_ == kNoDrop || line.level_ <= droppedLevel_) {
        droppedLevel_ = line.level_;
        // A line below an owner's child that a reader took is kept below that child.
        keeping_ = nullptr;
        const bool anchored = line.level_ > sink_.childLevel;
        // A line of a level no file can mean is damage, not kept: its level could not be written back.
        if (keep && sink_.get && line.level_ >= sink_.childLevel && line.level_ <= kGedcomMaxLevel &&
            (!anchored || (sink_.anchors && hasAnchor_ && is_Anchor(anchor_)))) {
            keeping_ = sink_.get(sink_.owner);
            keptAnchor_.clear();
            if (anchored) ((keptAnchor_ = text::view(anchor_.tag_)) += u'\t') += text::view(anchor_.value_);
            keptBase_ = sink_.childLevel + (anchored ? 1 : 0);
            opens = anchored && keptSerial_ != anchorSerial_;
            if (opens) {
                anchoredStore_ = keeping_;
                anchoredFrom_ = keeping_ ? keeping_->size() : 0;
            }
            keptSerial_ = anchorSerial_;
        }
        const std::u16string_view tag = text::view(line.tag_);
        ++(keeping_ ? kept_ : dropped_)[std::u16string(tag.substr(0, kCountedTagUnits))];
    }
    if (!keeping_ || line.level_ > kGedcomMaxLevel) return;
    keeping_->add(keptAnchor_, line.level_ - keptBase_, kept_Text(line), opens);
}

void CGedcomParser::count_Dropped() {
    count(current_, false);
}

void CGedcomParser::drop_Line() {
    count(current_);
    skip_To(current_.level_);
}

bool CGedcomParser::read_Schema() {
    return true;
}

void CGedcomParser::set_FileName(const char16_t* name) {
    std::u16string_view path = text::view(name);
    std::size_t cut = path.rfind(u'\\');
    if (cut == std::u16string_view::npos) cut = path.rfind(u'/');
    fileName_ = path.substr(cut == std::u16string_view::npos ? 0 : cut + 1);
}

bool CGedcomParser::read_Header() {
    if (!is_GedcomTagNoCase(next_.tag_, u"HEAD")) return false;
    if (!atEnd_) advance();
    const ULONG base = current_.level_;
    const ULONG childLevel = atEnd_ ? base : next_.level_;
    while (!atEnd_ && next_.level_ == childLevel && childLevel > base) {
        advance();
        if (current_.is_Tag(u"SCHEMA"))
            read_Schema();
        else if (current_.is_Tag(u"FILE"))
            set_FileName(current_.value_);
        else if (current_.is_Tag(u"DATE"))
            headerDate_.parse(current_.value_ ? current_.value_ : u"");
        else if (!is_OwnHeaderLine(current_))
            keep_HeaderLines(childLevel);
        skip_To(childLevel);
    }
    skip_To(0);
    return true;
}

void CGedcomParser::keep_HeaderLines(ULONG childLevel) {
    keptHeader_.add(u"", 0, kept_Text(current_));
    while (!atEnd_ && next_.level_ > childLevel) {
        advance();
        keptHeader_.add(u"", current_.level_ - childLevel, kept_Text(current_));
    }
}

void CGedcomParser::reset() {
    close();
    damage_.clear();
    dropped_.clear();
    kept_.clear();
    keptHeader_.clear();
    keeping_ = nullptr;
    counting_ = false;
    droppedLevel_ = kNoDrop;
    fileName_.clear();
    headerDate_ = CJulianDate();
    haveCurrent_ = false;
}

bool CGedcomParser::start(std::unique_ptr<CTextBuffer> text) {
    text_ = std::move(text);
    atEnd_ = false;
    if (!read_Line()) {
        close();
        return false;
    }
    read_Header();
    return true;
}

bool CGedcomParser::open_File(const char16_t* path, bool load) {
    reset();
    if (!load || !path) return false;
    auto text = std::make_unique<CTextBuffer>();
    // The importer's files carry no character-set line: their bytes are the OEM code page.
    if (!text->load_File(path, true)) return false;
    return start(std::move(text));
}

HRESULT CGedcomParser::open_Stream(IReader* reader, std::size_t expectedUnits) {
    reset();
    if (!reader) return E_POINTER;
    CWideBuffer whole;
    std::vector<char16_t> block(kReadUnits);
    CLevelProbe probe;
    // A wrong guess costs nothing but memory: the buffer still grows past it. One unit more holds the zero.
    if (!whole.reserve(expectedUnits + 1 > kScratchUnits ? expectedUnits + 1 : kScratchUnits) &&
        !whole.reserve(kScratchUnits))
        return E_OUTOFMEMORY;
    for (;;) {
        ULONG read = 0;
        HRESULT hr = reader->Read(block.data(), kReadUnits, &read);
        if (FAILED(hr)) return hr;
        if (read > kReadUnits) return E_UNEXPECTED;
        probe.scan(block.data(), read);
        if (probe.refused()) return E_FAIL;
        if (!whole.append(block.data(), read)) return E_OUTOFMEMORY;
        // A reader that delivers nothing has ended, whatever it answers.
        if (hr != S_OK || read == 0) break;
    }
    if (!whole.c_str()) return E_OUTOFMEMORY;
    std::size_t length = whole.size();
    auto text = std::make_unique<CTextBuffer>();
    text->attach(whole.detach(), length);
    return start(std::move(text)) ? S_OK : E_FAIL;
}

const CGedcomLine* CGedcomParser::first_Record() {
    if (atEnd_) return nullptr;
    counting_ = true;
    advance();
    return &current_;
}

void CGedcomParser::skip_To(ULONG level) {
    while (!atEnd_ && next_.level_ > level) {
        advance();
        count(current_);
    }
}

void CGedcomParser::skip_Unkept(ULONG level) {
    while (!atEnd_ && next_.level_ > level) {
        advance();
        count(current_, false);
    }
}

const CGedcomLine* CGedcomParser::next_Record(ULONG level) {
    skip_To(level);
    if (atEnd_ || next_.level_ != level) return nullptr;
    advance();
    return &current_;
}

const CGedcomLine* CGedcomParser::next_Child() {
    if (atEnd_ || current_.level_ >= next_.level_) return nullptr;
    advance();
    return &current_;
}

const CGedcomLine* CGedcomParser::next_Continuation(ULONG level) {
    if (atEnd_ || next_.level_ <= level || (!next_.is_Tag(u"CONC") && !next_.is_Tag(u"CONT"))) return nullptr;
    advance();
    return &current_;
}

const char16_t* CGedcomParser::get_Text() {
    scratch_.clear();
    const char16_t* value = current_.value_ ? current_.value_ : u"";
    scratch_.append(value, text::length(value));
    const ULONG base = current_.level_;
    const ULONG childLevel = next_.level_;
    // A line above the first child's level ends the children; what follows it is consumed unread.
    bool ended = false;
    while (!atEnd_ && next_.level_ > base) {
        advance();
        ended = ended || current_.level_ < childLevel;
        bool conc = current_.is_Tag(u"CONC");
        if (ended || current_.level_ != childLevel || (!conc && !current_.is_Tag(u"CONT"))) {
            count(current_);
            continue;
        }
        if (!conc) scratch_.append(u"\r\n", 2);
        scratch_.append(current_.value_, text::length(current_.value_));
    }
    const char16_t* joined = scratch_.c_str();
    return joined ? joined : u"";
}

void CGedcomParser::name_Anchor(std::u16string_view value) {
    if (!hasAnchor_ || keptSerial_ != anchorSerial_ || !anchoredStore_) return;
    std::u16string anchor(text::view(anchor_.tag_));
    (anchor += u'\t') += value;
    anchoredStore_->set_Anchor(anchoredFrom_, anchor);
    keptAnchor_ = anchor;
}

LONG CGedcomParser::get_Length() const {
    return text_ ? LONG(text_->get_Length()) - 1 : -1;
}

LONG CGedcomParser::get_Position() const {
    return text_ ? LONG(text_->get_Position()) : 0;
}

bool CGedcomParser::close() {
    bool whole = !text_ || text_->get_Position() >= text_->get_Length();
    text_.reset();
    linesRead_ = 0;
    atEnd_ = true;
    current_ = next_ = CGedcomLine();
    return whole;
}
