#include "run.h"

#include <csignal>
#include <string_view>
#include <unistd.h>

#include "calendar.h"
#include "console.h"
#include "daily_value_grid.h"
#include "daily_values_reader.h"
#include "input_file.h"
#include "line_reader.h"
#include "month_table.h"
#include "output_file.h"
#include "text_field.h"

namespace tirval {

namespace {

    constexpr std::string_view OutputFileName = "tirvalout.txt";

    constexpr std::string_view Prompts[] = {
        "GIVE THE NAME OF THE STREAMFLOW DAILY-VALUES  ",
        "FILE   (the program is case-sensitive)        ",
        "(Example file that is included: \"Pelkor.txt\") ",
    };

    constexpr std::string_view ClosingLines[] = {
        "Output is written to file \"tirvalout.txt\" ",
        " ",
        " Click the \"enter\" key to terminate. ",
    };

    // All of the run's data lives here for the whole run.
    DailyValueGrid dailyValues;
    MonthFlagTable monthFlags;
    OutputFile outputFile;
    InputFile inputFile;
    TextField<16> inputFileName;
    TextField<80> enterLine;
    char consoleBuffer[4096];

} // namespace

void RunCompletenessTable()
{
    // A console that goes away makes a write fail like any other (38)
    // rather than end the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
    OpenOutputFile(outputFile, OutputFileName);
    dailyValues.Clear();

    for (std::string_view prompt : Prompts)
        WriteConsoleLine(prompt);
    LineReader console(STDIN_FILENO, consoleBuffer, sizeof consoleBuffer);
    ReadTypedLine(console, inputFileName);

    WriteBannerBlock(outputFile, inputFileName);
    RecordYears record = ReadDailyValuesFile(inputFileName, inputFile, dailyValues);
    WriteYearRangeLines(outputFile, record.first, record.last);
    MarkNoSuchDays(dailyValues, record.first, record.last);
    WriteMonthTable(outputFile, dailyValues, monthFlags, record.first, record.last);

    for (std::string_view line : ClosingLines)
        WriteConsoleLine(line);
    // The wait comes before the files are closed.
    ReadTypedLine(console, enterLine);

    CloseInputFile(inputFile);
    CloseOutputFile(outputFile);
    _exit(0);
}

} // namespace tirval
