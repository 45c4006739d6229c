#include "daily_values_reader.h"

#include "data_line.h"
#include "failure.h"
#include "line_reader.h"

namespace tirval {

namespace {

    // The column-name line is the first that begins with this word.
    constexpr std::string_view ColumnNameWord = "agency";

    // Large enough that a read call brings in many lines at a time; the buffer
    // is the reader's only storage beyond the grid and lives for the run.
    constexpr std::size_t ReadBufferSize = 1 << 18;
    char readBuffer[ReadBufferSize];

    [[noreturn]] void EndOnInputFailure(LineStatus status, const InputFile& input)
    {
        Failure failure = status == LineStatus::ReadError ? Failure::ReadError : Failure::EndOfFile;
        EndRunOnFailure(failure, FileConcerned::File(input.name));
    }

    // A date without a slot in the grid, or a line that gave no date of its own,
    // ends the run: storing it would write outside the grid.
    void CheckDate(const DataLineFields& fields, unsigned given, const DataLine& line)
    {
        if (!(given & YearGiven) || !HasYearSlot(fields.year))
            EndRunOnFailure(Failure::YearOutOfRange, FileConcerned::Line(line.View()));
        if (!(given & MonthGiven) || fields.month < 1 || fields.month > MonthsPerYear)
            EndRunOnFailure(Failure::MonthOutOfRange, FileConcerned::Line(line.View()));
        if (!(given & DayGiven) || fields.day < 1 || fields.day > SlotsPerMonth)
            EndRunOnFailure(Failure::DayOutOfRange, FileConcerned::Line(line.View()));
    }

} // namespace

RecordYears ReadDailyValuesFile(const TextField<16>& inputFileName, InputFile& input, DailyValueGrid& grid)
{
    OpenInputFile(input, inputFileName.Trimmed());
    LineReader reader(input.fd, readBuffer, ReadBufferSize);

    // Only the first six columns of a line take part in the search.
    TextField<9> header;
    for (;;) {
        LineStatus status = reader.ReadLine(header.chars.data(), ColumnNameWord.size());
        if (status != LineStatus::Line)
            EndOnInputFailure(status, input);
        if (header.View().substr(0, ColumnNameWord.size()) == ColumnNameWord)
            break;
    }
    // The column-format line says nothing the reader needs.
    LineStatus formatStatus = reader.ReadLine(header.chars.data(), ColumnNameWord.size());
    if (formatStatus != LineStatus::Line)
        EndOnInputFailure(formatStatus, input);

    RecordYears record;
    DataLine line;
    DataLineFields fields;
    for (;;) {
        std::size_t length;
        LineStatus status = reader.ReadLine(line.chars.data(), DataLineLength, length);
        if (status == LineStatus::EndOfFile)
            break;
        if (status == LineStatus::ReadError)
            EndOnInputFailure(status, input);
        NormaliseDataLine(line, length);
        fields.value = MissingValue;
        ParseResult result = ParseDataLine(line, fields);
        if (result.outcome == ParseOutcome::RanOut)
            break;
        if (result.outcome == ParseOutcome::Failed)
            EndRunOnFailure(result.failure, FileConcerned::Line(line.View()));
        CheckDate(fields, result.given, line);
        if (record.empty) {
            record.first = fields.year;
            record.empty = false;
        }
        grid.At(fields.year, fields.month, fields.day) = fields.value;
        record.last = fields.year;
    }
    return record;
}

} // namespace tirval
