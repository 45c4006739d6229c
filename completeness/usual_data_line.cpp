#include "usual_data_line.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace tirval {

// The value is one single-precision division, which is correctly rounded
// only when it is not carried out in a wider format.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must be done in float");

namespace {

    // Character classes of the line as the file holds it, looked up rather
    // than compared one by one.
    enum RawClass : unsigned char {
        Separator = 1, // Becomes, or is, the comma between two fields.
        EndsNumber = 2, // Ends the text of the sixth field: a separator, blank or slash.
        NotPlain = 4, // Ends a text, or makes it a quoted text or a repeat count.
        Digit = 8,
    };

    constexpr auto MakeRawClassTable()
    {
        std::array<unsigned char, 256> table {};
        for (unsigned char c : { '\t', ',', '-' })
            table[c] = Separator | EndsNumber | NotPlain;
        for (unsigned char c : { ' ', '\n', '/' })
            table[c] = EndsNumber | NotPlain;
        for (unsigned char c : { '"', '\'', '*' })
            table[c] = NotPlain;
        for (unsigned char c = '0'; c <= '9'; ++c)
            table[c] = Digit;
        return table;
    }

    constexpr std::array<unsigned char, 256> RawClassTable = MakeRawClassTable();

    // The exact powers of ten in float: 10^9 = 2^9 * 5^9, and 5^9 < 2^24.
    constexpr float PowersOfTen[] = { 1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f };

    // Every whole number up to 2^24 is exact in float.
    constexpr std::uint32_t ExactInFloat = 1u << 24;

    constexpr std::uint64_t EveryByte = 0x0101010101010101ull;
    constexpr std::uint64_t HighBits = 0x8080808080808080ull;

    // The high bit of every byte of word that is not an ASCII digit. Each sum
    // is taken on bytes below 0x80, so no carry crosses into the next byte.
    constexpr std::uint64_t NonDigitBits(std::uint64_t word)
    {
        std::uint64_t low = word & ~HighBits;
        std::uint64_t atLeastZero = low + 0x50 * EveryByte; // High bit set from '0' on.
        std::uint64_t aboveNine = low + 0x46 * EveryByte; // High bit set after '9'.
        return (word | ~atLeastZero | aboveNine) & HighBits;
    }

    // The number that the first count (1 to 8) bytes of word write as ASCII
    // digits, the first byte the leading digit. Shifting the rest out puts
    // zeros before the digits, which then combine pairwise without carries.
    constexpr std::uint32_t DigitsValue(std::uint64_t word, int count)
    {
        std::uint64_t digits = (word << (8 * (8 - count))) & (0x0F * EveryByte);
        digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFull;
        digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFFull;
        return static_cast<std::uint32_t>((digits * 10000 + (digits >> 32)) & 0xFFFFFFFFull);
    }

    // The byte at index of word, as it stands in memory.
    constexpr unsigned char ByteAt(std::uint64_t word, int index)
    {
        return static_cast<unsigned char>(word >> (8 * index));
    }

    // The first line feed in word, as the index of its byte; 8 when there is
    // none. A borrow only runs upwards from a zero byte, so the lowest byte
    // flagged is always a true one.
    int LineFeedIndex(std::uint64_t word)
    {
        std::uint64_t x = word ^ (std::uint64_t { '\n' } * EveryByte);
        std::uint64_t zeros = (x - EveryByte) & ~x & HighBits;
        return zeros == 0 ? 8 : std::countr_zero(zeros) / 8;
    }

