// ReadDailyValuesFile on arbitrary bytes as the daily-values file. It either
// returns, having stored values inside DailyValueGrid, or ends the run with
// one of its failure numbers. The grid lives on the heap in exactly its own
// size, so a store outside it meets AddressSanitizer's poisoned zone. What
// the reader returns then goes through the rest of the run (the year lines,
// the days the calendar lacks, the month table into an output file), with
// the flag table on the heap in its own size too: the first and the last
// year may come in either order, or the record may be empty.
//
// The reader brings the file in through a buffer of a quarter megabyte,
// which inputs of a fuzzer's size never fill; so the lines are also read
// through small buffers, and must come out the same.
//
// The run's one way out, EndRunOnFailure, ends the process. This target is
// linked with the linker's --wrap of that function, so that every call of the
// reader's reaches the wrapper below instead, which throws; the program
// itself is built and behaves exactly as before.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "calendar.h"
#include "daily_value_grid.h"
#include "daily_values_reader.h"
#include "data_line.h"
#include "failure.h"
#include "fuzz_support.h"
#include "input_file.h"
#include "line_reader.h"
#include "line_view_reader.h"
#include "month_table.h"
#include "output_file.h"
#include "text_field.h"

namespace {

using fuzzsupport::check;
using namespace tirval;

constexpr const char* inputname = "flow.txt";

struct runended {
    std::int32_t number;
};

// Reads the whole file line by line through LineReader, each line into a
// field of a data line's length, and keeps what it gives.
struct copiedline {
    LineStatus status;
    std::string text;
};

std::vector<copiedline> linesbycopy(std::size_t buffersize)
{
    int fd = ::open(inputname, O_RDONLY | O_CLOEXEC);
    check(fd >= 0, "the input file can be opened again");
    std::unique_ptr<char[]> buffer(new char[buffersize]);
    LineReader reader(fd, buffer.get(), buffersize);
    std::vector<copiedline> lines;
    for (;;) {
        char field[DataLineLength];
        std::size_t copied = 0;
        const LineStatus status = reader.ReadLine(field, sizeof field, copied);
        check(copied <= sizeof field, "a line fills no more than its field");
        // Only a line fills the field; the end leaves it as it was.
        lines.push_back({ status, status == LineStatus::Line ? std::string(field, copied) : std::string() });
        if (status != LineStatus::Line)
            break;
    }
    ::close(fd);
    return lines;
}

// The same through LineViewReader, which hands out views into its buffer and
// moves a line only where it crosses the buffer's end: with a buffer just
// above the longest line asked for, nearly every line crosses it.
std::vector<copiedline> linesbyview(std::size_t buffersize)
{
    int fd = ::open(inputname, O_RDONLY | O_CLOEXEC);
    check(fd >= 0, "the input file can be opened again");
    std::unique_ptr<char[]> buffer(new char[buffersize]);
    LineViewReader reader(fd, buffer.get(), buffersize);
    std::vector<copiedline> lines;
    for (;;) {
        std::string_view line;
        const LineStatus status = reader.Next(DataLineLength, line);
        if (status == LineStatus::Line) {
            check(line.size() <= DataLineLength, "a view holds no more than the limit asked for");
            check(line.data() >= buffer.get() && line.data() + line.size() <= buffer.get() + buffersize,
                "a view lies inside the buffer");
        }
        lines.push_back({ status, status == LineStatus::Line ? std::string(line) : std::string() });
        if (status != LineStatus::Line)
            break;
    }
    ::close(fd);
    return lines;
}

// Small buffers give the same lines as a large one, by copy and by view.
void checksmallbuffers(std::size_t size)
{
    const std::vector<copiedline> large = linesbycopy(1 << 16);
    const std::vector<copiedline> copied = linesbycopy(1 + size % 13);
    const std::vector<copiedline> viewed = linesbyview(DataLineLength + 1 + size % 37);
    for (const std::vector<copiedline>* lines : { &copied, &viewed }) {
        check(lines->size() == large.size(), "a small buffer gives as many lines as a large one");
        for (std::size_t k = 0; k < large.size(); ++k) {
            check((*lines)[k].status == large[k].status && (*lines)[k].text == large[k].text,
                "a small buffer gives the same lines as a large one");
        }
    }
}

} // namespace

// The wrapped EndRunOnFailure(Failure, FileConcerned).
extern "C" [[noreturn]] void __wrap__ZN6tirval15EndRunOnFailureENS_7FailureENS_13FileConcernedE(
    Failure failure, FileConcerned)
{
    throw runended { FailureNumber(failure) };
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::makeprivatefolder();
    // Should the function's signature change, the wrap would no longer take
    // hold and the first failure would end the fuzzer; the real function
    // then names this text as its file before it ends the process.
    try {
        EndRunOnFailure(Failure::EndOfFile,
            FileConcerned::File("(the fuzz target's --wrap of EndRunOnFailure no longer matches the function)"));
    } catch (const runended&) {
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzzsupport::inprivatefolder folder;
    fuzzsupport::writefile(inputname, data, size);
    TextField<16> name;
    name.Fill(inputname);
    InputFile input;
    const auto grid = std::make_unique<DailyValueGrid>();
    grid->Clear();

    const auto flags = std::make_unique<MonthFlagTable>();
    OutputFile output;
    bool read = false;
    try {
        OpenOutputFile(output, "tirvalout.txt");
        WriteBannerBlock(output, name);
        const RecordYears record = ReadDailyValuesFile(name, input, *grid);
        read = true;
        if (!record.empty) {
            check(HasYearSlot(record.first) && HasYearSlot(record.last),
                "the first and the last year of a record have slots in the grid");
        }
        WriteYearRangeLines(output, record.first, record.last);
        MarkNoSuchDays(*grid, record.first, record.last);
        WriteMonthTable(output, *grid, *flags, record.first, record.last);
        CloseOutputFile(output);
    } catch (const runended& ended) {
        // The files exist and may be read and written, so no failure of an
        // open or a write can come; only the reader fails, with its numbers.
        const std::int32_t n = ended.number;
        check(!read, "only the reader fails");
        check(n == 24 || n == 59 || n == 64, "a run on a readable file ends with failure 24, 59 or 64");
    }
    for (int* fd : { &input.fd, &output.fd }) {
        if (*fd >= 0) {
            ForgetOpenFile(*fd);
            ::close(*fd);
            *fd = -1;
        }
    }
    checksmallbuffers(size);
    return 0;
}
