// Sorting and searching a real view of 1,000,000 rows, timed under Wine.
#pragma once

namespace kestrune::bench {

// With KESTRUNE_BENCH_1M naming a sample library whose "Big Folder" holds
// 1,000,000 songs, prints view-sort-1m-vs-std-sort,
// view-search-narrow-1m-vs-std-sort and view-search-clear-1m-vs-std-sort.
void benchSortAt1m();

}  // namespace kestrune::bench
