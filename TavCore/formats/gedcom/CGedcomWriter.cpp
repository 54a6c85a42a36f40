#include "TavCore/formats/gedcom/CGedcomWriter.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/formats/gedcom/CGedcomEmitterMap.h"
#include "TavCore/formats/gedcom/CGedcomTextStream.h"
#include "TavCore/formats/gedcom/DecimalText.h"
#include "TavCore/formats/gedcom/GedcomCharsets.h"
#include "TavCore/formats/gedcom/KeptPointers.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/ProductTexts.h"
#include "TavCore/foundation/module/UserName.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "general/IGeneral.h"
#include "model/IEventType.h"
#include "model/IExportSelection.h"
#include "model/IFamily.h"
#include "model/IGedcomEmitter.h"
#include "model/IPerson.h"
#include "model/ISource.h"
#include "platform/text/text.h"

namespace {

constexpr UINT kTextContact = 4100;

// The submitter record a save writes when the file it was read from named none.
constexpr const char16_t* kSubmitterXref = u"@U1@";

constexpr std::u16string_view kBlanks = u" \t\r\n";

bool is_Blank(char16_t c) {
    return c == u' ' || c == u'\t';
}

bool is_Break(char16_t c) {
    return c == u'\r' || c == u'\n';
}

// Past one line break: CR LF, CR or LF.
std::size_t skip_Break(std::u16string_view text, std::size_t at) {
    if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') return at + 2;
    return at + 1;
}

std::size_t skip_Blanks(std::u16string_view text, std::size_t at) {
    while (at < text.size() && is_Blank(text[at]))
        ++at;
    return at;
}

// A piece of 80 or more characters is cut at the last place among its indexes 1 to 78 between two characters
// that are not blanks; no line is longer than a GEDCOM line may be.
constexpr std::size_t kLongPiece = 80;
constexpr std::size_t kLastCut = 78;
constexpr std::size_t kLongestLine = 255;

const char16_t* tag_Of(IEventType* type) {
    const char16_t* tag = nullptr;
    if (FAILED(type->get_Definition(&tag, nullptr, nullptr, nullptr)) || !tag) return u"";
    return tag;
}

// Leaves out the sub-lines of a kept line that could not be written.
class KeptLineSkip {
public:
    // Whether the line lies below the last line left out.
    bool skips(const CKeptLines::Line& line) {
        if (skipping_ && line.level > level_) return true;
        skipping_ = false;
        return false;
    }
    void note(const CKeptLines::Line& line, bool leftOut) {
        if (!leftOut) return;
        skipping_ = true;
        level_ = line.level;
    }

private:
    bool skipping_ = false;
    ULONG level_ = 0;
};

}  // namespace

std::u16string& CSectionText::line_Block() {
    if (blocks_.empty() || is_Full(blocks_.back())) {
        blocks_.emplace_back();
        blocks_.back().reserve(kBlock);
    }
    return blocks_.back();
}

std::size_t CSectionText::size() const {
    std::size_t total = 0;
    for (const std::u16string& block : blocks_)
        total += block.size();
    return total;
}

void CSectionText::copy_To(CGedcomTextStream& output) const {
    for (const std::u16string& block : blocks_)
        output.write(block);
}

CGedcomWriter::CGedcomWriter(CGedcomTextStream* output, const char16_t* encoding, IUnknown* progressSource,
                             IGedcomEmitterMap* emitters)
    : emitters_(emitters),
      progress_([progressSource] {
          ComPtr<IProgressSrc> source;
          if (progressSource) progressSource->QueryInterface(IID_PPV_ARGS(&source));
          return source.Get();
      }()),
      encoding_(encoding ? encoding : u"") {
    if (!emitters_)
        create_GedcomEmitterMap(IID_IGedcomEmitterMap, reinterpret_cast<void**>(emitters_.GetAddressOf()));
    sections_.push_back({output, nullptr, IID_IUnknown});
    static_cast<IProgressSrc*>(progress_)->begin(nullptr);
    core::general().begin_WaitCursor();
}

