// The programs that run the plugin's views themselves carry its resources:
// the texts the views show come from their string table, as in the DLL.
#include "base/texts_win.h"

namespace {

const bool installed = (kestrune::installResourceTexts(), true);

}  // namespace
