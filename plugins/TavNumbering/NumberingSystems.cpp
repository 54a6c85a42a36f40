/*
 * Gives the start person and the relatives reached from it their number texts. The five descendant
 * systems share the loop in CDescendantNumbering::start_Numbering: start_Place resets the run's
 * state, own_Number yields the text to assign, and child_Place derives a child's Place from its
 * parent's. Three of them keep a growing path in text_, of which a Place marks a prefix; Record
 * and Register count with counter_ instead. The ancestor table has its own loop, which doubles
 * numbers on the way up and writes them on the way back.
 */
#include "plugins/TavNumbering/NumberingSystems.h"

#include <limits>
#include <vector>

#include "platform/resources/resources.h"

namespace {

constexpr UINT kTextDescendants = 4471;
constexpr UINT kTextAncestors = 4472;
constexpr UINT kTextDotted = 4699;
constexpr UINT kTextDigits = 4701;
constexpr UINT kTextRecord = 4702;
constexpr UINT kTextRegister = 4703;
constexpr UINT kTextGenerations = 4704;
constexpr UINT kTextAncestorTable = 4705;

constexpr GUID kDottedClass = {0x66DF2115, 0x2E4F, 0x4C66, {0x89, 0xBA, 0x84, 0x4F, 0xA1, 0xDB, 0x0C, 0xEA}};
constexpr GUID kAncestorClass = {
    0x8319A690, 0x2FDB, 0x4508, {0xB1, 0x70, 0x9F, 0x8C, 0x54, 0x6B, 0x54, 0x96}};
constexpr GUID kGenerationClass = {
    0x3B18350C, 0x543E, 0x4B20, {0x96, 0x11, 0x6B, 0xA2, 0x8B, 0xD9, 0x66, 0x38}};
constexpr GUID kRegisterClass = {
    0xF79B8CE6, 0x5350, 0x4633, {0xB6, 0x6D, 0x2E, 0x47, 0xC2, 0x1E, 0xC0, 0x65}};
constexpr GUID kRecordClass = {0xD6A6041B, 0x988E, 0x4EBE, {0x91, 0x91, 0x9A, 0xF7, 0xFE, 0x35, 0x16, 0xD0}};
constexpr GUID kDigitClass = {0x2E054945, 0xABD4, 0x4C05, {0x80, 0xA3, 0xF5, 0x16, 0x9A, 0x42, 0xA2, 0xC6}};

// The generation letters; past them a generation is written as its number in brackets.
constexpr std::size_t kGenerationLetters = 52;

}  // namespace

