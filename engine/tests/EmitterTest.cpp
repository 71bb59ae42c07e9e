// Particle descriptions, emitters and emitter sets on a headless engine.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "FontFilesKit.h"
#include "HeadlessEngine.h"
#include "hgeEmitter.h"
#include "hgeEmitterSet.h"
#include "hgeSprite.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Particles that stay where they are born and live long.
hgeEmitterInfo StillInfo(int emission, float lifetime) {
  // Fields not set below stay zero, speed and gravity among them, which is what keeps the
  // particles in place.
  hgeEmitterInfo i{};
  i.nEmission = emission;
  i.fLifetime = lifetime;
  i.fParticleLifeMin = i.fParticleLifeMax = 100.0f;
  i.fSizeStart = i.fSizeEnd = 1.0f;
  i.colColorStart = i.colColorEnd = {1, 1, 1, 1};
  return i;
}

class EmitterTest : public FontFiles {
 protected:
  // The base fixture is set up first and torn down last, so hge_ is used here only between the
  // two.
  void SetUp() override {
    FontFiles::SetUp();
    ASSERT_TRUE(StartHeadless(static_cast<HGE_Impl*>(hge_)));
  }
  void TearDown() override {
    hge_->System_Close();
    FontFiles::TearDown();
  }
  // The vertices of the first quads drawn by draw, read back from the batch buffer.
  std::vector<hgeVertexData> Drawn(int quads, const std::function<void()>& draw) {
    EXPECT_TRUE(hge_->Gfx_BeginScene(0));
    int max = 0;
    hgeVertexData* buf = hge_->Gfx_OpenBatch(HGEPRIM_QUADS, 0, BLEND_DEFAULT, &max);
    // Fills the start of the batch with a marker and closes it with no primitives. Vertices that
    // draw does not write still hold -999 when the batch is opened again, which is how a caller
    // can tell that nothing was drawn.
    for (int i = 0; i < quads * 4; ++i) buf[i] = hgeVertexData{-999, -999, -999, 0, -999, -999};
    hge_->Gfx_CloseBatch(0);
    draw();
    buf = hge_->Gfx_OpenBatch(HGEPRIM_QUADS, 0, BLEND_DEFAULT, &max);
    std::vector<hgeVertexData> out(buf, buf + quads * 4);
    hge_->Gfx_CloseBatch(0);
    hge_->Gfx_FinishScene();
    return out;
  }
};

TEST(EmitterRecord, FieldsAtTheirOffsets) {
  hgeEmitterInfo in{};
  in.nEmission = 77;
  in.fLifetime = -1.0f;
  in.bRelative = true;
  in.fSpeedMin = 1000.0f;
  in.fSpeedMax = 1100.0f;
  in.fSizeStart = 0.75f;
  in.fSpinStart = 0.123456f;
  in.fSpinEnd = 3.0f;
  in.colColorStart = {-1.0f, 0.5f, 0.25f, 1.0f};
  in.fAlphaVar = 0.5f;
  BYTE rec[kEmitterRecordSize];
  WriteEmitterInfo(in, rec);
  auto f = [&](int at) {
    // Copied byte by byte, so the offset needs no alignment.
    float v;
    std::memcpy(&v, rec + at, 4);
    return v;
  };
  EXPECT_EQ(rec[4], 77);
  EXPECT_EQ(rec[28], 1);
  EXPECT_FLOAT_EQ(f(32), 1000.0f);
  EXPECT_FLOAT_EQ(f(36), 1100.0f);
  EXPECT_FLOAT_EQ(f(64), 0.75f);
  EXPECT_FLOAT_EQ(f(76), 0.123456f);
  EXPECT_FLOAT_EQ(f(80), 3.0f);
  EXPECT_FLOAT_EQ(f(88), -1.0f);
  EXPECT_FLOAT_EQ(f(124), 0.5f);

  std::memset(rec, 0xAB, 4);  // a stale 32-bit sprite pointer is ignored
  hgeEmitterInfo out{};
  ASSERT_TRUE(ReadEmitterInfo(rec, sizeof rec, &out));
  EXPECT_EQ(out.sprite, nullptr);
  EXPECT_EQ(out.nEmission, 77);
  EXPECT_TRUE(out.bRelative);
  EXPECT_FLOAT_EQ(out.fSpeedMax, 1100.0f);
  EXPECT_FLOAT_EQ(out.colColorStart.g, 0.5f);
  EXPECT_FLOAT_EQ(out.fAlphaVar, 0.5f);

  // A short record is read only as far as it goes.
  hgeEmitterInfo part{};
  // 34 bytes cover the flag at offset 28 but cut the float at 32 to 36 in half, so the flag is
  // read and the minimum speed keeps its zero.
  EXPECT_FALSE(ReadEmitterInfo(rec, 34, &part));
  EXPECT_TRUE(part.bRelative);
  EXPECT_FLOAT_EQ(part.fSpeedMin, 0.0f);
}

