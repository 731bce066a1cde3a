/*
 * Computes a CRC-32 one byte at a time from a table built at compile time.
 */
#include "files/crc32.h"

#include <array>

namespace {

constexpr std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

}  // namespace

std::uint32_t Crc32(std::string_view bytes, std::uint32_t previous)
{
    // Inverting `previous` undoes the inversion on return, so the register continues where it
    // stopped; 0 starts it at all ones.
    std::uint32_t c = ~previous;
    for (const char b : bytes) c = kTable[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
    return ~c;
}
