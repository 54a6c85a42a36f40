// The printf engine behind text::format: one template for wide and narrow formats.
#include "platform/text/format.h"

#include <locale.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/text/c_locale.h"
#include "platform/text/text.h"

namespace text {

// Formats printf-style directives into UTF-16 or narrow text. run_Format walks a copy of the
// caller's argument list: Formatter parses each directive into a Spec, pulls the matching
// arguments in order and writes the result to a Sink, which either grows a string or fills a fixed
// buffer. The entry points differ in how they turn the sink's total into a result: the whole
// string, a length or -1, or an HRESULT. A bad directive stops the run at once, since the types of
// the arguments after it can no longer be known. Floating-point conversions go to snprintf under
// the locale created here once, so the decimal separator does not follow the process locale.
locale_t c_Locale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

namespace {

// Collects the output: either a growing string or a fixed buffer that keeps what fits. `total` counts every
// unit produced, stored or not, so the caller learns the full length.
template <class C>
class Sink {
public:
    // A non-null text_ is what selects string mode in put and fill; the buffer constructor leaves
    // it null.
    explicit Sink(std::basic_string<C>& text) : text_(&text) {}
    Sink(C* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}

    void put(const C* p, std::size_t n) {
        // An empty put returns before the null and capacity questions arise, so a null pointer
        // with a zero count is harmless here.
        if (n == 0 || !reserve(n)) return;
        if (text_) {
            text_->append(p, n);
        } else if (total_ < capacity_) {
            // Stores only the part that fits. With capacity 5 and total_ 3, a put of 4 units
            // copies 2.
            std::memcpy(buffer_ + total_, p, std::min(n, capacity_ - total_) * sizeof(C));
        }
        // Counts the whole piece even when it was cut. From then on total_ is at or past
        // capacity_, so nothing later can land after the gap.
        total_ += n;
    }
    void put(std::basic_string_view<C> s) { put(s.data(), s.size()); }
    void fill(C c, std::size_t n) {
        if (!reserve(n)) return;
        if (text_) {
            text_->append(n, c);
        } else {
            // The loop stops at the capacity, so a huge width costs nothing beyond the buffer's
            // end while total_ still grows by the full n.
            for (std::size_t i = total_; i < total_ + n && i < capacity_; ++i)
                buffer_[i] = c;
        }
        total_ += n;
    }
    // ASCII text (digits, signs, "(null)") in the output's character type.
    void put_Ascii(std::string_view s) {
        if constexpr (std::is_same_v<C, char>) {
            put(s);
        } else {
            // Widens each char by itself, which is right only for ASCII; UTF-8 text has to go
            // through append_Text instead.
            std::u16string wide(s.begin(), s.end());
            put(wide);
        }
    }

    std::size_t total() const { return total_; }
    bool overflow() const { return overflow_; }

private:
    // The result must stay countable in an int, as printf reports it.
    bool reserve(std::size_t n) {
        // total_ never exceeds INT_MAX, so the subtraction cannot wrap, whereas total_ + n might.
        // The flag is sticky: after one refusal all later output is dropped, even pieces that
        // would fit.
        if (overflow_ || n > static_cast<std::size_t>(INT_MAX) - total_) {
            overflow_ = true;
            return false;
        }
        return true;
    }

    std::basic_string<C>* text_ = nullptr;
    C* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t total_ = 0;
    bool overflow_ = false;
};

// The argument size named by the prefix. Default and Long both read a 32-bit int, and Pointer
// stands for the size_t and ptrdiff_t widths.
enum class Size { Default, Char, Short, Long, LongLong, Pointer, LongDouble };
enum class TextKind { Default, Narrow, Wide };

// One parsed directive. A fresh one is made for each percent sign, so no flag carries over to the
// next.
struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    std::size_t width = 0;
    long precision = -1;  // -1: none given
    Size size = Size::Default;
    // Set by the h, l and w prefixes beside size, because the parser meets the prefix before it
    // knows whether a number or a text follows.
    TextKind kind = TextKind::Default;
    char conversion = 0;
};

// Width and precision beyond this are refused rather than allocated.
constexpr std::size_t kMaxField = INT_MAX;

template <class C>
class Formatter {
public:
    Formatter(Sink<C>& out, va_list& args) : out_(out), args_(args) {}

