#include "freeformat.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct kindmessage {
    readkind kind;
    std::string_view text;
};

// The user reads these in the failure box, after the name of the file and the
// item that was being read; tests compare them to the letter.
constexpr std::array messages {
    kindmessage { readkind::ok, "no failure" },
    kindmessage { readkind::missing, "the file does not exist" },
    kindmessage { readkind::folder, "the name is that of a folder, not of a file" },
    kindmessage { readkind::badname, "the name is not a valid file name" },
    kindmessage { readkind::refused, "the file cannot be opened for reading" },
    kindmessage { readkind::unreadable, "the file cannot be read" },
    kindmessage { readkind::emptyfile, "the file is empty" },
    kindmessage { readkind::endoffile, "the file ends before the read has all its values" },
    kindmessage { readkind::notanumber, "a value holds a character that belongs to no number form" },
    kindmessage { readkind::notwhole, "a whole number is due, written without a decimal point or exponent" },
    kindmessage { readkind::badopening,
        "a value begins with a quotation mark, an apostrophe, an opening parenthesis or an asterisk" },
    kindmessage { readkind::badrepeat,
        "a repeat factor before an asterisk is not a whole number from 1 to 2147483647" },
    kindmessage { readkind::integerrange, "a whole number lies outside the range -2147483648 to 2147483647" },
    kindmessage { readkind::toolarge, "a number is too large for single precision (above about 3.4E38)" },
    kindmessage { readkind::toosmall,
        "a number is not zero but too small for single precision (at or below about 1.4E-45)" },
};

constexpr int endofline = '\n';
constexpr int endofdata = -1;
constexpr int endoffilebyte = 26;

// Enough significant digits to round any decimal to single precision
// correctly: the exact decimal of a float or of a midpoint between two floats
// never has more than 113. Digits past these only tell whether the rest is
// zero, which one extra nonzero digit keeps.
constexpr std::size_t keptdigits = 128;

// Decimal scales beyond this are far outside the float range; holding them
// there keeps the arithmetic on absurdly long values from overflowing.
constexpr std::int64_t scalelimit = 1'000'000'000'000;

// The smallest positive single-precision value, 2^-149, as the exact digits
// of 0.d1d2... x 10^-44.
constexpr std::string_view smallestdigits = "1401298464324817070923729583289916131280261941876515771757068283"
                                            "88979108268586060148663818836212158203125";
constexpr std::int64_t smallestscale = -44;

// Any value at 10^39 or above overflows single precision.
constexpr std::int64_t overflowscale = 40;

// A value as written, taken apart so that either kind of variable can be
// filled from it: sign, significant digits d1d2... and scale s for 0.d1d2... x 10^s.
struct numbertext {
    enum class word { none, infinity, notanumber };

    bool negative = false;
    bool sign = false;
    bool point = false;
    bool exponent = false;
    word special = word::none;
    char digits[keptdigits + 1] = {};
    std::size_t ndigits = 0;
    std::int64_t scale = 0;
    bool exponentnegative = false;
    std::int64_t exponentvalue = 0;
};

std::int64_t saturated(std::int64_t v) { return std::clamp(v, -scalelimit, scalelimit); }

bool isdigit(int c) { return c >= '0' && c <= '9'; }

