// ReadDailyValuesFile on arbitrary bytes as the daily-values file. It either
// returns, having stored values inside DailyValueGrid, or ends the run with
// one of its failure numbers. The grid lives on the heap in exactly its own
// size, so a store outside it meets AddressSanitizer's poisoned zone.
//
// The reader brings the file in through a buffer of a quarter megabyte,
// which inputs of a fuzzer's size never fill; so the lines are also read
// through a buffer of a few bytes, and must come out the same.
//
// The run's one way out, EndRunOnFailure, ends the process. This target is
// linked with the linker's --wrap of that function, so that every call of the
// reader's reaches the wrapper below instead, which throws; the program
// itself is built and behaves exactly as before.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "daily_value_grid.h"
#include "daily_values_reader.h"
#include "data_line.h"
#include "failure.h"
#include "fuzz_support.h"
#include "input_file.h"
#include "line_reader.h"
#include "text_field.h"

namespace {

using fuzzsupport::check;
using namespace tirval;

constexpr const char* inputname = "flow.txt";

struct runended {
    std::int32_t number;
};

// Reads the whole file line by line, each line into a field of a data line's
// length, through a buffer of the given size, and calls seen(status, copied,
// field) for each line and for the end.
template <typename Seen> void readlines(std::size_t buffersize, Seen seen)
{
    int fd = ::open(inputname, O_RDONLY | O_CLOEXEC);
    check(fd >= 0, "the input file can be opened again");
    std::unique_ptr<char[]> buffer(new char[buffersize]);
    LineReader reader(fd, buffer.get(), buffersize);
    for (;;) {
        char field[DataLineLength];
        std::size_t copied = 0;
        const LineStatus status = reader.ReadLine(field, sizeof field, copied);
        check(copied <= sizeof field, "a line fills no more than its field");
        seen(status, copied, field);
        if (status != LineStatus::Line)
            break;
    }
    ::close(fd);
}

void checksmallbuffer(std::size_t buffersize)
{
    struct line {
        LineStatus status;
        std::size_t copied;
        std::array<char, DataLineLength> field;
    };
    std::vector<line> large;
    readlines(1 << 16, [&](LineStatus status, std::size_t copied, const char* field) {
        line l { status, copied, {} };
        std::memcpy(l.field.data(), field, DataLineLength);
        large.push_back(l);
    });
    std::size_t k = 0;
    readlines(buffersize, [&](LineStatus status, std::size_t copied, const char* field) {
        check(k < large.size(), "a small buffer gives no more lines than a large one");
        const line& l = large[k++];
        check(status == l.status, "a small buffer gives the same lines as a large one");
        // Only a line fills the field; the end leaves it as it was.
        if (status == LineStatus::Line) {
            check(copied == l.copied && std::memcmp(field, l.field.data(), DataLineLength) == 0,
                "a small buffer gives the same lines as a large one");
        }
    });
    check(k == large.size(), "a small buffer gives as many lines as a large one");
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

    try {
        const RecordYears record = ReadDailyValuesFile(name, input, *grid);
        if (!record.empty) {
            check(HasYearSlot(record.first) && HasYearSlot(record.last),
                "the first and the last year of a record have slots in the grid");
        }
    } catch (const runended& ended) {
        // The file exists and is readable, so no failure of the open can come.
        const std::int32_t n = ended.number;
        check(n == 24 || n == 59 || n == 64, "a run on a readable file ends with failure 24, 59 or 64");
    }
    if (input.fd >= 0) {
        ForgetOpenFile(input.fd);
        ::close(input.fd);
    }
    checksmallbuffer(1 + size % 13);
    return 0;
}
