#include "data_line.h"

#include <algorithm>

#include "number_field.h"

namespace tirval {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool EndsText(char c) { return IsBlank(c) || c == ',' || c == '/'; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One value of the line as the scanner finds it, before it is given to a
// field of its type.
struct Item {
    enum class Kind {
        Empty, // An empty field: the member keeps its content.
        Text, // Unquoted text.
        Quoted, // The inside of a quoted text, doubled quotes still doubled.
        Slash, // Ends the read; this and all later members keep their content.
        RanOut, // The line ended where a field was due.
        Failed, // A quoted text that the line ends inside.
    };
    Kind kind;
    std::string_view text {};
    char quote = 0;
};

// The cursor that moves through the line, one item at a time, and holds the
// copies of an r*v or r* item that are still due.
class ItemScanner {
public:
    explicit ItemScanner(std::string_view line)
        : line_(line)
    {
    }

    Item Next()
    {
        if (copiesLeft_ > 0) {
            --copiesLeft_;
            return repeated_;
        }
        for (;;) {
            while (position_ < line_.size() && IsBlank(line_[position_]))
                ++position_;
            if (position_ == line_.size())
                return { Item::Kind::RanOut };
            char c = line_[position_];
            if (c == ',') {
                ++position_;
                // A comma right after another one (or first on the line) is
                // an empty field; any other comma only ends the text before it.
                if (afterComma_)
                    return { Item::Kind::Empty };
                afterComma_ = true;
                continue;
            }
            if (c == '/')
                return { Item::Kind::Slash };
            afterComma_ = false;
            return ReadValue();
        }
    }

private:
    // A value item, its repeat count taken into account.
    Item ReadValue()
    {
        std::size_t start = position_;
        std::size_t digits = start;
        while (digits < line_.size() && IsDigit(line_[digits]))
            ++digits;
        if (digits > start && digits < line_.size() && line_[digits] == '*') {
            std::size_t count = 0;
            for (std::size_t k = start; k < digits; ++k) {
                // Copies beyond the six fields are dropped, so a count of
                // more than six says nothing more.
                count = std::min<std::size_t>(count * 10 + static_cast<std::size_t>(line_[k] - '0'), 6);
            }
            if (count == 0) {
                // A repeat count of zero gives nothing to stand in a field.
                position_ = digits + 1;
                return { Item::Kind::Failed, {}, 0 };
            }
            position_ = digits + 1;
            Item item = position_ == line_.size() || EndsText(line_[position_]) ? Item { Item::Kind::Empty }
                                                                                : ReadSingleValue();
            if (item.kind == Item::Kind::Failed)
                return item;
            repeated_ = item;
            copiesLeft_ = count - 1;
            return item;
        }
        return ReadSingleValue();
    }

    // A quoted text or a text up to the next blank, comma or slash.
    Item ReadSingleValue()
    {
        char c = line_[position_];
        if (IsQuote(c)) {
            std::size_t start = position_ + 1;
            std::size_t k = start;
            for (;;) {
                if (k >= line_.size())
                    return { Item::Kind::Failed };
                if (line_[k] == c) {
                    if (k + 1 < line_.size() && line_[k + 1] == c) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            position_ = k + 1;
            return { Item::Kind::Quoted, line_.substr(start, k - start), c };
        }
        std::size_t start = position_;
        while (position_ < line_.size() && !EndsText(line_[position_]))
            ++position_;
        return { Item::Kind::Text, line_.substr(start, position_ - start) };
    }

    std::string_view line_;
    std::size_t position_ = 0;
    bool afterComma_ = true; // The start of the line counts as right after a comma.
    Item repeated_ { Item::Kind::Empty };
    std::size_t copiesLeft_ = 0;
};

// Fills a text field from a text item; a quoted text loses its doubled quotes.
template <std::size_t N>
void FillText(TextField<N>& field, const Item& item)
{
    if (item.kind == Item::Kind::Text) {
        field.Fill(item.text);
        return;
    }
    std::size_t length = 0;
    for (std::size_t k = 0; k < item.text.size() && length < N; ++k) {
        field.chars[length++] = item.text[k];
        if (item.text[k] == item.quote)
            ++k; // The second of a doubled quote.
    }
    std::fill(field.chars.begin() + length, field.chars.end(), ' ');
}

// Converts a number item; a quoted text is never a number.
bool ConvertNumber(const Item& item, NumberKind kind, NumberResult& result, ParseResult& outcome)
{
    if (item.kind == Item::Kind::Quoted) {
        outcome = { ParseOutcome::Failed, Failure::ConversionError, outcome.given };
        return false;
    }
    result = ConvertNumberField(item.text, kind);
    if (result.status == NumberStatus::Malformed) {
        outcome = { ParseOutcome::Failed, Failure::SyntaxError, outcome.given };
        return false;
    }
    if (result.status == NumberStatus::OutOfRange) {
        outcome = { ParseOutcome::Failed, Failure::ConversionError, outcome.given };
        return false;
    }
    return true;
}

} // namespace

void NormaliseDataLine(DataLine& line)
{
    for (char& c : line.chars) {
        if (c == '\t' || c == '-')
            c = ',';
    }
}

ParseResult ParseDataLine(const DataLine& line, DataLineFields& fields)
{
    ItemScanner scanner(line.View());
    ParseResult result { ParseOutcome::Read };
    std::int32_t* wholes[] = { &fields.year, &fields.month, &fields.day };
    for (int field = 0; field < 6; ++field) {
        Item item = scanner.Next();
        switch (item.kind) {
        case Item::Kind::RanOut:
            result.outcome = ParseOutcome::RanOut;
            return result;
        case Item::Kind::Slash:
            return result;
        case Item::Kind::Failed:
            return { ParseOutcome::Failed, Failure::SyntaxError, result.given };
        case Item::Kind::Empty:
            continue;
        case Item::Kind::Text:
        case Item::Kind::Quoted:
            break;
        }
        if (field == 0) {
            FillText(fields.agency, item);
        } else if (field == 1) {
            FillText(fields.site, item);
        } else if (field < 5) {
            NumberResult number;
            if (!ConvertNumber(item, NumberKind::Whole, number, result))
                return result;
            *wholes[field - 2] = number.whole;
        } else {
            NumberResult number;
            if (!ConvertNumber(item, NumberKind::Single, number, result))
                return result;
            fields.value = number.single;
        }
        result.given |= 1u << field;
    }
    return result;
}

} // namespace tirval
