#include "TavCore/formats/gedcom/CGedcomWriter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/formats/gedcom/CExportFilter.h"
#include "TavCore/formats/gedcom/CGedcomEmitter.h"
#include "TavCore/formats/gedcom/CGedcomEmitterMap.h"
#include "TavCore/formats/gedcom/CGedcomTextStream.h"
#include "TavCore/formats/gedcom/DecimalText.h"
#include "TavCore/formats/gedcom/GedcomCharsets.h"
#include "TavCore/formats/gedcom/KnownCast.h"
#include "TavCore/formats/gedcom/Prefetch.h"
#include "TavCore/formats/gedcom/emitters/CoupleFamilies.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/ProductTexts.h"
#include "TavCore/tree/persons/CPerson.h"
#include "general/IGeneral.h"
#include "model/IEventType.h"
#include "model/IExportSelection.h"
#include "model/IFamily.h"
#include "model/IGedcomEmitter.h"
#include "model/IPerson.h"
#include "model/ISource.h"
#include "platform/resources/resources.h"

namespace {

constexpr UINT kTextContact = 4100;

RES_STRINGTABLE({kTextContact, u"Velmor Morav"})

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

// A piece of 80 or more characters is cut at the last blank among its indexes 1 to 78.
constexpr std::size_t kLongPiece = 80;
constexpr std::size_t kLastCut = 78;

// How far ahead of the object being written the next objects' memory is fetched, and how much of it; the
// emitter prepares the objects in between in stages. Writing an object takes far longer than fetching
// memory, so a few objects are enough.
constexpr std::size_t kStages = 4;
constexpr std::size_t kFetchAhead = kStages + 1;
constexpr std::size_t kFetchBytes = 512;

// Objects without a number come last.
constexpr LONG kUnnumbered = std::numeric_limits<LONG>::max();

LONG number_Of(REFIID iid, IUnknown* object) {
    LONG id = kUnnumbered;
    if (iid == IID_IPerson) {
        ComPtr<IPerson> person;
        if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person))) && FAILED(person->get_Id(&id)))
            id = kUnnumbered;
    } else if (iid == IID_ISource) {
        ComPtr<ISource> source;
        if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&source))) && FAILED(source->get_Id(&id)))
            id = kUnnumbered;
    }
    return id;
}

// The object's IUnknown, without a reference; objects are compared by it.
IUnknown* identity_Of(IUnknown* object) {
    ComPtr<IUnknown> unknown;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&unknown)))) return object;
    return unknown.Get();
}

const char16_t* tag_Of(IEventType* type) {
    const char16_t* tag = nullptr;
    if (FAILED(type->get_Definition(&tag, nullptr, nullptr, nullptr)) || !tag) return u"";
    return tag;
}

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

bool GuidBytesLess::operator()(const IID& a, const IID& b) const {
    return std::memcmp(&a, &b, sizeof(IID)) < 0;
}

CGedcomWriter::CGedcomWriter(CGedcomTextStream* output, const char16_t* encoding, IUnknown* progressSource,
                             HRESULT* outcome, IGedcomEmitterMap* emitters)
    : emitters_(emitters),
      progress_([progressSource] {
          ComPtr<IProgressSrc> source;
          if (progressSource) progressSource->QueryInterface(IID_PPV_ARGS(&source));
          return source.Get();
      }()),
      encoding_(encoding ? encoding : u""),
      couples_(std::make_unique<gedcom::CoupleFamilies>()),
      outcome_(outcome) {
    pending_ = new GedcomObjectSets;
    if (!emitters_)
        create_GedcomEmitterMap(IID_IGedcomEmitterMap, reinterpret_cast<void**>(emitters_.GetAddressOf()));
    sections_.push_back({output, nullptr, IID_IUnknown});
    static_cast<IProgressSrc*>(progress_)->begin(nullptr);
    core::general().begin_WaitCursor();
}

CGedcomWriter::~CGedcomWriter() {
    selection_ = nullptr;
    for (auto& [iid, added] : all_)
        added.objects.for_Each([](IUnknown* object, bool) {
            if (object) object->Release();
        });
    for (auto& [iid, types] : schema_)
        for (IEventType* type : types)
            type->Release();
    delete pending_;
    static_cast<IProgressSrc*>(progress_)->end();
    core::general().end_WaitCursor();
}