TEST_F(EmitterTest, UnreadableOrShortFileLeavesAZeroDescription) {
  hgeEmitterInfo in = StillInfo(30, -1.0f);
  BYTE rec[kEmitterRecordSize];
  WriteEmitterInfo(in, rec);
  const std::string whole = Write("whole.psi", std::string(reinterpret_cast<char*>(rec), sizeof rec));
  // The first 100 bytes still contain the emission of 30 at offset 4, so an emission of 0 below
  // shows that a partly read description is discarded whole.
  const std::string shortFile = Write("short.psi", std::string(reinterpret_cast<char*>(rec), 100));
  hgeSprite sprite(0, 0, 0, 8, 8);

  hgeEmitter good(whole.c_str(), &sprite);
  EXPECT_EQ(good.Info().nEmission, 30);
  EXPECT_EQ(good.Info().sprite, &sprite);
  for (const std::string& name : {shortFile, rel_ + "\\missing.psi"}) {
    hgeEmitter e(name.c_str(), &sprite);
    EXPECT_EQ(e.Info().nEmission, 0) << name;
    EXPECT_FLOAT_EQ(e.Info().fParticleLifeMax, 0.0f) << name;
    EXPECT_TRUE(e.IsStopped());
    // Starting an emitter with a zero description must be harmless and give no particles.
    e.Start();
    e.Update(0.5f);
    EXPECT_EQ(e.GetParticlesAlive(), 0) << name;
  }
}

TEST_F(EmitterTest, EmissionRoundsToNearestAndCarries) {
  struct Case {
    int emission;
    float dt;
    std::vector<int> counts;
  };
  // 5 x 0.5 is exactly 2.5: a half goes to the even neighbour, and the half owed carries.
  const Case cases[] = {{30, 1.0f / 30.0f, {1, 1, 1, 1}},
                        {45, 1.0f / 30.0f, {2, 1, 2, 1}},
                        {0, 1.0f / 30.0f, {0, 0}},
                        {5, 0.5f, {2, 3, 2, 3}},
                        {7, 0.5f, {4, 3, 4, 3}}};
  // The particles outlive the loop, so each rise in the live count is the number born in that
  // step. For 7 at 0.5 s, 3.5 are due and 4 are born, leaving -0.5 owed; the next step is due 3.5
  // - 0.5 = 3.
  for (const Case& c : cases) {
    hgeEmitter e(StillInfo(c.emission, -1.0f));
    e.Start();
    int before = 0;
    for (size_t k = 0; k < c.counts.size(); ++k) {
      e.Update(c.dt);
      EXPECT_EQ(e.GetParticlesAlive() - before, c.counts[k]) << c.emission << " step " << k;
      before = e.GetParticlesAlive();
    }
  }
  // At 500 live particles the owed ones are dropped.
  hgeEmitter full(StillInfo(100000, -1.0f));
  full.Start();
  // 100000 a second over 0.01 s asks for 1000 particles, twice what the emitter can hold.
  full.Update(0.01f);
  EXPECT_EQ(full.GetParticlesAlive(), hgeEmitter::kMaxParticles);
  full.Update(0.01f);
  EXPECT_EQ(full.GetParticlesAlive(), hgeEmitter::kMaxParticles);
}

