#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "open_failure.h"
#include "output_file.h"
#include "test_files.h"

namespace tirval {
namespace {

    TEST(OpenFailureOf, MapsTheSystemsReasons)
    {
        const std::pair<int, std::int32_t> rows[] = {
            { ENOENT, 29 },
            { ENOTDIR, 29 },
            { EACCES, 9 },
            { EPERM, 9 },
            { EROFS, 9 },
            { EISDIR, 9 },
            { ENAMETOOLONG, 43 },
            { EINVAL, 43 },
            { ELOOP, 43 },
            { ENODEV, 42 },
            { ENXIO, 42 },
            { ETXTBSY, 30 },
            { EBUSY, 30 },
            { EMFILE, 30 },
            { ENOSPC, 30 },
        };
        for (auto [error, number] : rows)
            EXPECT_EQ(FailureNumber(OpenFailureOf(error)), number) << error;
    }

    TEST(OutputFile, KeepsOldContentsUntilTheFirstLineThenHoldsOnlyNewLines)
    {
        ScratchFolder folder;
        std::string path = folder.Write("tirvalout.txt", std::string(1000, 'o'));
        OutputFile output;
        OpenOutputFile(output, path);
        EXPECT_EQ(ReadWholeFile(path), std::string(1000, 'o'));
        WriteOutputLine(output, " first");
        WriteOutputLine(output, "second ");
        CloseOutputFile(output);
        EXPECT_EQ(ReadWholeFile(path), " first\r\nsecond \r\n");
    }

    TEST(OutputFile, PutsTheFirstLineAtTheStartWhereverTheOffsetStands)
    {
        ScratchFolder folder;
        std::string path = folder.Write("tirvalout.txt", std::string(1000, 'o'));
        OutputFile output;
        OpenOutputFile(output, path);
        ASSERT_EQ(lseek(output.fd, 500, SEEK_SET), 500);
        WriteOutputLine(output, " first");
        WriteOutputLine(output, "second ");
        CloseOutputFile(output);
        EXPECT_EQ(ReadWholeFile(path), " first\r\nsecond \r\n");
    }

    TEST(OutputFileDeathTest, AFailingFirstWriteKeepsTheOldContents)
    {
        ScratchFolder folder;
        std::string path = folder.Write("tirvalout.txt", std::string(1000, 'o'));
        // With no room to grow any regular file, every write fails while the
        // file could still be cut. The failure line itself goes to a captured
        // file that cannot grow either, so only the status is looked at.
        EXPECT_EXIT(
            {
                std::signal(SIGXFSZ, SIG_IGN);
                struct rlimit limit;
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 0;
                setrlimit(RLIMIT_FSIZE, &limit);
                OutputFile output;
                OpenOutputFile(output, path);
                WriteOutputLine(output, " first");
            },
            ::testing::ExitedWithCode(38), "");
        EXPECT_EQ(ReadWholeFile(path), std::string(1000, 'o'));
    }

    TEST(OutputFile, CreatesAMissingFileEmpty)
    {
        ScratchFolder folder;
        std::string path = folder.File("tirvalout.txt");
        OutputFile output;
        OpenOutputFile(output, path);
        CloseOutputFile(output);
        struct stat status;
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_size, 0);
    }

    TEST(OutputFileDeathTest, RefusedOpensEndTheRunWithTheirFailure)
    {
        ScratchFolder folder;
        std::string folderPath = folder.File("");
        EXPECT_EXIT(
            {
                OutputFile output;
                OpenOutputFile(output, folder.File("no-such-folder/tirvalout.txt"));
            },
            ::testing::ExitedWithCode(29),
            "^tirval: \\(29\\) file not found, file: /tmp/.*/no-such-folder/tirvalout.txt\n$");
        EXPECT_EXIT(
            {
                OutputFile output;
                OpenOutputFile(output, folderPath);
            },
            ::testing::ExitedWithCode(9), "\\(9\\) permission to access file denied");
        EXPECT_EXIT(
            {
                OutputFile output;
                OpenOutputFile(output, std::string_view("ab\0c", 4));
            },
            ::testing::ExitedWithCode(43), "\\(43\\) file name specification error, file: .*/ab\\^@c\n");
        EXPECT_EXIT(
            {
                OutputFile output;
                OpenOutputFile(output, folder.File(std::string(300, 'n')));
            },
            ::testing::ExitedWithCode(43), "\\(43\\) file name specification error");
    }

    TEST(OutputFileDeathTest, AFailingWriteEndsTheRunWith38)
    {
        EXPECT_EXIT(
            {
                OutputFile output;
                OpenOutputFile(output, "/dev/full");
                WriteOutputLine(output, "line");
            },
            ::testing::ExitedWithCode(38), "^tirval: \\(38\\) error during write, file: /dev/full\n$");
    }

} // namespace
} // namespace tirval
