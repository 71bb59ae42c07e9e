/*
 * Stateless lookups from a kind, or a dish style, to picture names, depths and catch flags. Input
 * that a table does not list falls to its default: 0, null, plain depths, the halo pair or an
 * empty show.
 */
#include "FishLooks.h"

int FishPictureOfKind(int kind) {
  if (kind >= 0 && kind <= 23) return kind + 1;
  if (kind == 40 || kind == 43) return kind + 1;
  return 0;
}

FishDepths FishDepthsOfKind(int kind, bool attachedEffect) {
  FishDepths d{kind == 18 ? 0.549f : 0.55f, kind == 18 ? 0.549f : 0.55f};
  if (kind == 12 && attachedEffect) d = {0.548f, 0.548f};
  // Kind 22 keeps 0.55 while alive; its death alone moves to 0.401.
  if (kind == 22) d.death = 0.401f;
  return d;
}

float FishDrawScaleOfKind(int kind) { return kind == 40 ? 1.2f : 1.0f; }

KingDish KingDishOfStyle(std::uint32_t style) {
  if (style == 1) return {"dish1", "dish1_die"};
  return {"halo", "halo_die"};
}

FishFrameSet FishFramesOfKind(int kind) {
  if (kind == 41) return {"fish_cs_%d", 35};
  if (kind == 42) return {"fish_sx_%d", 40};
  return {nullptr, 0};
}

const char* BossAnimationOfKind(int kind) {
  if (kind == 23) return "bomb_die_golden76";
  if (kind == 42) return "shouxing_die_blue58";
  return nullptr;
}

CatchShow CatchShowOfKind(int kind) {
  CatchShow show;
  if (kind >= 24 && kind <= 29) {
    show.sound4 = true;
    return show;
  }
  // Kinds 24 to 29 have returned already, so 17 to 23 and 30 to 42 go on.
  if (kind < 17 || kind == 43 || kind > 43) return show;
  show.stopEmitters = true;
  show.wholeScreen = kind == 23;
  if (kind == 23) show.emitters = {"海啸来袭爆炸", nullptr};
  if (kind == 19) show.emitters = {"Star4", "一网打尽爆炸"};
  if (kind == 21) show.emitters = {"定海", nullptr};
  if (kind == 17 || kind == 18 || kind == 20) show.emitters = {"一网打尽爆炸", nullptr};
  if (kind >= 40 && kind <= 42) show.emitters = {"鱼雷爆炸", nullptr};
  // Kinds 30 to 39 leave with just their emitters stopped: no named emitter, shake or sound.
  if (kind >= 30 && kind <= 39) return show;
  show.iceFrame = kind == 21;
  show.shake = kind == 23 ? 50 : 25;
  show.sound4 = true;
  return show;
}