    // Writes the formatted text; false on a bad format (then `bad` is where the bad directive starts).
    bool run(const C* fmt, const C** bad) {
        const C* p = fmt;
        while (*p) {
            if (*p != C('%')) {
                const C* start = p;
                while (*p && *p != C('%'))
                    ++p;
                // A run of literal units goes out in one put rather than unit by unit.
                out_.put(start, static_cast<std::size_t>(p - start));
                continue;
            }
            // Remembers the percent sign itself, so a caller that falls back to the raw text can
            // start there.
            const C* directive = p++;
            Spec spec;
            if (!parse(p, spec) || !convert(spec)) {
                *bad = directive;
                return false;
            }
        }
        // Too much output also gives false but leaves *bad untouched; that is how the callers can
        // tell it from a bad directive.
        return !out_.overflow();
    }

private:
    static constexpr bool kWide = std::is_same_v<C, char16_t>;

    static bool is_Digit(C c) { return c >= C('0') && c <= C('9'); }

    // Gives 0 when no digit is there, so "%.f" means precision 0. Clamping at each digit to one
    // past the limit keeps a very long number at a value that parse refuses, instead of letting it
    // wrap to a small one.
    static std::size_t read_Number(const C*& p) {
        std::size_t n = 0;
        while (is_Digit(*p)) {
            n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(*p - C('0')), kMaxField + 1);
            ++p;
        }
        return n;
    }

    bool parse(const C*& p, Spec& spec) {
        // Flags may come in any order and repeat. A leading 0 is taken here as a flag, so in
        // "%08d" the width read afterwards is 8.
        for (;; ++p) {
            if (*p == C('-'))
                spec.left = true;
            else if (*p == C('+'))
                spec.plus = true;
            else if (*p == C(' '))
                spec.space = true;
            else if (*p == C('#'))
                spec.alt = true;
            else if (*p == C('0'))
                spec.zero = true;
            else
                break;
        }
        if (*p == C('*')) {
            ++p;
            // The starred width and then the starred precision are taken before the value itself,
            // the order in which the caller passes them.
            int w = va_arg(args_, int);
            if (w < 0) {
                spec.left = true;
                // A negative width means left alignment with its absolute value. Negating as long
                // long keeps INT_MIN defined: it becomes 2147483648, which the limit check below
                // refuses.
                spec.width = static_cast<std::size_t>(-static_cast<long long>(w));
            } else {
                spec.width = static_cast<std::size_t>(w);
            }
        } else {
            spec.width = read_Number(p);
        }
        if (*p == C('.')) {
            ++p;
            if (*p == C('*')) {
                ++p;
                int prec = va_arg(args_, int);
                // A negative starred precision counts as none given, which also lets the zero flag
                // work again in put_Number.
                spec.precision = prec < 0 ? -1 : prec;
            } else {
                spec.precision = static_cast<long>(read_Number(p));
            }
        }
        // Both values fit an int from here on, which put_Double needs for its casts.
        if (spec.width > kMaxField || spec.precision > static_cast<long>(kMaxField)) return false;
        switch (*p) {
            case C('h'):
                ++p;
                spec.kind = TextKind::Narrow;
                if (*p == C('h')) {
                    ++p;
                    spec.size = Size::Char;
                } else {
                    spec.size = Size::Short;
                }
                break;
            case C('l'):
                ++p;
                spec.kind = TextKind::Wide;
                if (*p == C('l')) {
                    ++p;
                    spec.size = Size::LongLong;
                } else {
                    spec.size = Size::Long;
                }
                break;
            case C('w'):
                ++p;
                spec.kind = TextKind::Wide;
                spec.size = Size::Long;
                break;
            case C('L'):
                ++p;
                spec.size = Size::LongDouble;
                break;
            case C('I'):
                ++p;
                if (p[0] == C('6') && p[1] == C('4')) {
                    p += 2;
                    spec.size = Size::LongLong;
                } else if (p[0] == C('3') && p[1] == C('2')) {
                    p += 2;
                    spec.size = Size::Default;
                } else {
                    spec.size = Size::Pointer;
                }
                break;
            case C('z'):
            case C('t'):
                ++p;
                spec.size = Size::Pointer;
                break;
            case C('j'):
                ++p;
                spec.size = Size::LongLong;
                break;
            default:
                break;
        }
        // Refusing the terminator here keeps p from stepping past the end of the format. The cast
        // to unsigned matters for char, where bytes above 0x7F may be negative and would slip
        // under the comparison; for wide units the check keeps the narrowing below from folding a
        // foreign character into a valid conversion letter.
        if (*p == 0 || static_cast<std::make_unsigned_t<C>>(*p) > 0x7F) return false;
        spec.conversion = static_cast<char>(*p++);
        return true;
    }

