// A sprite whose source rectangle steps through frames laid out on one texture, left to
// right from the source rectangle, wrapping into row bands at the image's right edge.
// Used on the engine's thread.
#pragma once

#include "hgeSprite.h"

enum {
  HGEANIM_FWD = 0,
  HGEANIM_REV = 1,
  HGEANIM_PINGPONG = 2,
  HGEANIM_NOPINGPONG = 0,
  HGEANIM_LOOP = 4,
  HGEANIM_NOLOOP = 0,
};

class hgeAnimation : public hgeSprite {
 public:
  hgeAnimation(HTEXTURE tex, int nframes, float FPS, float x, float y, float w, float h);
  hgeAnimation(const hgeAnimation& anim) = default;
  hgeAnimation& operator=(const hgeAnimation& anim) = default;

  void Play();
  void Stop() { bPlaying = false; }
  void Resume() { bPlaying = true; }
  void Update(float fDeltaTime);
  bool IsPlaying() const { return bPlaying; }

  void SetTexture(HTEXTURE tex);
  void SetMode(int mode);
  void SetSpeed(float FPS) { fSpeed = FPS > 0.0f ? 1.0f / FPS : 1.0f / 12.0f; }
  void SetFrame(int n);
  void SetFrames(int n) { nFrames = n; }

  // Frame sizes and positions in whole texels: rounded to the nearest (the default) or, as
  // the slot game's build has them, truncated. Process-wide; set before animations run.
  static void SetRoundedFrames(bool nearest);

  int GetMode() const { return Mode; }
  float GetSpeed() const { return 1.0f / fSpeed; }
  int GetFrame() const { return nCurFrame; }
  int GetFrames() const { return nFrames; }
  int GetFrameCount() const { return nFrames; }
  // The width of the image the frames are laid out over (its own width, not the texture's).
  int GetStripWidth() const { return orig_width; }

 private:
  bool Valid() const;

  int orig_width;
  bool bPlaying;
  float fSpeed;
  float fSinceLastFrame;
  int Mode;
  int nDelta;
  int nFrames;
  int nCurFrame;
};
