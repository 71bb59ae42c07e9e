// What the end of a beasts game settled for the own seat and the banker, as the end
// summary shows it. Threads: the user-interface thread.
#pragma once

#include "types.h"

struct tagEndScores {
  LONGLONG lUserScore = 0;
  LONGLONG lUserReturnScore = 0;
  LONGLONG lBankerScore = 0;
  LONGLONG lRevenue = 0;
  LONGLONG lRevenue2 = 0;
  // The fee the summary shows: the second when above 0, else the first.
  LONGLONG ShownRevenue() const { return lRevenue2 > 0 ? lRevenue2 : lRevenue; }
};
