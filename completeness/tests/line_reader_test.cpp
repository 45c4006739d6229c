/*
 * Checks how LineReader cuts a file into blank-padded fields of fixed width, and what it does with
 * long lines, carriage returns, an empty file and a failing read. ReadAll does the work for all
 * but the last of these, with a buffer size chosen by the test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "line_reader.h"
#include "test_files.h"

namespace tirval {
namespace {

    // Reads every line of contents into fields of width characters, through a
    // buffer of bufferSize bytes.
    std::vector<std::string> ReadAll(const std::string& contents, std::size_t width, std::size_t bufferSize)
    {
        ScratchFolder folder;
        int fd = open(folder.Write("lines", contents).c_str(), O_RDONLY);
        std::vector<char> buffer(bufferSize);
        LineReader reader(fd, buffer.data(), buffer.size());
        std::vector<std::string> lines;
        // Filled with question marks so that a place the reader neither wrote nor padded would
        // show.
        std::string field(width, '?');
        while (reader.ReadLine(field.data(), width) == LineStatus::Line)
            lines.push_back(field);
        close(fd);
        return lines;
    }

    TEST(LineReader, SplitsLinesAndPadsThemWithBlanks)
    {
        std::vector<std::string> expected = { "ab    ", "      ", "cdefgh", "ij    " };
        // Every buffer size moves the line ends and the carriage returns across
        // the edges of the buffer.
        for (std::size_t size : { 1, 2, 3, 5, 64 }) {
            SCOPED_TRACE(size);
            EXPECT_EQ(ReadAll("ab\r\n\ncdefghXYZ\r\nij", 6, size), expected);
            EXPECT_EQ(ReadAll("ab\n\ncdefghXYZ\nij\n", 6, size), expected);
        }
    }

    // Only a return directly before the line feed is dropped: b\r\r\n keeps one, and the last \r
    // stays because no line feed follows it.
    TEST(LineReader, KeepsCarriageReturnsThatDoNotEndALine)
    {
        EXPECT_EQ(ReadAll("a\rb\r\r\nc\r", 6, 4), (std::vector<std::string> { "a\rb\r  ", "c\r    " }));
    }

    TEST(LineReader, DropsTheCarriageReturnOfALineOfExactlyTheFieldWidth)
    {
        // The return is the seventh character here, just past the field, and must not begin a line
        // of its own.
        EXPECT_EQ(ReadAll("abcdef\r\nxy\n", 6, 3), (std::vector<std::string> { "abcdef", "xy    " }));
        // Here the return falls on the sixth place, inside the field, and has to turn into a
        // blank.
        EXPECT_EQ(ReadAll("abcde\r\n", 6, 3), (std::vector<std::string> { "abcde " }));
    }

    TEST(LineReader, AnEmptyFileHasNoLine)
    {
        EXPECT_TRUE(ReadAll("", 6, 8).empty());
        EXPECT_EQ(ReadAll("\n", 6, 8), (std::vector<std::string> { "      " }));
    }

    TEST(LineReader, AFailingReadIsAReadError)
    {
        // A directory can be opened for reading, but read() on it fails, which gives a dependable
        // error.
        int fd = open("/tmp", O_RDONLY | O_DIRECTORY);
        char buffer[16];
        char field[4];
        LineReader reader(fd, buffer, sizeof buffer);
        EXPECT_EQ(reader.ReadLine(field, sizeof field), LineStatus::ReadError);
        close(fd);
    }

} // namespace
} // namespace tirval