HRESULT create_GedcomWriter(IGedcomWriter** writer, CGedcomTextStream* output, const char16_t* encoding,
                            IUnknown* progressSource, HRESULT* outcome, IGedcomEmitterMap* emitters) {
    if (!writer) return E_INVALIDARG;
    *writer = nullptr;
    if (!output) return E_INVALIDARG;
    auto* made = new (std::nothrow) CGedcomWriter(output, encoding, progressSource, outcome, emitters);
    if (!made) return E_INVALIDARG;
    made->AddRef();
    *writer = made;
    return S_OK;
}

// ---- IUnknown

HRESULT CGedcomWriter::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IGedcomWriter)
        *out = static_cast<IGedcomWriter*>(this);
    else if (iid == IID_IFilterHolder)
        *out = static_cast<IFilterHolder*>(this);
    else if (iid == IID_IPersonManager)
        *out = static_cast<IPersonManager*>(this);
    else if (iid == IID_IExportBook)
        *out = static_cast<IExportBook*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CGedcomWriter::AddRef() {
    return static_cast<ULONG>(++refs_);
}

ULONG CGedcomWriter::Release() {
    const LONG left = --refs_;
    if (left != 0) return static_cast<ULONG>(left);
    // The writing may hand the writer out again (to emitters); it is freed once they let it go.
    refs_ = 1;
    const HRESULT result = finish();
    if (outcome_) *outcome_ = result;
    delete this;
    return 0;
}

// ---- IGedcomWriter

HRESULT CGedcomWriter::get_Number(IUnknown* object, LONG* number) {
    if (!number) return E_POINTER;
    if (object && object == writing_.object) {
        *number = writing_.number;
        return S_OK;
    }
    // The pointer an object was asked by is kept beside its identity, so that asking again through the same
    // face needs no query.
    if (const LONG* known = numbers_.find(object)) {
        *number = *known;
        return S_OK;
    }
    const auto [given, made] = numbers_.try_emplace(identity_Of(object), lastNumber_ + 1);
    if (made) ++lastNumber_;
    *number = *given;
    numbers_.try_emplace(object, *number);
    return S_OK;
}

HRESULT CGedcomWriter::add_Object(REFIID iid, IUnknown* object) {
    if (!object) return S_OK;
    if (iid == IID_IEventType) {
        // A type the section met before by this pointer needs no query.
        constexpr std::size_t kMetTypes = 32;
        if (metTypes_.section != currentSection_) metTypes_ = {currentSection_, {}};
        std::vector<IUnknown*>& met = metTypes_.types;
        if (std::find(met.begin(), met.end(), object) != met.end()) return S_OK;
        ComPtr<IEventType> type;
        if (FAILED(object->QueryInterface(IID_PPV_ARGS(&type)))) return S_OK;
        // The schema holds the type with the reference taken here; a pointer kept as met is the type's
        // own, which that reference keeps alive.
        if (schema_[currentSection_].insert(type.Get()).second) static_cast<void>(type.Detach());
        if (static_cast<IUnknown*>(type.Get()) == object && met.size() < kMetTypes) met.push_back(object);
        return S_OK;
    }
    if (iid == IID_IExportSelection) {
        selection_ = nullptr;
        const HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&selection_));
        filter_ = dynamic_cast<const CExportFilter*>(selection_.Get());
        return hr;
    }
    // Objects come in runs of one kind: the sets of the last id are kept at hand.
    if (!recent_.all || recent_.iid != iid) recent_ = {iid, &all_[iid], nullptr};
    AddedObjects& added = *recent_.all;
    // Most objects come again through the face they were added with: they need no query.
    if (added.objects.find(object)) return S_OK;
    // One entry per object, whichever face it was added through.
    IUnknown* face = nullptr;
    const void* table = *reinterpret_cast<const void* const*>(object);
    if (table == added.ownFace) {
        face = object;
        face->AddRef();
    } else if (FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&face))) || !face) {
        face = object;
        face->AddRef();
    } else if (face == object) {
        added.ownFace = table;
    }
    if (!added.objects.try_emplace(face, true).second) {
        face->Release();
        return S_OK;
    }
    if (!recent_.pending) recent_.pending = &(*pending_)[iid];
    recent_.pending->push_back(face);
    return S_OK;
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
    --depth_;
    return S_OK;
}

