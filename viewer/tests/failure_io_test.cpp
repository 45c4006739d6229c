/*
 * Checks how a failed file is reported: without a handler by one line on stderr and exit status 1,
 * with one by a call that carries the file kind, its name and the text. The handler set by
 * setfailurehandler outlasts a test, so the fixture takes it out again after each one. Tests that
 * end the process do so in a child.
 */
#include "failure.h"

#include <string>

#include <gtest/gtest.h>

#include "io_testing.h"

namespace {

viewerfile seenfile;
std::string seenname, seenwhat;

void recordandreturn(viewerfile file, std::string_view name, std::string_view what)
{
    seenfile = file;
    seenname = name;
    seenwhat = what;
}

class failuretest : public ::testing::Test {
protected:
    // The threadsafe style runs the test binary afresh for the child instead of going on from a
    // bare fork.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override { setfailurehandler(nullptr); }
};

TEST_F(failuretest, without_a_handler_one_line_on_stderr_and_status_1)
{
    // The pattern is anchored at both ends, so further output on stderr fails the test too.
    EXPECT_EXIT(viewerfailure(viewerfile::pointfile, "hovdata.txt", "the file does not exist"),
        ::testing::ExitedWithCode(1), "^queltan: point file \"hovdata.txt\": the file does not exist\n$");
    EXPECT_EXIT(viewerfailure(viewerfile::rangefile, "ranges.txt", "ymax: the file is empty"),
        ::testing::ExitedWithCode(1), "^queltan: range file \"ranges.txt\": ymax: the file is empty\n$");
}

TEST_F(failuretest, the_installed_handler_is_told_file_name_and_failure)
{
    // The exception is the way out of viewerfailure that keeps this process alive, so the report
    // can be examined in the catch.
    setfailurehandler(throwfailure);
    try {
        viewerfailure(viewerfile::rangefile, "ranges.txt", "xmax, line 2: some failure");
        ADD_FAILURE() << "viewerfailure returned";
    } catch (const failurereport& f) {
        EXPECT_EQ(f.file, viewerfile::rangefile);
        EXPECT_EQ(f.name, "ranges.txt");
        EXPECT_EQ(f.what, "xmax, line 2: some failure");
    }
}

// A handler that returns, against its contract, must not let the failed
// load or draw go on: the default report follows and the process ends.
TEST_F(failuretest, a_handler_that_returns_is_followed_by_the_default)
{
    // Status 0 is reached only if viewerfailure returns, and it fails the expected status 1.
    EXPECT_EXIT(
        {
            setfailurehandler(recordandreturn);
            viewerfailure(viewerfile::pointfile, "a.dat", "the count: the file is empty");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "^queltan: point file \"a.dat\": the count: the file is empty\n$");
}

TEST(failurewords, the_two_files_are_named)
{
    EXPECT_EQ(viewerfilekind(viewerfile::pointfile), "point file");
    EXPECT_EQ(viewerfilekind(viewerfile::rangefile), "range file");
}

} // namespace