bool isexponentletter(int c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q'; }

int lower(int c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// A value ends at a blank, a tab, a comma, a slash or the end of its line.
bool isdelimiter(int c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '/' || c == endofline || c == endofdata;
}

// Takes a mantissa digit into `t`; `afterpoint` tells which side of the point it stands.
void adddigit(numbertext& t, char c, bool afterpoint)
{
    if (t.ndigits == 0 && c == '0') {
        if (afterpoint)
            t.scale = saturated(t.scale - 1);
        return;
    }
    if (t.ndigits < keptdigits)
        t.digits[t.ndigits++] = c;
    else if (c != '0')
        t.digits[keptdigits] = '1';
    if (!afterpoint)
        t.scale = saturated(t.scale + 1);
}

// The stored digits, with the one that stands for a nonzero rest if there is one.
std::string_view significant(const numbertext& t)
{
    return { t.digits, t.ndigits + (t.digits[keptdigits] == '1' ? 1 : 0) };
}

// The whole number that `t` stands for, if it has the integer form and fits in 32 bits.
readkind tointeger(const numbertext& t, std::int32_t& v)
{
    if (t.point || t.exponent || t.special != numbertext::word::none)
        return readkind::notwhole;
    if (t.ndigits == 0) {
        v = 0;
        return readkind::ok;
    }
    if (t.scale > 10)
        return readkind::integerrange;
    std::int64_t magnitude = 0;
    for (std::int64_t i = 0; i < t.scale; ++i)
        magnitude = magnitude * 10 + (i < std::int64_t(t.ndigits) ? t.digits[i] - '0' : 0);
    std::int64_t limit = t.negative ? std::int64_t(INT32_MAX) + 1 : INT32_MAX;
    if (magnitude > limit)
        return readkind::integerrange;
    v = std::int32_t(t.negative ? -magnitude : magnitude);
    return readkind::ok;
}

// True when the magnitude of `t`, nonzero, is at or below the smallest positive float.
bool attheleastfloat(const numbertext& t, std::int64_t scale)
{
    if (scale != smallestscale)
        return scale < smallestscale;
    std::string_view d = significant(t);
    // Compare 0.d with 0.smallestdigits, the shorter one padded with zeros.
    for (std::size_t i = 0; i < std::max(d.size(), smallestdigits.size()); ++i) {
        char a = i < d.size() ? d[i] : '0';
        char b = i < smallestdigits.size() ? smallestdigits[i] : '0';
        if (a != b)
            return a < b;
    }
    return true;
}

// The float that `t` stands for, rounded to nearest, or why there is none.
//
// "Too small" is decided on the value as written, before rounding: a nonzero
// value whose exact magnitude is at or below 2^-149 (about 1.4E-45) fails, so
// 1.4E-45 fails while 1.5E-45, which rounds to 2^-149, reads. "Too large" is
// decided after rounding: a value fails when it rounds beyond the largest
// float, that is at or above 2^128 - 2^103, so 3.4028235E38 reads.
readkind toreal(const numbertext& t, float& v)
{
    float sign = t.negative ? -1.0f : 1.0f;
    if (t.special == numbertext::word::infinity) {
        v = sign * std::numeric_limits<float>::infinity();
        return readkind::ok;
    }
    if (t.special == numbertext::word::notanumber) {
        v = std::copysign(std::numeric_limits<float>::quiet_NaN(), sign);
        return readkind::ok;
    }
    if (t.ndigits == 0) {
        v = sign * 0.0f;
        return readkind::ok;
    }
    std::int64_t scale = saturated(t.scale + (t.exponentnegative ? -t.exponentvalue : t.exponentvalue));
    if (scale >= overflowscale)
        return readkind::toolarge;
    if (attheleastfloat(t, scale))
        return readkind::toosmall;

    // The conversion itself is left to the library, which rounds correctly.
    char text[keptdigits + 32];
    char* out = text;
    *out++ = '0';
    *out++ = '.';
    std::string_view d = significant(t);
    out = std::copy(d.begin(), d.end(), out);
    *out++ = 'e';
    out = std::to_chars(out, text + sizeof text, scale).ptr;
    float magnitude = 0.0f;
    auto [end, error] = std::from_chars(text, out, magnitude);
    if (error == std::errc::result_out_of_range)
        return scale > 0 ? readkind::toolarge : readkind::toosmall;
    if (error != std::errc() || end != out)
        return readkind::notanumber;
    v = sign * magnitude;
    return readkind::ok;
}

// Stores the value of `t` into `target`, in the target's own kind.
readkind store(const numbertext& t, const readvalue& target)
{
    if (target.integer())
        return tointeger(t, *target.integer());
    return toreal(t, *target.real());
}

// Takes one value apart, character by character, as it is read: an optional
// repeat factor r and asterisk, then a number in the integer or real form, or
// nothing after the asterisk (r empty values).
class valuescanner {
public:
    // Takes the next character of the value; anything but ok is a failure.
    readkind take(int c);

    // Tells that the value has ended at a delimiter; anything but ok is a failure.
    readkind finish();

    numbertext text;
    std::int32_t repeat = 1;
    bool empty = false; // r* with no value after the asterisk

private:
    enum class state { opening, sign, integer, fraction, exponentletter, exponentsign, exponentdigits, word };

    readkind mantissastart(int c);
    readkind asterisk();
    readkind exponentdigit(int c);

    state state_ = state::opening;
    bool repeated_ = false;
    std::string_view word_;
    std::size_t wordlength_ = 0;
};

readkind valuescanner::take(int c)
{
    switch (state_) {
    case state::opening:
        if (c == '"' || c == '\'' || c == '(' || c == '*')
            return readkind::badopening;
        if (c == '+' || c == '-') {
            text.negative = c == '-';
            text.sign = true;
            state_ = state::sign;
            return readkind::ok;
        }
        return mantissastart(c);
    case state::sign:
        if (c == '*')
            return asterisk();
        return mantissastart(c);
    case state::integer:
    case state::fraction:
        if (isdigit(c)) {
            adddigit(text, char(c), state_ == state::fraction);
            return readkind::ok;
        }
        if (c == '.' && state_ == state::integer) {
            text.point = true;
            state_ = state::fraction;
            return readkind::ok;
        }
        if (isexponentletter(c)) {
            text.exponent = true;
            state_ = state::exponentletter;
            return readkind::ok;
        }
        if (c == '+' || c == '-') {
            text.exponent = true;
            text.exponentnegative = c == '-';
            state_ = state::exponentsign;
            return readkind::ok;
        }
        if (c == '*')
            return asterisk();
        return readkind::notanumber;
    case state::exponentletter:
        if (c == '+' || c == '-') {
            text.exponentnegative = c == '-';
            state_ = state::exponentsign;
            return readkind::ok;
        }
        [[fallthrough]];
    case state::exponentsign:
    case state::exponentdigits:
        if (isdigit(c))
            return exponentdigit(c);
        return c == '*' ? asterisk() : readkind::notanumber;
    case state::word:
        if (wordlength_ < word_.size() && lower(c) == word_[wordlength_]) {
            ++wordlength_;
            return readkind::ok;
        }
        return c == '*' ? asterisk() : readkind::notanumber;
    }
    return readkind::notanumber;
}

// The first character of a mantissa or of INF or NAN, after any sign.
readkind valuescanner::mantissastart(int c)
{
    if (isdigit(c)) {
        adddigit(text, char(c), false);
        state_ = state::integer;
        return readkind::ok;
    }
    if (c == '.') {
        text.point = true;
        state_ = state::fraction;
        return readkind::ok;
    }
    if (lower(c) == 'i' || lower(c) == 'n') {
        word_ = lower(c) == 'i' ? "inf" : "nan";
        text.special = lower(c) == 'i' ? numbertext::word::infinity : numbertext::word::notanumber;
        wordlength_ = 1;
        state_ = state::word;
        return readkind::ok;
    }
    return readkind::notanumber;
}

// An asterisk inside a value: the end of a repeat factor if what came before
// is one, and otherwise a failure.
readkind valuescanner::asterisk()
{
    if (repeated_)
        return readkind::notanumber;
    std::int32_t factor = 0;
    if (state_ != state::integer || text.sign || tointeger(text, factor) != readkind::ok || factor < 1)
        return readkind::badrepeat;
    repeat = factor;
    repeated_ = true;
    text = numbertext {};
    state_ = state::opening;
    return readkind::ok;
}

readkind valuescanner::exponentdigit(int c)
{
    text.exponentvalue = std::min(text.exponentvalue * 10 + (c - '0'), scalelimit);
    state_ = state::exponentdigits;
    return readkind::ok;
}

readkind valuescanner::finish()
{
    switch (state_) {
    case state::opening:
        // Only a repeat factor can leave the scanner here at the end of a value.
        empty = repeated_;
        return repeated_ ? readkind::ok : readkind::notanumber;
    case state::exponentletter:
    case state::exponentsign:
        return readkind::notanumber;
    case state::word:
        return wordlength_ == word_.size() ? readkind::ok : readkind::notanumber;
    default:
        return readkind::ok;
    }
}

} // namespace

std::string_view readmessage(readkind kind)
{
    for (const kindmessage& m : messages) {
        if (m.kind == kind)
            return m.text;
    }
    return "unknown failure";
}

std::string_view describe(std::span<char> out, std::string_view item, readoutcome outcome)
{
    char line[32] = "";
    if (outcome.line > 0)
        std::snprintf(line, sizeof line, ", line %lld", static_cast<long long>(outcome.line));
    std::string_view message = readmessage(outcome.kind);
    std::string_view colon = item.empty() ? "" : ": ";
    int n = std::snprintf(out.data(), out.size(), "%.*s%s%.*s%.*s", int(item.size()), item.data(), line,
        int(colon.size()), colon.data(), int(message.size()), message.data());
    return { out.data(), std::min(out.size() - 1, std::size_t(std::max(n, 0))) };
}

readoutcome freeformatreader::openfile(std::string_view name)
{
    close();
    char path[PATH_MAX];
    if (name.empty() || name.size() >= sizeof path || name.find('\0') != std::string_view::npos)
        return { readkind::badname };
    *std::copy(name.begin(), name.end(), path) = '\0';

    // Without O_NONBLOCK a named pipe with no writer would hold the open
    // forever; with it the open returns, and the reads block again as usual.
    int fd = -1;
    do
        fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
            return { readkind::missing };
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
            return { readkind::badname };
        case EISDIR:
            return { readkind::folder };
        default:
            return { readkind::refused };
        }
    }
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        return { readkind::folder };
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    next_ = end_ = buffer_;
    ended_ = false;
    failed_ = false;
    consumed_ = false;
    line_ = 1;
    return {};
}