    bool convert(const Spec& spec) {
        switch (spec.conversion) {
            case '%':
                // Flags, width and precision are ignored here: "%5%" gives a single percent sign,
                // though starred values before it have already been consumed.
                out_.put_Ascii("%");
                return true;
            case 'd':
            case 'i':
                put_Signed(spec);
                return true;
            case 'u':
            case 'x':
            case 'X':
            case 'o':
                put_Unsigned(spec, read_Unsigned(spec.size));
                return true;
            case 'p':
                put_Pointer(spec);
                return true;
            case 'c':
            case 'C':
                put_Char(spec);
                return true;
            case 's':
            case 'S':
                put_Text(spec);
                return true;
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                put_Double(spec);
                return true;
            default:  // %n and anything unknown
                return false;
        }
    }

    // Width padding around a body that is already in the output's character type.
    void put_Padded(const Spec& spec, std::basic_string_view<C> body) {
        // The width is a minimum counted in output units, not characters: in narrow output a
        // two-byte UTF-8 letter fills two places.
        std::size_t pad = spec.width > body.size() ? spec.width - body.size() : 0;
        if (!spec.left) out_.fill(C(' '), pad);
        out_.put(body);
        if (spec.left) out_.fill(C(' '), pad);
    }

    // sign/prefix, zeros, digits, padded to the width.
    void put_Number(const Spec& spec, std::string_view prefix, std::size_t zeros, std::string_view digits) {
        std::size_t length = prefix.size() + zeros + digits.size();
        std::size_t pad = spec.width > length ? spec.width - length : 0;
        // Zero padding applies only without left alignment and without a precision. "%05d" of -42
        // has prefix "-" and digits "42", so a pad of 2 turns into zeros and gives "-0042".
        // "%8.5d" of 42 keeps its pad: three spaces, three zeros, "42".
        if (spec.zero && !spec.left && spec.precision < 0) {
            zeros += pad;
            pad = 0;
        }
        if (!spec.left) out_.fill(C(' '), pad);
        out_.put_Ascii(prefix);
        out_.fill(C('0'), zeros);
        out_.put_Ascii(digits);
        if (spec.left) out_.fill(C(' '), pad);
    }

    // Char and short arguments arrive promoted to int, so they are read as int and then cut down:
    // "%hhu" of 300 gives 44. Reading them with their own type would be undefined.
    std::uint64_t read_Unsigned(Size size) {
        switch (size) {
            case Size::Char:
                return static_cast<unsigned char>(va_arg(args_, unsigned int));
            case Size::Short:
                return static_cast<unsigned short>(va_arg(args_, unsigned int));
            case Size::LongLong:
                return va_arg(args_, unsigned long long);
            case Size::Pointer:
                return va_arg(args_, std::size_t);
            default:  // l is 32 bits
                return va_arg(args_, unsigned int);
        }
    }

    void put_Signed(const Spec& spec) {
        long long value;
        switch (spec.size) {
            case Size::Char:
                value = static_cast<signed char>(va_arg(args_, int));
                break;
            case Size::Short:
                value = static_cast<short>(va_arg(args_, int));
                break;
            case Size::LongLong:
                value = va_arg(args_, long long);
                break;
            case Size::Pointer:
                value = va_arg(args_, std::ptrdiff_t);
                break;
            default:
                value = va_arg(args_, int);
                break;
        }
        // Negates in unsigned arithmetic, because the smallest long long has no positive
        // counterpart; it comes out as 2 to the power 63.
        std::uint64_t magnitude = value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
        put_Integer(spec, magnitude, value < 0, true);
    }

