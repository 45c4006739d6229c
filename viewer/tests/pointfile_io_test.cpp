/*
 * Drives loadpoints with small files written into each test's fresh directory and compares what it
 * leaves in the globals npoints, xdata and ydata. Those globals and filename outlive a test, so
 * each test calls resetpointset, then assigns filename, then loads. The rows of pointcases feed
 * one parameterized test, which can run an earlier load first to show which old values stay. A
 * failing load arrives as a thrown failurereport, except in the last test, where a child process
 * runs the default handler.
 */
#include "pointfile.h"

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io_testing.h"

namespace {

using point = std::pair<float, float>;
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

std::string pairs(int n)
{
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += std::to_string(i) + " " + std::to_string(10 * i) + "\n";
    return text;
}

// The points that a load of pairs(n) must give, so both functions have to keep the same formula;
// pairs(2) holds "1 10" and "2 20".
std::vector<point> pointlist(int n)
{
    std::vector<point> list;
    for (int i = 1; i <= n; ++i)
        list.emplace_back(float(i), float(10 * i));
    return list;
}

// The earlier file in many rows: a 1, 2, 3 or 4 still in its place shows a value the later load
// left alone. It must stand above pointcases, whose initialization copies it.
const std::string twopoints = "2\n1 2\n3 4\n";

// One load of the point file "hovdata.txt" (or of `name`), after an optional
// earlier load of `previous` as by an "&Open" before it. `count` and `points`
// give npoints and the first elements afterwards; every element beyond them
// must still hold what the earlier load left there. On a failure, `points`
// are the values stored before it.
struct pointcase {
    const char* name;
    std::optional<std::string> file;
    std::string previous;
    // May differ from the size of points: a file that says 3 but holds two pairs leaves 3 here,
    // and -5 is stored as it is.
    std::int32_t count;
    std::vector<point> points;
    std::string failure = "";
    std::string filename = "hovdata.txt";
};

// Values left out keep what was there: after twopoints, ",5.0" leaves x at 1 and sets y to 5, and
// "6.0,,7.0" sets x to 6, leaves y at 4 and drops the 7. In "2*3.5" one value fills both
// coordinates, while a bare "2*" skips both. An exponent may lack its letter, so "2.5-1" is 0.25.
// The byte order mark has a literal of its own because a 2 right after it would be read as part of
// the hex escape.
const pointcase pointcases[] = {
    { "ordinary", "3\n1 10\n2 20\n3 30\n", "", 3, { { 1, 10 }, { 2, 20 }, { 3, 30 } } },
    { "count_with_trailing_comma", "2,\n1 2\n3 4\n", "", 2, { { 1, 2 }, { 3, 4 } } },
    { "count_12_0_fails", "12.0\n" + pairs(12), "", 0, {},
        "the count, line 1: a whole number is due, written without a decimal point or exponent" },
    { "count_1_2E1_fails", "1.2E1\n" + pairs(12), "", 0, {},
        "the count, line 1: a whole number is due, written without a decimal point or exponent" },
    { "count_5_points", "5 points\n" + pairs(5), "", 5, pointlist(5) },
    { "count_line_with_a_pair_loses_it", "3 1.0 2.0\n4 5\n6 7\n8 9\n", "", 3,
        { { 4, 5 }, { 6, 7 }, { 8, 9 } } },
    { "pair_line_with_three_numbers", "2\n1 2 3\n4 5\n", "", 2, { { 1, 2 }, { 4, 5 } } },
    { "pair_split_over_two_lines", "2\n1\n2 99\n3 4\n", "", 2, { { 1, 2 }, { 3, 4 } } },
    { "blank_lines_passed_over", "\n \n2\n\n1 2\n\t\n3 4\n", "", 2, { { 1, 2 }, { 3, 4 } } },
    { "pairs_separated_by_commas", "2\n1,2\n3 , 4\n", "", 2, { { 1, 2 }, { 3, 4 } } },
    { "count_0_reads_nothing_more", "0\n'junk'\n", twopoints, 0, { { 1, 2 }, { 3, 4 } } },
    { "count_negative_reads_nothing_more", "-5\n'junk'\n", twopoints, -5, { { 1, 2 }, { 3, 4 } } },
    { "empty_values_keep_previous_file", "2\n,5.0\n6.0,,7.0\n", twopoints, 2, { { 1, 5 }, { 6, 4 } } },
    { "empty_values_on_first_load_keep_zero", "1\n,5.0\n", "", 1, { { 0, 5 } } },
    { "slash_keeps_y", "1\n8.0/\n", twopoints, 1, { { 8, 2 }, { 3, 4 } } },
    { "repeat_value_and_repeat_empty", "2\n2*3.5\n2*\n", twopoints, 2, { { 3.5f, 3.5f }, { 3, 4 } } },
    { "count_only_comma_at_start", ",\n1 2\n", "", 0, {} },
    { "count_only_slash_at_start", "/\n1 2\n", "", 0, {} },
    { "count_only_comma_keeps_previous_count", ",\n5 6\n7 8\n", twopoints, 2, { { 5, 6 }, { 7, 8 } } },
    { "count_only_slash_keeps_previous_count", "/\n5 6\n7 8\n", twopoints, 2, { { 5, 6 }, { 7, 8 } } },
    { "fewer_points_than_previous_file", "1\n9 9\n", twopoints, 1, { { 9, 9 }, { 3, 4 } } },
    { "crlf_line_ends", "2\r\n1 2\r\n3 4\r\n", "", 2, { { 1, 2 }, { 3, 4 } } },
    { "no_line_end_after_last_pair", "2\n1 2\n3 4", "", 2, { { 1, 2 }, { 3, 4 } } },
    { "ctrl_z_after_last_value", "2\n1 2\n3 4\x1a\n", "", 2, { { 1, 2 }, { 3, 4 } } },
    { "ctrl_z_before_last_value", "2\n1 2\n3\x1a 4\n", "", 2, { { 1, 2 }, { 3, 0 } },
        "point 2: the file ends before the read has all its values" },
    { "fewer_pairs_than_count", "3\n1 2\n3 4\n", "", 3, { { 1, 2 }, { 3, 4 } },
        "point 3: the file ends before the read has all its values" },
    { "more_pairs_than_count_never_read", "1\n1 2\n'junk'\n", "", 1, { { 1, 2 } } },
    { "byte_order_mark",
        "\xEF\xBB\xBF"
        "2\n1 2\n3 4\n",
        "", 0, {}, "the count, line 1: a value holds a character that belongs to no number form" },
    { "count_60", "60\n" + pairs(60), "", 60, pointlist(60) },
    { "count_61_fails_and_writes_nothing", "61\n" + pairs(61), twopoints, 2, { { 1, 2 }, { 3, 4 } },
        "the count is 61: the file holds more points than the 60 the viewer can show" },
    { "count_out_of_range", "2147483648\n", "", 0, {},
        "the count, line 1: a whole number lies outside the range -2147483648 to 2147483647" },
    { "number_forms", "3\n2.5-1 1D2\n-.5 inf\nNAN -INF\n", "", 3,
        { { 0.25f, 100 }, { -0.5f, inf }, { nan, -inf } } },
    { "coordinate_too_large", "2\n1 2\n1e39 0\n", "", 2, { { 1, 2 } },
        "point 2, line 3: a number is too large for single precision (above about 3.4E38)" },
    { "coordinate_too_small", "1\n0 1e-46\n", "", 1, { { 0, 0 } },
        "point 1, line 2: a number is not zero but too small for single precision (at or below about "
        "1.4E-45)" },
    { "coordinate_with_letter", "1\n1.0 2.0x\n", "", 1, { { 1, 0 } },
        "point 1, line 2: a value holds a character that belongs to no number form" },
    { "lines_longer_than_the_buffer",
        std::string(10000, ' ') + "1\n1." + std::string(6000, '0') + "1 2" + std::string(9000, ' ')
            + "junk\n",
        "", 1, { { 1, 2 } } },
    { "missing_file", std::nullopt, "", 0, {}, "the file does not exist" },
    { "missing_file_keeps_previous", std::nullopt, twopoints, 2, { { 1, 2 }, { 3, 4 } },
        "the file does not exist" },
    { "empty_file", "", "", 0, {}, "the count: the file is empty" },
    { "name_with_leading_blank", "1\n5 6\n", "", 1, { { 5, 6 } }, "", " lead.dat" },
    { "blank_name", std::nullopt, "", 0, {}, "the name is not a valid file name", "" },
};

// googletest finds this through the namespace of pointcase; without it a failure would print the
// row's raw bytes instead of its name.
void PrintTo(const pointcase& c, std::ostream* os) { *os << c.name; }

void resetpointset()
{
    npoints = 0;
    std::fill(std::begin(xdata), std::end(xdata), 0.0f);
    std::fill(std::begin(ydata), std::end(ydata), 0.0f);
    filename.assign("hovdata.txt");
}

// b is the expected value. NaN is unequal even to itself and needs its own test; otherwise ==
// decides, which takes 0.0 and -0.0 as equal.
bool same(float a, float b) { return std::isnan(b) ? std::isnan(a) : a == b; }

// WithParamInterface is added alone because workingdirtest already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class pointfiletest : public workingdirtest, public ::testing::WithParamInterface<pointcase> { };

TEST_P(pointfiletest, loads_or_fails)
{
    const pointcase& c = GetParam();
    resetpointset();
    // Stands outside the try block, so a failure of the earlier load fails the test instead of
    // being matched against the row's failure text.
    if (!c.previous.empty()) {
        writefile("previous.dat", c.previous);
        filename.assign("previous.dat");
        loadpoints();
    }
    // The expectation starts as a snapshot taken just before the load under test, and the row's
    // points are laid over it. In fewer_points_than_previous_file, (1,2), (3,4) becomes (9,9),
    // (3,4), so the untouched second point is checked as well.
    std::array<float, maxpoints> x, y;
    std::copy(std::begin(xdata), std::end(xdata), x.begin());
    std::copy(std::begin(ydata), std::end(ydata), y.begin());
    for (std::size_t i = 0; i < c.points.size(); ++i)
        std::tie(x[i], y[i]) = c.points[i];

    std::string name = c.filename.empty() ? std::string(255, ' ') : c.filename;
    if (c.file)
        writefile(name, *c.file);
    filename.assign(name);
    try {
        loadpoints();
        EXPECT_EQ(c.failure, "") << "the load was expected to fail";
    } catch (const failurereport& f) {
        EXPECT_EQ(f.what, c.failure);
        EXPECT_EQ(f.file, viewerfile::pointfile);
        // The report drops trailing blanks but keeps leading ones. For a name of blanks only,
        // find_last_not_of gives npos, which plus 1 wraps to 0, so an empty name is expected.
        EXPECT_EQ(f.name, std::string_view(name).substr(0, name.find_last_not_of(' ') + 1));
    }
    // Checked after a failure too, since values stored before the bad one stay: with "1.0 2.0x", x
    // is already 1 and y still 0.
    EXPECT_EQ(npoints, c.count);
    for (int i = 0; i < maxpoints; ++i) {
        EXPECT_TRUE(same(xdata[i], x[i])) << "x of point " << i + 1 << " is " << xdata[i] << ", not " << x[i];
        EXPECT_TRUE(same(ydata[i], y[i])) << "y of point " << i + 1 << " is " << ydata[i] << ", not " << y[i];
    }

    // The load only reads: a missing file stays missing, a present one unchanged.
    if (!c.filename.empty()) {
        EXPECT_EQ(std::filesystem::exists(name), c.file.has_value());
    }
    if (c.file) {
        std::ifstream in(name, std::ios::binary);
        std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(back, *c.file);
    }
}

// The row name becomes the last part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(rows, pointfiletest, ::testing::ValuesIn(pointcases),
    [](const auto& info) { return std::string(info.param.name); });