CGedcomWriter::~CGedcomWriter() {
    selection_ = nullptr;
    for (auto& [iid, types] : schema_)
        for (IEventType* type : types)
            type->Release();
    static_cast<IProgressSrc*>(progress_)->end();
    core::general().end_WaitCursor();
}

HRESULT create_GedcomWriter(ComPtr<CGedcomWriter>& writer, CGedcomTextStream* output,
                            const char16_t* encoding, IUnknown* progressSource, IGedcomEmitterMap* emitters) {
    writer = nullptr;
    if (!output) return E_INVALIDARG;
    return core::guard_Logged([&] {
        writer = com::make_object<CGedcomWriter>(output, encoding, progressSource, emitters);
        return S_OK;
    });
}

// ---- IGedcomWriter

HRESULT CGedcomWriter::get_Number(IUnknown* object, LONG* number) {
    if (!number) return E_POINTER;
    *number = ahead_.number(object);
    return S_OK;
}

HRESULT CGedcomWriter::add_Object(REFIID iid, IUnknown* object) {
    if (finished_) return E_UNEXPECTED;
    if (!object) return S_OK;
    if (iid == IID_IEventType) {
        add_EventType(object);
        return S_OK;
    }
    if (iid == IID_IExportSelection) {
        ComPtr<IExportSelection> selection;
        const HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&selection));
        hold_Selection(std::move(selection));
        return hr;
    }
    ahead_.add(iid, object);
    return S_OK;
}

void CGedcomWriter::add_EventType(IUnknown* object) {
    if (ahead_.has_Met(currentSection_, object)) return;
    ComPtr<IEventType> type;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&type)))) return;
    // The schema holds the type with the reference taken here; a pointer kept as met is the type's own,
    // which that reference keeps alive.
    if (schema_[currentSection_].insert(type.Get()).second) static_cast<void>(type.Detach());
    if (static_cast<IUnknown*>(type.Get()) == object) ahead_.met(currentSection_, object);
}

void CGedcomWriter::hold_Selection(ComPtr<IExportSelection> selection) {
    selection_ = std::move(selection);
    ahead_.use_Selection(selection_.Get());
}

HRESULT CGedcomWriter::get_Emitter(REFIID iid, IGedcomEmitter** emitter) {
    if (!emitter) return E_INVALIDARG;
    *emitter = nullptr;
    if (!emitters_) return E_INVALIDARG;
    return emitters_->find_Emitter(emitter, iid);
}

void CGedcomWriter::write_Level(LONG level) {
    if (level >= 0 && level <= 9)
        line() += static_cast<char16_t>(u'0' + level);
    else
        line().append(gedcom::DecimalText(level).view());
}

void CGedcomWriter::target_Top() {
    topText_ = sections_.back().text;
    line_ = topText_ ? &topText_->line_Block() : &streamLine_;
}

void CGedcomWriter::end_Text() {
    line() += u'\n';
    // A section's line is in place already, and the next follows it until the block is full; the output
    // stream's is passed on.
    if (topText_) {
        if (CSectionText::is_Full(*line_)) line_ = &topText_->line_Block();
        return;
    }
    sections_.back().stream->write(streamLine_);
    streamLine_.clear();
}

HRESULT CGedcomWriter::write_Line(REFIID, IUnknown*, const char16_t* xref, const char16_t* tag,
                                  const char16_t* value) {
    if (finished_) return E_UNEXPECTED;
    if (!keptOwners_.empty()) match_Kept(tag, value, true);
    write_Level(depth_);
    if (xref) (line() += u' ') += xref;
    if (tag) (line() += u' ') += tag;
    if (!value) {
        end_Text();
    } else if (const std::size_t length = plain_Length(value)) {
        (line() += u' ').append(value, length);
        end_Text();
    } else {
        line() += u' ';
        write_Continued(depth_, nullptr, value);
    }
    ++depth_;
    return S_OK;
}

