// ParseDataLine on arbitrary bytes, line by line as the reader hands them
// over: each line of the input (up to a line feed) fills DataLine, cut or
// padded to its 180 characters, and is parsed once as it stands and once
// normalised. The line lives on the heap in exactly its own size, so a read
// past DataLine meets AddressSanitizer's poisoned zone. Promises checked:
// every outcome is read, ran out or a failure numbered 59 or 64; the quick
// conversion of the plain number forms agrees with the general one and with
// the C library; and the reader of the usual line shape, which reads a line
// as the file holds it, gives what the general path gives for every line it
// takes, its fields carried from line to line as the reader carries them.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <cstring>
#include <memory>
#include <string_view>

#include "daily_value_grid.h"
#include "data_line.h"
#include "fuzz_support.h"
#include "number_field.h"
#include "usual_data_line.h"

namespace {

using fuzzsupport::check;
using namespace tirval;

// More lines than this add nothing that a shorter input does not reach.
constexpr int maxlines = 64;

void checkresult(const ParseResult& result)
{
    if (result.outcome == ParseOutcome::Failed) {
        const std::int32_t number = FailureNumber(result.failure);
        check(number == 59 || number == 64, "a failed data line ends with failure number 59 or 64");
    } else {
        check(result.outcome == ParseOutcome::Read || result.outcome == ParseOutcome::RanOut,
            "a data line is read, runs out or fails");
    }
}

bool sameresult(const NumberResult& a, const NumberResult& b, NumberKind kind)
{
    if (a.status != b.status)
        return false;
    if (a.status != NumberStatus::Converted)
        return true;
    if (kind == NumberKind::Whole)
        return a.whole == b.whole;
    return (std::isnan(a.single) && std::isnan(b.single)) || fuzzsupport::samebits(a.single, b.single);
}

// Digits with at most one point, then at most an exponent letter E, an
// optional plus sign and digits: the form that C's strtof and strtoll read
// too (a data line holds no minus sign, which separates fields).
bool plainform(std::string_view text, bool& whole)
{
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < text.size() && text[i] == '+')
        ++i;
    std::size_t mantissa = digits();
    whole = i == text.size() && mantissa > 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && text[i] == '+')
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

// Such a text converts as the C library converts it: to the nearest float
// where that is a normal one, and to the whole number where it has no point
// and no exponent, or fails as out of range beyond 32 bits.
void checkagainstlibrary(std::string_view text)
{
    bool whole = false;
    if (!plainform(text, whole))
        return;
    const std::string copy(text);
    errno = 0;
    const float expected = std::strtof(copy.c_str(), nullptr);
    if (errno != ERANGE && std::isnormal(expected)) {
        const NumberResult single = ConvertNumberField(text, NumberKind::Single);
        check(single.status == NumberStatus::Converted && fuzzsupport::samebits(single.single, expected),
            "a value reads as the float that strtof gives");
    }
    if (whole) {
        errno = 0;
        const long long value = std::strtoll(copy.c_str(), nullptr, 10);
        const NumberResult integer = ConvertNumberField(text, NumberKind::Whole);
        if (errno != ERANGE && value <= 2147483647) {
            check(integer.status == NumberStatus::Converted && integer.whole == value,
                "a whole number reads as strtoll reads it");
        } else {
            check(integer.status == NumberStatus::OutOfRange, "a whole number beyond 32 bits is out of range");
        }
    }
}

// The text of a number field runs up to the next blank, comma or slash, and
// lies within the 180 characters of DataLine, the longest text that the
// conversion accepts.
void checkconversions(std::string_view text)
{
    text = text.substr(0, DataLineLength);
    const std::size_t end = text.find_first_of(" ,/\t\n");
    text = text.substr(0, end);
    if (text.empty())
        return;
    for (NumberKind kind : { NumberKind::Whole, NumberKind::Single }) {
        check(sameresult(ConvertNumberField(text, kind), ConvertAnyNumber(text, kind), kind),
            "the quick and the general conversion of a number field agree");
    }
    checkagainstlibrary(text);
}

bool samefields(const DataLineFields& a, const DataLineFields& b)
{
    return a.agency.View() == b.agency.View() && a.site.View() == b.site.View() && a.year == b.year
        && a.month == b.month && a.day == b.day && fuzzsupport::samebits(a.value, b.value);
}

bool sameparse(const ParseResult& a, const ParseResult& b)
{
    return a.outcome == b.outcome && a.given == b.given
        && (a.outcome != ParseOutcome::Failed || FailureNumber(a.failure) == FailureNumber(b.failure));
}

// The reader's two paths over the lines so far: the usual-line reader where
// it takes a line, the general path where it does not, and beside them the
// general path alone.
struct twopaths {
    UsualLineReader usual;
    DataLineFields withusual;
    DataLineFields general;
    DataLine line;

    void read(std::string_view text)
    {
        text = text.substr(0, DataLineLength);
        line.Fill(text);
        NormaliseDataLine(line, text.size());
        general.value = MissingValue;
        const ParseResult expected = ParseDataLine(line, general);

        withusual.value = MissingValue;
        ParseResult result;
        const DataLineFields before = withusual;
        if (usual.Read(text, withusual, result)) {
            check(sameparse(result, expected), "the usual-line reader gives the outcome of the general path");
            check(result.outcome == ParseOutcome::Failed || samefields(withusual, general),
                "the usual-line reader gives the fields of the general path");
        } else {
            check(samefields(withusual, before), "a line the usual-line reader declines leaves the fields as they were");
            ParseDataLine(line, withusual);
        }
        // A failed line ends the run, after which no fields are used; the
        // two sets start again from the same fields.
        if (expected.outcome == ParseOutcome::Failed || result.outcome == ParseOutcome::Failed)
            withusual = general;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto line = std::make_unique<DataLine>();
    const auto fields = std::make_unique<DataLineFields>();
    static_assert(sizeof(DataLine) == DataLineLength);

    const auto paths = std::make_unique<twopaths>();
    std::size_t start = 0;
    for (int count = 0; count < maxlines && start < input.size(); ++count) {
        std::size_t feed = input.find('\n', start);
        if (feed == std::string_view::npos)
            feed = input.size();
        const std::string_view text = input.substr(start, feed - start);
        start = feed + 1;

        checkconversions(text);
        paths->read(text);
        line->Fill(text);
        const std::size_t length = std::min(text.size(), DataLineLength);
        checkresult(ParseDataLine(*line, *fields));
        NormaliseDataLine(*line, length);
        fields->value = MissingValue;
        checkresult(ParseDataLine(*line, *fields));
    }
    return 0;
}