namespace numbering {

namespace {

std::u16string decimal(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

// The return value speaks for the start person alone. Below it, a failed get_Children ends that
// branch, while after a failed assign_Number the person's children are still walked.
HRESULT CDescendantNumbering::start_Numbering(ResultSet& result, IPerson* start) {
    if (!start) return E_FAIL;
    struct Frame {
        Place place;
        std::vector<IPerson*> children;
        std::size_t next = 0;
    };
    // The walk's own stack: a line of any depth costs memory, not call depth.
    std::vector<Frame> stack;
    auto enter = [&](IPerson* person, const Place& place) -> HRESULT {
        if (!visit_Person(person)) return S_OK;
        std::vector<IPerson*> children;
        if (FAILED(get_Children(person, children))) return E_FAIL;
        // own_Number returns a view into text_, so the number must be assigned before the next
        // child rewrites that text.
        const HRESULT hr = assign_Number(result, person, own_Number(place, !children.empty()));
        if (!children.empty()) stack.push_back(Frame{place, std::move(children)});
        return FAILED(hr) ? hr : S_OK;
    };
    const HRESULT first = enter(start, start_Place());
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.children.size()) {
            stack.pop_back();
            continue;
        }
        // next is raised before it serves as k, so the first child gets 1. A child that
        // visit_Person turns away still uses up its place: with the second of three skipped, the
        // others are 1.1 and 1.3.
        IPerson* child = top.children[top.next++];
        // Worked out before enter, which may push a frame; the vector can then move its frames and
        // leave top dangling.
        const Place place = child_Place(top.place, top.next);
        // The results below the start person are not looked at: the walk goes on with the next one.
        enter(child, place);
    }
    return first;
}

const GUID* CDottedNumbering::get_ClassGuid() {
    return &kDottedClass;
}

void CDottedNumbering::get_NameIds(UINT* category, UINT* name) {
    *category = kTextDescendants;
    *name = kTextDotted;
}

Place CDottedNumbering::start_Place() {
    text_ = u"1";
    return Place{1, 0, -1};
}

std::u16string_view CDottedNumbering::own_Number(const Place& place, bool) {
    return std::u16string_view(text_).substr(0, place.end);
}

// Cuts the shared text back to the parent's number and appends the child's part. The cut works
// because the texts written since the parent's all belong to its descendants and begin with its
// number. After 1.2.3, the third child of 1 finds parent.end 1: the text shrinks to 1, grows to
// 1.3, and end becomes 3.
Place CDottedNumbering::child_Place(const Place& parent, std::size_t k) {
    text_.resize(parent.end);
    text_ += u'.';
    text_ += decimal(k);
    return Place{text_.size(), parent.generation + 1, static_cast<std::int64_t>(k)};
}

const GUID* CDigitNumbering::get_ClassGuid() {
    return &kDigitClass;
}

void CDigitNumbering::get_NameIds(UINT* category, UINT* name) {
    *category = kTextDescendants;
    *name = kTextDigits;
}

Place CDigitNumbering::start_Place() {
    text_ = u"1";
    return Place{1, 0, -1};
}

std::u16string_view CDigitNumbering::own_Number(const Place& place, bool) {
    return std::u16string_view(text_).substr(0, place.end);
}

Place CDigitNumbering::child_Place(const Place& parent, std::size_t k) {
    text_.resize(parent.end);
    // Brackets keep wide places apart from deeper lines: the eleventh child of 1 is 1(11), while
    // 111 is the first child of 11.
    if (k <= 9)
        text_ += static_cast<char16_t>(u'0' + k);
    else
        text_ += u"(" + decimal(k) + u")";
    return Place{text_.size(), parent.generation + 1, static_cast<std::int64_t>(k)};
}

const GUID* CGenerationNumbering::get_ClassGuid() {
    return &kGenerationClass;
}

void CGenerationNumbering::get_NameIds(UINT* category, UINT* name) {
    *category = kTextDescendants;
    *name = kTextGenerations;
}

Place CGenerationNumbering::start_Place() {
    text_ = letter_Text(0, kGenerationLetters);
    return Place{text_.size(), 0, -1};
}

std::u16string_view CGenerationNumbering::own_Number(const Place& place, bool) {
    return std::u16string_view(text_).substr(0, place.end);
}

Place CGenerationNumbering::child_Place(const Place& parent, std::size_t k) {
    text_.resize(parent.end);
    text_ += u'.';
    text_ += letter_Text(parent.generation + 1, kGenerationLetters);
    text_ += decimal(k);
    return Place{text_.size(), parent.generation + 1, static_cast<std::int64_t>(k)};
}

const GUID* CRecordNumbering::get_ClassGuid() {
    return &kRecordClass;
}

void CRecordNumbering::get_NameIds(UINT* category, UINT* name) {
    *category = kTextDescendants;
    *name = kTextRecord;
}

Place CRecordNumbering::start_Place() {
    counter_ = 1;
    return Place{};
}

// Uses up a running number, so it must be called once per person, in walk order. A start person
// with children gets "+1.", a childless first child "2." and a Roman one. The start person's
// position of -1 must not reach the cast, which would make it a huge unsigned value.
std::u16string_view CRecordNumbering::own_Number(const Place& place, bool hasChildren) {
    text_ = hasChildren ? u"+" : u"";
    text_ += decimal(counter_++) + u".";
    if (place.position > 0) text_ += to_Roman(static_cast<std::uint64_t>(place.position));
    return text_;
}

Place CRecordNumbering::child_Place(const Place& parent, std::size_t k) {
    return Place{0, parent.generation + 1, static_cast<std::int64_t>(k)};
}

const GUID* CRegisterNumbering::get_ClassGuid() {
    return &kRegisterClass;
}

void CRegisterNumbering::get_NameIds(UINT* category, UINT* name) {
    *category = kTextDescendants;
    *name = kTextRegister;
}

Place CRegisterNumbering::start_Place() {
    counter_ = 1;
    return Place{};
}

std::u16string_view CRegisterNumbering::own_Number(const Place& place, bool hasChildren) {
    const std::u16string place_Text =
        place.position > 0 ? to_Roman(static_cast<std::uint64_t>(place.position)) : std::u16string();
    // The counter moves only for persons with children, so childless ones leave no gap: after "1."
    // for the start person and a childless first child, a second child with children gets "2." and
    // a Roman two.
    if (hasChildren)
        text_ = decimal(counter_++) + u"." + place_Text;
    else
        text_ = place.position > 0 ? place_Text : u"undefined";
    return text_;
}

Place CRegisterNumbering::child_Place(const Place& parent, std::size_t k) {
    return Place{0, parent.generation + 1, static_cast<std::int64_t>(k)};
}

const GUID* CAncestorNumbering::get_ClassGuid() {
    return &kAncestorClass;
}

void CAncestorNumbering::get_NameIds(UINT* category, UINT* name) {
    *category = kTextAncestors;
    *name = kTextAncestorTable;
}

HRESULT CAncestorNumbering::start_Numbering(ResultSet& result, IPerson* start) {
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    struct Frame {
        // Not owned here: the father or mother reference in the frame below keeps a parent alive,
        // and that frame outlasts this one. The caller holds the start person.
        IPerson* person;
        std::uint64_t n;
        ComPtr<IPerson> father;
        ComPtr<IPerson> mother;
        int stage = 0;
    };
    std::vector<Frame> stack;
    auto enter = [&](IPerson* person, std::uint64_t n) -> HRESULT {
        if (!person || !target_ || !visit_Person(person)) return E_FAIL;
        Frame frame{person, n, nullptr, nullptr};
        person->get_Parents(&frame.father, &frame.mother);
        stack.push_back(std::move(frame));
        return S_OK;
    };
    HRESULT first = enter(start, first_);
    if (FAILED(first)) return first;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.stage < 2) {
            // Fathers first, then mothers; a parent whose number would not fit in 64 bits ends its branch.
            const bool mother = top.stage++ == 1;
            IPerson* parent = mother ? top.mother.Get() : top.father.Get();
            if (!parent) continue;
            // Tested before doubling, since unsigned overflow wraps silently: 2^63 * 2 would give
            // 0. The largest n that passes is 2^63 - 1, whose mother gets 2^64 - 1; counted from
            // 1, that covers 63 generations of ancestors.
            if (top.n > (kLargest - (mother ? 1 : 0)) / 2) {
                note_NotNumbered(parent);
                continue;
            }
            enter(parent, top.n * 2 + (mother ? 1 : 0));
            continue;
        }
        // Reached once both parents are done, so 2 and 3 are written before 1. The start person's
        // frame is popped last, and its result becomes the run's.
        const HRESULT hr = assign_Number(result, top.person, decimal(top.n));
        stack.pop_back();
        if (stack.empty()) first = hr;
    }
    return first;
}

}  // namespace numbering