void freeformatreader::openmemory(std::string_view bytes)
{
    close();
    next_ = bytes.data();
    end_ = bytes.data() + bytes.size();
    ended_ = false;
    failed_ = false;
    consumed_ = false;
    line_ = 1;
}

void freeformatreader::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    next_ = end_ = nullptr;
    ended_ = true;
    failed_ = false;
    consumed_ = false;
}

// Brings in the next bytes of the file; false at the end of the data.
bool freeformatreader::refill()
{
    if (ended_ || fd_ < 0) {
        ended_ = true;
        return false;
    }
    ssize_t n = 0;
    do
        n = ::read(fd_, buffer_, sizeof buffer_);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        failed_ = n < 0;
        ended_ = true;
        return false;
    }
    next_ = buffer_;
    end_ = buffer_ + n;
    return true;
}

// The next byte of the text, carriage returns dropped; endofdata from the
// first byte 26 on, as at the real end.
int freeformatreader::peek()
{
    for (;;) {
        if (next_ == end_ && !refill())
            return endofdata;
        unsigned char c = static_cast<unsigned char>(*next_);
        if (c == '\r') {
            ++next_;
            continue;
        }
        if (c == endoffilebyte) {
            ended_ = true;
            next_ = end_;
            return endofdata;
        }
        return c;
    }
}

