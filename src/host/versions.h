// The host versions (the player's answer to code 0) from which the plugin
// speaks to the host differently.
#pragma once

namespace kestrune {

// From this version the player names its plugin folder (code 336), where
// both settings files live.
constexpr int kHostWithPluginFolder = 0x5011;
// From this version the library takes tree images (code 0x140).
constexpr int kHostWithTreeImages = 0x5030;
// Above this version the library takes nodes with a UTF-16 title and an
// image (code 0x133); up to it, with an 8-bit title (code 0x101).
constexpr int kHostWithOldNodes = 0x5030;

constexpr bool registersTreeImages(int hostVersion) { return hostVersion >= kHostWithTreeImages; }
constexpr bool takesWideNodes(int hostVersion) { return hostVersion > kHostWithOldNodes; }

}  // namespace kestrune
