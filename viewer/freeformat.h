#pragma once

// The viewer's free-format reader. A read takes a list of variables and fills
// them from the values it finds, beginning at the start of a line, going on to
// later lines while it lacks values and skipping what is left of the line that
// gave its last value. The bytes come from a file, streamed through a fixed
// buffer, or from a buffer in memory; nothing is allocated while reading.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

// What became of an open or a read. Every kind but ok ends the viewer; the
// texts of readmessage say what happened in words a user understands.
enum class readkind {
    ok,
    missing, // no file of that name
    folder, // the name is that of a folder
    badname, // empty, too long, or not a path the system accepts
    refused, // the file exists but may not be opened for reading
    unreadable, // the system reported an error while reading
    emptyfile, // the file holds no line at all
    endoffile, // the file ends before the read has all its values
    notanumber, // a character that belongs to no number form
    notwhole, // a real-form value where a whole number is due
    badopening, // a value opens with " ' ( or *
    badrepeat, // the factor before an asterisk is not 1 to 2147483647
    integerrange, // a whole number outside the 32-bit range
    toolarge, // a real number that rounds beyond the largest float
    toosmall, // a real number, not zero, at or below the smallest float
};

// The fixed text of each kind, from one table.
std::string_view readmessage(readkind kind);

// The outcome of an open or a read: its kind and, for a failure found in a
// value, the line (counted from 1) on which that value stands; 0 otherwise.
struct readoutcome {
    readkind kind = readkind::ok;
    std::int64_t line = 0;

    constexpr bool ok() const { return kind == readkind::ok; }
};

// Writes "<item>, line <n>: <message>" into `out`, cut to its size, and
// returns the text written; the line is left out where the outcome has none,
// and an empty item gives the message alone.
std::string_view describe(std::span<char> out, std::string_view item, readoutcome outcome);

// One variable that a read fills: a 32-bit integer or a single-precision value.
class readvalue {
public:
    readvalue(std::int32_t& v)
        : integer_(&v)
    {
    }
    readvalue(float& v)
        : real_(&v)
    {
    }

    std::int32_t* integer() const { return integer_; }
    float* real() const { return real_; }

private:
    std::int32_t* integer_ = nullptr;
    float* real_ = nullptr;
};

// Reads one file or one memory buffer from start to end. It closes its file
// when it is closed or destroyed, so a failure that unwinds leaves no file open.
class freeformatreader {
public:
    static constexpr std::size_t buffersize = 4096;

    freeformatreader() = default;
    freeformatreader(const freeformatreader&) = delete;
    freeformatreader& operator=(const freeformatreader&) = delete;
    ~freeformatreader() { close(); }

    // Opens an existing file for reading; never creates or writes one.
    readoutcome openfile(std::string_view name);

    // Reads from `bytes`, which must outlive the reading.
    void openmemory(std::string_view bytes);

    void close();

    // One read of the values listed, in order. On a failure the variables
    // filled before it keep their new values.
    readoutcome read(std::span<const readvalue> values);
    readoutcome read(std::initializer_list<readvalue> values)
    {
        return read(std::span(values.begin(), values.size()));
    }

private:
    int peek();
    void advance();
    bool refill();
    void skipblanks();
    void skipline();
    readoutcome atend() const;
    readoutcome takevalue(std::span<const readvalue> values, std::size_t& filled);

    int fd_ = -1;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
    bool ended_ = true; // no more bytes: the end of the data, a byte 26 or an error
    bool failed_ = false; // the system reported a read error
    bool consumed_ = false; // a byte has been read past
    std::int64_t line_ = 1;
    char buffer_[buffersize];
};
