/*
 * Runs ReadDailyValuesFile on files written to a scratch folder and checks the grid, the years
 * returned, and the exit code and message when the run ends early. Each case hands its contents to
 * Read, which writes the file, reads it by its short name and closes it. The death tests call Read
 * in a child process, so the grid filled there is not the test's own. One large generated file is
 * compared with what ParseDataLine makes of each line alone.
 */
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "daily_values_reader.h"
#include "data_line.h"
#include "test_files.h"

namespace tirval {
namespace {

    const std::string Head = "# comment\nagency_cd\tsite_no\tdatetime\tvalue\tcode\n5s\t15s\t20d\t14n\t10s\n";

    class ReaderTest : public ::testing::Test {
    protected:
        void SetUp() override { grid.Clear(); }

        RecordYears Read(const std::string& contents)
        {
            folder.Write("dv.txt", contents);
            // The name field holds 16 characters, so the file is opened by a
            // name relative to the scratch folder.
            EXPECT_EQ(chdir(folder.File("").c_str()), 0);
            name.Fill("dv.txt");
            RecordYears record = ReadDailyValuesFile(name, input, grid);
            CloseInputFile(input);
            return record;
        }

        ScratchFolder folder;
        TextField<16> name;
        InputFile input;
        DailyValueGrid grid;
    };

    TEST_F(ReaderTest, StoresEachLineAndYieldsTheYearsOfTheFirstAndLastLine)
    {
        // The dates run backwards: first and last follow the order of the lines, not the smaller
        // and larger year, so first is 1931 and last 1930.
        RecordYears record = Read(Head
            + "USGS\t1\t1931-01-02\t5\tA\n"
              "USGS\t1\t1930-12-31\t0\tA\n"
              "USGS\t1\t1930-06-15\t\tIce\n");
        EXPECT_FALSE(record.empty);
        EXPECT_EQ(record.first, 1931);
        EXPECT_EQ(record.last, 1930);
        EXPECT_EQ(grid.At(1931, 1, 2), 5.0f);
        EXPECT_EQ(grid.At(1930, 12, 31), 0.0f);
        EXPECT_EQ(grid.At(1930, 6, 15), MissingValue);
        EXPECT_EQ(grid.At(1931, 1, 3), MissingValue);
    }

    TEST_F(ReaderTest, AColumnNameLineFirstOnTheFile)
    {
        RecordYears record = Read("agency_cd\tsite_no\nformat\nUSGS\t1\t2040-12-31\t7\n");
        EXPECT_EQ(record.first, 2040);
        EXPECT_EQ(grid.At(2040, 12, 31), 7.0f);
    }

    TEST_F(ReaderTest, ALaterLineForTheSameDateWinsEvenWhenEmpty)
    {
        Read(Head
            + "USGS\t1\t1950-03-04\t5\tA\nUSGS\t1\t1950-03-05\t6\tA\nUSGS\t1\t1950-03-04\t\t\n"
              "USGS\t1\t1950-03-05\t8\tA\n");
        EXPECT_EQ(grid.At(1950, 3, 4), MissingValue);
        EXPECT_EQ(grid.At(1950, 3, 5), 8.0f);
    }

    TEST_F(ReaderTest, ABlankLineEndsTheData)
    {
        // Reading on past the blank line would store the 1960 value and make 1960 the last year.
        RecordYears record
            = Read(Head + "USGS\t1\t1950-03-04\t5\n\nUSGS\t1\t1960-03-04\t5\nnot a data line\n");
        EXPECT_EQ(record.last, 1950);
        EXPECT_EQ(grid.At(1960, 3, 4), MissingValue);
    }

