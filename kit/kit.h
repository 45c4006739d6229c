#pragma once

// The window kit in the shape the viewer calls it: every argument by
// reference, texts as views of the caller's fixed fields. Nothing of Qt shows
// through this header, so the viewer stays free of it.

#include <cstdint>
#include <span>
#include <string_view>

// What the viewer hands to windowopen, field for field.
struct windowstylerecord {
    std::int32_t flags;
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    std::int32_t menuid;
    char title[80];
};

// Twelve 4-byte words that wmessage fills for every event.
struct messagerecord {
    std::int32_t window;
    std::int32_t value1;
    std::int32_t value2;
    std::int32_t value3;
    std::int32_t value4;
    std::int32_t x;
    std::int32_t y;
    float fvalue1;
    float fvalue2;
    float gx;
    float gy;
    std::int32_t time;
};
static_assert(sizeof(messagerecord) == 48);

// Window, events and dialogs.
void winitialise(std::string_view settingsname);
void windowopen(const windowstylerecord& style);
void wmessage(std::int32_t& type, messagerecord& record);
void windowclose();
std::int32_t wselectfile2(std::string_view filter, const std::int32_t& flags, std::span<char> filename,
                          std::string_view title);
std::int32_t winfodialog(const std::int32_t& item);

// The windowing system's modal message box, with no owner and one OK button.
enum class boxicon { information, stop };
void wmessagebox(std::string_view text, std::string_view caption, boxicon icon);

// Drawing in user units on the client area's picture.
void igrunits(const float& left, const float& bottom, const float& right, const float& top);
void igrmoveto(const float& x, const float& y);
void igrlineto(const float& x, const float& y);
void igrcharjustify(std::string_view justification);
void igrcharout(const float& x, const float& y, std::string_view text);

// Text helpers.
void integertostring(const std::int32_t& value, std::span<char> text, std::string_view format);
std::int32_t ilocatechar(std::string_view text);