HRESULT CGedcomWriter::end_Line(REFIID, IUnknown*) {
    if (finished_) return E_UNEXPECTED;
    if (!keptOwners_.empty()) {
        KeptOwner& owner = keptOwners_.back();
        while (!owner.pending.empty() && owner.pendingDepth.back() == depth_) {
            const std::size_t index = owner.pending.back();
            owner.pending.pop_back();
            owner.pendingDepth.pop_back();
            write_Anchored(index, depth_);
        }
    }
    --depth_;
    return S_OK;
}

void CGedcomWriter::begin_Kept(const CKeptLines* lines, const core::CPerson* child) {
    if (finished_ || !lines || lines->empty()) return;
    KeptOwner owner{lines, child, depth_, std::vector<bool>(lines->size()), {}, {}, {}};
    if (lines->has_Anchored()) {
        owner.keys.reserve(lines->size());
        for (const CKeptLines::Line& line : lines->lines())
            owner.keys.push_back(line.anchor.empty() ? std::u16string() : kept_AnchorKey(line.anchor));
    }
    keptOwners_.push_back(std::move(owner));
}

void CGedcomWriter::end_Kept() {
    if (keptOwners_.empty()) return;
    const KeptOwner& owner = keptOwners_.back();
    // Lines below an anchor the owner did not write again are left out: nothing tells where they belong.
    if (!finished_ && depth_ == owner.depth) {
        KeptLineSkip skip;
        for (const CKeptLines::Line& line : owner.lines->lines())
            if (line.anchor.empty() && !skip.skips(line))
                skip.note(line, !writes_KeptLine(owner.child, line) ||
                                    !write_KeptLine(owner.depth + LONG(line.level), line));
    }
    keptOwners_.pop_back();
}

bool CGedcomWriter::write_KeptLine(LONG level, const CKeptLines::Line& kept) {
    if (!kept.names_Family()) {
        write_Level(level);
        (line() += u' ') += kept.text;
        end_Text();
        return true;
    }
    const LONG number = kept_FamilyNumber(kept);
    const std::size_t pointer = kept.text.size() >= 2 ? kept.text.rfind(u'@', kept.text.size() - 2) : 0;
    if (number <= 0 || pointer == std::u16string::npos) return false;
    write_Level(level);
    (line() += u' ').append(kept.text, 0, pointer);
    line() += u"@F";
    line() += gedcom::DecimalText(number).view();
    line() += u'@';
    end_Text();
    return true;
}

std::u16string CGedcomWriter::kept_AnchorKey(const std::u16string& anchor) {
    LONG husband = 0, wife = 0;
    ULONG ordinal = 0;
    if (!core::parse_FamilyAnchor(anchor, husband, wife, ordinal)) return core::gedcom_AnchorKey(anchor);
    // A family the save does not write matches no line.
    const LONG number = family_Number(husband, wife, ordinal);
    if (number <= 0) return anchor;
    std::u16string xref(u"@F");
    xref += gedcom::DecimalText(number).view();
    xref += u'@';
    return core::gedcom_AnchorKey(std::u16string_view(anchor).substr(0, anchor.find(u'\t')), xref);
}

bool CGedcomWriter::writes_KeptLine(const core::CPerson* child, const CKeptLines::Line& kept) {
    if (!child || kept.level != 0 || !kept.names_Family() || kept.text.compare(0, 5, u"FAMC ") != 0)
        return true;
    const core::CFamily* family = couple_Family(kept.familyHusband, kept.familyWife, kept.familyOrdinal);
    if (!family || !family->has_Child(child)) return false;
    const core::CFamily* parents =
        child->father() && child->mother() ? child->father()->find_FamilyWith(child->mother()) : nullptr;
    if (!parents) return true;
    if (parents == family) return false;
    const LONG number = kept_FamilyNumber(kept);
    const LONG theirs = family_Number(parents->husband() ? parents->husband()->id() : 0,
                                      parents->wife() ? parents->wife()->id() : 0);
    return theirs <= 0 || number > theirs;
}

