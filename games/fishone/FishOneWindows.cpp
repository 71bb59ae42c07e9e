#include "FishOneWindows.h"

#include "GameManager.h"

FishOneWindows::FishOneWindows(GameManager& game, HGE* hge, hgeResourceCache& cache, const std::string& prefix)
    : game_(game),
      notices_(hge, CreateSystemFont({"SimSun-bold.ttf", "simhei.ttf", "simsun.ttc"}, 30)),
      lottery_(hge, cache, *this),
      stunts_(hge, &cache, prefix) {
  notices_.LoadResources(cache);
  CStuntEffects::SetInstance(&stunts_);
}

FishOneWindows::~FishOneWindows() = default;

bool FishOneWindows::Update(float dt, float sx) {
  notices_.Update(sx);
  stunts_.Emitters().Update(dt);
  return lottery_.Update(dt, true);
}

void FishOneWindows::Render(float sx, float sy, bool flipped) {
  stunts_.Emitters().Render();
  lottery_.Render(sx, sy, flipped);
  notices_.Render(sx, sy);
}

void FishOneWindows::SendLotteryRequest() { game_.SendEmptyGameMessage(SUB_C_LOTTERY); }
void FishOneWindows::ShowBingo(std::uint16_t seat, int kind, std::int64_t prize) {
  game_.Layers().shows->ShowBingo(seat, kind, prize);
}
void FishOneWindows::AddLotteryScore(std::uint8_t part, std::int64_t prize) { game_.AddLotteryScore(part, prize); }
bool FishOneWindows::IsViewFlipped() const { return game_.IsViewFlipped(); }
