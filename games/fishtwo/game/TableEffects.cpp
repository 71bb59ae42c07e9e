/*
 * Fills in three of the catch services with calls into the game, and starts the fireworks of a
 * scene switch. The callbacks keep a reference to the game, so it must outlive the services that
 * hold them.
 */
#include "TableEffects.h"

#include <cstdio>

#include "MP_Manager.h"
#include "crand.h"
#include "hgeSprite.h"

void BindGameEffects(CatchServices& services, GameManager& game, std::function<hgeSprite*(const char*)> sprites) {
  services.screenShake = [&game](int steps) { game.StartScreenShake(steps); };
  services.wholeScreen = [&game](int chair) {
    // The check comes before the cast, which would turn a negative chair into a large one.
    if (ValidChair(chair)) game.Cannons().StartCenterEffect(static_cast<std::uint16_t>(chair));
  };
  services.iceFrame = [&game, sprites = std::move(sprites)](float, float) {
    char name[24];
    // The remainder picks one of two frames, spr_ice_frame0 or spr_ice_frame1.
    std::snprintf(name, sizeof name, "spr_ice_frame%d", win32::Random() % 2);
    hgeSprite* frame = sprites ? sprites(name) : nullptr;
    if (frame == nullptr) return;
    frame->SetDepth(0.6f);
    // Ten seconds over the whole table, fading in to 0.6 and pulsing up to 0.7.
    game.CatchEffects().AddSpriteEffect(frame, 10.0f, 0, 0, 0, 0.6f, 0.7f, 2.0f, 1.0f, 1.0f, 1.0f, 0);
  };
}

void StartSwitchFireworks(MP_Manager* particles, float width, float height) {
  if (particles == nullptr) return;
  const char* names[2] = {"Fireworks3", "Fireworks11"};
  // In a 1601 x 900 window the first stands at (800.5, 900), the second at (800.5, 360).
  const float at[2][2] = {{width / 2, height}, {width / 2, height * 2 / 5}};
  for (int i = 0; i < 2; ++i) {
    MP_Emitter* e = particles->GetEmitterByName(names[i]);
    if (e == nullptr) continue;
    e->Move(MP_POSITION{at[i][0], at[i][1], 0.45f});
    e->SetScale(1.5f * width / 1601.0f);
    // Stopping first makes an emitter that is still running start over.
    e->SetState(MAGIC_STATE_STOP);
    e->SetState(MAGIC_STATE_UPDATE);
  }
}