    void put_Unsigned(const Spec& spec, std::uint64_t value) { put_Integer(spec, value, false, false); }

    void put_Integer(const Spec& spec, std::uint64_t magnitude, bool negative, bool isSigned) {
        unsigned base = 10;
        if (spec.conversion == 'x' || spec.conversion == 'X') base = 16;
        if (spec.conversion == 'o') base = 8;
        const char* digitSet = spec.conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        // The longest case is a 64-bit value in octal, 22 digits, so 24 is enough. Sign, prefix
        // and precision zeros are never put in here. The digits are made from the last to the
        // first, so they fill the buffer from its end.
        char buffer[24];
        char* end = buffer + sizeof buffer;
        char* begin = end;
        for (std::uint64_t v = magnitude; v != 0; v /= base)
            *--begin = digitSet[v % base];
        // The loop above makes no digit for zero, so one is added, except with precision 0, where
        // a zero value prints no digits at all.
        if (magnitude == 0 && spec.precision != 0) *--begin = '0';
        std::string_view digits(begin, static_cast<std::size_t>(end - begin));

        // Only signed conversions get a sign, and plus wins over space. The hexadecimal prefix is
        // left out for zero.
        std::string_view prefix;
        if (isSigned) {
            if (negative)
                prefix = "-";
            else if (spec.plus)
                prefix = "+";
            else if (spec.space)
                prefix = " ";
        } else if (spec.alt && magnitude != 0 && base == 16) {
            prefix = spec.conversion == 'X' ? "0X" : "0x";
        }
        std::size_t precision = spec.precision < 0 ? 0 : static_cast<std::size_t>(spec.precision);
        // Precision is the least number of digits: "%.5d" of 42 needs 3 zeros. It never cuts a
        // longer number.
        std::size_t zeros = precision > digits.size() ? precision - digits.size() : 0;
        // # with %o: the first digit is a zero.
        if (base == 8 && spec.alt && zeros == 0 && (digits.empty() || digits.front() != '0')) zeros = 1;
        put_Number(spec, prefix, zeros, digits);
    }

    // Fixed-width uppercase hexadecimal without a prefix, 16 digits where pointers have 8 bytes.
    void put_Pointer(const Spec& spec) {
        auto value = reinterpret_cast<std::uintptr_t>(va_arg(args_, void*));
        char buffer[2 * sizeof(void*)];
        for (std::size_t i = sizeof buffer; i-- > 0; value >>= 4)
            buffer[i] = "0123456789ABCDEF"[value & 0xF];
        // Only width and alignment are taken over, so a precision, sign or zero flag in the
        // directive has no effect on a pointer.
        Spec plain;
        plain.width = spec.width;
        plain.left = spec.left;
        put_Number(plain, {}, 0, std::string_view(buffer, sizeof buffer));
    }

    // A size prefix decides first. Without one, lowercase %s and %c mean the format's own
    // character type and uppercase %S and %C the other one: "%s" in a wide format reads char16_t
    // text, "%S" reads char text.
    bool wants_Wide(const Spec& spec) const {
        if (spec.kind != TextKind::Default) return spec.kind == TextKind::Wide;
        bool lower = spec.conversion == 'c' || spec.conversion == 's';
        return lower == kWide;
    }

    void put_Char(const Spec& spec) {
        std::basic_string<C> body;
        if (wants_Wide(spec)) {
            // A char16_t passed through varargs is promoted to int, so it must be read as int.
            auto c = static_cast<char16_t>(va_arg(args_, int));
            if constexpr (kWide) {
                body.push_back(c);
            } else {
                // A lone surrogate cannot stand in UTF-8.
                body = (c >= 0xD800 && c <= 0xDFFF) ? std::string("?") : to_Utf8(std::u16string_view(&c, 1));
            }
        } else {
            // A narrow character is one byte; wide output takes it as its code (Latin-1).
            auto c = static_cast<unsigned char>(va_arg(args_, int));
            body.push_back(static_cast<C>(c));
        }
        put_Padded(spec, body);
    }

