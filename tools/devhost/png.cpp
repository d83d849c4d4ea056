// PNG writing for screenshots: chunks with CRC-32, an uncompressed zlib
// stream with Adler-32. See png.h.
#include "png.h"

#include <array>
#include <cstddef>

namespace devhost {
namespace {

// Builds a PNG file in memory from raw RGB rows. encodePng() checks the sizes and adds the filter
// bytes, zlibStored() wraps the result in blocks without compressing it, and putChunk() appends
// each part to the growing file and takes its checksum from the bytes just appended. The table
// made here lets crc32() work a byte at a time; it is built on the first call and kept.
std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = makeCrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
  constexpr std::uint32_t kMod = 65521;
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    // Reducing at every byte keeps both sums below 65536, so they fit the two halves of the
    // result.
    a = (a + byte) % kMod;
    b = (b + a) % kMod;
  }
  return (b << 16) | a;
}

void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// A chunk is length, type, data, and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              const std::vector<std::uint8_t>& data) {
  putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeStart = out.size();
  // Leaves out the literal's terminating null, which must not enter the file or the checksum.
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBigEndian32(out, crc32(out.data() + typeStart, out.size() - typeStart));
}

// zlib header, stored deflate blocks of at most 65535 bytes, Adler-32.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
  constexpr std::size_t kMaxBlock = 65535;
  std::vector<std::uint8_t> out{0x78, 0x01};
  std::size_t pos = 0;
  // Runs at least once, so empty input still gives the final block the stream must have. 65536
  // bytes give two blocks, of 65535 and 1.
  do {
    const std::size_t len = raw.size() - pos < kMaxBlock ? raw.size() - pos : kMaxBlock;
    const bool last = pos + len == raw.size();
    out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    const auto len16 = static_cast<std::uint16_t>(len);
    // The length is followed by its complement, both low byte first, unlike the PNG fields: 10 is
    // written 0A 00 F5 FF.
    const auto nlen16 = static_cast<std::uint16_t>(~len16);
    out.push_back(static_cast<std::uint8_t>(len16));
    out.push_back(static_cast<std::uint8_t>(len16 >> 8));
    out.push_back(static_cast<std::uint8_t>(nlen16));
    out.push_back(static_cast<std::uint8_t>(nlen16 >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
               raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
    pos += len;
  } while (pos < raw.size());
  // The checksum covers the data before wrapping, not the blocks.
  putBigEndian32(out, adler32(raw));
  return out;
}

}  // namespace

// Gives nothing unless rgb has exactly width * height * 3 bytes. A 2 by 2 picture takes 12 bytes,
// and raw holds 14 with one filter byte for each row.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
  if (width <= 0 || height <= 0) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  if (rgb.size() != rowBytes * static_cast<std::size_t>(height)) return {};

  // Each scanline starts with its filter type, 0 (none).
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const auto row = rgb.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y));
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
  }

  std::vector<std::uint8_t> header;
  putBigEndian32(header, static_cast<std::uint32_t>(width));
  putBigEndian32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", zlibStored(raw));
  putChunk(png, "IEND", {});
  return png;
}

}  // namespace devhost
