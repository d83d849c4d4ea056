// A positions store of a million songs through a whole start and quit of
// the plugin, timed under Wine.
#pragma once

namespace kestrune::bench {

// Prints positions-1m-kept, positions-1m-start-ms, positions-1m-quit-save-ms
// and, against a bare read of the same file, positions-1m-start-vs-read.
void benchBigPositions();

}  // namespace kestrune::bench