    void put_Text(const Spec& spec) {
        // The precision limits output units after conversion, not units of the source.
        const std::size_t limit = spec.precision < 0 ? SIZE_MAX : static_cast<std::size_t>(spec.precision);
        std::basic_string<C> body;
        if (wants_Wide(spec)) {
            append_Text(body, va_arg(args_, const char16_t*), limit);
        } else {
            append_Text(body, va_arg(args_, const char*), limit);
        }
        put_Padded(spec, body);
    }

    template <class S>
    static const S* null_Text() {
        if constexpr (std::is_same_v<S, char>) {
            return "(null)";
        } else {
            return u"(null)";
        }
    }

    // Appends at most `limit` output units of a terminated text. With a precision the source is read only as
    // far as needed, so it need not be terminated; a converted character is never cut in half.
    template <class S>
    static void append_Text(std::basic_string<C>& body, const S* text, std::size_t limit) {
        if (!text) text = null_Text<S>();
        if constexpr (std::is_same_v<S, C>) {
            std::size_t n = 0;
            // The limit is tested before the unit is read; the other order would read one unit
            // past an unterminated text of exactly that length.
            while (n < limit && text[n])
                ++n;
            body.assign(text, n);
        } else {
            std::size_t i = 0;
            while (body.size() < limit && text[i]) {
                // Converts one whole character at a time, so that a surrogate pair or a multi-byte
                // sequence reaches the converter complete.
                std::size_t k = sequence_Length(text, i);
                std::basic_string<C> piece;
                if constexpr (std::is_same_v<S, char>) {
                    piece = from_Utf8(std::string_view(text + i, k));
                } else {
                    piece = to_Utf8(std::u16string_view(text + i, k));
                }
                // Stops before a character that would pass the limit, so the result can be shorter
                // than the precision: a euro sign takes three UTF-8 bytes and is left out entirely
                // under "%.2S" in a narrow format.
                if (body.size() + piece.size() > limit) break;
                body += piece;
                i += k;
            }
        }
    }

    // Units of the character that starts at text[i], never reading past a terminator.
    static std::size_t sequence_Length(const char* text, std::size_t i) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes to expect; ASCII and a stray continuation byte count
        // as one. The loop below ends at the first byte that is no continuation. The terminator is
        // none, so a sequence cut off by the end of the text is not read past it.
        std::size_t want = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::size_t k = 1;
        while (k < want && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80)
            ++k;
        return k;
    }
    static std::size_t sequence_Length(const char16_t* text, std::size_t i) {
        // The next unit is read only after a high surrogate. That unit is not the terminator, so
        // the one after it is at worst the terminator itself. An unpaired surrogate counts as one
        // unit.
        return (text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ? 2
                                                                                                          : 1;
    }

    // Rebuilds the directive in ASCII for snprintf, which does the width, sign and zero padding
    // itself. At its longest it is a percent sign, five flags, "*.*", L, the letter and the
    // terminator: 12 chars.
    void put_Double(const Spec& spec) {
        char fmt[32];
        char* f = fmt;
        *f++ = '%';
        if (spec.left) *f++ = '-';
        if (spec.plus) *f++ = '+';
        if (spec.space) *f++ = ' ';
        if (spec.alt) *f++ = '#';
        if (spec.zero) *f++ = '0';
        *f++ = '*';
        *f++ = '.';
        *f++ = '*';
        if (spec.size == Size::LongDouble) *f++ = 'L';
        *f++ = spec.conversion;
        *f = 0;
        const int width = static_cast<int>(spec.width);
        // A negative precision passed through the star makes snprintf use its default, the same as
        // none given.
        const int precision = spec.precision < 0 ? -1 : static_cast<int>(spec.precision);

        std::string body;
        // uselocale changes the locale of the calling thread only. The previous one is put back
        // right after printing, so that the caller's own settings hold again.
        locale_t previous = uselocale(c_Locale());
        if (spec.size == Size::LongDouble) {
            // The type read must match what was passed: only the L prefix takes a long double,
            // whose argument slot may differ from a double's.
            long double value = va_arg(args_, long double);
            print_Into(body, fmt, width, precision, value);
        } else {
            double value = va_arg(args_, double);
            print_Into(body, fmt, width, precision, value);
        }
        uselocale(previous);
        // The body already carries its padding, so it skips put_Padded, which would have nothing
        // to add.
        out_.put_Ascii(body);
    }

    template <class T>
    static void print_Into(std::string& body, const char* fmt, int width, int precision, T value) {
        // Most numbers fit here and need a single pass. When one does not, snprintf has still
        // returned the full length, and a second pass prints into a string of that size: 1e300
        // with "%f" takes 308 chars.
        char small[64];
        int n = std::snprintf(small, sizeof small, fmt, width, precision, value);
        if (n < 0) return;
        if (static_cast<std::size_t>(n) < sizeof small) {
            body.assign(small, static_cast<std::size_t>(n));
            return;
        }
        // One char more than the text, because snprintf also writes a terminator; the last resize
        // takes it off again.
        body.resize(static_cast<std::size_t>(n) + 1);
        std::snprintf(body.data(), body.size(), fmt, width, precision, value);
        body.resize(static_cast<std::size_t>(n));
    }

    Sink<C>& out_;
    // A reference, so that each va_arg moves the same list on and the next directive finds its own
    // argument.
    va_list& args_;
};