    // The cursor over one line; every step fails rather than guess. With
    // InBuffer, the cursor runs over the buffered data from the start of a
    // line on, which the line's end, a line feed, may lie anywhere in: none
    // of its steps takes a line feed or a carriage return, and the caller
    // keeps it far enough from the end of the data that it never gets there.
    template <bool InBuffer> class RawCursor {
    public:
        explicit RawCursor(std::string_view line)
            : at_(line.data())
            , end_(line.data() + line.size())
        {
        }

        // True when the whole line has been taken.
        bool AtEnd() const { return at_ == end_; }

        // The next character to take.
        const char* Position() const { return at_; }

        // True when the next character is of the class; false at the end.
        bool NextIs(RawClass rawClass) const
        {
            return at_ != end_ && (RawClassTable[static_cast<unsigned char>(*at_)] & rawClass) != 0;
        }

        // True when the text of the sixth field may end at p: at the end of
        // the line, or at a character that ends it.
        bool EndsNumberAt(const char* p) const
        {
            if (p == end_)
                return !InBuffer;
            unsigned char c = static_cast<unsigned char>(*p);
            // In the buffer the line's end is its line feed, or a carriage
            // return right before one.
            return (RawClassTable[c] & EndsNumber) != 0 || (InBuffer && c == '\r' && p[1] == '\n');
        }

        // The first line feed from the cursor on before the end of the data,
        // or null. Most lines end within a few characters of the value, so
        // eight are looked at before the library search.
        const char* LineFeed() const
        {
            const char* from = at_;
            if constexpr (std::endian::native == std::endian::little) {
                std::uint64_t word;
                std::memcpy(&word, at_, sizeof word);
                int index = LineFeedIndex(word);
                if (index < 8)
                    return at_ + index < end_ ? at_ + index : nullptr;
                from = at_ + 8;
                if (from >= end_)
                    return nullptr;
            }
            return static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end_ - from)));
        }

        // Takes one separator.
        bool Separator()
        {
            if (!NextIs(RawClass::Separator))
                return false;
            ++at_;
            return true;
        }

        // Takes a text of at least one character, up to the next character
        // that is not plain.
        bool PlainText(std::string_view& text)
        {
            const char* start = at_;
            while (at_ != end_ && (RawClassTable[static_cast<unsigned char>(*at_)] & NotPlain) == 0)
                ++at_;
            text = { start, static_cast<std::size_t>(at_ - start) };
            return at_ != start;
        }

        // Takes a date written dddd?dd?dd? (four, two and two digits, each
        // followed by a separator), the way nearly every line writes it, in
        // one straight run of tests.
        bool FixedDate(std::int32_t& year, std::int32_t& month, std::int32_t& day)
        {
            if (end_ - at_ < 11)
                return false;
            const char* c = at_;
            // Each digit as 0 to 9; any other character gives a larger value.
            auto digit = [c](int k) { return static_cast<unsigned>(static_cast<unsigned char>(c[k])) - '0'; };
            auto separator = [c](int k) {
                return (RawClassTable[static_cast<unsigned char>(c[k])] & RawClass::Separator) != 0;
            };
            bool digits;
            if constexpr (std::endian::native == std::endian::little) {
                // Two overlapping loads cover the eleven characters; in each,
                // exactly the separators' places must hold no digit.
                std::uint64_t head;
                std::uint64_t tail;
                std::memcpy(&head, c, sizeof head);
                std::memcpy(&tail, c + 3, sizeof tail);
                constexpr std::uint64_t HeadSeparators = (std::uint64_t { 0x80 } << 32) | (std::uint64_t { 0x80 } << 56);
                constexpr std::uint64_t TailSeparators = (std::uint64_t { 0x80 } << 8) | HeadSeparators;
                digits = ((NonDigitBits(head) ^ HeadSeparators) | (NonDigitBits(tail) ^ TailSeparators)) == 0;
            } else {
                digits = ((digit(0) > 9) | (digit(1) > 9) | (digit(2) > 9) | (digit(3) > 9) | (digit(5) > 9)
                             | (digit(6) > 9) | (digit(8) > 9) | (digit(9) > 9))
                    == 0;
            }
            if (!(digits & separator(4) & separator(7) & separator(10)))
                return false;
            year = static_cast<std::int32_t>(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3));
            month = static_cast<std::int32_t>(digit(5) * 10 + digit(6));
            day = static_cast<std::int32_t>(digit(8) * 10 + digit(9));
            at_ += 11;
            return true;
        }

        // Takes one to nine digits, which no 32-bit number overflows on,
        // followed by a separator.
        bool WholeNumber(std::int32_t& number)
        {
            const char* start = at_;
            std::int32_t value = 0;
            while (NextIs(Digit) && at_ - start < 9)
                value = value * 10 + (*at_++ - '0');
            number = value;
            return at_ != start && Separator();
        }

        // Takes digits with at most one decimal point among them and digits
        // on both of its sides, as long as the value is exactly the quotient
        // of two floats; the sixth field ends after it.
        bool PlainDecimal(float& value)
        {
            std::uint32_t digits = 0;
            int count = 0;
            while (NextIs(Digit) && count < 9) {
                digits = digits * 10 + static_cast<std::uint32_t>(*at_++ - '0');
                ++count;
            }
            int fraction = 0;
            if (count > 0 && at_ != end_ && *at_ == '.') {
                ++at_;
                while (NextIs(Digit) && count < 9) {
                    digits = digits * 10 + static_cast<std::uint32_t>(*at_++ - '0');
                    ++count;
                    ++fraction;
                }
                if (fraction == 0)
                    return false;
            }
            // A digit still to come is a tenth one; anything but the end of
            // the field (a point, a letter, an asterisk) is another form.
            if (count == 0 || digits > ExactInFloat || !EndsNumberAt(at_))
                return false;
            // Both operands are exact, so the one rounding of the division
            // gives the correctly rounded value of the decimal.
            value = static_cast<float>(digits) / PowersOfTen[fraction];
            return true;
        }

        // PlainDecimal for a cursor whose line is followed by at least
        // UsualLineReader::Padding readable characters: the value and the
        // character after it are found in one eight-character load, with no
        // branch per digit; a value that does not end within the load, or
        // within the line, is left to PlainDecimal.
        bool PaddedPlainDecimal(float& value)
        {
            if constexpr (std::endian::native != std::endian::little)
                return PlainDecimal(value);
            std::uint64_t word;
            std::memcpy(&word, at_, sizeof word);
            std::uint64_t nonDigits = NonDigitBits(word);
            if (nonDigits == 0)
                return PlainDecimal(value);
            // In the buffer the end of the data is always further away.
            int room = InBuffer || end_ - at_ >= 8 ? 8 : static_cast<int>(end_ - at_);
            int first = std::countr_zero(nonDigits) / 8;
            if (first == 0)
                return false; // No digit at all.
            if (first > room)
                return PlainDecimal(value); // Digits beyond the line are not its own.
            int after = first; // Where the text of the field ends.
            int count = first;
            int fraction = 0;
            std::uint64_t digits = word;
            if (first < room && ByteAt(word, first) == '.') {
                std::uint64_t later = nonDigits & (nonDigits - 1);
                if (later == 0)
                    return PlainDecimal(value);
                after = std::countr_zero(later) / 8;
                if (after > room)
                    return PlainDecimal(value);
                fraction = after - first - 1;
                if (fraction == 0)
                    return false;
                // The fraction digits moved one place down, over the point.
                std::uint64_t whole = (std::uint64_t { 1 } << (8 * first)) - 1;
                digits = (word & whole) | ((word >> 8) & ~whole);
                count = after - 1;
            }
            // after is below eight, so it is room only at the end of the line.
            if (!EndsNumberAt(at_ + after))
                return false;
            // At most seven digits, so the number is below 2^24 and exact;
            // the one rounding of the division is the one PlainDecimal makes.
            value = static_cast<float>(DigitsValue(digits, count)) / PowersOfTen[fraction];
            at_ += after;
            return true;
        }

    private:
        const char* at_;
        const char* end_;
    };

    // Fills field with text as TextField::Fill does. When the line goes on for
    // the whole length of the field, the field is taken from it in one fixed
    // move and the part beyond the text blanked, without calls into the C
    // library for a handful of characters.
    template <std::size_t N> void FillField(TextField<N>& field, std::string_view text, std::string_view line)
    {
        if (static_cast<std::size_t>(line.data() + line.size() - text.data()) < N) {
            field.Fill(text);
            return;
        }
        char window[N];
        std::memcpy(window, text.data(), N);
        for (std::size_t k = 0; k < N; ++k)
            field.chars[k] = k < text.size() ? window[k] : ' ';
    }

} // namespace

