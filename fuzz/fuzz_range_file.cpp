// readranges on arbitrary bytes as "ranges.txt": three values or a failure
// of the range file, never a crash or a hang. A read that finds an empty
// value leaves its variable as it was, so the values start as those of an
// earlier draw; and the same bytes read from memory give the same values as
// read from the file.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "failure.h"
#include "freeformat.h"
#include "fuzz_support.h"
#include "rangefile.h"

namespace {

using fuzzsupport::check;
using fuzzsupport::samebits;

constexpr float earlierxmax = 50.0f;
constexpr float earlierymin = -3.0f;
constexpr float earlierymax = 12.5f;

struct readfailed { };

[[noreturn]] void throwonfailure(viewerfile file, std::string_view name, std::string_view what)
{
    check(file == viewerfile::rangefile, "a range-file read names the range file in its failure");
    check(name == "ranges.txt", "the failure names ranges.txt");
    check(!what.empty(), "a failure says what failed");
    throw readfailed {};
}

bool readfrommemory(std::string_view bytes, float& xmax, float& ymin, float& ymax)
{
    freeformatreader reader;
    reader.openmemory(bytes);
    return reader.read({}).ok() && reader.read({ xmax }).ok() && reader.read({ ymin }).ok()
        && reader.read({ ymax }).ok();
}

// A value in the form that C's strtof reads too (a sign, digits with at most
// one point, an exponent letter E with a sign and digits) has the value that
// strtof gives, wherever that is a normal float: the reader rounds correctly.
bool plainform(std::string_view text)
{
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

void checkagainststrtof(std::string_view bytes)
{
    const std::string text(bytes.substr(0, std::min<std::size_t>(bytes.find('\n'), 400)));
    if (!plainform(text))
        return;
    errno = 0;
    const float expected = std::strtof(text.c_str(), nullptr);
    if (errno == ERANGE || !std::isnormal(expected))
        return;
    float value = 0.0f;
    freeformatreader reader;
    reader.openmemory(text);
    check(reader.read({ value }).ok(), "a value that strtof reads as a normal float reads");
    check(samebits(value, expected), "a value reads as the float that strtof gives");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::makeprivatefolder();
    setfailurehandler(throwonfailure);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzzsupport::inprivatefolder folder;
    fuzzsupport::writefile("ranges.txt", data, size);
    float xmax = earlierxmax, ymin = earlierymin, ymax = earlierymax;
    bool read = true;
    try {
        readranges(xmax, ymin, ymax);
    } catch (const readfailed&) {
        read = false;
    }

    checkagainststrtof({ reinterpret_cast<const char*>(data), size });

    float mxmax = earlierxmax, mymin = earlierymin, mymax = earlierymax;
    const bool frommemory = readfrommemory({ reinterpret_cast<const char*>(data), size }, mxmax, mymin, mymax);
    check(frommemory == read, "the file and the same bytes in memory both read or both fail");
    if (read) {
        check(samebits(xmax, mxmax) && samebits(ymin, mymin) && samebits(ymax, mymax),
            "the file and memory give the same range");
    }
    return 0;
}