// Runs the formatter; -1 on a bad format (with `bad` at the directive), else the full length.
template <class C>
long long run_Format(Sink<C>& sink, const C* fmt, va_list args, const C** bad) {
    // A null format fails before *bad is written, so callers that pass it must set it beforehand.
    if (!fmt) return -1;
    va_list copy;
    // Working on a copy leaves the caller's list unread. It also gives a real va_list object to
    // bind a reference to: on platforms where va_list is an array, the parameter itself is only a
    // pointer.
    va_copy(copy, args);
    Formatter<C> formatter(sink, copy);
    const C* where = nullptr;
    bool ok = formatter.run(fmt, &where);
    va_end(copy);
    if (bad) *bad = where;
    return ok ? static_cast<long long>(sink.total()) : -1;
}

template <class C>
std::basic_string<C> vformat_Any(const C* fmt, va_list args) {
    std::basic_string<C> out;
    if (!fmt) return out;
    Sink<C> sink(out);
    const C* bad = nullptr;
    // A null bad together with a failure means the output grew too long; the text collected until
    // then is returned as it is. For a bad directive, "n=%d %y!" with 5 gives "n=5 %y!".
    if (run_Format(sink, fmt, args, &bad) < 0 && bad) {
        out += bad;  // the bad directive and the rest, unformatted
    }
    return out;
}

template <class C>
int vformat_ToAny(C* buffer, std::size_t count, const C* fmt, va_list args) {
    // With a null buffer nothing is stored; the result is then 0 for empty output and -1 for
    // anything longer.
    if (!buffer) count = 0;
    Sink<C> sink(buffer, count);
    long long n = run_Format<C>(sink, fmt, args, nullptr);
    if (n < 0) {
        if (count > 0) buffer[0] = 0;
        return -1;
    }
    auto length = static_cast<std::size_t>(n);
    // The terminator is written only if there is room. With count 5, "hello" fills the buffer,
    // returns 5 and has no terminator; "hello!" returns -1 and leaves the first five units, also
    // unterminated.
    if (length < count) buffer[length] = 0;
    return length <= count ? static_cast<int>(length) : -1;
}

// The terminated form; kBadFormat tells a bad format from a cut text.
constexpr int kBadFormat = -2;

