// A minimal PNG encoder for the host's screenshots: 8-bit RGB, no filtering,
// and a zlib stream of stored (uncompressed) deflate blocks, so it needs no
// compression library. Plain C++, no Windows headers.
#pragma once

#include <cstdint>
#include <vector>

namespace devhost {

// rgb holds height rows of width pixels, three bytes each (red, green, blue),
// with no padding. Returns the bytes of the PNG file, or nothing if the
// sizes do not match.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace devhost
