// The match room's side of the game manager: the award panel's links to the kernel, the
// own points while the match runs, and what the match HUD shows.
#include "GameManager.h"

MatchPanel::Links GameManager::MatchPanelLinks() {
  MatchPanel::Links links;
  links.send = [this](WORD main, WORD sub, const void* data, WORD size) {
    return kernel_.SendSocketData(main, sub, data, size);
  };
  links.leave = [this] { CloseGameWindow(); };
  links.nickName = [this] {
    IGameUserItem* me = kernel_.GetMeUserItem();
    return me ? std::u16string(me->GetNickName()) : std::u16string();
  };
  links.roomName = [this] { return std::u16string(kernel_.GetServerAttribute().szServerName); };
  return links;
}

void GameManager::UpdateMatchScore() {
  if (!MatchRoom()) return;
  if (IGameUserItem* me = kernel_.GetMeUserItem()) {
    const WORD chair = OwnChair();
    personalPoints_ = me->GetUserScore();
    // A zero denominator from the server leaves the points at the user's score.
    if (ValidChair(chair) && seats_[chair].base > 0 && exchange_[1] != 0)
      personalPoints_ += (seats_[chair].score - seats_[chair].base) * exchange_[0] / exchange_[1];
    return;
  }
  if (matchRank_ >= 1 && matchRank_ <= matchPoints_.size()) personalPoints_ = matchPoints_[matchRank_ - 1];
}

MatchHudState GameManager::MatchHudView() const {
  MatchHudState state;
  state.now = now_;
  state.start = matchStart_;
  state.end = matchEnd_;
  state.rank = matchRank_;
  state.players = matchPlayers_;
  state.personalPoints = personalPoints_;
  state.points = matchPoints_;
  state.roomName = kernel_.GetServerAttribute().szServerName;
  return state;
}
