/*
 * Binds the shared match window to this game: HooksOf turns the links into the window's hooks
 * while the constructor builds it.
 */
#include "MatchPanel.h"

#include "hgeResourceCache.h"

MatchWindow::Hooks MatchPanel::HooksOf(Links links) {
  MatchWindow::Hooks hooks;
  hooks.signUp = [send = std::move(links.send)] {
    // The record lives just for this call, so the sender must not keep the pointer.
    const FishTwoMatchSignUp record{kSignUpValue};
    if (send) send(MDM_GR_MATCH, SUB_C_MATCH_SIGNUP, &record, sizeof record);
  };
  hooks.close = std::move(links.leave);
  hooks.nickName = std::move(links.nickName);
  hooks.roomName = std::move(links.roomName);
  return hooks;
}

MatchPanel::MatchPanel(Links links) : window_(nullptr, nullptr, HooksOf(std::move(links))) {}

void MatchPanel::LoadResources(hgeResourceCache& cache, FontSprite* font) {
  window_.SetFont(font);
  window_.LoadResources(cache);
}
