// The usual-line path against the general path (NormaliseDataLine, then
// ParseDataLine): over generated, crafted and real lines, every line that the
// usual-line path takes must come out exactly as the general path reads it,
// and every line it declines must leave the fields as they were.
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "daily_value_grid.h"
#include "data_line.h"
#include "usual_data_line.h"

#ifndef TIRVAL_DATA_FOLDER
#define TIRVAL_DATA_FOLDER ""
#endif

namespace tirval {
namespace {

    DataLineFields StartingFields()
    {
        DataLineFields fields;
        fields.agency.Fill("OLD");
        fields.site.Fill("OLDSITE");
        fields.year = 1;
        fields.month = 2;
        fields.day = 3;
        fields.value = MissingValue;
        return fields;
    }

    std::uint32_t Bits(float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    void ExpectSameFields(const DataLineFields& usual, const DataLineFields& general)
    {
        EXPECT_EQ(usual.agency.View(), general.agency.View());
        EXPECT_EQ(usual.site.View(), general.site.View());
        EXPECT_EQ(usual.year, general.year);
        EXPECT_EQ(usual.month, general.month);
        EXPECT_EQ(usual.day, general.day);
        EXPECT_EQ(Bits(usual.value), Bits(general.value));
    }

    // Checks what one of the usual-line readings gave against the general
    // path: a line taken must come out the same, a line declined must leave
    // the fields as they were.
    void ExpectAgreement(bool taken, const DataLineFields& usual, const ParseResult& usualResult,
        const DataLineFields& general, const ParseResult& generalResult)
    {
        if (!taken) {
            ExpectSameFields(usual, StartingFields());
            return;
        }
        EXPECT_EQ(usualResult.outcome, generalResult.outcome);
        EXPECT_EQ(usualResult.given, generalResult.given);
        ExpectSameFields(usual, general);
    }

    // What the characters behind a line are made of in the tests of the
    // readings that may load them: digits, points and separators that would
    // lengthen a value or a start if they were taken as part of the line.
    constexpr std::string_view Behind = "9.5\t7\r\n0123456789\t-,.\r\n";

    // The characters behind a line of the given length up to count
    // characters, from the given place in Behind on.
    std::string Filler(std::size_t count, std::size_t from)
    {
        std::string filler;
        while (filler.size() < count)
            filler += Behind[(from + filler.size()) % Behind.size()];
        return filler;
    }

    void CompareInBufferOnLine(UsualLineReader& reader, const std::string& text, const DataLineFields& general,
        const ParseResult& generalResult);

    // ReadPadded and ReadInBuffer on the same line, against the general path;
    // the reader for them keeps its start from line to line of a test, like
    // the one the test gives Read.
    void CompareFasterReadingsOnLine(
        const std::string& text, const DataLineFields& general, const ParseResult& generalResult)
    {
        static UsualLineReader reader;
        // A line feed in the text would end the line early in a buffer.
        if (text.find('\n') == std::string::npos)
            CompareInBufferOnLine(reader, text, general, generalResult); // With the start of the line before.

        DataLineFields usual = StartingFields();
        ParseResult usualResult { ParseOutcome::RanOut, Failure::ConversionError, 0 };
        // The padding right behind the line, so any load past its end
        // meets characters that must not count.
        std::string padded = text + Filler(UsualLineReader::Padding, text.size());
        bool taken = reader.ReadPadded(std::string_view(padded).substr(0, text.size()), usual, usualResult);
        {
            SCOPED_TRACE("ReadPadded");
            ExpectAgreement(taken, usual, usualResult, general, generalResult);
        }
        if (text.find('\n') == std::string::npos)
            CompareInBufferOnLine(reader, text, general, generalResult); // With the start of this line.
    }

    // ReadInBuffer on a line without a line feed, against the general path,
    // in every place the line can have at the start of buffered data.
    void CompareInBufferOnLine(UsualLineReader& reader, const std::string& text, const DataLineFields& general,
        const ParseResult& generalResult)
    {
        // The line as a file holds it, with each way to end it, at the start
        // of buffered data with more lines and the padding behind it.
        for (std::string ending : { "\n", "\r\n" }) {
            if (ending == "\n" && !text.empty() && text.back() == '\r')
                continue; // The reader would take that carriage return off.
            std::string data = text + ending;
            std::size_t lineFeed = data.size() - 1;
            std::size_t from = data.size();
            data += Filler(UsualLineReader::InBufferMinimum, from);
            std::size_t size = data.size();
            data += Filler(UsualLineReader::Padding, size);
            for (std::size_t cut : { size, lineFeed + 1, UsualLineReader::InBufferMinimum }) {
                if (cut < UsualLineReader::InBufferMinimum || cut > size)
                    continue;
                SCOPED_TRACE(testing::Message() << "ReadInBuffer, ending " << ending.size() << ", data " << cut);
                DataLineFields inBuffer = StartingFields();
                ParseResult inBufferResult { ParseOutcome::RanOut, Failure::ConversionError, 0 };
                const char* found = nullptr;
                bool takenInBuffer
                    = reader.ReadInBuffer(std::string_view(data).substr(0, cut), inBuffer, inBufferResult, found);
                ExpectAgreement(takenInBuffer, inBuffer, inBufferResult, general, generalResult);
                if (takenInBuffer) {
                    EXPECT_EQ(found, data.data() + lineFeed);
                }
                // A line feed beyond the data is not the line's.
                if (lineFeed >= cut) {
                    EXPECT_FALSE(takenInBuffer);
                }
            }
        }

        // A line whose line feed lies beyond the data: only padding holds it.
        std::string unended = text + std::string(UsualLineReader::InBufferMinimum, 'A');
        std::size_t unendedSize = unended.size();
        unended += std::string(UsualLineReader::Padding, '\n');
        DataLineFields inBuffer = StartingFields();
        ParseResult inBufferResult { ParseOutcome::RanOut, Failure::ConversionError, 0 };
        const char* found = nullptr;
        EXPECT_FALSE(reader.ReadInBuffer(
            std::string_view(unended).substr(0, unendedSize), inBuffer, inBufferResult, found));
        ExpectSameFields(inBuffer, StartingFields());
    }

    // Compares both paths on one line as the file holds it (at most
    // DataLineLength characters); true when the usual-line path took it.
    // The reader may have read other lines before. The readings that may
    // load past the line, or find its end themselves, are compared as well.
    bool CompareOnLine(UsualLineReader& reader, const std::string& text)
    {
        SCOPED_TRACE(testing::Message() << "line: \"" << text << '"');
        DataLineFields usual = StartingFields();
        ParseResult usualResult { ParseOutcome::RanOut, Failure::ConversionError, 0 };
        bool taken = reader.Read(text, usual, usualResult);

        DataLine line;
        line.Fill(text);
        NormaliseDataLine(line, text.size());
        DataLineFields general = StartingFields();
        ParseResult generalResult = ParseDataLine(line, general);

        ExpectAgreement(taken, usual, usualResult, general, generalResult);
        CompareFasterReadingsOnLine(text, general, generalResult);
        return taken;
    }

    std::string Cut(std::string text)
    {
        if (text.size() > DataLineLength)
            text.resize(DataLineLength);
        return text;
    }

    TEST(UsualLineReader, AgreesWithTheGeneralPathOnCraftedLines)
    {
        const char* taken[] = {
            "USGS\t01234567\t1930-10-01\t123\tA",
            "USGS\t01234567\t1930-10-01\t123",
            "USGS\t01234567\t1930-10-01\t7.5\tA\t12\tP:e",
            "USGS\t01234567\t1930-10-01\t0.1",
            "USGS\t01234567\t1930-10-01\t16777216",
            "USGS\t01234567\t1930-10-01\t1677721.6",
            "USGS\t01234567\t1930-10-01\t0.00000001",
            "USGS\t01234567\t1930-10-01\t00000000.1",
            "USGS\t01234567\t1930-10-01\t\t",
            "USGS\t01234567\t1930-10-01\t\tA",
            "USGS\t01234567\t1930-10-01\t-0.5\tA",
            "USGS\t01234567\t1930-10-01\t5 *",
            "USGS\t01234567\t1930-10-01\t5/",
            "USGS,01234567,1930,10,01,5",
            "USGS\t01234567\t1930\t10\t1\t5\t",
            "LONGAGENCY\tSITENUMBERTHATISLONG\t1930-1-1\t2",
            "U\tS\t123456789-1-1\t9",
            "US\x80GS\t01234567\t1930-10-01\t3",
            // Starts longer than sixteen characters that differ only late.
            "AGENCYX\tSITE012345678\t1930-10-01\t1",
            "AGENCYX\tSITE012345679\t1930-10-01\t2",
            "AGENCYX\tSITE012345679\t1930-10-02\t3",
            "AGENCYX\tSITE0123456\t1930-10-01\t4",
            "AGENCYXY\tSITE0123456\t1930-10-01\t5",
            "LONGAGENCY\tSITENUMBERTHATISLONG\t1930-1-1\t2",
            "LONGAGENCY\tSITENUMBERTHATISLONH\t1930-1-1\t2",
        };
        // Each line once with a fresh reader and once after all the others,
        // so both a kept start and a new one are tried.
        UsualLineReader shared;
        for (int pass = 0; pass < 2; ++pass) {
            for (const char* text : taken) {
                UsualLineReader fresh;
                EXPECT_TRUE(CompareOnLine(fresh, text)) << text;
                EXPECT_TRUE(CompareOnLine(shared, text)) << text;
            }
        }

        const char* declined[] = {
            "USGS 01234567 1930 10 01 123",
            "USGS\t01234567\t1930-10-01\t16777217",
            "USGS\t01234567\t1930-10-01\t0.000000001",
            "U\tS\t123456789-1-1\t999999999",
            "US\"GS\t01234567\t1930-10-01\t3",
            "USGS\t01234567\t1930-10-01\t3.25\r",
            "USGS\t01234567\t1930-10-01\t1234567890",
            "USGS\t01234567\t1930-10-01\t1.5E-2\tA",
            "USGS\t01234567\t1930-10-01\t2.5e+1",
            "USGS\t01234567\t1930-10-01\t5.",
            "USGS\t01234567\t1930-10-01\t.5",
            "USGS\t01234567\t1930-10-01\t1.2.3",
            "USGS\t01234567\t1930-10-01\t3*4",
            "USGS\t01234567\t1930-10-01\t3'",
            "USGS\t01234567\t1930-10-01\tIce",
            "USGS\t01234567\t1930-10-01\tFld",
            "USGS\t01234567\t1930-10-01\t+5",
            "USGS\t01234567\t1930-10-01\t",
            "USGS\t01234567\t1930-10-01",
            "USGS\t01234567\t1930.0-10-01\t5",
            "USGS\t01234567\t1234567890-10-01\t5",
            "USGS\t01234567\t1930-10-01\t\"5\"",
            "'USGS'\t01234567\t1930-10-01\t5",
            "2*USGS\t1930-10-01\t5",
            "\tUSGS\t01234567\t1930-10-01\t5",
            " USGS\t01234567\t1930-10-01\t5",
            "USGS\t\t01234567\t1930-10-01\t5",
            "USGS\t01234567\t1930-10-01\t \t5",
            "USGS/01234567\t1930-10-01\t5",
            "",
            "/",
        };
        for (const char* text : declined) {
            UsualLineReader fresh;
            EXPECT_FALSE(CompareOnLine(fresh, text)) << text;
            EXPECT_FALSE(CompareOnLine(shared, text)) << text;
        }
    }

    // A character of the alphabet that the forms of a line are made of.
    char Pick(std::mt19937& random, const std::string& alphabet)
    {
        return alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    }

    TEST(UsualLineReader, AgreesWithTheGeneralPathOnRandomLines)
    {
        const std::string alphabet = "0123456789\t\t\t---..EeDdQq++  ,,/*\"'AaTtFfNnIiXx\r";
        std::mt19937 random(20260101);
        UsualLineReader reader;
        int taken = 0;
        for (int round = 0; round < 200000; ++round) {
            std::string text;
            std::size_t length = std::uniform_int_distribution<std::size_t>(0, 40)(random);
            for (std::size_t k = 0; k < length; ++k)
                text += Pick(random, alphabet);
            // Most lines start in the usual way, so the rest decides.
            if (round % 4 == 1)
                text = "USGS\t0123\t" + text;
            if (round % 4 >= 2)
                text = "USGS\t0123\t1930-10-01\t" + text;
            taken += CompareOnLine(reader, Cut(text));
            if (testing::Test::HasFailure())
                return;
        }
        EXPECT_GT(taken, 1000);
    }

    TEST(UsualLineReader, AgreesWithTheGeneralPathOnLinesOfTheUsualShapeWithChangedCharacters)
    {
        const std::string alphabet = "0123456789\t-.E+ ,/*\"'A";
        std::mt19937 random(7);
        std::uniform_int_distribution<int> digit(0, 9);
        UsualLineReader reader;
        int taken = 0;
        for (int round = 0; round < 200000; ++round) {
            std::string value;
            int digits = 1 + digit(random) % 9;
            for (int k = 0; k < digits; ++k)
                value += static_cast<char>('0' + digit(random));
            if (digit(random) < 5)
                value.insert(value.begin() + digit(random) % (value.size() + 1), '.');
            std::string text = "USGS\t0" + std::to_string(1000000 + round) + "\t"
                + std::to_string(1891 + round % 150) + "-" + std::to_string(1 + round % 12) + "-"
                + std::to_string(1 + round % 31) + "\t" + value + (digit(random) < 5 ? "\tA" : "");
            // Some lines have one or two characters changed, inserted or dropped.
            int changes = digit(random) % 4;
            for (int k = 0; k < changes && !text.empty(); ++k) {
                std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
                switch (digit(random) % 3) {
                case 0:
                    text[at] = Pick(random, alphabet);
                    break;
                case 1:
                    text.insert(text.begin() + at, Pick(random, alphabet));
                    break;
                default:
                    text.erase(at, 1);
                    break;
                }
            }
            taken += CompareOnLine(reader, Cut(text));
            if (testing::Test::HasFailure())
                return;
        }
        EXPECT_GT(taken, 50000);
    }

    TEST(UsualLineReader, AgreesWithTheGeneralPathOnEveryLineOfTheBundledFiles)
    {
        std::string folder = TIRVAL_DATA_FOLDER;
        DIR* directory = opendir(folder.c_str());
        ASSERT_NE(directory, nullptr) << folder;
        int files = 0;
        int taken = 0;
        while (dirent* entry = readdir(directory)) {
            std::string name = entry->d_name;
            if (name.size() < 4 || name.substr(name.size() - 4) != ".rdb")
                continue;
            ++files;
            UsualLineReader reader;
            std::ifstream in(folder + "/" + name, std::ios::binary);
            std::string text;
            while (std::getline(in, text)) {
                if (!text.empty() && text.back() == '\r')
                    text.pop_back();
                taken += CompareOnLine(reader, Cut(text));
            }
        }
        closedir(directory);
        EXPECT_GT(files, 0);
        EXPECT_GT(taken, 1000);
    }

} // namespace
} // namespace tirval
