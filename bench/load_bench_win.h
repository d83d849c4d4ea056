// Folder-load figures at the listing limit (bench/load_bench_win.cpp).
#pragma once

namespace kestrune::bench_loads {
// With both bench libraries given (20,000 and 100,000 songs), prints the
// load figures; true when the caller is to run nothing else.
bool runLoadFigures(int argc, char** argv);
}  // namespace kestrune::bench_loads
