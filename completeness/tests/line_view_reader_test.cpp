// LineViewReader against LineReader: both must split any file into the same
// lines, whatever the buffer size moves across the buffer's edges.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "line_reader.h"
#include "line_view_reader.h"
#include "test_files.h"

namespace tirval {
namespace {

    // What one call of either reader gave. The closing status is recorded like a line, so
    // comparing two lists also compares how each reader ended.
    struct Read {
        LineStatus status;
        std::string text;
        bool operator==(const Read&) const = default;
    };

    std::vector<Read> ReadWithCopies(const std::string& path, std::size_t limit, std::size_t bufferSize)
    {
        int fd = open(path.c_str(), O_RDONLY);
        std::vector<char> buffer(bufferSize);
        LineReader reader(fd, buffer.data(), buffer.size());
        std::vector<Read> reads;
        std::string field(limit, '?');
        for (;;) {
            std::size_t copied = 0;
            LineStatus status = reader.ReadLine(field.data(), limit, copied);
            // Cut to the copied count, because the view reader hands out lines without the padding
            // that fills the rest of this field.
            reads.push_back({ status, status == LineStatus::Line ? field.substr(0, copied) : "" });
            if (status != LineStatus::Line)
                break;
        }
        close(fd);
        return reads;
    }

    std::vector<Read> ReadWithViews(const std::string& path, std::size_t limit, std::size_t bufferSize)
    {
        int fd = open(path.c_str(), O_RDONLY);
        std::vector<char> buffer(bufferSize);
        LineViewReader reader(fd, buffer.data(), buffer.size());
        std::vector<Read> reads;
        for (;;) {
            std::string_view line;
            LineStatus status = reader.Next(limit, line);
            // Copied into a string before the next call, since a view does not own its characters
            // and the reader goes on using the buffer.
            reads.push_back({ status, status == LineStatus::Line ? std::string(line) : "" });
            if (status != LineStatus::Line)
                break;
        }
        close(fd);
        return reads;
    }

    TEST(LineViewReader, SplitsLinesAsTheCopyingReaderDoes)
    {
        std::vector<std::string> contents = { "", "\n", "\r\n", "\r", "ab\r\n\ncdefghXYZ\r\nij", "abcdef\r\nxy\n",
            "abcde\r\n", "abcdefg\r\n", "a\rb\r\r\nc\r", "abcdefghijklmnopqrstuvwxyz\r\nshort\nlast" };
        // The fixed seed gives the same texts on each run, so a reported contents number can be
        // looked up again.
        std::mt19937 random(5);
        // The line feed stands twice, which gives it two chances in five and makes short lines,
        // empty lines and \r\n pairs frequent.
        const std::string alphabet = "ab\r\n\n";
        for (int round = 0; round < 300; ++round) {
            std::string text;
            std::size_t length = std::uniform_int_distribution<std::size_t>(0, 600)(random);
            for (std::size_t k = 0; k < length; ++k) {
                // Long stretches without a line end now and then.
                char c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
                // In every third round a line feed survives only at positions divisible by 50 and
                // otherwise becomes x. Line ends are then at least 50 characters apart, longer
                // than the small limits and their smaller buffers.
                text += round % 3 == 0 && c == '\n' && k % 50 != 0 ? 'x' : c;
            }
            contents.push_back(text);
        }
        ScratchFolder folder;
        for (std::size_t k = 0; k < contents.size(); ++k) {
            std::string path = folder.Write("lines" + std::to_string(k), contents[k]);
            for (std::size_t limit : { 1, 6, 7, 180 }) {
                // The smallest buffer holds a full line and one character more. For limit 6 the
                // sizes are 7, 8, 11, 15 and 4096, so line ends fall on different sides of the
                // buffer's edge. The cast gives the list a single element type.
                for (std::size_t bufferSize : { limit + 1, limit + 2, limit + 5, 2 * limit + 3, std::size_t(4096) }) {
                    SCOPED_TRACE(testing::Message() << "contents " << k << ", limit " << limit << ", buffer "
                                                    << bufferSize);
                    // Stops at the first difference, since 310 contents with 20 combinations each
                    // could otherwise report the same fault thousands of times.
                    ASSERT_EQ(ReadWithViews(path, limit, bufferSize), ReadWithCopies(path, limit, bufferSize));
                }
            }
        }
    }

    TEST(LineViewReader, AFailingReadIsAReadError)
    {
        int fd = open("/tmp", O_RDONLY | O_DIRECTORY);
        char buffer[16];
        LineViewReader reader(fd, buffer, sizeof buffer);
        std::string_view line;
        EXPECT_EQ(reader.Next(6, line), LineStatus::ReadError);
        close(fd);
    }

} // namespace
} // namespace tirval
