#pragma once

// A fixed-length text field: a text put into a field of N characters keeps
// its first N characters, and a shorter text is padded with blanks.

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

template <std::size_t N>
struct textfield {
    char text[N];

    constexpr textfield() { std::fill_n(text, N, ' '); }
    explicit constexpr textfield(std::string_view s) { assign(s); }

    constexpr void assign(std::string_view s)
    {
        std::size_t n = std::min(s.size(), N);
        std::copy_n(s.data(), n, text);
        std::fill(text + n, text + N, ' ');
    }

    constexpr std::string_view view() const { return {text, N}; }

    // The text without its trailing blanks; leading blanks stay.
    constexpr std::string_view trimmed() const
    {
        std::size_t n = N;
        while (n > 0 && text[n - 1] == ' ')
            --n;
        return {text, n};
    }

    constexpr std::span<char> span() { return {text, N}; }
    static constexpr std::size_t size() { return N; }
};