// A CR LF file and its LF twin give the same point set, bit for bit.
TEST_F(workingdirtest, crlf_and_lf_files_load_the_same_points)
{
    // 0.1 and -2.5E-3 have no exact float form, so a difference in rounding between the two loads
    // would show in the bits.
    std::string lf = "3\n0.1 -2.5E-3\n1D2 .5\n7 8\n";
    std::string crlf;
    for (char ch : lf)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    writefile("lf.dat", lf);
    writefile("crlf.dat", crlf);
    resetpointset();
    filename.assign("lf.dat");
    loadpoints();
    std::array<float, 6> first { xdata[0], ydata[0], xdata[1], ydata[1], xdata[2], ydata[2] };
    // Without this reset, a second load that stored nothing would still pass on the values of the
    // first.
    resetpointset();
    filename.assign("crlf.dat");
    loadpoints();
    std::array<float, 6> second { xdata[0], ydata[0], xdata[1], ydata[1], xdata[2], ydata[2] };
    EXPECT_EQ(std::memcmp(first.data(), second.data(), sizeof first), 0);
    EXPECT_EQ(first[0], 0.1f);
    EXPECT_EQ(npoints, 3);
}

TEST_F(workingdirtest, folder_as_point_file_fails)
{
    std::filesystem::create_directory("points.dat");
    resetpointset();
    filename.assign("points.dat");
    try {
        loadpoints();
        // Reached only when loadpoints returns; without it a load that reports nothing would pass.
        ADD_FAILURE() << "a folder was loaded as a point file";
    } catch (const failurereport& f) {
        EXPECT_EQ(f.what, "the name is that of a folder, not of a file");
    }
}

