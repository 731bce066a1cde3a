// Numbers that the runner wrote, read back by the standard library's own
// reader (std::from_chars), which no locale changes and which shares no
// code with the program's.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <string>

template <typename T>
T ReadAs(const std::string& text)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << "not a number: '" << text << "'";
    return value;
}

inline long double ReadNumber(const std::string& text) { return ReadAs<long double>(text); }
inline long long ReadWhole(const std::string& text) { return ReadAs<long long>(text); }