TEST_F(EmitterTest, LifetimeStopKillAndFade) {
  hgeEmitter endless(StillInfo(30, -1.0f));
  endless.Start();
  EXPECT_FLOAT_EQ(endless.GetAge(), -1.0f);
  for (int i = 0; i < 300; ++i) endless.Update(1.0f / 30.0f);
  EXPECT_FALSE(endless.IsStopped());

  hgeEmitterInfo shortLived = StillInfo(30, 2.0f);
  shortLived.fParticleLifeMin = shortLived.fParticleLifeMax = 0.5f;
  hgeEmitter timed(shortLived);
  timed.Start();
  int steps = 0;
  while (!timed.IsStopped() && steps < 1000) {
    timed.Update(0.1f);
    ++steps;
  }
  // A lifetime of 2 s in steps of 0.1 s ends on the twentieth update.
  EXPECT_EQ(steps, 20);
  const int left = timed.GetParticlesAlive();
  // Particles live 0.5 s here, so those born in the last few steps are still alive when the
  // emitter stops.
  EXPECT_GT(left, 0);
  timed.Update(0.1f);
  EXPECT_LE(timed.GetParticlesAlive(), left);  // no new ones

  hgeEmitter fade(StillInfo(30, -1.0f)), kill(StillInfo(30, -1.0f));
  for (hgeEmitter* e : {&fade, &kill}) {
    e->Start();
    e->Update(0.5f);
  }
  fade.Stop(false);
  kill.Stop(true);
  // Half a second at 30 a second gives 15 particles. Stop(false) ends emission and leaves them to
  // live on, while Stop(true) removes them at once.
  EXPECT_EQ(fade.GetParticlesAlive(), 15);
  EXPECT_EQ(kill.GetParticlesAlive(), 0);
}

TEST_F(EmitterTest, RestartLeavesNoTrailAndAMoveDoes) {
  // Width of the band the live particles cover along x.
  auto spread = [](const hgeEmitter& e) {
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < e.GetParticlesAlive(); ++i) {
      lo = std::min(lo, e.Particle(i).vecLocation.x);
      hi = std::max(hi, e.Particle(i).vecLocation.x);
    }
    return hi - lo;
  };
  hgeEmitter moved(StillInfo(1000, -1.0f)), restarted(StillInfo(1000, -1.0f));
  for (hgeEmitter* e : {&moved, &restarted}) {
    // RestartAt also resets the position that births are spread from, so the first 50 particles
    // all appear near 0.
    e->RestartAt(0, 0);
    e->Update(0.05f);
  }
  // Without moving the particles, the old position remains the start of the path, and the next
  // births are scattered between 0 and 200.
  moved.Relocate(200, 0, false);
  // The particles at 0 have to go first, or they would widen the measured band to 200 whatever the
  // restart does.
  restarted.Stop(true);
  restarted.RestartAt(200, 0);
  moved.Update(0.05f);
  restarted.Update(0.05f);
  EXPECT_GT(spread(moved), 150.0f);
  // Each birth is shifted by up to 2 either way, so particles from one point span at most 4.
  EXPECT_LE(spread(restarted), 4.0f);
  for (int i = 0; i < restarted.GetParticlesAlive(); ++i)
    EXPECT_NEAR(restarted.Particle(i).vecLocation.x, 200.0f, 2.0f);

  // Moving with the particles carries them along.
  restarted.Relocate(300, 50, true);
  for (int i = 0; i < restarted.GetParticlesAlive(); ++i) {
    EXPECT_NEAR(restarted.Particle(i).vecLocation.x, 300.0f, 2.0f);
    EXPECT_NEAR(restarted.Particle(i).vecLocation.y, 50.0f, 2.0f);
  }
}