template <class C>
int vformat_ToTerminatedAny(C* buffer, std::size_t count, const C* fmt, va_list args) {
    if (!buffer || count == 0) return kBadFormat;
    // Holds back one unit for the terminator, so a cut text can still be ended properly.
    Sink<C> sink(buffer, count - 1);
    long long n = run_Format<C>(sink, fmt, args, nullptr);
    // Output too long to count in an int ends here too, and leaves an empty text like a bad format
    // does.
    if (n < 0) {
        buffer[0] = 0;
        return kBadFormat;
    }
    auto length = static_cast<std::size_t>(n);
    if (length < count) {
        buffer[length] = 0;
        return static_cast<int>(length);
    }
    // The sink has filled all count - 1 units before this one, so the buffer holds the longest
    // start of the text that fits.
    buffer[count - 1] = 0;
    return -1;
}

}  // namespace

std::u16string vformat(const char16_t* fmt, va_list args) {
    return vformat_Any(fmt, args);
}
std::string vformat(const char* fmt, va_list args) {
    return vformat_Any(fmt, args);
}

int vformat_To(char16_t* buffer, std::size_t count, const char16_t* fmt, va_list args) {
    return vformat_ToAny(buffer, count, fmt, args);
}
int vformat_To(char* buffer, std::size_t count, const char* fmt, va_list args) {
    return vformat_ToAny(buffer, count, fmt, args);
}

int vformat_ToTerminated(char16_t* buffer, std::size_t count, const char16_t* fmt, va_list args) {
    // Folds kBadFormat, -2, into -1: callers of this form see one failure value, while
    // StringCchVPrintfW calls the inner function directly to keep the two apart.
    return std::max(vformat_ToTerminatedAny(buffer, count, fmt, args), -1);
}
int vformat_ToTerminated(char* buffer, std::size_t count, const char* fmt, va_list args) {
    return std::max(vformat_ToTerminatedAny(buffer, count, fmt, args), -1);
}

// The variadic entries behind the checked templates of the header.
namespace detail {

// Expects the enclosing function's last named parameter to be called fmt, and the call to use the
// name args. The result is kept in a variable so that va_end runs before the return.
#define TAV_FORWARD_VARARGS(call) \
    va_list args;                 \
    va_start(args, fmt);          \
    auto result = call;           \
    va_end(args);                 \
    return result

std::u16string format_Varargs(const char16_t* fmt, ...) {
    TAV_FORWARD_VARARGS(vformat(fmt, args));
}
std::string format_Varargs(const char* fmt, ...) {
    TAV_FORWARD_VARARGS(vformat(fmt, args));
}

int format_ToVarargs(char16_t* buffer, std::size_t count, const char16_t* fmt, ...) {
    TAV_FORWARD_VARARGS(vformat_To(buffer, count, fmt, args));
}
int format_ToVarargs(char* buffer, std::size_t count, const char* fmt, ...) {
    TAV_FORWARD_VARARGS(vformat_To(buffer, count, fmt, args));
}

int format_ToTerminatedVarargs(char16_t* buffer, std::size_t count, const char16_t* fmt, ...) {
    TAV_FORWARD_VARARGS(vformat_ToTerminated(buffer, count, fmt, args));
}
int format_ToTerminatedVarargs(char* buffer, std::size_t count, const char* fmt, ...) {
    TAV_FORWARD_VARARGS(vformat_ToTerminated(buffer, count, fmt, args));
}

HRESULT StringCchPrintf_Varargs(LPWSTR dest, std::size_t cchDest, LPCWSTR fmt, ...) {
    TAV_FORWARD_VARARGS(StringCchVPrintfW(dest, cchDest, fmt, args));
}

#undef TAV_FORWARD_VARARGS

}  // namespace detail

}  // namespace text

HRESULT StringCchVPrintfW(LPWSTR dest, std::size_t cchDest, LPCWSTR fmt, va_list args) {
    // These refusals leave dest untouched, whereas a bad format found later empties it.
    if (!dest || cchDest == 0 || cchDest > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
    int n = text::vformat_ToTerminatedAny(dest, cchDest, fmt, args);
    if (n >= 0) return S_OK;
    // On insufficient buffer dest still holds the cut, terminated text, so a caller may use it
    // despite the failure code.
    return n == text::kBadFormat ? STRSAFE_E_INVALID_PARAMETER : STRSAFE_E_INSUFFICIENT_BUFFER;
}
