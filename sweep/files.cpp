/*
 * Reads whole files into strings and writes them through the atomic writer, whose FileError leaves
 * here as SweepError, which main catches and prints.
 */
#include "sweep/files.h"

#include <fstream>
#include <sstream>

#include "files/atomic_file.h"
#include "sweep/plan.h"

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteAtomically(const std::string& path, const std::string& content)
{
    try {
        WriteFileAtomically(path, content);
    } catch (const FileError& e) {
        throw SweepError(e.what());
    }
}
