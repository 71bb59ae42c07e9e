/*
 * Supplies boards, dice and bonus games, scripted ones first. LoadScript sorts the script's lines
 * into three queues, and each dealing method takes the front of its own queue, turning to random_
 * once that queue is empty. The queues are independent: order matters among lines of one kind, not
 * between a board line and a dice line.
 */
#include "SlotDealer.h"

#include <sstream>
#include <vector>

#include "SlotRules.h"
#include "crand.h"

namespace slot {

SlotDealer::SlotDealer(Random random) : random_(std::move(random)) {}

SlotDealer::Random SlotDealer::SeededRandom(unsigned int seed) {
  // Seeding acts on the shared generator, so a later call also restarts the sequence for sources
  // returned earlier.
  win32::SeedRandom(seed);
  return [](uint32_t bound) { return static_cast<uint32_t>(win32::Random()) % bound; };
}

bool SlotDealer::LoadScript(const std::string& text, int* badLine) {
  // Parsing fills local queues that are moved into the members only after the last line. A bad
  // line thus leaves the previous script in place, and a good script replaces whatever was still
  // undealt.
  std::deque<CMD_S_SpinResult> boards;
  std::deque<CMD_S_Dice> dice;
  std::deque<CMD_S_BonusGame> bonus;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string kind;
    // Blank and comment-only lines are skipped after being counted, so badLine matches the line in
    // the text.
    if (!(words >> kind)) continue;
    std::vector<int32_t> values;
    int32_t v;
    while (words >> v) values.push_back(v);
    // The loop above ends at the end of the line or at something that is no number; a stray word
    // such as "x" stops it before the end and makes the line bad.
    bool ok = words.eof();
    auto icons = [&](std::size_t n) {
      if (values.size() != n) return false;
      for (int32_t icon : values)
        if (!IsValidIcon(icon)) return false;
      return true;
    };
    if (ok && kind == "board" && icons(15)) {
      CMD_S_SpinResult b;
      for (int i = 0; i < 15; ++i) b.nBoard[i] = values[i];
      boards.push_back(b);
    } else if (ok && kind == "dice" && values.size() == 2 && values[0] >= 0 && values[0] <= 5 && values[1] >= 0 &&
               values[1] <= 5) {
      // The first die goes in the low byte and the second in the high byte: "dice 2 3" becomes
      // 0x0302.
      dice.push_back({static_cast<uint16_t>(values[0] | (values[1] << 8))});
    } else if (ok && kind == "bonus" && icons(5)) {
      bonus.push_back({{values[0], values[1], values[2], values[3]}, values[4]});
    } else {
      if (badLine) *badLine = number;
      return false;
    }
  }
  boards_ = std::move(boards);
  dice_ = std::move(dice);
  bonus_ = std::move(bonus);
  return true;
}

CMD_S_SpinResult SlotDealer::DealBoard() {
  if (!boards_.empty()) {
    CMD_S_SpinResult b = boards_.front();
    boards_.pop_front();
    return b;
  }
  CMD_S_SpinResult b;
  for (int32_t& icon : b.nBoard) icon = static_cast<int32_t>(random_(kIcons));
  return b;
}

CMD_S_Dice SlotDealer::ThrowDice() {
  if (!dice_.empty()) {
    CMD_S_Dice d = dice_.front();
    dice_.pop_front();
    return d;
  }
  // The first die is drawn before the second, so a given seed repeats the same throw.
  uint32_t first = random_(6), second = random_(6);
  return {static_cast<uint16_t>(first | (second << 8))};
}

CMD_S_BonusGame SlotDealer::DealBonus() {
  if (!bonus_.empty()) {
    CMD_S_BonusGame g = bonus_.front();
    bonus_.pop_front();
    return g;
  }
  CMD_S_BonusGame g;
  for (int32_t& icon : g.nInner) icon = static_cast<int32_t>(random_(kIcons));
  // Any ring cell: a quarter of a lap's cells are emblem corners, so the bonus ends.
  g.nRingIcon = kBonusRing[random_(kRingCells)];
  return g;
}

}  // namespace slot