TEST_F(EmitterTest, SeededParticlesFollowTheDrawOrder) {
  hgeEmitterInfo in{};
  in.nEmission = 30;
  in.fLifetime = -1.0f;
  in.fParticleLifeMin = 1.0f;
  in.fParticleLifeMax = 2.0f;
  in.fDirection = 0.5f;
  in.fSpread = 1.0f;
  in.fSpeedMin = 50.0f;
  in.fSpeedMax = 100.0f;
  in.fGravityMin = 10.0f;
  in.fGravityMax = 20.0f;
  in.fSizeStart = 1.0f;
  in.fSizeEnd = 2.0f;
  in.fSizeVar = 0.5f;
  in.colColorStart = {1, 0.5f, 0.25f, 1};
  in.colColorEnd = {0, 0, 0, 0};
  hge_->Rand_SetSeed(12345);
  hgeEmitter e(in);
  e.RestartAt(100, 100);
  e.Update(1.0f / 30.0f);
  ASSERT_EQ(e.GetParticlesAlive(), 1);

  // The same seed is set again and the draws repeated by hand in the emitter's order: life, place
  // on the path, x and y shift, angle, speed, gravity. Adding, removing or reordering a draw in
  // the emitter breaks these checks and the golden positions.
  hge_->Rand_SetSeed(12345);
  auto r = [&](float a, float b) { return hge_->Rand_FloatRange(a, b); };
  const float life = r(1, 2);
  // The emitter has not moved, so the place on the path is multiplied by 0, but its random number
  // must still be drawn to keep the later ones in step. The position also shows that a particle is
  // not moved in the update that creates it.
  float x = 100 + 0 * r(0, 1), y = 100;
  x += r(-2, 2);
  y += r(-2, 2);
  // Direction 0 points up the screen, hence the quarter turn taken off. The spread of 1 is centred
  // on the direction by subtracting half of it.
  const float angle = 0.5f - kPi / 2 + r(0, 1) - 0.5f;
  const float speed = r(50, 100);
  const float gravity = r(10, 20);
  const hgeParticle& p = e.Particle(0);
  EXPECT_FLOAT_EQ(p.fTerminalAge, life);
  EXPECT_FLOAT_EQ(p.vecLocation.x, x);
  EXPECT_FLOAT_EQ(p.vecLocation.y, y);
  EXPECT_NEAR(p.vecVelocity.x, std::cos(angle) * speed, 1e-3);
  EXPECT_NEAR(p.vecVelocity.y, std::sin(angle) * speed, 1e-3);
  EXPECT_FLOAT_EQ(p.fGravity, gravity);

  // Golden positions of the same seed after a second of updates.
  for (int i = 0; i < 29; ++i) e.Update(1.0f / 30.0f);
  // The first particle has aged 29 steps, just under the shortest life of 1 s, so all 30 are still
  // alive.
  ASSERT_EQ(e.GetParticlesAlive(), 30);
  const float golden[3][2] = {{151.4352f, 31.5703f}, {157.5549f, 41.6760f}, {120.6043f, 38.7585f}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(e.Particle(i).vecLocation.x, golden[i][0], 1e-2) << i;
    EXPECT_NEAR(e.Particle(i).vecLocation.y, golden[i][1], 1e-2) << i;
  }
}

