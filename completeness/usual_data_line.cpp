#include "usual_data_line.h"

#include <array>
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

    // The cursor over one line; every step fails rather than guess.
    class RawCursor {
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
            bool digits = ((digit(0) > 9) | (digit(1) > 9) | (digit(2) > 9) | (digit(3) > 9) | (digit(5) > 9)
                              | (digit(6) > 9) | (digit(8) > 9) | (digit(9) > 9))
                == 0;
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
            if (count == 0 || digits > ExactInFloat || !(AtEnd() || NextIs(EndsNumber)))
                return false;
            // Both operands are exact, so the one rounding of the division
            // gives the correctly rounded value of the decimal.
            value = static_cast<float>(digits) / PowersOfTen[fraction];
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
    RawCursor cursor(line);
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

bool UsualLineReader::Read(std::string_view line, DataLineFields& fields, ParseResult& result)
{
    if (!HasKeptStart(line) && !ReadStart(line))
        return false;
    RawCursor cursor(line.substr(startLength_));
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
    if (!valueEmpty && !cursor.PlainDecimal(value))
        return false;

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
