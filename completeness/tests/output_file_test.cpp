/*
 * Checks how files are opened and written on a real file system, including failures that end the
 * process with a numbered status and a line on standard error. Such cases run inside EXPECT_EXIT,
 * which executes them in a child process, so dropped privileges, closed descriptors and lowered
 * limits do not reach the test itself. The other tests follow one output file from opening to
 * closing: opening leaves old contents alone, and the first line written replaces them.
 */
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "input_file.h"
#include "open_failure.h"
#include "output_file.h"
#include "test_files.h"

namespace tirval {
namespace {

    // How a case opens its file: as the daily-values file or as the output
    // file, and whether as root or as an unprivileged user.
    enum class Opener { Input, InputAsNobody, Output };

    // Meant for a child process, since it never returns. A refused open ends the process with its
    // own status inside the open call; otherwise 0 tells that the file opened and 100 that the
    // change of user failed, and no row expects either.
    [[noreturn]] void OpenAndStop(Opener opener, const std::string& path)
    {
        // The user id goes last: once root is given up, the process may no longer change its
        // groups. The supplementary groups are cleared so that none of them can still grant
        // access.
        if (opener == Opener::InputAsNobody) {
            const passwd* nobody = getpwnam("nobody");
            if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0
                || setuid(nobody->pw_uid) != 0)
                _exit(100);
        }
        if (opener == Opener::Output) {
            OutputFile output;
            OpenOutputFile(output, path);
        } else {
            InputFile input;
            OpenInputFile(input, path);
        }
        _exit(0);
    }

    // The access-denied case needs a run as root, because setgroups fails without that privilege.
    // Different system reasons can share one number: a missing file and a plain file used as a
    // folder both give 29. Writing to /proc/self/exe is refused even to root, because that program
    // is being executed.
    TEST(OpenFailureDeathTest, ReportsTheNumberOfTheReasonTheSystemGives)
    {
        ScratchFolder folder;
        // The unprivileged user must reach the folder to be refused the file.
        ASSERT_EQ(chmod(folder.File("").c_str(), 0755), 0);
        folder.Write("plain.txt", "agency\n");
        std::string locked = folder.Write("locked.txt", "agency\n");
        ASSERT_EQ(chmod(locked.c_str(), 0600), 0);
        // Each target is resolved from the folder that holds the link, so the two links point at
        // one another and no file is ever reached.
        ASSERT_EQ(symlink("loop-b", folder.File("loop-a").c_str()), 0);
        ASSERT_EQ(symlink("loop-a", folder.File("loop-b").c_str()), 0);
        // Kept as a flag rather than asserted: on failure the device row gets an empty path, which
        // marks it to be skipped.
        bool haveDevice = mknod(folder.File("no-driver").c_str(), S_IFCHR | 0666, makedev(240, 0)) == 0;

        const struct {
            const char* reason;
            Opener opener;
            std::string path;
            int status;
            // A regular expression searched for in the child's standard error, hence the escaped
            // parentheses.
            const char* line;
        } rows[] = {
            { "no such file", Opener::Input, folder.File("absent.txt"), 29, "\\(29\\) file not found" },
            { "a file used as a folder", Opener::Input, folder.File("plain.txt/inner.txt"), 29,
                "\\(29\\) file not found" },
            { "access denied", Opener::InputAsNobody, locked, 9, "\\(9\\) permission to access file denied" },
            { "a folder opened for writing", Opener::Output, folder.File(""), 9,
                "\\(9\\) permission to access file denied" },
            { "a name too long", Opener::Input, folder.File(std::string(300, 'n')), 43,
                "\\(43\\) file name specification error" },
            { "a loop of symbolic links", Opener::Input, folder.File("loop-a"), 30, "\\(30\\) open failure" },
            { "a running program opened for writing", Opener::Output, "/proc/self/exe", 30,
                "\\(30\\) open failure" },
            { "a device without a driver", Opener::Output, haveDevice ? folder.File("no-driver") : "", 42,
                "\\(42\\) no such device" },
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.reason);
            if (row.path.empty())
                continue; // The system here lets no device node be made.
            EXPECT_EXIT(OpenAndStop(row.opener, row.path), ::testing::ExitedWithCode(row.status), row.line);
        }
    }

    // The system hands out the lowest free descriptor, so with 0 and 1 closed the files would land
    // there unless kept higher. The child also checks that both numbers are still closed at the
    // end, so a placeholder left open in them fails as well.
    TEST(OpenDeathTest, FilesNeverTakeTheDescriptorsOfClosedStandardStreams)
    {
        ScratchFolder folder;
        std::string input = folder.Write("input.txt", "agency\n");
        std::string output = folder.File("tirvalout.txt");
        EXPECT_EXIT(
            {
                close(STDIN_FILENO);
                close(STDOUT_FILENO);
                OutputFile outputFile;
                OpenOutputFile(outputFile, output);
                InputFile inputFile;
                OpenInputFile(inputFile, input);
                bool closedStaysClosed
                    = fcntl(STDIN_FILENO, F_GETFD) < 0 && fcntl(STDOUT_FILENO, F_GETFD) < 0;
                _exit(outputFile.fd > STDERR_FILENO && inputFile.fd > STDERR_FILENO && closedStaysClosed ? 0
                                                                                                         : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }

    // The read between opening and the first line shows that opening does not cut the file.
    // Afterwards the 1000 old characters have given way to 8 + 9 = 17 bytes: each line keeps its
    // blanks and gains a carriage return and a line feed.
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
        // If writing went on from this offset, the first line would stand behind 500 bytes of old
        // text or zeros.
        ASSERT_EQ(lseek(output.fd, 500, SEEK_SET), 500);
        WriteOutputLine(output, " first");
        WriteOutputLine(output, "second ");
        CloseOutputFile(output);
        EXPECT_EQ(ReadWholeFile(path), " first\r\nsecond \r\n");
    }

    // SIGXFSZ has to be ignored: by default it would kill the child before the failed write could
    // return an error and lead to status 38.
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

    // The first pattern is anchored at both ends and so fixes the whole message; the later ones
    // match only a part of it.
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
        // The explicit length keeps the null character inside the name, where a plain literal
        // would end at "ab". The message shows it as ^@.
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

    // On Linux /dev/full can be opened but fails each write for lack of space, so the failure
    // comes from the write and not from the open.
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
