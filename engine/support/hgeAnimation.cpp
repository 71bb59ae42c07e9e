/*
 * Plays frames by moving the sprite's texture rectangle over time. Update gathers elapsed time
 * and, for each full frame period, calls SetFrame, which finds the frame's place on the image. At
 * either end the mode decides whether play stops, turns back or wraps round.
 */
#include "hgeAnimation.h"

#include <cmath>

namespace {
bool g_rounded = true;
int Whole(float v) { return g_rounded ? static_cast<int>(std::lround(v)) : static_cast<int>(v); }
}  // namespace

void hgeAnimation::SetRoundedFrames(bool nearest) { g_rounded = nearest; }

hgeAnimation::hgeAnimation(HTEXTURE tex, int nframes, float FPS, float x, float y, float w, float h)
    : hgeSprite(tex, x, y, w, h), orig_width(hge->Texture_Width(tex, true)), bPlaying(false),
      fSpeed(FPS > 0.0f ? 1.0f / FPS : 1.0f / 12.0f), fSinceLastFrame(-1.0f), Mode(HGEANIM_FWD | HGEANIM_LOOP),
      nDelta(1), nFrames(nframes), nCurFrame(0) {
  SetFrame(0);
}

void hgeAnimation::SetTexture(HTEXTURE tex) {
  hgeSprite::SetTexture(tex);
  orig_width = hge->Texture_Width(tex, true);
}

// The width limits keep both Whole(width) and the column count at 1 or more, so the divisions in
// SetFrame cannot be by zero.
bool hgeAnimation::Valid() const {
  return quad.tex != 0 && nFrames > 0 && width >= 1.0f && height > 0.0f && orig_width > 0 &&
         width <= static_cast<float>(orig_width) && tex_width > 0.0f && tex_height > 0.0f;
}

void hgeAnimation::Play() {
  bPlaying = true;
  // -1 marks a fresh start: the first Update sets the clock to 0 and does not count its own step.
  fSinceLastFrame = -1.0f;
  if (Mode & HGEANIM_REV) {
    nDelta = -1;
    SetFrame(nFrames - 1);
  } else {
    nDelta = 1;
    SetFrame(0);
  }
}

void hgeAnimation::SetMode(int mode) {
  Mode = mode;
  if (mode & HGEANIM_REV) {
    nDelta = -1;
    SetFrame(nFrames - 1);
  } else {
    nDelta = 1;
    SetFrame(0);
  }
}

void hgeAnimation::SetFrame(int n) {
  if (!Valid()) {
    nCurFrame = 0;
    bPlaying = false;
    return;
  }
  const int cols = orig_width / Whole(width);
  n %= nFrames;
  if (n < 0) n += nFrames;
  nCurFrame = n;

  float u = tx + static_cast<float>(n) * width;
  float v = ty;
  // Only the first band starts at tx; later ones start at the image's left edge. With a 256 wide
  // image, tx 64 and width 64, frame 3 would begin at 256, so 3 is taken off and it lands at u 0,
  // one height down.
  if (u > static_cast<float>(orig_width) - width) {
    n -= Whole(static_cast<float>(orig_width) - tx) / Whole(width);
    u = width * static_cast<float>(n % cols);
    v += height * static_cast<float>(n / cols + 1);
  }
  SetTexRect(u, v, width, height);
  ReapplyMirror();
}

void hgeAnimation::Update(float fDeltaTime) {
  if (!bPlaying || !Valid() || fSpeed <= 0.0f) return;
  // An endless or undefined step would never run down.
  if (!std::isfinite(fDeltaTime)) return;

  if (fSinceLastFrame == -1.0f)
    fSinceLastFrame = 0.0f;
  else
    fSinceLastFrame += fDeltaTime;

  while (fSinceLastFrame >= fSpeed) {
    const float left = fSinceLastFrame - fSpeed;
    if (left == fSinceLastFrame) {  // too far behind for float steps: drop the backlog
      fSinceLastFrame = 0.0f;
      break;
    }
    fSinceLastFrame = left;

    // Mode 4 or 5 changes nothing here, and SetFrame's modulo wraps the step to the other end. A
    // turn shows the end frame once: of 4 frames, 3 is followed by 2.
    if (nCurFrame + nDelta == nFrames) {
      switch (Mode) {
        case 0: case 3: bPlaying = false; break;
        case 2: case 6: case 7: nDelta = -nDelta; break;
        default: break;
      }
    } else if (nCurFrame + nDelta < 0) {
      switch (Mode) {
        case 1: case 2: bPlaying = false; break;
        case 3: case 6: case 7: nDelta = -nDelta; break;
        default: break;
      }
    }
    if (bPlaying) SetFrame(nCurFrame + nDelta);
  }
}
