#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace tirval {

// A fixed-length character field: a text put into it keeps its first N
// characters and is padded with blanks, so the field always holds exactly N.
template <std::size_t N> struct TextField {
    static constexpr std::size_t Length = N;

    std::array<char, N> chars {};

    TextField() { chars.fill(' '); }

    void Fill(std::string_view text)
    {
        std::size_t count = std::min(text.size(), N);
        std::copy_n(text.data(), count, chars.data());
        std::fill(chars.begin() + count, chars.end(), ' ');
    }

    std::string_view View() const { return { chars.data(), N }; }

    // The field without its leading and trailing blanks; tabs are kept.
    std::string_view Trimmed() const
    {
        std::string_view text = View();
        std::size_t first = text.find_first_not_of(' ');
        if (first == std::string_view::npos)
            return {};
        std::size_t last = text.find_last_not_of(' ');
        return text.substr(first, last - first + 1);
    }
};

} // namespace tirval
