#include "data_line.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "number_field.h"

static_assert(tirval::DataLineLength <= tirval::MaxNumberFieldLength,
    "every field text of a data line must fit the number conversion");

namespace tirval {

namespace {

    // Character classes of the scanner, looked up rather than compared one by
    // one, as every character of every data line passes through them.
    enum CharClass : unsigned char {
        Blank = 1, // Passed over before a field.
        EndsText = 2, // Ends an unquoted text: a blank, comma or slash.
        Digit = 4,
        NotPlain = 8, // Ends a plain text: a blank, comma, slash, quote or asterisk.
    };

    constexpr auto MakeClassTable()
    {
        std::array<unsigned char, 256> table {};
        for (unsigned char c : { ' ', '\t', '\n' })
            table[c] = Blank | EndsText | NotPlain;
        for (unsigned char c : { ',', '/' })
            table[c] = EndsText | NotPlain;
        for (unsigned char c : { '"', '\'', '*' })
            table[c] = NotPlain;
        for (unsigned char c = '0'; c <= '9'; ++c)
            table[c] = Digit;
        return table;
    }

    constexpr std::array<unsigned char, 256> ClassTable = MakeClassTable();

    bool Is(char c, CharClass charClass)
    {
        return (ClassTable[static_cast<unsigned char>(c)] & charClass) != 0;
    }

    bool IsQuote(char c) { return c == '"' || c == '\''; }

    // One value of the line as the scanner finds it, before it is given to a
    // field of its type.
    struct Item {
        enum class Kind {
            Empty, // An empty field: the member keeps its content.
            Text, // Unquoted text.
            Quoted, // The inside of a quoted text, doubled quotes still doubled.
            Slash, // Ends the read; this and all later members keep their content.
            RanOut, // The line ended where a field was due.
            Failed, // A quoted text that the line ends inside, or a repeat count of 0.
        };
        Kind kind;
        std::string_view text {};
        char quote = 0;
    };

    // The cursor that moves through the line, one item at a time, and holds the
    // copies of an r*v or r* item that are still due. Its steps are inlined into
    // ParseDataLine so that the position stays in a register: through memory,
    // every character would wait for the store of the one before.
    class ItemScanner {
    public:
        explicit ItemScanner(std::string_view line)
            : line_(line)
        {
        }

        [[gnu::always_inline]] Item Next()
        {
            if (copiesLeft_ > 0) {
                --copiesLeft_;
                return repeated_;
            }
            for (;;) {
                while (position_ < line_.size() && Is(line_[position_], Blank))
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
        [[gnu::always_inline]] Item ReadValue()
        {
            std::size_t start = position_;
            std::size_t digits = start;
            while (digits < line_.size() && Is(line_[digits], Digit))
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
                Item item = position_ == line_.size() || Is(line_[position_], EndsText)
                    ? Item { Item::Kind::Empty }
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
        [[gnu::always_inline]] Item ReadSingleValue()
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
            while (position_ < line_.size() && !Is(line_[position_], EndsText))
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
    template <std::size_t N> void FillText(TextField<N>& field, const Item& item)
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

void NormaliseDataLine(DataLine& line, std::size_t length)
{
    // Written as a select rather than a branch or a table, so the compiler
    // turns it into vector code.
    char* c = line.chars.data();
    for (std::size_t k = 0; k < length; ++k)
        c[k] = c[k] == '\t' || c[k] == '-' ? ',' : c[k];
}

namespace {

    // The texts of the six fields of a line in the shape nearly every data line
    // has: six plain texts (no blank, comma, slash, quote or asterisk in them),
    // the first at the start of the line, one comma between each two. The
    // scanner reads such a line as exactly these six texts, so they can be taken
    // without it. False when the line has any other shape.
    bool SplitPlainLine(std::string_view line, std::string_view (&texts)[6])
    {
        std::size_t position = 0;
        for (std::string_view& text : texts) {
            std::size_t start = position;
            while (position < line.size() && !Is(line[position], NotPlain))
                ++position;
            if (position == start)
                return false;
            text = line.substr(start, position - start);
            if (&text != &texts[5]) {
                if (position == line.size() || line[position] != ',')
                    return false;
                ++position;
            }
        }
        // A quote or an asterisk right after the sixth text would make it
        // something else (r* stands for empty fields).
        return position == line.size() || Is(line[position], EndsText);
    }

    // Puts one item into its field; false when the item cannot stand there.
    bool StoreItem(int field, const Item& item, DataLineFields& fields, ParseResult& result)
    {
        if (field == 0) {
            FillText(fields.agency, item);
        } else if (field == 1) {
            FillText(fields.site, item);
        } else if (field < 5) {
            NumberResult number;
            if (!ConvertNumber(item, NumberKind::Whole, number, result))
                return false;
            (field == 2 ? fields.year : field == 3 ? fields.month : fields.day) = number.whole;
        } else {
            NumberResult number;
            if (!ConvertNumber(item, NumberKind::Single, number, result))
                return false;
            fields.value = number.single;
        }
        result.given |= 1u << field;
        return true;
    }

} // namespace

ParseResult ParseDataLine(const DataLine& line, DataLineFields& fields)
{
    ParseResult result { ParseOutcome::Read };
    std::string_view texts[6];
    if (SplitPlainLine(line.View(), texts)) {
        for (int field = 0; field < 6; ++field) {
            if (!StoreItem(field, Item { Item::Kind::Text, texts[field] }, fields, result))
                return result;
        }
        return result;
    }

    ItemScanner scanner(line.View());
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
        if (!StoreItem(field, item, fields, result))
            return result;
    }
    return result;
}

} // namespace tirval