bool UsualLineReader::ReadStart(std::string_view line)
{
    RawCursor<false> cursor(line);
    std::string_view agency;
    std::string_view site;
    if (!cursor.PlainText(agency) || !cursor.Separator() || !cursor.PlainText(site) || !cursor.Separator())
        return false;
    std::size_t length = static_cast<std::size_t>(cursor.Position() - line.data());
    if (length > MaxStart)
        return false;
    // Kept before the rest of the line is known to be usual: what a start
    // gives depends on nothing after it.
    std::memcpy(start_, line.data(), length);
    startLength_ = length;
    for (std::size_t word = 0; word < MaxStart / 8; ++word) {
        std::uint64_t mask = 0;
        for (std::size_t k = 0; k < 8; ++k)
            mask |= (8 * word + k < length ? std::uint64_t { 0xFF } : 0) << (8 * k);
        startMask_[word] = mask;
    }
    FillField(agency_, agency, line);
    FillField(site_, site, line);
    return true;
}

inline bool UsualLineReader::HasKeptStart(std::string_view line) const
{
    if (startLength_ == 0 || line.size() < startLength_)
        return false;
    return std::memcmp(line.data(), start_, startLength_) == 0;
}

inline bool UsualLineReader::HasKeptStartPadded(std::string_view line) const
{
    if (startLength_ == 0 || line.size() < startLength_)
        return false;
    if constexpr (std::endian::native != std::endian::little)
        return HasKeptStart(line);
    // Eight characters at a time, the last load cut to the start's length;
    // the loads from start_ stay within it, as its length is a multiple of 8.
    static_assert(MaxStart % 8 == 0);
    std::uint64_t difference = 0;
    std::size_t k = 0;
    for (; k + 8 <= startLength_; k += 8) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, line.data() + k, 8);
        std::memcpy(&b, start_ + k, 8);
        difference |= a ^ b;
    }
    if (k < startLength_) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, line.data() + k, 8);
        std::memcpy(&b, start_ + k, 8);
        difference |= (a ^ b) & ((std::uint64_t { 1 } << (8 * (startLength_ - k))) - 1);
    }
    return difference == 0;
}

