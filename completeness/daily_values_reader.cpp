#include "daily_values_reader.h"

#include "data_line.h"
#include "failure.h"
#include "line_view_reader.h"
#include "usual_data_line.h"

namespace tirval {

namespace {

    // The column-name line is the first that begins with this word.
    constexpr std::string_view ColumnNameWord = "agency";

    // Large enough that a read call brings in many lines at a time; the buffer
    // is the reader's only storage beyond the grid and lives for the run.
    constexpr std::size_t ReadBufferSize = 1 << 18;
    // The padding behind the part the reader fills lets the usual-line path
    // load past the end of any line the reader hands out.
    char readBuffer[ReadBufferSize + UsualLineReader::Padding];

    // The data line that the general path reads, and that a failure names.
    DataLine dataLine;

    [[noreturn]] void EndOnInputFailure(LineStatus status, const InputFile& input)
    {
        Failure failure = status == LineStatus::ReadError ? Failure::ReadError : Failure::EndOfFile;
        EndRunOnFailure(failure, FileConcerned::File(input.name));
    }

    // Puts the first characters of a line, as the file holds them, into
    // dataLine, its tabs and minus signs made commas.
    void FillDataLine(std::string_view text)
    {
        dataLine.Fill(text);
        NormaliseDataLine(dataLine, text.size());
    }

    // Ends the run on a failure of the data line text.
    [[noreturn]] void EndOnLineFailure(Failure failure, std::string_view text)
    {
        FillDataLine(text);
        EndRunOnFailure(failure, FileConcerned::Line(dataLine.View()));
    }

    // A date without a slot in the grid, or a line that gave no date of its own,
    // ends the run: storing it would write outside the grid.
    void CheckDate(const DataLineFields& fields, unsigned given, std::string_view text)
    {
        if (!(given & YearGiven) || !HasYearSlot(fields.year))
            EndOnLineFailure(Failure::YearOutOfRange, text);
        if (!(given & MonthGiven) || fields.month < 1 || fields.month > MonthsPerYear)
            EndOnLineFailure(Failure::MonthOutOfRange, text);
        if (!(given & DayGiven) || fields.day < 1 || fields.day > SlotsPerMonth)
            EndOnLineFailure(Failure::DayOutOfRange, text);
    }

} // namespace

RecordYears ReadDailyValuesFile(const TextField<16>& inputFileName, InputFile& input, DailyValueGrid& grid)
{
    OpenInputFile(input, inputFileName.Trimmed());
    LineViewReader reader(input.fd, readBuffer, ReadBufferSize);

    // Only the first six columns of a line take part in the search.
    std::string_view text;
    for (;;) {
        LineStatus status = reader.Next(ColumnNameWord.size(), text);
        if (status != LineStatus::Line)
            EndOnInputFailure(status, input);
        if (text == ColumnNameWord)
            break;
    }
    // The column-format line says nothing the reader needs.
    LineStatus formatStatus = reader.Next(ColumnNameWord.size(), text);
    if (formatStatus != LineStatus::Line)
        EndOnInputFailure(formatStatus, input);

    RecordYears record;
    DataLineFields fields;
    UsualLineReader usualLines;
    for (;;) {
        fields.value = MissingValue;
        ParseResult result;
        const char* lineFeed;
        // Nearly every line is read where it stands in the buffer, and its
        // end looked for only behind the fields it gives; the others are
        // first cut out by the reader, and those not of the usual shape
        // copied, normalised and scanned.
        if (usualLines.ReadInBuffer(reader.Pending(), fields, result, lineFeed)) {
            reader.TakeLineEndingAt(lineFeed, DataLineLength, text);
        } else {
            LineStatus status = reader.Next(DataLineLength, text);
            if (status == LineStatus::EndOfFile)
                break;
            if (status == LineStatus::ReadError)
                EndOnInputFailure(status, input);
            if (!usualLines.ReadPadded(text, fields, result)) {
                FillDataLine(text);
                result = ParseDataLine(dataLine, fields);
            }
        }
        if (result.outcome == ParseOutcome::RanOut)
            break;
        if (result.outcome == ParseOutcome::Failed)
            EndOnLineFailure(result.failure, text);
        CheckDate(fields, result.given, text);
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
