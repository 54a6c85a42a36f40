// The scanf engine behind text::scan: the format is first bound to its targets (so a bad format fails
// whatever the input), then run against the input. One template serves wide and narrow texts.
#include "platform/text/scan.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace text {

namespace {

using ArgKind = ScanArgument::Kind;

// Plain char may be signed: without the step through the unsigned type, the UTF-8 byte 0xC3 would
// turn into a huge unsigned value instead of 195, and the range tests below would see the wrong
// number.
template <class C>
unsigned unit(C c) {
    return static_cast<std::make_unsigned_t<C>>(c);
}

// The range runs from tab (9) to carriage return (13). Only ASCII white space counts, so a
// no-break space in the input ends neither a %s nor a run of spaces.
bool is_Space(unsigned c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_Digit(unsigned c) {
    return c >= '0' && c <= '9';
}

bool is_Letter(unsigned c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Units that can belong to a number ("0x1F", "-1.5e+3", "nan(1)"); the parsers decide how many do.
bool is_NumberUnit(unsigned c) {
    return is_Digit(c) || is_Letter(c) || c == '+' || c == '-' || c == '.' || c == '(' || c == ')' ||
           c == '_';
}

// The caller must pass a digit or letter the parser has already accepted; nothing is checked here.
// 'F' and 'f' both give 15.
unsigned digit_Value(unsigned c) {
    if (is_Digit(c)) return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Sign and magnitude stay apart so that one parsed value can serve signed targets and unsigned
// ones up to 2^64 - 1; to_Bits joins them for the target's width.
struct Integer {
    std::uint64_t magnitude = 0;
    bool negative = false;
    bool overflow = false;  // beyond 64 bits
};

// The base a field is read in: base 0 follows the prefix as the parser does.
unsigned base_Of(std::u16string_view field, int base) {
    if (base != 0) return static_cast<unsigned>(base);
    // A sign comes before the prefix, so it is stepped over first: "-0x1F" gives 16, "017" gives 8
    // and "42" gives 10.
    std::size_t i = !field.empty() && (field[0] == '+' || field[0] == '-') ? 1 : 0;
    if (i >= field.size() || field[i] != '0') return 10;
    return i + 1 < field.size() && (field[i + 1] == 'x' || field[i + 1] == 'X') ? 16 : 8;
}

// Reads an integer with the shared parser; returns the units used (0: no number). That parser clamps at
// 63 bits, so beyond them the last digit is added here to keep the magnitude unsigned 64-bit targets need.
std::size_t parse_Magnitude(std::u16string_view field, int base, Integer& out) {
    // The parser reports clamping only through errno, so errno is cleared before the call and the
    // caller's value is put back at the end.
    const int saved = errno;
    errno = 0;
    std::size_t used = 0;
    const long long value = parse_LongLong(field, &used, base);
    const bool clamped = errno == ERANGE;
    if (used > 0) {
        // The field holds number units only, no white space, so a sign can only be its first unit.
        out.negative = field[0] == '-';
        auto magnitude = [](long long v) {
            // The subtraction is done unsigned because the magnitude of the smallest long long,
            // 2^63, does not fit a long long.
            return v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        };
        if (!clamped) {
            out.magnitude = magnitude(value);
        } else {
            // Many digits were read, so dropping the last keeps the prefix and the base.
            errno = 0;
            // "18446744073709551615" in base 10 splits into head 1844674407370955161 and last
            // digit 5. The largest head allowed is (2^64 - 1 - 5) / 10, the same number, so it
            // fits. With a last digit of 6 the limit is one lower and the value overflows. If the
            // head is itself clamped, multiplying by a base of 8 or more must pass 64 bits, so
            // ERANGE there means overflow too.
            const std::uint64_t head = magnitude(parse_LongLong(field.substr(0, used - 1), nullptr, base));
            const std::uint64_t b = base_Of(field, base);
            const std::uint64_t last = digit_Value(field[used - 1]);
            out.overflow = errno == ERANGE || head > (std::numeric_limits<std::uint64_t>::max() - last) / b;
            if (!out.overflow) out.magnitude = head * b + last;
        }
    }
    errno = saved;
    return used;
}

// The bits to store into an integer of `bytes` bytes: signed conversions clamp at the type's limits,
// unsigned ones clamp at its maximum and wrap a minus sign, as strtoul does.
std::uint64_t to_Bits(const Integer& v, unsigned bytes, bool isSigned) {
    // Shifting a 64-bit value by 64 is undefined, so eight bytes get their mask directly. One byte
    // gives 0xFF.
    const std::uint64_t all = bytes >= 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (bytes * 8)) - 1;
    if (isSigned) {
        const std::uint64_t max = all >> 1;
        // For one byte max is 127, so "300" stores 127. The negative side reaches one further:
        // "-300" is held at 128, and 0 - 128 masked to a byte is 0x80, which reads back as -128.
        if (!v.negative) return v.overflow || v.magnitude > max ? max : v.magnitude;
        const std::uint64_t magnitude = v.overflow || v.magnitude > max + 1 ? max + 1 : v.magnitude;
        return (std::uint64_t(0) - magnitude) & all;
    }
    // The range test comes before the sign: for two bytes "-1" wraps to 65535, while "70000" and
    // "-70000" are both out of range and give 65535.
    if (v.overflow || v.magnitude > all) return all;
    return (v.negative ? std::uint64_t(0) - v.magnitude : v.magnitude) & all;
}

// The copy goes through memcpy, so the target needs neither the exact type T nor its alignment;
// only sizeof(T) bytes are written.
template <class T>
void store_As(void* target, std::uint64_t bits) {
    const auto value = static_cast<T>(bits);
    std::memcpy(target, &value, sizeof value);
}

// Only the width matters here, since to_Bits has already put negative values in two's complement
// form. set_Integer yields widths 1, 2, 4 and 8, so the default is the 8-byte case.
void store_Integer(void* target, unsigned bytes, std::uint64_t bits) {
    switch (bytes) {
        case 1:
            return store_As<std::uint8_t>(target, bits);
        case 2:
            return store_As<std::uint16_t>(target, bits);
        case 4:
            return store_As<std::uint32_t>(target, bits);
        default:
            return store_As<std::uint64_t>(target, bits);
    }
}

enum class Conversion : unsigned char { Signed, Unsigned, Count, Real, Chars, String, Set, Percent };
enum class Modifier : unsigned char { None, hh, h, l, ll, L, w, I32, I64 };

// One compiled piece of the format: a run of white space, a single literal unit or a conversion.
// The set pointers point into the caller's format string, which must therefore stay alive until
// run has finished.
template <class C>
struct Directive {
    enum class Type : unsigned char { Space, Literal, Convert };
    Type type = Type::Literal;
    C literal = 0;
    Conversion conversion = Conversion::Percent;
    bool suppress = false;
    bool isDouble = false;
    bool negate = false;          // %[^...]
    unsigned bytes = 4;           // width of an integer target
    int base = 10;                // 0: by prefix, as %i reads
    std::size_t width = 0;        // 0: none given
    const C* setBegin = nullptr;  // the members of a %[ set, after a ^
    const C* setEnd = nullptr;    // at the closing ]
    void* target = nullptr;       // null when suppressed
    std::size_t capacity = 0;     // the buffer size of the bounded form
};

// A width this large is no limit at all; capping it keeps the arithmetic safe.
constexpr std::size_t kMaxWidth = std::numeric_limits<int>::max();

// Call compile once, and run once only if it returned true: run starts from the current position
// and counts, which nothing resets. Input and format are referred to, not copied, so both must
// outlive the scanner.
template <class C>
class Scanner {
public:
    Scanner(std::basic_string_view<C> input, bool bounded) : in_(input), bounded_(bounded) {}

    // Binds the format to its targets; false on a bad format.
    bool compile(const C* f, std::span<const ScanArgument> args) {
        std::size_t next = 0;
        // Arguments are handed out strictly in format order, and null marks that they have run
        // out, which makes the format bad. Arguments left over at the end are ignored.
        auto take = [&]() -> const ScanArgument* { return next < args.size() ? &args[next++] : nullptr; };
        while (*f) {
            Directive<C> d;
            if (is_Space(unit(*f))) {
                d.type = Directive<C>::Type::Space;
                // A whole run of white space becomes one directive, which matches any amount of
                // white space in the input, including none.
                while (is_Space(unit(*f)))
                    ++f;
            } else if (*f != C('%')) {
                d.literal = *f++;
            } else {
                ++f;
                d.type = Directive<C>::Type::Convert;
                if (!parse_Spec(f, d)) return false;
                // A suppressed conversion and %% take no argument; taking one would shift every
                // later target by one place.
                if (!d.suppress && d.conversion != Conversion::Percent) {
                    const ScanArgument* a = take();
                    // Kind and width are compared before the target is stored, so run can write
                    // through the untyped pointer without checking again.
                    if (!a || !fits(*a, d)) return false;
                    d.target = a->target;
                    // In the bounded form the buffer size must come straight after each text
                    // target. Numbers take no size, so "%d%s" expects a number target, a text
                    // target and a size.
                    if (bounded_ && is_Text(d.conversion)) {
                        const ScanArgument* size = take();
                        if (!size || size->kind != ArgKind::Size) return false;
                        d.capacity = size->size;
                    }
                }
            }
            directives_.push_back(d);
        }
        return true;
    }

    // The result is the number of assigned items. "5" read with "%d %d" gives 1, and "abc" with
    // "%d" gives 0. Input that ends before a conversion has completed gives EOF; a completed but
    // suppressed one prevents that, so "5" with "%*d %d" gives 0.
    int run() {
        for (const Directive<C>& d : directives_) {
            switch (step(d)) {
                case Outcome::Matched:
                    break;
                case Outcome::NoMatch:
                    return assigned_;
                case Outcome::EndOfInput:
                    return converted_ ? assigned_ : EOF;
            }
        }
        return assigned_;
    }

private:
    static constexpr bool kWide = std::is_same_v<C, char16_t>;
    enum class Outcome : unsigned char { Matched, NoMatch, EndOfInput };

    static bool is_Text(Conversion c) {
        return c == Conversion::Chars || c == Conversion::String || c == Conversion::Set;
    }

    static Modifier read_Modifier(const C*& f) {
        // Compares unit by unit, so it never reads past the format's terminator.
        auto take = [&f](const char* s) {
            std::size_t i = 0;
            for (; s[i]; ++i)
                if (unit(f[i]) != static_cast<unsigned char>(s[i])) return false;
            f += i;
            return true;
        };
        // Longer spellings are tried first: if "h" came before "hh", "%hhd" would be read as h
        // followed by an unknown conversion 'h'. The position moves only on a match.
        if (take("hh")) return Modifier::hh;
        if (take("h")) return Modifier::h;
        if (take("ll")) return Modifier::ll;
        if (take("l")) return Modifier::l;
        if (take("L")) return Modifier::L;
        if (take("w")) return Modifier::w;
        if (take("I64")) return Modifier::I64;
        if (take("I32")) return Modifier::I32;
        return Modifier::None;
    }

    static bool parse_Spec(const C*& f, Directive<C>& d) {
        if (*f == C('*')) {
            d.suppress = true;
            ++f;
        }
        // Width 0 means that none was given, so "%0d" reads like "%d".
        while (is_Digit(unit(*f))) {
            d.width = std::min<std::size_t>(d.width * 10 + (unit(*f) - '0'), kMaxWidth);
            ++f;
        }
        const Modifier m = read_Modifier(f);
        const unsigned c = unit(*f);
        // A format that ends inside a directive is bad. The test comes before the increment so
        // that f never passes the terminator.
        if (c == 0) return false;
        ++f;
        switch (c) {
            case '%':
                d.conversion = Conversion::Percent;
                return !d.suppress && d.width == 0 && m == Modifier::None;
            case 'd':
                return set_Integer(d, Conversion::Signed, 10, m);
            case 'i':
                return set_Integer(d, Conversion::Signed, 0, m);
            case 'u':
                return set_Integer(d, Conversion::Unsigned, 10, m);
            case 'x':
            case 'X':
                return set_Integer(d, Conversion::Unsigned, 16, m);
            case 'o':
                return set_Integer(d, Conversion::Unsigned, 8, m);
            case 'n':
                return set_Integer(d, Conversion::Count, 10, m);
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                d.conversion = Conversion::Real;
                // A plain %f writes a float; l and L both write a double. Other modifiers make the
                // format bad.
                d.isDouble = m == Modifier::l || m == Modifier::L;
                return m == Modifier::None || d.isDouble;
            case 'c':
                d.conversion = Conversion::Chars;
                break;
            case 's':
                d.conversion = Conversion::String;
                break;
            case '[':
                d.conversion = Conversion::Set;
                if (!parse_Set(f, d)) return false;
                break;
            default:
                return false;
        }
        // Text conversions fill a buffer of the format's own width; no conversion between the two.
        if (kWide) return m == Modifier::None || m == Modifier::l || m == Modifier::w;
        // Only narrow formats get here: "%hs" is accepted, while "%ls" makes the format bad
        // because no wide text is ever produced from narrow input.
        return m == Modifier::None || m == Modifier::h;
    }

    // l means 4 bytes whatever the size of the native long, so "%ld" needs a 4-byte target; ll and
    // I64 mean 8. L and w have no meaning for integers and fail.
    static bool set_Integer(Directive<C>& d, Conversion conversion, int base, Modifier m) {
        d.conversion = conversion;
        d.base = base;
        switch (m) {
            case Modifier::None:
            case Modifier::l:
            case Modifier::I32:
                d.bytes = 4;
                return true;
            case Modifier::hh:
                d.bytes = 1;
                return true;
            case Modifier::h:
                d.bytes = 2;
                return true;
            case Modifier::ll:
            case Modifier::I64:
                d.bytes = 8;
                return true;
            default:
                return false;
        }
    }

    // "[abc]", "[^,]", "[]x]" (a leading ] is a member), "[a-z]" (a - first or last is a member).
    static bool parse_Set(const C*& f, Directive<C>& d) {
        if (*f == C('^')) {
            d.negate = true;
            ++f;
        }
        // The start is taken after a ^, so a ] directly behind it is a member too: "[^]x]"
        // excludes ] and x.
        d.setBegin = f;
        if (*f == C(']')) ++f;
        while (*f && *f != C(']'))
            ++f;
        if (!*f) return false;
        d.setEnd = f++;
        // This walk must split the set exactly as in_Set does. A range needs a unit on both sides
        // of the dash, so "a-c-e" is the range a to c, then the members - and e.
        for (const C* p = d.setBegin; p < d.setEnd; ++p) {
            if (p + 2 < d.setEnd && p[1] == C('-')) {
                if (unit(p[0]) > unit(p[2])) return false;  // a reversed range is a mistake
                p += 2;
            }
        }
        return true;
    }

    // In a narrow format members are single bytes, so a multi-byte UTF-8 character in a set
    // matches each of its bytes separately.
    static bool in_Set(const Directive<C>& d, unsigned c) {
        bool found = false;
        for (const C* p = d.setBegin; p < d.setEnd && !found; ++p) {
            if (p + 2 < d.setEnd && p[1] == C('-')) {
                found = unit(p[0]) <= c && c <= unit(p[2]);
                p += 2;
            } else {
                found = unit(*p) == c;
            }
        }
        // Negation flips the answer: for "[^,]" a comma is found and rejected, and an 'a' is not
        // found and accepted.
        return found != d.negate;
    }

    // Integer widths must agree exactly, since the store writes that many bytes. Signedness is not
    // compared.
    static bool fits(const ScanArgument& a, const Directive<C>& d) {
        switch (d.conversion) {
            case Conversion::Real:
                return a.kind == (d.isDouble ? ArgKind::Double : ArgKind::Float);
            case Conversion::Chars:
            case Conversion::String:
            case Conversion::Set:
                return a.kind == (kWide ? ArgKind::Wide : ArgKind::Narrow);
            default:
                return a.kind == ArgKind::Integer && a.bytes == d.bytes;
        }
    }

    bool at_End() const { return pos_ >= in_.size(); }
    // Valid only when at_End is false.
    unsigned current() const { return unit(in_[pos_]); }

    void skip_Space() {
        while (!at_End() && is_Space(current()))
            ++pos_;
    }

    // %n, %c and %[ work at the current position, white space included; the other conversions skip
    // white space first. Only EndOfInput can make run return EOF, so running out of input has to
    // be told apart from a mismatch.
    Outcome step(const Directive<C>& d) {
        switch (d.type) {
            case Directive<C>::Type::Space:
                skip_Space();
                return Outcome::Matched;
            case Directive<C>::Type::Literal:
                if (at_End()) return Outcome::EndOfInput;
                if (in_[pos_] != d.literal) return Outcome::NoMatch;
                ++pos_;
                return Outcome::Matched;
            case Directive<C>::Type::Convert:
                break;
        }
        switch (d.conversion) {
            // The position is clamped like a signed value: at unit 200 "%hhn" stores 127. It does
            // not set converted_, so "%n%d" on empty input stores 0 and still returns EOF.
            case Conversion::Count:
                // %n assigns but is no item of the count.
                if (d.target) store_Integer(d.target, d.bytes, to_Bits({pos_, false, false}, d.bytes, true));
                return Outcome::Matched;
            case Conversion::Chars:
                return read_Chars(d);
            case Conversion::Set:
                return read_Text(d, [&d](unsigned c) { return in_Set(d, c); });
            default:
                break;
        }
        skip_Space();
        // Input with nothing but white space left counts as ended, not as a mismatch: "%d" on
        // three spaces gives EOF.
        if (at_End()) return Outcome::EndOfInput;
        switch (d.conversion) {
            // Unlike an ordinary literal, %% accepts white space before the sign. It bypasses
            // done, so it does not count as a completed conversion.
            case Conversion::Percent:
                if (current() != '%') return Outcome::NoMatch;
                ++pos_;
                return Outcome::Matched;
            case Conversion::String:
                return read_Text(d, [](unsigned c) { return !is_Space(c); });
            case Conversion::Real:
                return read_Real(d);
            default:
                return read_Integer(d);
        }
    }

    // Called only after the value has been stored, because store_Text copies from the old
    // position. Suppressed conversions move the position too but do not raise the count.
    Outcome done(const Directive<C>& d, std::size_t used) {
        pos_ += used;
        converted_ = true;
        if (d.target) ++assigned_;
        return Outcome::Matched;
    }

    // Copies n units to the target; the bounded form refuses what does not fit and leaves the buffer empty.
    bool store_Text(const Directive<C>& d, std::size_t n, bool terminate) {
        C* out = static_cast<C*>(d.target);
        // Five units read by %s need a capacity of 6, while "%5c" fits in 5 because it writes no
        // terminator. On refusal the position stays where it was and the scan ends as a mismatch.
        if (bounded_ && n + (terminate ? 1 : 0) > d.capacity) {
            if (d.capacity > 0) out[0] = C(0);
            return false;
        }
        std::copy_n(in_.data() + pos_, n, out);
        if (terminate) out[n] = C(0);
        return true;
    }

    // Takes exactly the width, or one unit, and adds no terminator. With fewer units left, as for
    // "%3c" on "ab", nothing is stored.
    Outcome read_Chars(const Directive<C>& d) {
        const std::size_t n = d.width ? d.width : 1;
        if (in_.size() - pos_ < n) return Outcome::EndOfInput;
        if (d.target && !store_Text(d, n, false)) return Outcome::NoMatch;
        return done(d, n);
    }

    // Shared by %s and %[, which differ only in the units they accept. The width does not include
    // the terminator: "%4s" can write 5 units. A suppressed conversion has no buffer and so needs
    // no width.
    template <class Accept>
    Outcome read_Text(const Directive<C>& d, Accept accept) {
        // Without a width or a size nothing bounds the buffer.
        if (d.target && !bounded_ && d.width == 0) return Outcome::NoMatch;
        // This matters for %[, which arrives without the end test that step makes for %s.
        if (at_End()) return Outcome::EndOfInput;
        const std::size_t limit = std::min(d.width ? d.width : kMaxWidth, in_.size() - pos_);
        std::size_t n = 0;
        while (n < limit && accept(unit(in_[pos_ + n])))
            ++n;
        // An empty match is a mismatch, so a %[ set that rejects the first unit stores nothing,
        // not even an empty string.
        if (n == 0) return Outcome::NoMatch;
        if (d.target && !store_Text(d, n, true)) return Outcome::NoMatch;
        return done(d, n);
    }

    // The units a number may take, as UTF-16 for the shared parsers.
    std::u16string_view number_Field(std::size_t width) {
        // The width cuts the field before it is parsed: "%3d" on "12345" reads 123 and leaves
        // "45". The field may hold more than the number; for "12abc" the decimal parser uses only
        // 2 units.
        const std::size_t limit = std::min(width ? width : kMaxWidth, in_.size() - pos_);
        std::size_t n = 0;
        while (n < limit && is_NumberUnit(unit(in_[pos_ + n])))
            ++n;
        if constexpr (kWide) {
            return in_.substr(pos_, n);
        } else {
            // Number units are ASCII, so each byte becomes one UTF-16 unit and the parser's count
            // of used units holds for the input as well. The returned view is valid only until the
            // next call overwrites widened_.
            widened_.assign(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                            in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
            return widened_;
        }
    }

    Outcome read_Integer(const Directive<C>& d) {
        Integer value;
        const std::size_t used = parse_Magnitude(number_Field(d.width), d.base, value);
        // No digits means a mismatch with nothing consumed. A bare prefix is still a number: "%x"
        // on "0xg" reads the 0 and leaves "xg".
        if (used == 0) return Outcome::NoMatch;
        if (d.target)
            store_Integer(d.target, d.bytes, to_Bits(value, d.bytes, d.conversion == Conversion::Signed));
        return done(d, used);
    }

    Outcome read_Real(const Directive<C>& d) {
        // parse_Double may set errno for values out of range; a scan does not report those, so the
        // caller's errno is restored.
        const int saved = errno;
        std::size_t used = 0;
        const double value = parse_Double(number_Field(d.width), &used);
        errno = saved;
        if (used == 0) return Outcome::NoMatch;
        if (d.isDouble) {
            if (d.target) *static_cast<double*>(d.target) = value;
        } else if (d.target) {
            // Beyond float's range is infinity, as strtof gives, rather than an undefined conversion.
            constexpr float kInfinity = std::numeric_limits<float>::infinity();
            // 1e39 is finite but above the largest float, about 3.4e38, so it becomes infinity.
            // Infinity and NaN fail the isfinite test and take the plain cast.
            const bool tooLarge =
                std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max();
            *static_cast<float*>(d.target) =
                tooLarge ? (value > 0 ? kInfinity : -kInfinity) : static_cast<float>(value);
        }
        return done(d, used);
    }

    std::basic_string_view<C> in_;
    std::size_t pos_ = 0;
    bool bounded_;
    std::vector<Directive<C>> directives_;
    int assigned_ = 0;
    bool converted_ = false;  // a conversion completed, assigned or not
    std::u16string widened_;
};

// EOF can mean a null pointer, a bad format or input that ended early. Only the first two set
// errno to EINVAL here, and since the number readers restore errno, a caller that clears it first
// can tell them apart. No target is written before the whole format has been accepted.
template <class C>
int scan_Text(const C* input, const C* fmt, bool bounded, std::span<const ScanArgument> args) {
    if (!input || !fmt) {
        errno = EINVAL;
        return EOF;
    }
    Scanner<C> scanner(std::basic_string_view<C>(input), bounded);
    if (!scanner.compile(fmt, args)) {
        errno = EINVAL;
        return EOF;
    }
    return scanner.run();
}

}  // namespace

namespace detail {

// The unit type picks the text targets: this overload accepts only wide buffers for %s, %c and %[,
// the narrow one only narrow buffers.
int scan_Arguments(const char16_t* input, const char16_t* fmt, bool bounded,
                   std::span<const ScanArgument> args) {
    return scan_Text(input, fmt, bounded, args);
}

int scan_Arguments(const char* input, const char* fmt, bool bounded, std::span<const ScanArgument> args) {
    return scan_Text(input, fmt, bounded, args);
}

}  // namespace detail

}  // namespace text