LONG CGedcomWriter::kept_FamilyNumber(const CKeptLines::Line& kept) {
    return family_Number(kept.familyHusband, kept.familyWife, kept.familyOrdinal);
}

core::CFamily* CGedcomWriter::couple_Family(LONG husbandId, LONG wifeId, ULONG ordinal) {
    if (!keptTree_) return nullptr;
    const core::CPerson* husband = keptTree_->find_PersonById(husbandId);
    const core::CPerson* wife = keptTree_->find_PersonById(wifeId);
    if (!husband || !wife) return nullptr;
    // The family the save numbers for the two, also one that only the wife's list holds (a woman named as
    // the husband of two families).
    core::CFamily* listed = gedcom::CoupleFamilies::listed_Of(husband, wife);
    if (!ordinal) return listed;
    // A further family of the couple: one the tree no longer has names none.
    const std::vector<core::CFamily*>* further = ahead_.couples().further_Of(listed, keptTree_);
    return further && ordinal <= further->size() ? (*further)[ordinal - 1] : nullptr;
}

LONG CGedcomWriter::family_Number(LONG husbandId, LONG wifeId, ULONG ordinal) {
    core::CFamily* family = couple_Family(husbandId, wifeId, ordinal);
    IUnknown* face = family ? static_cast<IFamily*>(family) : nullptr;
    // Only a family the save numbered for its records is written.
    return face && ahead_.is_Numbered(face) ? ahead_.number(face) : 0;
}

void CGedcomWriter::match_Kept(const char16_t* tag, const char16_t* value, bool opened) {
    KeptOwner& owner = keptOwners_.back();
    if (depth_ != owner.depth || !owner.lines->has_Anchored() || !tag) return;
    const std::u16string key = core::gedcom_AnchorKey(text::view(tag), text::view(value));
    const std::vector<CKeptLines::Line>& lines = owner.lines->lines();
    // The same tag and value; else, for a text the writer may spell otherwise (a name, a date), the first
    // line of the tag with a text. Pointers must name the same record.
    const std::size_t tagEnd = key.find(u'\t') + 1;
    const bool pointer = key.compare(tagEnd, 1, u"@") == 0;
    auto found = [&](bool exact) {
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const std::u16string& anchor = owner.keys[index];
            if (!lines[index].opens || owner.written[index]) continue;
            if (exact
                    ? anchor == key
                    : anchor.compare(0, tagEnd, key, 0, tagEnd) == 0 && anchor.compare(tagEnd, 1, u"@") != 0)
                return index;
        }
        return lines.size();
    };
    std::size_t index = found(true);
    if (index == lines.size() && !pointer) index = found(false);
    // The lines below a person's FAMC line, whose family the save numbers anew, go below the FAMC it writes.
    if (index == lines.size() && pointer && key.compare(0, tagEnd, core::kParentFamilyAnchor) == 0)
        for (index = 0; index < lines.size(); ++index)
            if (lines[index].opens && !owner.written[index] && owner.keys[index] == core::kParentFamilyAnchor)
                break;
    if (index == lines.size()) return;
    // The notes of one owner are one note: the lines below each of the file's NOTE lines go below it.
    std::vector<std::size_t> blocks{index};
    if (!pointer && text::view(tag) == u"NOTE") {
        for (std::size_t at = index + 1; at < lines.size(); ++at)
            if (lines[at].opens && !owner.written[at] &&
                owner.keys[at].compare(0, tagEnd, key, 0, tagEnd) == 0 &&
                owner.keys[at].compare(tagEnd, 1, u"@") != 0)
                blocks.push_back(at);
    }
    for (const std::size_t block : blocks)
        owner.written[block] = true;
    if (opened) {
        // Written from the end of the list: the first block is the last pending.
        for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
            owner.pending.push_back(*block);
            owner.pendingDepth.push_back(depth_ + 1);
        }
    } else {
        for (const std::size_t block : blocks)
            write_Anchored(block, depth_ + 1);
    }
}

