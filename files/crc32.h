// The CRC-32 of zlib, gzip and PNG (polynomial 0xEDB88320, reflected), so
// that zlib.crc32 and every other common tool checks what the program
// records.
#pragma once

#include <cstdint>
#include <string_view>

// The CRC of `bytes` following on from that of the bytes before them
// (`previous`, 0 for none): Crc32(b, Crc32(a)) == Crc32(a + b).
std::uint32_t Crc32(std::string_view bytes, std::uint32_t previous = 0);
