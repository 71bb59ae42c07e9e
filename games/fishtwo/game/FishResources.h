// The pictures the table's fish cannot go without, checked once while the table loads:
// every base kind's live and dying animation, the dishes and halos, the score digits and
// the frame lists of the kinds that play sprites. Loading thread.
#pragma once

#include <atomic>
#include <string>

class hgeResourceCache;

// False at the first one missing, its name in `missing`; the progress grows by one after
// each odd base kind.
bool CheckFishResources(hgeResourceCache& cache, std::atomic<int>* progress, std::string& missing);
