// ReadDailyValuesFile on arbitrary bytes as the daily-values file. It either
// returns, having stored values inside DailyValueGrid, or ends the run with
// one of its failure numbers. The grid lives on the heap in exactly its own
// size, so a store outside it meets AddressSanitizer's poisoned zone.
//
// The run's one way out, EndRunOnFailure, ends the process. This target is
// linked with the linker's --wrap of that function, so that every call of the
// reader's reaches the wrapper below instead, which throws; the program
// itself is built and behaves exactly as before.

#include <cstdint>
#include <memory>

#include <unistd.h>

#include "daily_value_grid.h"
#include "daily_values_reader.h"
#include "failure.h"
#include "fuzz_support.h"
#include "input_file.h"
#include "text_field.h"

namespace {

using fuzzsupport::check;
using namespace tirval;

constexpr const char* inputname = "flow.txt";

struct runended {
    std::int32_t number;
};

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
    return 0;
}
