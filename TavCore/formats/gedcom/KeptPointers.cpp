/*
 * Rewrites a record's kept lines so that what they say about other records no longer depends on
 * the xrefs of the file read. Each respell pass walks the old lines in order, builds a second
 * CKeptLines and assigns it over the first at the end, so views into the old texts hold during the
 * walk and a callback that throws leaves the lines as they were. respell_Pointers changes values
 * and leaves anchors alone; the other two passes change anchors. The FAMC lines that
 * respell_ParentFamilies adds still carry file xrefs, so respell_Pointers sees them only when it
 * runs afterwards. The remaining functions write, parse and normalise the anchor texts.
 */
#include "TavCore/formats/gedcom/KeptPointers.h"

#include <algorithm>

#include "TavCore/formats/gedcom/GedcomReader.h"

namespace core {

namespace {

// Where the value of a kept line's text starts, after its optional xref and its tag; npos without one.
std::size_t value_Start(std::u16string_view text) {
    // For "NOTE @N3@" the result is 5; for "@X1@ NOTE @N3@" the xref is skipped first and the
    // result is 10.
    std::size_t at = 0;
    if (!text.empty() && text.front() == u'@') {
        at = text.find(u' ');
        if (at == std::u16string_view::npos) return at;
        ++at;
    }
    at = text.find(u' ', at);
    return at == std::u16string_view::npos ? at : at + 1;
}

// A value that is one pointer and nothing else.
bool is_LonePointer(std::u16string_view value) {
    // Three characters are the least that leave something between the two signs, so "@" and "@@"
    // do not count. The blank test keeps out running text such as "@N1@ and @N2@".
    return value.size() >= 3 && value.front() == u'@' && value.back() == u'@' &&
           value.find(u' ') == std::u16string_view::npos;
}

}  // namespace

std::size_t respell_Pointers(CKeptLines& lines, const Respell& respell) {
    CKeptLines respelled;
    std::size_t dropped = 0;
    // While a dropped line's sub-lines pass: its level below its anchor.
    bool dropping = false, reopen = false;
    ULONG droppedLevel = 0;
    std::u16string droppedAnchor;
    for (const CKeptLines::Line& line : lines.lines()) {
        // With a line at level 1 dropped, following lines at levels 2 and 3 go too, until a line
        // at level 1 or above it, one that opens a new group, or one with another anchor. These
        // sub-lines are not added to the count returned.
        if (dropping && line.anchor == droppedAnchor && !line.opens && line.level > droppedLevel) continue;
        dropping = false;
        // The line after a dropped first line of an anchor's lines is the first now.
        const bool opens = line.opens || (reopen && line.anchor == droppedAnchor);
        reopen = false;
        const std::size_t start = value_Start(line.text);
        const std::u16string_view value = start == std::u16string_view::npos
                                              ? std::u16string_view()
                                              : std::u16string_view(line.text).substr(start);
        // A value that is no lone pointer takes the default spelling, kept. The other cases can
        // therefore rely on start being a real position, never npos.
        const PointerSpelling spelling = is_LonePointer(value) ? respell(value) : PointerSpelling();
        switch (spelling.kind) {
            case PointerSpelling::Kind::kept:
                respelled.add(line.anchor, line.level, line.text, opens);
                break;
            case PointerSpelling::Kind::pointer:
                respelled.add(line.anchor, line.level, line.text.substr(0, start) + spelling.text, opens);
                break;
            case PointerSpelling::Kind::family:
                respelled.add_FamilyPointer(line.anchor, line.level, line.text, opens, spelling.husband,
                                            spelling.wife, spelling.ordinal);
                break;
            case PointerSpelling::Kind::text: {
                // The first line of the text on the line itself, each further one on a CONT line.
                std::size_t from = 0;
                bool first = true;
                // The body runs at least once, so an empty text still leaves the line with its
                // bare tag. For "NOTE @N1@" and the text "a\r\n\r\nb" the lines are "NOTE a", then
                // "CONT" and "CONT b" one level deeper. Cutting at start - 1 takes away the blank
                // after the tag as well when the first part is empty.
                do {
                    std::size_t end = spelling.text.find(u"\r\n", from);
                    const std::u16string part = spelling.text.substr(
                        from, end == std::u16string::npos ? std::u16string::npos : end - from);
                    if (first)
                        respelled.add(
                            line.anchor, line.level,
                            part.empty() ? line.text.substr(0, start - 1) : line.text.substr(0, start) + part,
                            opens);
                    else
                        respelled.add(line.anchor, line.level + 1, part.empty() ? u"CONT" : u"CONT " + part);
                    first = false;
                    from = end == std::u16string::npos ? end : end + 2;
                } while (from != std::u16string::npos);
                break;
            }
            case PointerSpelling::Kind::dropped:
                ++dropped;
                dropping = true;
                // Takes the computed opens, not line.opens, so when several first lines in a row
                // are dropped the mark passes along to the first one that stays.
                reopen = opens;
                droppedLevel = line.level;
                droppedAnchor = line.anchor;
                break;
        }
    }
    lines = std::move(respelled);
    return dropped;
}

void respell_ParentFamilies(CKeptLines& lines, std::u16string_view linked,
                            const std::vector<std::u16string_view>& families,
                            const std::function<bool(std::u16string_view)>& known,
                            std::map<std::u16string, ULONG>& dropped) {
    // The further pairs of parents, each once, in the file's order.
    std::vector<std::u16string_view> further;
    // When linked is empty, each known family counts as further, since nothing is equal to it.
    for (std::u16string_view family : families)
        if (family != linked && known(family) &&
            std::find(further.begin(), further.end(), family) == further.end())
            further.push_back(family);
    if (!lines.has_Anchored() && further.empty()) return;
    CKeptLines respelled;
    std::vector<std::u16string_view> opened;
    auto open = [&](std::u16string_view family) {
        // The FAMC line has to come before the first line put below it, and once only, however
        // many lines that family has.
        if (std::find(opened.begin(), opened.end(), family) != opened.end()) return;
        opened.push_back(family);
        std::u16string text(u"FAMC ");
        respelled.add(u"", 0, text += family);
    };
    for (const CKeptLines::Line& line : lines.lines()) {
        if (line.anchor.compare(0, kParentFamilyAnchor.size(), kParentFamilyAnchor) != 0) {
            respelled.add(line.anchor, line.level, line.text, line.opens);
            continue;
        }
        const std::u16string_view family =
            std::u16string_view(line.anchor).substr(kParentFamilyAnchor.size());
        // The anchor loses its xref here, so a second run over the same lines would no longer
        // recognise them as the linked family's. The test for an empty linked keeps an anchor
        // without a value from matching a person who is nobody's child.
        if (!linked.empty() && family == linked) {
            respelled.add(kParentFamilyAnchor, line.level, line.text, line.opens);
        } else if (std::find(further.begin(), further.end(), family) != further.end()) {
            open(family);
            // What stood at level 0 below the anchor now hangs from a FAMC line that is itself at
            // level 0, hence one level more.
            respelled.add(u"", line.level + 1, line.text);
        } else if (line.level == 0) {
            // Deeper lines are lost with their level-0 line and not counted. A text without a
            // blank is its own tag, as find then gives npos and substr takes it whole.
            ++dropped[std::u16string(std::u16string_view(line.text).substr(0, line.text.find(u' ')))];
        }
    }
    // A further FAMC line with nothing below it.
    for (std::u16string_view family : further)
        open(family);
    // Must stay last: family names in opened can be views into the anchors of the old lines.
    lines = std::move(respelled);
}

namespace {
constexpr char16_t kFamilyMark = CKeptLines::kFamilyMark;
constexpr std::u16string_view kSpouseTag = u"FAMS";
}  // namespace

// Partners 12 and 34 give the tag, a tab, the mark and "12,34"; with ordinal 2 the end is
// "12,34,2". parse_FamilyAnchor reads this form back, so the two must change together.
std::u16string gedcom_FamilyAnchor(std::u16string_view tag, LONG husband, LONG wife, ULONG ordinal) {
    std::u16string anchor(tag);
    (anchor += u'\t') += kFamilyMark;
    for (char16_t digit : std::to_string(husband))
        anchor += digit;
    anchor += u',';
    for (char16_t digit : std::to_string(wife))
        anchor += digit;
    if (ordinal) {
        anchor += u',';
        for (char16_t digit : std::to_string(ordinal))
            anchor += digit;
    }
    return anchor;
}

// The three results are written only on success; a caller's values survive a false. The size test
// comes before the look at the mark, so an anchor ending in its tab is refused without reading
// past it.
bool parse_FamilyAnchor(std::u16string_view anchor, LONG& husband, LONG& wife, ULONG& ordinal) {
    const std::size_t tab = anchor.find(u'\t');
    if (tab == std::u16string_view::npos || tab + 1 >= anchor.size() || anchor[tab + 1] != kFamilyMark)
        return false;
    // A part that is not there stays 0, which is how an anchor written without its ordinal reads
    // back as ordinal 0.
    long long parts[3] = {0, 0, 0};
    std::size_t part = 0;
    // Only the first two commas separate parts; a third one, like any other character that is not
    // a digit, makes this no family anchor.
    for (char16_t c : anchor.substr(tab + 2)) {
        if (c == u',' && part < 2)
            ++part;
        else if (c >= u'0' && c <= u'9' && parts[part] < 0x7FFFFFFF)
            parts[part] = parts[part] * 10 + (c - u'0');
        else
            return false;
    }
    husband = LONG(parts[0]);
    wife = LONG(parts[1]);
    ordinal = ULONG(parts[2]);
    return true;
}

void respell_FamilyAnchors(CKeptLines& lines, const FamilyPartners& partners) {
    if (!lines.has_Anchored()) return;
    CKeptLines respelled;
    for (const CKeptLines::Line& line : lines.lines()) {
        const std::u16string_view anchor(line.anchor);
        const std::size_t tab = anchor.find(u'\t');
        // The test for npos also covers a bare "FAMS": without it, tab + 1 would wrap to 0 and the
        // tag itself would be looked up as an xref.
        if (tab == std::u16string_view::npos || anchor.substr(0, tab) != kSpouseTag) {
            respelled.add(line.anchor, line.level, line.text, line.opens);
            continue;
        }
        const FamilyOfCouple family = partners(anchor.substr(tab + 1));
        // One known partner is enough to keep the lines, the other being written as 0.
        if (family.husband || family.wife)
            respelled.add(gedcom_FamilyAnchor(kSpouseTag, family.husband, family.wife, family.ordinal),
                          line.level, line.text, line.opens);
    }
    lines = std::move(respelled);
}

// Both sides of a lookup must go through this function to meet. "SOUR" with "@S12@" gives "SOUR",
// a tab and "@12", while the plain value "12" gives no "@" and so stays a different key.
std::u16string gedcom_AnchorKey(std::u16string_view tag, std::u16string_view value) {
    // Trailing blanks are the writer's.
    while (!value.empty() && value.back() == u' ')
        value.remove_suffix(1);
    std::u16string key(tag);
    key += u'\t';
    if (value.size() >= 3 && value.front() == u'@' && value.back() == u'@') {
        // The number the reader gives the record, which the writer spells as "@S12@".
        key += u'@';
        // parse_XrefId takes a pointer without a length, and a view need not end in a null, so the
        // value is copied first. An xref that is not a plain decimal one is keyed by its hash.
        const std::u16string xref(value);
        for (char16_t digit : std::to_string(core::parse_XrefId(xref.c_str())))
            key += digit;
    } else {
        key += value;
    }
    return key;
}

std::u16string gedcom_AnchorKey(std::u16string_view anchor) {
    // The split is at the first tab, so further tabs remain part of the value. An anchor without a
    // tab is its own key, trailing blanks included.
    const std::size_t tab = anchor.find(u'\t');
    return tab == std::u16string_view::npos ? std::u16string(anchor)
                                            : gedcom_AnchorKey(anchor.substr(0, tab), anchor.substr(tab + 1));
}

}  // namespace core