void CGedcomWriter::write_Anchored(std::size_t index, LONG childDepth) {
    KeptOwner& owner = keptOwners_.back();
    const std::vector<CKeptLines::Line>& lines = owner.lines->lines();
    const std::u16string& key = lines[index].anchor;
    KeptLineSkip skip;
    for (std::size_t at = index;
         at < lines.size() && lines[at].anchor == key && (at == index || !lines[at].opens); ++at) {
        owner.written[at] = true;
        if (!skip.skips(lines[at]))
            skip.note(lines[at], !write_KeptLine(childDepth + LONG(lines[at].level), lines[at]));
    }
}

HRESULT CGedcomWriter::write_Value(REFIID, IUnknown*, const char16_t* tag, const char16_t* value) {
    if (finished_) return E_UNEXPECTED;
    if (!value) return S_OK;
    if (!keptOwners_.empty()) {
        write_PlainValue(tag, value);
        match_Kept(tag, value, false);
        return S_OK;
    }
    return write_PlainValue(tag, value);
}

HRESULT CGedcomWriter::write_PlainValue(const char16_t* tag, const char16_t* value) {
    // Most values are one short line that begins with text: written as they are, in one pass.
    if (const std::size_t length = tag ? plain_Length(value) : 0) {
        write_Level(depth_);
        (((line() += u' ') += tag) += u' ').append(value, length);
        end_Text();
        return S_OK;
    }
    write_Continued(depth_, tag, value);
    return S_OK;
}

std::size_t CGedcomWriter::plain_Length(const char16_t* value) {
    if (is_Blank(value[0]) || is_Break(value[0])) return 0;
    const char16_t* end = value;
    // One test a character: the end and both breaks are below CR.
    for (;; ++end)
        if (*end <= u'\r') {
            if (!*end) break;
            if (is_Break(*end)) return 0;
        }
    const auto length = static_cast<std::size_t>(end - value);
    return length < kLongPiece ? length : 0;
}

void CGedcomWriter::write_Continued(LONG level, const char16_t* tag, std::u16string_view value) {
    if (value.find_first_not_of(kBlanks) == std::u16string_view::npos) {
        if (!tag) end_Text();
        return;
    }
    if (tag) {
        write_Level(level);
        ((line() += u' ') += tag) += u' ';
    }
    auto start_Continuation = [&](const char16_t* kind) {
        end_Text();
        write_Level(level + 1);
        (line() += u' ') += kind;
    };
    // The text is kept exactly: empty lines and the blanks that begin a line are written, and a long line is
    // cut between two characters that are not blanks, since readers drop the blanks that end a line. Only
    // the blanks before the first line's text are left out.
    std::size_t at = skip_Blanks(value, 0);
    const std::size_t last = value.size();
    for (;;) {
        std::size_t pieceEnd = at;
        while (pieceEnd < last && !is_Break(value[pieceEnd]))
            ++pieceEnd;
        if (pieceEnd == at && !line().empty() && line().back() == u' ') line().pop_back();
        while (pieceEnd - at >= kLongPiece) {
            const std::size_t cut = cut_Index(value.substr(at, pieceEnd - at));
            line().append(value.substr(at, cut));
            at += cut;
            start_Continuation(u"CONC ");
        }
        line().append(value.substr(at, pieceEnd - at));
        if (pieceEnd >= last) {
            end_Text();
            return;
        }
        at = skip_Break(value, pieceEnd);
        start_Continuation(at < last && !is_Break(value[at]) ? u"CONT " : u"CONT");
    }
}