TEST_F(EmitterTest, ColoursRadialFacingAndNoSprite) {
  hgeSprite sprite(0, 0, 0, 10, 2);
  sprite.SetHotSpot(5, 1);
  sprite.SetColor(0x80123456u);
  struct Case {
    hgeColorRGB start;
    float spin;
    DWORD colour;
  };
  // Channels are scaled by 255 and rounded: 0.5 becomes 127.5 and then 0x80, 0.25 becomes 63.75
  // and then 0x40. In the last case a negative red keeps the sprite's red, green and blue, but
  // alpha still comes from the emitter and replaces the sprite's 0x80.
  const Case cases[] = {
      {{1.0f, 0.5f, 0.0f, 1.0f}, 0.0f, 0xFFFF8000u},
      {{1.2f, -0.2f, 1.0f, 0.5f}, 0.0f, 0x80FF00FFu},  // clamped, nothing spills
      {{-1.0f, 0.0f, 0.0f, 0.25f}, 0.0f, 0x40123456u},  // the sprite's own colour
  };
  for (const Case& c : cases) {
    hgeEmitterInfo in = StillInfo(30, -1.0f);
    in.sprite = &sprite;
    in.colColorStart = in.colColorEnd = c.start;
    hgeEmitter e(in);
    e.RestartAt(50, 50);
    e.Update(1.0f / 30.0f);
    ASSERT_EQ(e.GetParticlesAlive(), 1);
    auto v = Drawn(1, [&] { e.Render(); });
    for (int k = 0; k < 4; ++k) EXPECT_EQ(v[k].col, c.colour) << std::hex << c.colour;
    // The sprite is shared with its owner, so its colour must be the same after Render as before.
    EXPECT_EQ(sprite.GetColor(0), 0x80123456u);
  }

  // A start spin of 0.123456 turns each particle away from the emitter.
  hgeEmitterInfo in = StillInfo(30, -1.0f);
  in.sprite = &sprite;
  in.fSpinStart = 0.123456f;
  in.fSpinEnd = 5.0f;
  hgeEmitter e(in);
  e.RestartAt(50, 50);
  e.Update(1.0f / 30.0f);
  ASSERT_EQ(e.GetParticlesAlive(), 1);
  const hgeParticle& p = e.Particle(0);
  // The quarter turn makes the sprite's top edge face outwards. The sum can exceed pi, so it is
  // wrapped below into the range atan2 returns.
  const float want = std::atan2(p.vecLocation.y - 50, p.vecLocation.x - 50) + kPi / 2;
  auto v = Drawn(1, [&] { e.Render(); });
  // the sprite's long edge (top-left to top-right) lies along the rotation
  EXPECT_NEAR(std::atan2(v[1].y - v[0].y, v[1].x - v[0].x), std::remainder(want, 2 * kPi), 1e-3);

  // Without a sprite nothing is drawn and nothing breaks.
  hgeEmitter bare(StillInfo(30, -1.0f));
  bare.Start();
  bare.Update(0.1f);
  auto none = Drawn(1, [&] { bare.Render(); });
  EXPECT_FLOAT_EQ(none[0].x, -999.0f);
}

TEST_F(EmitterTest, SetSpawnsUpdatesAndRemoves) {
  hgeEmitterSet set;
  hgeEmitterInfo in = StillInfo(30, 0.2f);
  // Longer than the emitter's own 0.2 s, so each emitter stops while its particles are still
  // alive.
  in.fParticleLifeMin = in.fParticleLifeMax = 0.55f;
  for (int i = 0; i < hgeEmitterSet::kMaxEmitters; ++i) ASSERT_NE(set.Spawn(in, float(i), 0), nullptr);
  // A full set refuses another emitter by returning null.
  EXPECT_EQ(set.Spawn(in, 0, 0), nullptr);
  hgeEmitter* first = set.Get(0);
  EXPECT_FALSE(first->IsStopped());
  set.Kill(first);
  EXPECT_EQ(set.GetCount(), 99);
  hgeEmitter stranger(in);
  // An emitter the set does not hold must be left alone; this one lives on the stack.
  set.Kill(&stranger);
  EXPECT_EQ(set.GetCount(), 99);
  for (int i = 0; i < 4; ++i) set.Update(0.1f);
  EXPECT_EQ(set.GetCount(), 99);  // stopped, particles still alive
  // Particles from the first update are 0.3 s old after four updates and 0.6 s after seven, past
  // their life of 0.55 s. An emitter leaves the set once it has stopped and its last particle is
  // gone.
  for (int i = 0; i < 3; ++i) set.Update(0.1f);
  EXPECT_EQ(set.GetCount(), 0);
}

}  // namespace