inline bool UsualLineReader::HasKeptStartInBuffer(std::string_view data) const
{
    static_assert(InBufferMinimum >= MaxStart, "the four loads stay within the data");
    if constexpr (std::endian::native != std::endian::little)
        return HasKeptStart(data);
    // Two loads cover the starts of nearly every file, the characters beyond
    // the start masked out; the other two only for a longer start, which
    // stays the same for thousands of lines, so the branch is foreseen.
    auto differenceAt = [this, data](std::size_t word) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, data.data() + 8 * word, 8);
        std::memcpy(&b, start_ + 8 * word, 8);
        return (a ^ b) & startMask_[word];
    };
    static_assert(MaxStart == 32, "four words hold the kept start");
    std::uint64_t difference = differenceAt(0) | differenceAt(1);
    if (startLength_ > 16)
        difference |= differenceAt(2) | differenceAt(3);
    return startLength_ != 0 && difference == 0;
}

bool UsualLineReader::Read(std::string_view line, DataLineFields& fields, ParseResult& result)
{
    return ReadLine<Plain>(line, fields, result, nullptr);
}

bool UsualLineReader::ReadPadded(std::string_view line, DataLineFields& fields, ParseResult& result)
{
    return ReadLine<Padded>(line, fields, result, nullptr);
}

bool UsualLineReader::ReadInBuffer(
    std::string_view data, DataLineFields& fields, ParseResult& result, const char*& lineFeed)
{
    return ReadLine<InBuffer>(data, fields, result, &lineFeed);
}

template <UsualLineReader::Source From>
inline bool UsualLineReader::ReadLine(
    std::string_view line, DataLineFields& fields, ParseResult& result, const char** lineFeed)
{
    if constexpr (From == InBuffer) {
        // Only a kept start is taken here; a new one is read from the line
        // once its end is known.
        if (line.size() < InBufferMinimum || !HasKeptStartInBuffer(line))
            return false;
    } else if (!(From == Padded ? HasKeptStartPadded(line) : HasKeptStart(line)) && !ReadStart(line)) {
        return false;
    }
    RawCursor<From == InBuffer> cursor(line.substr(startLength_));
    std::int32_t year;
    std::int32_t month;
    std::int32_t day;
    if (!(cursor.FixedDate(year, month, day)
            || (cursor.WholeNumber(year) && cursor.WholeNumber(month) && cursor.WholeNumber(day))))
        return false;
    // A separator right after the one behind the day makes the value field
    // empty: it keeps its content.
    bool valueEmpty = cursor.Separator();
    float value = 0.0f;
    if (!valueEmpty && !(From != Plain ? cursor.PaddedPlainDecimal(value) : cursor.PlainDecimal(value)))
        return false;
    if constexpr (From == InBuffer) {
        *lineFeed = cursor.LineFeed();
        if (*lineFeed == nullptr)
            return false;
    }

    fields.agency = agency_;
    fields.site = site_;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    result = { ParseOutcome::Read, Failure::SyntaxError,
        AgencyGiven | SiteGiven | YearGiven | MonthGiven | DayGiven };
    if (!valueEmpty) {
        fields.value = value;
        result.given |= ValueGiven;
    }
    return true;
}

} // namespace tirval