HRESULT CGedcomWriter::write_Value(REFIID, IUnknown*, const char16_t* tag, const char16_t* value) {
    if (!value) return S_OK;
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
    std::size_t at = value.find_first_not_of(kBlanks);
    if (at == std::u16string_view::npos) {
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
    for (;;) {
        std::size_t pieceEnd = at;
        while (pieceEnd < value.size() && !is_Break(value[pieceEnd]))
            ++pieceEnd;
        std::size_t partEnd = pieceEnd;
        bool cutAtBlank = false;
        if (pieceEnd - at >= kLongPiece) {
            for (std::size_t k = kLastCut; k >= 1; --k) {
                if (value[at + k] == u' ') {
                    partEnd = at + k;
                    cutAtBlank = true;
                    break;
                }
            }
        }
        line().append(value.substr(at, partEnd - at));
        at = skip_Blanks(value, partEnd);
        if (value.find_first_not_of(kBlanks, at) == std::u16string_view::npos) {
            end_Text();
            return;
        }
        if (at < value.size() && is_Break(value[at])) {
            // Each further break before the next text is an empty line of the value.
            at = skip_Blanks(value, skip_Break(value, at));
            while (is_Break(value[at])) {
                start_Continuation(u"CONT");
                at = skip_Blanks(value, skip_Break(value, at));
            }
            start_Continuation(u"CONT ");
        } else if (cutAtBlank) {
            line() += u' ';
            start_Continuation(u"CONC ");
        }
    }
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
    write_Line(IID_NULL, nullptr, nullptr, u"HEAD", u"");
    write_HeaderContent();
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
    const std::u16string user = general.get_UserName() ? general.get_UserName() : u"";
    const std::u16string login = general.get_LoginName() ? general.get_LoginName() : u"";
    const std::u16string system = general.get_OsVersion() ? general.get_OsVersion() : u"";
    write_Text(u"COMM", general.format_String(u"%s, %s, %s", user.c_str(), login.c_str(), system.c_str()));
    return S_OK;
}

HRESULT CGedcomWriter::write_SchemaKind(const std::set<IEventType*>& types, const char16_t* tag) {
    if (types.empty()) return S_OK;
    write_Line(IID_NULL, nullptr, nullptr, tag, u"");
    // By tag, so that the bytes do not depend on where the types live in memory.
    std::vector<IEventType*> sorted(types.begin(), types.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](IEventType* a, IEventType* b) {
        return std::u16string_view(tag_Of(a)) < std::u16string_view(tag_Of(b));
    });
    ComPtr<IGedcomEmitter> emitter;
    if (SUCCEEDED(get_Emitter(IID_IEventType, &emitter)))
        for (IEventType* type : sorted)
            emitter->write_Object(type, this);
    --depth_;
    return S_OK;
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
    write_Line(IID_NULL, nullptr, nullptr, u"TRLR", u"");
    --depth_;
    return S_OK;
}

