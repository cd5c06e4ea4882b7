// Parameter files of the report tests written line by line.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace kb::report_testing {

// Lineups without any hardness: nobody is booked or sent off and no
// penalty is given, so every match is two binomials of chances.
// a: keeper 12, no sweeper, V 10 11 9 10, M 12 13 11 8, S 14 15
//    row values 12-0-40-44-29
// x: keeper 10, sweeper 6, V 10 10 10, M 12 12 12, S 25 25
//    row values 10-6-30-36-50
inline constexpr const char* kTeamA = "12-110110910-112131108-11415-100000000000000000000";
inline constexpr const char* kTeamX = "1006101010-1121212-12525-100000000000000000000";
// a with hardness in every row, so that the matrix decides its bookings.
inline constexpr const char* kHardTeamA = "12-110110910-112131108-11415-102000304010000000000";

// One keyword line as the program writes it.
inline std::string line(const std::string& keyword, const std::string& value) {
    std::string s = keyword;
    s.resize(15, ' ');
    return s + " = " + value + "\r\n";
}

// The fields of a text between separators.
inline std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, separator)) fields.push_back(field);
    return fields;
}

}  // namespace kb::report_testing