// Moves past the byte that peek has just shown.
void freeformatreader::advance()
{
    if (*next_ == endofline)
        ++line_;
    ++next_;
    consumed_ = true;
}

// Moves past blanks and tabs on the current line.
void freeformatreader::skipblanks()
{
    for (int c = peek(); c == ' ' || c == '\t'; c = peek())
        advance();
}

// Moves to the start of the next line, or to the end of the data.
void freeformatreader::skipline()
{
    int c = peek();
    for (; c != endofline && c != endofdata; c = peek())
        advance();
    if (c == endofline)
        advance();
}

// Reads the value at the cursor, with its repeat factor, into the variables
// from `filled` on, and counts the ones it has dealt with.
readoutcome freeformatreader::takevalue(std::span<const readvalue> values, std::size_t& filled)
{
    std::int64_t line = line_;
    valuescanner value;
    for (int c = peek(); !isdelimiter(c); c = peek()) {
        if (readkind k = value.take(c); k != readkind::ok)
            return { k, line };
        advance();
    }
    if (readkind k = value.finish(); k != readkind::ok)
        return { k, line };
    // Copies beyond what this read needs are dropped.
    std::size_t copies = std::min<std::size_t>(std::size_t(value.repeat), values.size() - filled);
    for (std::size_t i = 0; i < copies; ++i, ++filled) {
        if (value.empty)
            continue;
        if (readkind k = store(value.text, values[filled]); k != readkind::ok)
            return { k, line };
    }
    return {};
}

// The outcome of meeting the end of the data while a read still lacks values.
readoutcome freeformatreader::atend() const
{
    if (failed_)
        return { readkind::unreadable };
    return { consumed_ ? readkind::endoffile : readkind::emptyfile };
}

// Every read ends by moving to the start of the next line, so each one
// begins at the start of a line, as the format wants.
readoutcome freeformatreader::read(std::span<const readvalue> values)
{
    if (values.empty()) {
        if (peek() == endofdata)
            return atend();
        skipline();
        return failed_ ? readoutcome { readkind::unreadable } : readoutcome {};
    }

    std::size_t filled = 0;
    // A comma where a value is due is an empty value; one after a value only
    // separates it from the next.
    bool valuedue = true;
    while (filled < values.size()) {
        skipblanks();
        int c = peek();
        if (c == endofdata)
            return atend();
        if (c == endofline) {
            advance();
            continue;
        }
        if (c == '/')
            break;
        if (c == ',') {
            advance();
            if (valuedue)
                ++filled;
            valuedue = true;
            continue;
        }

        if (readoutcome o = takevalue(values, filled); !o.ok())
            return o;
        valuedue = false;
    }
    skipline();
    return failed_ ? readoutcome { readkind::unreadable } : readoutcome {};
}