    std::uint32_t Bits(float value)
    {
        // Comparing bits is stricter than ==, which takes 0 and -0 as equal and does not find a
        // NaN equal to itself.
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    // Many times the reader's buffer of lines of many shapes, so lines end
    // and cross the buffer's end at every place: each date must hold what
    // the general path reads from its line, bit for bit.
    TEST_F(ReaderTest, ALargeFileGivesWhatTheGeneralPathReadsFromEachLine)
    {
        // The values include forms on and off ConvertNumberField's inline path: 1.5 stays on it,
        // 1.5E2 leaves it at the E. 16777217 is 2^24 + 1, which a float cannot hold, so rounding
        // is compared too.
        const char* values[] = { "7", "12345", "1.5", "999.9", "0.25", "1234567", "12345678", "1.2345678", "",
            "1.5E2", "0012", "16777217", "2.5e-1" };
        const char* tails[] = { "\tA", "\tA:e", "", "\t1.5\tP\t22\tA\t3.25\tA:e\t18\tA\t19\tP\t7\tA" };
        // A fixed seed gives the same file on every run, as the standard defines this generator's
        // output exactly.
        std::mt19937 random(5);
        std::string contents = Head;
        struct Expected {
            int year, month, day;
            float value;
        };
        std::vector<Expected> expected;
        for (int year = 1900; year < 1990; ++year) {
            std::string site = std::to_string(1000000 + year / 3);
            for (int month = 1; month <= 12; ++month) {
                // Stopping at 28 keeps every date real in every month. The 30240 dates are
                // distinct, so no line overwrites another's value.
                for (int day = 1; day <= 28; ++day) {
                    std::string value = values[random() % (sizeof values / sizeof values[0])];
                    std::string tail = tails[random() % 4];
                    // A line that stops right after the date ends the data.
                    if (value.empty() && tail.empty())
                        tail = "\tIce";
                    std::string text = "USGS\t" + site + "\t" + std::to_string(year) + "-"
                        + (month < 10 ? "0" : "") + std::to_string(month) + "-" + (day < 10 ? "0" : "")
                        + std::to_string(day) + "\t" + value + tail;
                    contents += text + (random() % 3 == 0 ? "\r\n" : "\n");
                    DataLine line;
                    line.Fill(text);
                    NormaliseDataLine(line, text.size());
                    DataLineFields fields;
                    // Set first so that a line with an empty value field counts as missing should
                    // the parser leave the field alone.
                    fields.value = MissingValue;
                    ASSERT_EQ(ParseDataLine(line, fields).outcome, ParseOutcome::Read) << text;
                    expected.push_back({ year, month, day, fields.value });
                }
            }
        }
        ASSERT_GT(contents.size(), std::size_t { 4 << 20 } / 4);
        RecordYears record = Read(contents);
        EXPECT_EQ(record.first, 1900);
        EXPECT_EQ(record.last, 1989);
        for (const Expected& date : expected) {
            ASSERT_EQ(Bits(grid.At(date.year, date.month, date.day)), Bits(date.value))
                << date.year << "-" << date.month << "-" << date.day;
        }
    }

    TEST_F(ReaderTest, CarriageReturnsAndAMissingLastLineFeedChangeNothing)
    {
        RecordYears record = Read("agency\r\nformat\r\nUSGS\t1\t1950-03-04\t5\r\nUSGS\t1\t1951-03-04\t6");
        EXPECT_EQ(record.first, 1950);
        EXPECT_EQ(record.last, 1951);
        EXPECT_EQ(grid.At(1951, 3, 4), 6.0f);
    }

    TEST_F(ReaderTest, OnlyTheFirst180CharactersCount)
    {
        // The text before the padding is 18 characters, so the padding is 160 and the value starts
        // at character 179. Only the 12 of 123456 fits within 180; the rest is dropped, not taken
        // for a new line, as the next date shows.
        std::string padding(180 - std::string("USGS\t1\t1950-03-04\t").size() - 2, ' ');
        RecordYears record
            = Read(Head + "USGS\t1\t1950-03-04\t" + padding + "123456\n" + "USGS\t1\t1950-03-05\t7\n");
        EXPECT_EQ(record.last, 1950);
        EXPECT_EQ(grid.At(1950, 3, 4), 12.0f);
        EXPECT_EQ(grid.At(1950, 3, 5), 7.0f);
    }

    TEST_F(ReaderTest, AFileEndingAfterTheFormatLineIsAnEmptyRecord)
    {
        // Years 0 and 0 are what RunCompletenessTable then hands to MarkNoSuchDays, which must
        // mark nothing for them.
        RecordYears record = Read(Head);
        EXPECT_TRUE(record.empty);
        EXPECT_EQ(record.first, 0);
        EXPECT_EQ(record.last, 0);
    }

    using ReaderDeathTest = ReaderTest;

    TEST_F(ReaderDeathTest, EndOfFileBeforeTheDataIs24)
    {
        // Capital letters keep the first line from being taken for the column names, as the
        // leading blank does further down, so the file ends before any data. The anchors make this
        // pattern cover the entire message, with the folder left open.
        EXPECT_EXIT(Read("AGENCY_CD\tsite\nformat\nUSGS\t1\t1950-03-04\t5\n"), ::testing::ExitedWithCode(24),
            "^tirval: \\(24\\) end-of-file during read, file: /.*/dv.txt\n$");
        EXPECT_EXIT(Read(""), ::testing::ExitedWithCode(24), "end-of-file during read");
        EXPECT_EXIT(Read(" agency\nformat\n"), ::testing::ExitedWithCode(24), "end-of-file during read");
        EXPECT_EXIT(Read("agency_cd\n"), ::testing::ExitedWithCode(24), "end-of-file during read");
    }

    TEST_F(ReaderDeathTest, ADateWithoutASlotIs64NamingTheField)
    {
        // Years 1890 and 2041 lie just outside the slots. The first row also pins how a line is
        // shown, with tabs and dashes as commas; the patterns need to match only a part of the
        // message.
        const struct {
            const char* line;
            const char* message;
        } rows[] = {
            { "USGS\t1\t1890-12-31\t5\n",
                "year missing or out of range 1891 to 2040, data line: \"USGS,1,1890,12,31,5\"" },
            { "USGS\t1\t2041-01-01\t5\n", "year missing or out of range" },
            { "USGS\t1\t\t12-31\t5\n", "year missing or out of range" },
            { "USGS\t1\t1950-13-01\t5\n", "month missing or out of range 1 to 12" },
            { "USGS\t1\t1950-00-01\t5\n", "month missing or out of range" },
            { "USGS\t1\t1950-01-32\t5\n", "day missing or out of range 1 to 31" },
            { "USGS\t1\t1950-01-0\t5\n", "day missing or out of range" },
            { "USGS\t1\t1950/\n", "month missing or out of range" },
            { "USGS 1 1950 1 2* 5\n", "day missing or out of range" },
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.line);
            EXPECT_EXIT(Read(Head + "USGS\t1\t1950-01-01\t5\n" + row.line), ::testing::ExitedWithCode(64),
                row.message);
        }
    }

    TEST_F(ReaderDeathTest, FieldsThatCannotBeReadName59And64WithTheDataLine)
    {
        EXPECT_EXIT(Read(Head + "USGS\t1\t1950-01-01\tEqp\tA\n"), ::testing::ExitedWithCode(59),
            "^tirval: \\(59\\) syntax error during read, data line: \"USGS,1,1950,01,01,Eqp,A\"\n$");
        EXPECT_EXIT(Read(Head + "USGS\t1\t1950-01-01\tIce\tA\n"), ::testing::ExitedWithCode(64),
            "^tirval: \\(64\\) input conversion error, data line: \"USGS,1,1950,01,01,Ice,A\"\n$");
    }

} // namespace
} // namespace tirval