HRESULT CGedcomWriter::write_All() {
    HRESULT hr = process_Queue();
    if (FAILED(hr)) return hr;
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

std::vector<IUnknown*> CGedcomWriter::ordered_Group(REFIID iid, const std::vector<IUnknown*>& objects,
                                                    std::vector<LONG>& numbers) {
    std::vector<std::pair<LONG, IUnknown*>> keyed;
    keyed.reserve(objects.size());
    gedcom::KnownCast<core::CPerson> as_Person;
    for (std::size_t at = 0; at < objects.size(); ++at) {
        IUnknown* object = objects[at];
        if (at + kFetchAhead < objects.size()) {
            gedcom::prefetch_Bytes(objects[at + kFetchAhead], 2 * gedcom::kCacheLine);
            if (iid == IID_IFamily) prefetch_Number(objects[at + kFetchAhead]);
        }
        LONG key = kUnnumbered;
        if (iid == IID_IFamily) {
            // Most were numbered through the face they are queued by.
            const LONG* number = numbers_.find(object);
            if (!number) number = numbers_.find(identity_Of(object));
            if (number) key = *number;
        } else if (const core::CPerson* person = iid == IID_IPerson ? as_Person(object) : nullptr) {
            // A person of this library is numbered without a query.
            key = person->id();
        } else {
            key = number_Of(iid, object);
        }
        keyed.emplace_back(key, object);
    }
    // Objects of one number (those without) by address, as a set of pointers would hold them.
    auto before = [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : std::less<IUnknown*>()(a.second, b.second);
    };
    // A tree's persons mostly come in the order of their numbers already.
    if (!std::is_sorted(keyed.begin(), keyed.end(), before)) std::sort(keyed.begin(), keyed.end(), before);
    std::vector<IUnknown*> ordered;
    ordered.reserve(keyed.size());
    for (auto& [key, object] : keyed)
        ordered.push_back(object);
    if (iid == IID_IFamily) {
        numbers.reserve(keyed.size());
        for (auto& [key, object] : keyed)
            numbers.push_back(key);
    }
    return ordered;
}

HRESULT CGedcomWriter::write_Group(REFIID iid, const std::vector<IUnknown*>& objects) {
    push_Section(iid);
    ComPtr<IGedcomEmitter> emitter;
    HRESULT hr = get_Emitter(iid, &emitter);
    {
        CProgressRange range(progress_, static_cast<ULONG>(objects.size()), 0);
        if (emitter) {
            auto* preparing = dynamic_cast<CGedcomEmitter*>(emitter.Get());
            std::vector<LONG> numbers;
            const std::vector<IUnknown*> ordered = ordered_Group(iid, objects, numbers);
            for (std::size_t at = 0; at < ordered.size(); ++at) {
                if (range.IsCanceled()) {
                    canceled_ = true;
                    break;
                }
                look_Ahead(preparing, ordered, at);
                range.Step();
                // The emitter asks for the number the order was made by.
                if (at < numbers.size() && numbers[at] != kUnnumbered) writing_ = {ordered[at], numbers[at]};
                hr = emitter->write_Object(ordered[at], this);
                writing_ = {nullptr, 0};
                if (FAILED(hr)) break;
            }
        }
    }
    pop_Section();
    return hr;
}

void CGedcomWriter::look_Ahead(CGedcomEmitter* emitter, const std::vector<IUnknown*>& ordered,
                               std::size_t at) const {
    // The object's own memory first; then, one object nearer each time, what the memory fetched the step
    // before points to.
    if (at + kFetchAhead < ordered.size()) gedcom::prefetch_Bytes(ordered[at + kFetchAhead], kFetchBytes);
    if (!emitter) return;
    for (std::size_t stage = 1; stage <= kStages; ++stage) {
        const std::size_t ahead = at + kFetchAhead - stage;
        if (ahead < ordered.size()) emitter->prepare(ordered[ahead], static_cast<int>(stage), *this);
    }
}

void CGedcomWriter::prefetch_Added(REFIID iid, const IUnknown* object) const {
    if (recent_.all && recent_.iid == iid) recent_.all->objects.prefetch(object);
}

void CGedcomWriter::prefetch_Unadded(REFIID iid, const IUnknown* object) const {
    if (recent_.all && recent_.iid == iid && !recent_.all->objects.contains(object))
        gedcom::prefetch_Bytes(object, sizeof(void*));
}

void CGedcomWriter::expect_Objects(REFIID iid, std::size_t count) {
    all_[iid].objects.reserve(count);
}

void CGedcomWriter::prefetch_Verdicts(const IPerson* person) const {
    if (filter_) filter_->prefetch_Verdicts(person);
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
    while (!pending_->empty() && !canceled_) {
        std::unique_ptr<GedcomObjectSets> batch(pending_);
        pending_ = new GedcomObjectSets;
        recent_.pending = nullptr;
        HRESULT hr = write_Batch(*batch);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CGedcomWriter::finish() {
    HRESULT hr = write_All();
    write_Trailer();
    sections_.front().stream->flush();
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
    selection_ = taken;
    filter_ = dynamic_cast<const CExportFilter*>(selection_.Get());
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