std::size_t CGedcomWriter::cut_Index(std::u16string_view piece) {
    const auto is_Cut = [&](std::size_t k) { return !is_Blank(piece[k - 1]) && !is_Blank(piece[k]); };
    // Near the usual width first, then as far as the longest line allows, last at any blank.
    for (std::size_t k = kLastCut; k >= 1; --k)
        if (is_Cut(k)) return k;
    const std::size_t used = line().size() - (line().rfind(u'\n') + 1);
    const std::size_t room = std::min(used + 1 < kLongestLine ? kLongestLine - used : 1, piece.size() - 1);
    for (std::size_t k = kLastCut + 1; k <= room; ++k)
        if (is_Cut(k)) return k;
    return std::max<std::size_t>(room, 1);
}

// ---- the writer's own operations

HRESULT CGedcomWriter::write_InSection(REFIID iid, IUnknown* object) {
    ComPtr<IGedcomEmitter> emitter;
    HRESULT hr = get_Emitter(iid, &emitter);
    if (FAILED(hr)) return hr;
    push_Section(iid);
    hr = emitter->write_Object(object, this);
    pop_Section();
    return hr;
}

HRESULT CGedcomWriter::write_Text(const char16_t* tag, const char16_t* value) {
    return write_Value(IID_NULL, nullptr, tag, value);
}

HRESULT CGedcomWriter::push_Section(REFIID iid) {
    auto at = buffers_.find(iid);
    if (at == buffers_.end()) {
        bufferOrder_.push_back(std::make_unique<CSectionText>());
        at = buffers_.emplace(iid, bufferOrder_.back().get()).first;
    }
    currentSection_ = iid;
    sections_.push_back({nullptr, at->second, iid});
    target_Top();
    return S_OK;
}

HRESULT CGedcomWriter::pop_Section() {
    if (sections_.size() > 1) sections_.pop_back();
    target_Top();
    return S_OK;
}

HRESULT CGedcomWriter::do_Nothing(IUnknown*) {
    return S_OK;
}

HRESULT CGedcomWriter::write_Header() {
    write_Line(IID_NULL, nullptr, nullptr, u"HEAD", nullptr);
    write_HeaderContent();
    // GEDCOM names the file's submitter; a file read keeps its own.
    ownSubmitter_ = !has_KeptSubmitter() && kept_SubmitterXref().empty();
    if (!has_KeptSubmitter()) {
        const std::u16string kept = kept_SubmitterXref();
        write_Text(u"SUBM", kept.empty() ? kSubmitterXref : kept.c_str());
    }
    if (keptHeader_)
        for (const CKeptLines::Line& line : keptHeader_->lines())
            write_KeptLine(depth_ + LONG(line.level), line);
    write_Schema();
    --depth_;
    return S_OK;
}

HRESULT CGedcomWriter::write_HeaderContent() {
    IGeneral& general = core::general();
    const std::u16string title = load_DefaultTitle();
    write_Text(u"SOUR", title.c_str());
    write_Text(u"CHAR", encoding_.empty() ? u"" : find_CharValueOfEncoding(encoding_.c_str()));
    const std::u16string version = get_VersionText();
    const std::u16string address = load_DefaultText();
    write_Text(u"PUBR",
               general.format_String(u"%s %s, %s, %s", title.c_str(), version.c_str(), u"", address.c_str()));
    write_Text(u"CNTC", core::load_String(kTextContact));
    write_Text(u"CTRY", u"Germany");
    // The user and login name where the system names a user; no stand-in for one it does not know.
    const std::u16string login = core::login_Name(general);
    const std::u16string system = general.get_OsVersion() ? general.get_OsVersion() : u"";
    write_Text(u"COMM", core::join_Named({login, login, system}).c_str());
    write_Line(IID_NULL, nullptr, nullptr, u"GEDC", nullptr);
    write_Text(u"VERS", u"5.5.1");
    write_Text(u"FORM", u"LINEAGE-LINKED");
    --depth_;
    return S_OK;
}

bool CGedcomWriter::has_KeptSubmitter() const {
    if (keptHeader_)
        for (const CKeptLines::Line& line : keptHeader_->lines())
            if (line.level == 0 && line.text.compare(0, 5, u"SUBM ") == 0) return true;
    return false;
}

