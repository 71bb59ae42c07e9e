// Texts the beasts game builds from scores: the panels' grouped numbers, the
// bet summary and the end summary. Any thread.
#pragma once

#include <string>

#include "BeastsProtocol.h"
#include "EndScores.h"

// "0", or the digits grouped by three with "," and a leading "-" when negative.
std::u16string FormatScore(LONGLONG score);
// "您的竞猜为：" with every own bet above 0, or "您的竞猜为：0" without one.
std::u16string BuildBetSummary(const LONGLONG ownBets[AREA_COUNT + 1]);
// The end-of-game lines, each ended by "\r\n".
std::u16string BuildEndSummary(const tagEndScores& scores, bool ownIsBanker, LONGLONG ownTotalBet);
// A decimal text (optionally signed) with "," between groups of three digits.
std::u16string GroupDigits(const std::u16string& digits);
