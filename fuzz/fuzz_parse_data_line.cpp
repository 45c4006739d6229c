// ParseDataLine on arbitrary bytes, line by line as the reader hands them
// over: each line of the input (up to a line feed) fills DataLine, cut or
// padded to its 180 characters, and is parsed once as it stands and once
// normalised. The line lives on the heap in exactly its own size, so a read
// past DataLine meets AddressSanitizer's poisoned zone. Promises checked:
// every outcome is read, ran out or a failure numbered 59 or 64; and the
// quick conversion of the plain number forms agrees with the general one.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "daily_value_grid.h"
#include "data_line.h"
#include "fuzz_support.h"
#include "number_field.h"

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

// The text of a number field runs up to the next blank, comma or slash.
void checkconversions(std::string_view text)
{
    const std::size_t end = text.find_first_of(" ,/\t\n");
    text = text.substr(0, end);
    if (text.empty())
        return;
    for (NumberKind kind : { NumberKind::Whole, NumberKind::Single }) {
        check(sameresult(ConvertNumberField(text, kind), ConvertAnyNumber(text, kind), kind),
            "the quick and the general conversion of a number field agree");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto line = std::make_unique<DataLine>();
    const auto fields = std::make_unique<DataLineFields>();
    static_assert(sizeof(DataLine) == DataLineLength);

    std::size_t start = 0;
    for (int count = 0; count < maxlines && start < input.size(); ++count) {
        std::size_t feed = input.find('\n', start);
        if (feed == std::string_view::npos)
            feed = input.size();
        const std::string_view text = input.substr(start, feed - start);
        start = feed + 1;

        checkconversions(text);
        line->Fill(text);
        const std::size_t length = std::min(text.size(), DataLineLength);
        checkresult(ParseDataLine(*line, *fields));
        NormaliseDataLine(*line, length);
        fields->value = MissingValue;
        checkresult(ParseDataLine(*line, *fields));
    }
    return 0;
}