std::u16string CGedcomWriter::kept_SubmitterXref() const {
    if (keptRecords_)
        for (const CKeptLines::Line& line : keptRecords_->lines()) {
            const std::size_t blank = line.text.find(u' ');
            if (line.level == 0 && line.anchor.empty() && line.text.front() == u'@' &&
                blank != std::u16string::npos && line.text.compare(blank, 5, u" SUBM") == 0 &&
                line.text.size() == blank + 5)
                return line.text.substr(0, blank);
        }
    return {};
}

void CGedcomWriter::write_Submitter() {
    // The user's name where the system names a user, else the program's title: never a stand-in name.
    const std::u16string login = core::login_Name(core::general());
    const std::u16string name = login.empty() ? load_DefaultTitle() : login;
    write_Line(IID_NULL, nullptr, kSubmitterXref, u"SUBM", nullptr);
    write_Text(u"NAME", name.c_str());
    --depth_;
}

HRESULT CGedcomWriter::write_SchemaKind(const std::set<IEventType*>& types, const char16_t* tag) {
    if (types.empty()) return S_OK;
    write_Line(IID_NULL, nullptr, nullptr, tag, u"");
    // By tag, so that the bytes do not depend on where the types live in memory. A damaged tag's letter
    // outside ASCII counts as the "?" a character set may write for it, so that the file read back from
    // such a save sorts its types alike.
    auto written_Form = [](std::u16string_view tag) {
        std::u16string form(tag);
        for (char16_t& c : form)
            if (c > 0x7F) c = u'?';
        return form;
    };
    std::vector<std::pair<std::u16string, IEventType*>> sorted;
    sorted.reserve(types.size());
    for (IEventType* type : types)
        sorted.emplace_back(written_Form(text::view(tag_Of(type))), type);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return std::u16string_view(tag_Of(a.second)) < std::u16string_view(tag_Of(b.second));
    });
    // Every type is written; the first failure is the result.
    HRESULT failure = S_OK;
    ComPtr<IGedcomEmitter> emitter;
    if (SUCCEEDED(get_Emitter(IID_IEventType, &emitter)))
        for (const auto& [form, type] : sorted) {
            const HRESULT written = emitter->write_Object(type, this);
            keep_Failure(failure, written);
        }
    --depth_;
    return failure;
}

HRESULT CGedcomWriter::write_Schema() {
    write_Line(IID_NULL, nullptr, nullptr, u"SCHEMA", u"");
    static const std::set<IEventType*> kNone;
    auto kind = [this](REFIID iid) -> const std::set<IEventType*>& {
        auto at = schema_.find(iid);
        return at == schema_.end() ? kNone : at->second;
    };
    write_SchemaKind(kind(IID_IPerson), u"INDI");
    write_SchemaKind(kind(IID_IFamily), u"FAM");
    --depth_;
    return S_OK;
}

HRESULT CGedcomWriter::write_Trailer() {
    write_Line(IID_NULL, nullptr, nullptr, u"TRLR", nullptr);
    --depth_;
    return S_OK;
}

void CGedcomWriter::add_Last(REFIID iid, IUnknown* object) {
    if (object && !finished_) last_.emplace_back(iid, object);
}

HRESULT CGedcomWriter::write_All() {
    HRESULT hr = process_Queue();
    if (FAILED(hr)) return hr;
    if (!last_.empty()) {
        for (const auto& [iid, object] : last_)
            ahead_.add(iid, object.Get());
        last_.clear();
        hr = process_Queue();
        if (FAILED(hr)) return hr;
    }
    write_Header();
    flush_Sections(sections_.front().stream);
    return hr;
}

HRESULT CGedcomWriter::copy_Section(CGedcomTextStream* output, CSectionText* buffer) {
    buffer->copy_To(*output);
    return S_OK;
}

