// Reading and writing a whole file's bytes in tests, to set up a file and to check what is on disk.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace dirpad::testing {

inline std::string contents(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void write(const std::string& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace dirpad::testing
