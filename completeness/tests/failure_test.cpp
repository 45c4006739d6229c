/*
 * Checks the one line that a failing run writes and the way the run then ends. LineOf formats a
 * failure together with the file or data line concerned, and the tests compare the result byte for
 * byte, line feed included. The last test lets EndRunOnFailure really end a process, and looks at
 * its exit code, its error output and the file it leaves behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "failure.h"
#include "test_files.h"

namespace tirval {
namespace {

    std::string LineOf(Failure failure, FileConcerned concerned)
    {
        char buffer[512];
        // The string takes its length from the returned count and not from a terminating NUL, so a
        // stray NUL in the output would show up in the comparison.
        return { buffer, FormatFailureLine(failure, concerned, buffer, sizeof buffer) };
    }

    TEST(FailureLine, GivesNumberTextAndFileToTheLetter)
    {
        const struct {
            Failure failure;
            const char* line;
        } rows[] = {
            { Failure::PermissionDenied,
                "tirval: (9) permission to access file denied, file: /data/a.txt\n" },
            { Failure::EndOfFile, "tirval: (24) end-of-file during read, file: /data/a.txt\n" },
            { Failure::CloseError, "tirval: (28) CLOSE error, file: /data/a.txt\n" },
            { Failure::FileNotFound, "tirval: (29) file not found, file: /data/a.txt\n" },
            { Failure::OpenFailure, "tirval: (30) open failure, file: /data/a.txt\n" },
            { Failure::WriteError, "tirval: (38) error during write, file: /data/a.txt\n" },
            { Failure::ReadError, "tirval: (39) error during read, file: /data/a.txt\n" },
            { Failure::NoSuchDevice, "tirval: (42) no such device, file: /data/a.txt\n" },
            { Failure::FileNameError, "tirval: (43) file name specification error, file: /data/a.txt\n" },
            { Failure::WriteToReadOnly, "tirval: (47) write to READONLY file, file: /data/a.txt\n" },
        };
        for (const auto& row : rows)
            EXPECT_EQ(LineOf(row.failure, FileConcerned::File("/data/a.txt")), row.line);
    }

    // The year, month and day failures share number 64 with the plain conversion error, so only
    // the wording tells them apart.
    TEST(FailureLine, NamesTheDataLineForFieldsThatCannotBeRead)
    {
        const struct {
            Failure failure;
            const char* line;
        } rows[] = {
            { Failure::SyntaxError, "tirval: (59) syntax error during read, data line: \"USGS,1,Eqp\"\n" },
            { Failure::ConversionError, "tirval: (64) input conversion error, data line: \"USGS,1,Eqp\"\n" },
            { Failure::YearOutOfRange,
                "tirval: (64) input conversion error: year missing or out of range 1891 to 2040, data line: "
                "\"USGS,1,Eqp\"\n" },
            { Failure::MonthOutOfRange,
                "tirval: (64) input conversion error: month missing or out of range 1 to 12, data line: "
                "\"USGS,1,Eqp\"\n" },
            { Failure::DayOutOfRange,
                "tirval: (64) input conversion error: day missing or out of range 1 to 31, data line: "
                "\"USGS,1,Eqp\"\n" },
        };
        // The blanks after Eqp are there to show that the padding of a data line is dropped before
        // the closing quote.
        for (const auto& row : rows)
            EXPECT_EQ(LineOf(row.failure, FileConcerned::Line("USGS,1,Eqp        ")), row.line);
    }

    // The character after the caret is the code with bit 0x40 flipped: a carriage return, 0x0D,
    // gives 0x4D or M, and 0x7F gives 0x3F, the question mark. A caret in the data is not marked
    // in any way, and the bytes C3 A9 pass unchanged.
    TEST(FailureLine, ShowsTheControlCharactersOfTheDataLineInCaretNotation)
    {
        const struct {
            // A view with its own length, since one row holds a NUL that would end a plain C
            // string after its first letter.
            std::string_view text;
            const char* shown;
        } rows[] = {
            { "1930,5\r", "1930,5^M" },
            { std::string_view("a\0b", 3), "a^@b" },
            { "\x01\x1a\x1b\x1f", "^A^Z^[^_" },
            { "x\x7fy", "x^?y" },
            { "\xc3\xa9 ~ ^", "\xc3\xa9 ~ ^" },
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.shown);
            EXPECT_EQ(LineOf(Failure::SyntaxError, FileConcerned::Line(row.text)),
                "tirval: (59) syntax error during read, data line: \"" + std::string(row.shown) + "\"\n");
        }
    }

    // File names are treated more lightly than data lines: the tab and the carriage return go out
    // as they are. The length of 6 must be given, or the view would stop at the NUL.
    TEST(FailureLine, ShowsANulInANameInCaretNotationAndKeepsTheOtherBytes)
    {
        EXPECT_EQ(LineOf(Failure::FileNotFound, FileConcerned::File(std::string_view("/a\0b\t\r", 6))),
            "tirval: (29) file not found, file: /a^@b\t\r\n");
    }

    TEST(FailureLine, TakesRelativeNamesFromTheWorkingDirectory)
    {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        // The name is appended to the folder and a slash, with its blank kept and no quotes added.
        // An empty name leaves just the folder and the slash.
        EXPECT_EQ(LineOf(Failure::FileNotFound, FileConcerned::File("a b.txt")),
            "tirval: (29) file not found, file: " + std::string(cwd) + "/a b.txt\n");
        EXPECT_EQ(LineOf(Failure::FileNotFound, FileConcerned::File("")),
            "tirval: (29) file not found, file: " + std::string(cwd) + "/\n");
    }

    // The suite name ends in DeathTest so that googletest runs it ahead of the other suites.
    TEST(EndRunOnFailureDeathTest, WritesTheLineClosesFilesAndExitsWithTheNumber)
    {
        ScratchFolder folder;
        std::string path = folder.File("out.txt");
        // The block runs in a child process, because EndRunOnFailure ends the process it is called
        // in. The pattern is anchored at both ends, so any other error output would fail the test
        // too.
        EXPECT_EXIT(
            {
                int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
                RegisterOpenFile(fd);
                (void)!write(fd, "kept\r\n", 6);
                EndRunOnFailure(Failure::WriteToReadOnly, FileConcerned::File(path));
            },
            ::testing::ExitedWithCode(47),
            "^tirval: \\(47\\) write to READONLY file, file: /tmp/.*/out.txt\n$");
        // Read by the parent after the child has ended: what was written before the failure must
        // still be in the file.
        EXPECT_EQ(ReadWholeFile(path), "kept\r\n");
    }

} // namespace
} // namespace tirval
