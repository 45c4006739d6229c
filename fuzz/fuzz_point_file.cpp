// loadpoints on arbitrary bytes as the point file. A load either fills the
// point set or ends through the failure path; either way it writes nothing
// beyond element 60 (the arrays are globals, which AddressSanitizer guards
// with poisoned zones on both sides) and leaves every element past the count
// it stored as it was. The same bytes read from memory give the same points
// as read from the file, whose reader streams them through a fixed buffer.

#include <cstdint>
#include <string_view>

#include "failure.h"
#include "freeformat.h"
#include "fuzz_support.h"
#include "pointfile.h"

namespace {

using fuzzsupport::check;
using fuzzsupport::samebits;

constexpr const char* pointfilename = "points.dat";

// A count and values that an earlier load could have left, so that the
// elements a load must not touch hold something to compare.
constexpr std::int32_t earliercount = 7;
float earlierx(int i) { return 1000.0f + static_cast<float>(i); }
float earliery(int i) { return -0.5f - static_cast<float>(i); }

struct loadfailed { };

[[noreturn]] void throwonfailure(viewerfile file, std::string_view, std::string_view what)
{
    check(file == viewerfile::pointfile, "a point-file load names the point file in its failure");
    check(!what.empty(), "a failure says what failed");
    throw loadfailed {};
}

// The load again, on the bytes in memory: the count, the limit of 60, then
// the pairs. Returns whether it succeeds; fills count, x and y as loadpoints
// fills npoints, xdata and ydata.
bool loadfrommemory(std::string_view bytes, std::int32_t& count, float* x, float* y)
{
    freeformatreader reader;
    reader.openmemory(bytes);
    std::int32_t read = count;
    if (!reader.read({ read }).ok() || read > maxpoints)
        return false;
    count = read;
    for (std::int32_t i = 0; i < read; ++i) {
        if (!reader.read({ x[i], y[i] }).ok())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::makeprivatefolder();
    setfailurehandler(throwonfailure);
    filename.assign(pointfilename);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzzsupport::inprivatefolder folder;
    fuzzsupport::writefile(pointfilename, data, size);
    npoints = earliercount;
    for (int i = 0; i < maxpoints; ++i) {
        xdata[i] = earlierx(i);
        ydata[i] = earliery(i);
    }

    bool loaded = true;
    try {
        loadpoints();
    } catch (const loadfailed&) {
        loaded = false;
    }

    check(npoints <= maxpoints, "the count kept never exceeds the 60 points the arrays hold");
    const int stored = npoints > 0 ? npoints : 0;
    for (int i = stored; i < maxpoints; ++i) {
        check(samebits(xdata[i], earlierx(i)) && samebits(ydata[i], earliery(i)),
            "elements past the count keep their values");
    }

    std::int32_t count = earliercount;
    float x[maxpoints], y[maxpoints];
    for (int i = 0; i < maxpoints; ++i) {
        x[i] = earlierx(i);
        y[i] = earliery(i);
    }
    const bool frommemory
        = loadfrommemory({ reinterpret_cast<const char*>(data), size }, count, x, y);
    check(frommemory == loaded, "the file and the same bytes in memory both load or both fail");
    if (loaded) {
        check(count == npoints, "the file and memory give the same count");
        for (int i = 0; i < maxpoints; ++i)
            check(samebits(x[i], xdata[i]) && samebits(y[i], ydata[i]), "the file and memory give the same points");
    }
    return 0;
}