// A named pipe that nobody writes to reads as an empty file; the load must
// not wait for a writer.
TEST_F(workingdirtest, named_pipe_without_writer_reads_as_empty)
{
    ASSERT_EQ(mkfifo("pipe.dat", 0644), 0);
    resetpointset();
    filename.assign("pipe.dat");
    try {
        loadpoints();
        ADD_FAILURE() << "a pipe without data was loaded";
    } catch (const failurereport& f) {
        EXPECT_EQ(f.what, "the count: the file is empty");
    }
}

// The first bytes of a process's own memory file are unmapped, so reading
// them gives the system's input/output error.
TEST_F(workingdirtest, read_error_is_reported)
{
    resetpointset();
    filename.assign("/proc/self/mem");
    try {
        loadpoints();
        ADD_FAILURE() << "a file that cannot be read was loaded";
    } catch (const failurereport& f) {
        EXPECT_EQ(f.what, "the count: the file cannot be read");
    }
}

// Root may open any file, so the refusal is seen by an unprivileged user only;
// the child process of the death test gives up root before it loads. It also
// shows the default failure report: one line on standard error, status 1.
TEST_F(workingdirtest, unreadable_point_file_fails_for_an_unprivileged_user)
{
    // In this style the child starts the test program anew and runs this test from the top, so the
    // lines before EXPECT_EXIT run there as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    writefile("locked.dat", twopoints);
    // mkdtemp opens the directory to its owner alone; without this the unprivileged child would be
    // stopped at the directory, not by the mode of the file.
    std::filesystem::permissions(dir_, std::filesystem::perms(0755));
    std::filesystem::permissions("locked.dat", std::filesystem::perms::none);
    resetpointset();
    filename.assign("locked.dat");
    // Groups go first, then the group id, then the user id, because a process that has given up
    // root may no longer change its groups. Status 99 marks a failed switch, as when the test
    // starts without that privilege, and 0 a load that returned; neither matches the expected 1.
    EXPECT_EXIT(
        {
            setfailurehandler(nullptr);
            if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0
                || setresuid(65534, 65534, 65534) != 0)
                std::_Exit(99);
            loadpoints();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^queltan: point file \"locked.dat\": the file cannot be opened for reading\n$");
}

} // namespace
