// The positions editor and the quit save at 100,000 songs, timed under Wine.
#pragma once

namespace kestrune::bench {

// Prints editor-import-100k-ms, editor-fill-100k-ms, editor-save-100k-ms,
// editor-delete-100k-ms, editor-refresh-100k-ms and positions-save-100k-ms.
void benchEditor();

}  // namespace kestrune::bench
