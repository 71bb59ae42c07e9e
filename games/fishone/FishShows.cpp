/*
 * Runs the coin, chip and bingo views of the seats behind one interface. Attach stores the context
 * and builds the three views from it; Update, Render and Clear then go to each of them. The views
 * call back through small wrappers that supply a default when the context leaves a function empty.
 */
#include "FishShows.h"

std::unique_ptr<CSeatShows> MakeSeatShows() { return std::make_unique<FishShows>(); }

// Attaches the empty context so that the three views exist before the game supplies its own.
FishShows::FishShows() { Attach(context_); }

// Each call replaces all three views, so shows still running are lost. The wrappers read context_
// through this rather than keeping a copy of its functions.
void FishShows::Attach(const SeatShowContext& context) {
  context_ = context;
  auto random = [this](float a, float b) { return context_.random ? context_.random(a, b) : a; };
  auto clock = [this] { return context_.clock ? context_.clock() : 0u; };
  auto seat = [this](std::uint16_t chair) { return context_.seatPoint ? context_.seatPoint(chair) : SeatPoint{0, 0}; };
  auto sound = [this](int effect) {
    if (context_.playEffect) context_.playEffect(effect);
  };
  auto mirror = [this](float& x, float& y) {
    if (context_.mirror) context_.mirror(x, y);
  };
  coins_ = std::make_unique<CCoinManager>(random);
  coins_->SetScreenWidth(context_.width);
  coins_->SetMirror(mirror);
  jettons_ = std::make_unique<CJettonView>(clock);
  jettons_->SetScale(context_.width / 1601, context_.height / 900);
  jettons_->SetMirror(mirror);
  bingo_ = std::make_unique<CBingoView>(seat, sound);
  bingo_->SetMirror(mirror);
  // New views have no pictures yet, so they are loaded again if the old ones had been.
  if (loaded_) LoadResources();
}

bool FishShows::LoadResources() {
  coins_->LoadResources(context_.cache);
  jettons_->LoadResources(context_.cache);
  bingo_->LoadResources(context_.cache);
  loaded_ = true;
  return true;
}

void FishShows::Update(float dt) {
  coins_->Update(dt);
  jettons_->Update(dt);
  bingo_->Update(dt);
}

void FishShows::Render(float dx, float dy, float hscale, float vscale, bool flipped) {
  bingo_->Render(dx, dy, hscale, vscale, flipped);
  coins_->Render(dx, dy, hscale, vscale, flipped);
  jettons_->Render(dx, dy, hscale, vscale, flipped);
}

void FishShows::Clear() {
  coins_->Clear();
  jettons_->Clear();
  bingo_->Clear();
}

void FishShows::AddCoins(int kind, const PathPoint& start, std::uint16_t chair, std::int64_t score) {
  if (chair >= 6) return;
  SeatPoint target = context_.seatPoint ? context_.seatPoint(chair) : SeatPoint{0, 0};
  coins_->AddCoins(kind, start, {target.x, target.y}, chair, score);
}