HRESULT CGedcomWriter::flush_Sections(CGedcomTextStream* output) {
    std::size_t total = 0;
    for (auto& buffer : bufferOrder_)
        total += buffer->size();
    // With room for the trailer.
    output->reserve(total + 64);
    for (auto& buffer : bufferOrder_)
        copy_Section(output, buffer.get());
    // Sections still on the stack must not point at freed buffers.
    while (sections_.size() > 1)
        sections_.pop_back();
    target_Top();
    buffers_.clear();
    bufferOrder_.clear();
    return S_OK;
}

HRESULT CGedcomWriter::write_Group(REFIID iid, const std::vector<IUnknown*>& objects) {
    push_Section(iid);
    ComPtr<IGedcomEmitter> emitter;
    HRESULT hr = get_Emitter(iid, &emitter);
    {
        CProgressRange range(progress_, static_cast<ULONG>(objects.size()), 0);
        if (emitter)
            ahead_.write_Group(iid, objects, emitter.Get(), [&](IUnknown* object) {
                if (range.IsCanceled()) {
                    canceled_ = true;
                    return false;
                }
                range.Step();
                hr = emitter->write_Object(object, this);
                return SUCCEEDED(hr);
            });
    }
    pop_Section();
    return hr;
}

HRESULT CGedcomWriter::write_Batch(const GedcomObjectSets& batch) {
    HRESULT hr = S_OK;
    CProgressRange range(progress_, static_cast<ULONG>(batch.size()), 0);
    for (const auto& [iid, objects] : batch) {
        if (range.IsCanceled()) {
            canceled_ = true;
            break;
        }
        range.Step();
        hr = write_Group(iid, objects);
        if (FAILED(hr)) break;
    }
    return hr;
}

HRESULT CGedcomWriter::process_Queue() {
    GedcomObjectSets batch;
    while (!canceled_ && ahead_.take_Queued(batch)) {
        const HRESULT hr = write_Batch(batch);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CGedcomWriter::finish() {
    if (finished_) return E_UNEXPECTED;
    // The emitters hold the writer while they write: the caller's reference may be the last one.
    ComPtr<CGedcomWriter> self(this);
    HRESULT hr = write_All();
    if (keptRecords_) {
        KeptLineSkip skip;
        for (const CKeptLines::Line& line : keptRecords_->lines())
            if (line.anchor.empty() && !skip.skips(line))
                skip.note(line, !write_KeptLine(LONG(line.level), line));
    }
    if (ownSubmitter_) write_Submitter();
    write_Trailer();
    sections_.front().stream->flush();
    finished_ = true;
    if (SUCCEEDED(hr) && canceled_) hr = E_ABORT;
    return hr;
}

// ---- the filter faces

HRESULT CGedcomWriter::get_Filter(IExportSelection** filter) {
    if (!filter) return E_POINTER;
    *filter = selection_.Get();
    if (!selection_) return E_FAIL;
    selection_->AddRef();
    return S_OK;
}

HRESULT CGedcomWriter::put_Filter(IUnknown* filter) {
    ComPtr<IExportSelection> taken;
    if (filter && FAILED(filter->QueryInterface(IID_PPV_ARGS(&taken)))) return E_NOINTERFACE;
    hold_Selection(std::move(taken));
    return S_OK;
}

HRESULT CGedcomWriter::get_Persons(IObjectCollection** persons) {
    if (persons) *persons = nullptr;
    return E_NOTIMPL;
}

HRESULT CGedcomWriter::create_IndexList(IUnknown** indexList) {
    if (indexList) *indexList = nullptr;
    return E_NOTIMPL;
}

HRESULT CGedcomWriter::filter_Object(IObjectInfo** filtered, IObjectInfo*) {
    if (filtered) *filtered = nullptr;
    return E_NOTIMPL;
}

HRESULT CGedcomWriter::check_Object(IObjectInfo*, IUnknown*) {
    return E_NOTIMPL;
}
