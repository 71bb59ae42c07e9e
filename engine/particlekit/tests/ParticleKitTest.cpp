// The particle kit over a headless engine: manifests, loading, finding, duplicating,
// moving, states, loop modes and the kit's own timer.
#include <cmath>
#include <string>

#include "FontFilesKit.h"
#include "HeadlessEngine.h"
#include "MP_Device.h"
#include "MP_Manager.h"
#include "win32/clock.h"

namespace {

std::string Record(float lifetime, int emission = 100) {
  hgeEmitterInfo i{};
  i.nEmission = emission;
  i.fLifetime = lifetime;
  i.fParticleLifeMin = i.fParticleLifeMax = 0.2f;
  i.fSizeStart = i.fSizeEnd = 1.0f;
  i.colColorStart = i.colColorEnd = {1, 1, 1, 1};
  BYTE rec[kEmitterRecordSize];
  WriteEmitterInfo(i, rec);
  return std::string(reinterpret_cast<char*>(rec), sizeof rec);
}

// One text holds two good entries and two that fail, so the test sees that an error costs only its
// own entry.
TEST(ParticleManifest, EntriesAndErrors) {
  std::vector<std::string> errors;
  auto got = ParticleManifest::Parse(
      "; effects\n[Cursor14]\nemitter = p\\c.psi\ntexture = p\\t.png\nrect = 0, 0, 32, 16 ; glow\n"
      "[Circle of Flame]\nemitter=f.psi\ntexture=t.png\nrect=1,2,3,4\nhotspot=5,6\nblend=1\n"
      "[no texture]\nemitter=x.psi\n[bad rect]\nemitter=x\ntexture=y\nrect=1,2\nstray\n",
      &errors);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "Cursor14");
  EXPECT_EQ(got[0].emitter, "p\\c.psi");
  EXPECT_FLOAT_EQ(got[0].h, 16.0f);
  EXPECT_FALSE(got[0].hasHotSpot);
  EXPECT_EQ(got[0].blend, 2);
  EXPECT_EQ(got[1].name, "Circle of Flame");
  EXPECT_TRUE(got[1].hasHotSpot);
  EXPECT_FLOAT_EQ(got[1].hotY, 6.0f);
  EXPECT_EQ(got[1].blend, 1);
  // One for the missing texture, one for the rect with two numbers and one for the line without
  // '='; the last two belong to the same entry.
  EXPECT_EQ(errors.size(), 3u);
  // What Write gives reads back the same.
  auto again = ParticleManifest::Parse(ParticleManifest::Write(got), nullptr);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1].name, "Circle of Flame");
  EXPECT_FLOAT_EQ(again[1].w, 3.0f);
  EXPECT_TRUE(again[1].hasHotSpot);
}

// Sets up a headless engine, manifests and a hand-moved clock for each test, so elapsed time does
// not depend on the real speed of the run. Effects are loaded, given pictures and stopped before
// the test body begins.
class Kit : public FontFiles {
 protected:
  void SetUp() override {
    FontFiles::SetUp();
    ASSERT_TRUE(StartHeadless(static_cast<HGE_Impl*>(hge_)));
    hge_->Rand_SetSeed(1234);  // particle spread is random: same draws every run
    // The source is a member of this fixture, so TearDown puts the previous one back before it
    // goes away.
    previous_ = win32::SetClockSource(&clock_);
    const std::vector<char> image = Dxt1Image(64, 64);
    const std::string tex = Write("spark.dds", std::string(image.begin(), image.end()));
    const std::string once = Write("once.psi", Record(0.5f));
    const std::string endless = Write("endless.psi", Record(-1.0f));
    Write("short.psi", "too short");
    Write("kit.effects", "[Cursor14]\nemitter = " + endless + "\ntexture = " + tex + "\nrect = 0,0,16,16\n"
                         "[Green Loose]\nemitter = " + once + "\ntexture = " + tex + "\nrect = 16,0,16,16\n"
                         "[Broken]\nemitter = " + rel_ + "\\short.psi\ntexture = " + tex + "\nrect = 0,0,1,1\n");
    Write("more.effects", "[WebRing]\nemitter = " + once + "\ntexture = " + tex + "\nrect = 0,16,8,8\n");
    Write("ignored.txt", "[Nope]\n");
    device_ = std::make_unique<MP_Device>(640, 480, hge_);
    ASSERT_TRUE(device_->Create());
    platform_ = std::make_unique<MP_Platform>(rel_);
    mp_.Initialization(platform_.get(), 0, true, 1.0f, 1, 2, 640, 480, 1, 0.1f, 1);
    // Four entries parse, but Broken has a record that is too short, leaving Cursor14, Green Loose
    // and WebRing.
    ASSERT_EQ(mp_.LoadAllEmitters(), 3);
    mp_.RefreshAtlas();
    mp_.CloseFiles();
    mp_.Stop();
  }
  void TearDown() override {
    // Textures go back while the engine is still running; the manager itself is destroyed only
    // after TearDown.
    mp_.Destroy();
    device_->Destroy();
    win32::SetClockSource(previous_);
    hge_->System_Close();
    FontFiles::TearDown();
  }
  // Moves the clock first, so a timer already started sees ms as the elapsed time.
  void Step(int ms) {
    clock_.Advance(ms);
    mp_.UpdateByTimer();
  }
  win32::ManualClock clock_;
  win32::ClockSource* previous_ = nullptr;
  std::unique_ptr<MP_Device> device_;
  std::unique_ptr<MP_Platform> platform_;
  MP_Manager mp_;
};

TEST_F(Kit, LoadsFindsAndIterates) {
  EXPECT_TRUE(LogHas("no particle description"));
  EXPECT_EQ(mp_.GetEmitterByName("Broken"), nullptr);
  EXPECT_EQ(mp_.GetEmitterByName("Nope"), nullptr);
  MP_Emitter* cursor = mp_.GetEmitterByName("Cursor14");
  MP_Emitter* ring = mp_.GetEmitterByName("WebRing");
  ASSERT_NE(cursor, nullptr);
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(cursor->HasSprite());
  EXPECT_EQ(mp_.GetEmitter(cursor->GetEmitter()), cursor);
  std::vector<std::string> order;
  for (HM_EMITTER h = mp_.GetFirstEmitter(); h != 0; h = mp_.GetNextEmitter(h))
    order.push_back(mp_.GetEmitter(h)->GetEmitterName());
  // Creation order: kit.effects is read before more.effects.
  EXPECT_EQ(order, (std::vector<std::string>{"Cursor14", "Green Loose", "WebRing"}));
  for (HM_EMITTER h = mp_.GetFirstEmitter(); h != 0; h = mp_.GetNextEmitter(h))
    EXPECT_EQ(mp_.GetEmitter(h)->GetState(), MAGIC_STATE_STOP);
}

TEST_F(Kit, MoveStateScaleDirectionAndTimer) {
  MP_Emitter* cursor = mp_.GetEmitterByName("Cursor14");
  MP_POSITION at{100, 80, 0.1f};
  cursor->Move(at, true);
  MP_POSITION got;
  cursor->GetPosition(got);
  EXPECT_FLOAT_EQ(got.x, 100);
  EXPECT_FLOAT_EQ(got.z, 0.1f);
  EXPECT_EQ(cursor->GetState(), MAGIC_STATE_UPDATE);
  mp_.UpdateByTimer();  // the first call only starts the timer
  // A step of zero emits 100 * 0 = 0 particles.
  EXPECT_EQ(cursor->Emitter().GetParticlesAlive(), 0);
  Step(100);
  // 100 per second for 0.1 s; all ten are younger than their 0.2 s life.
  EXPECT_EQ(cursor->Emitter().GetParticlesAlive(), 10);
  // New particles land within 2 units of the emitter on each axis, and the restart left no trail
  // to spread them over.
  for (int i = 0; i < cursor->Emitter().GetParticlesAlive(); ++i)
    EXPECT_NEAR(cursor->Emitter().Particle(i).vecLocation.x, 100.0f, 2.0f);

  cursor->SetScale(2.0f);
  float ox, oy;
  cursor->Emitter().GetOffset(&ox, &oy);
  EXPECT_FLOAT_EQ(cursor->Emitter().GetScale(), 2.0f);
  EXPECT_FLOAT_EQ(ox, -100.0f);  // drawn scaled about its own point
  EXPECT_FLOAT_EQ(oy, -80.0f);

  Magic_SetEmitterDirection(cursor, 90.0f);
  EXPECT_NEAR(cursor->Emitter().Info().fDirection, 3.14159265f / 2, 1e-6);
  EXPECT_FLOAT_EQ(cursor->GetDirection(), 90.0f);

  cursor->SetState(MAGIC_STATE_STOP);
  EXPECT_EQ(cursor->GetState(), MAGIC_STATE_STOP);
  EXPECT_EQ(cursor->Emitter().GetParticlesAlive(), 0);
  cursor->SetState(MAGIC_STATE_UPDATE);
  Step(100);
  // Ten again and not twenty, because the stop cleared the first ten.
  EXPECT_EQ(cursor->Emitter().GetParticlesAlive(), 10);
  cursor->Move({300, 80, 0.1f});  // a move without restart spreads a trail
  Step(100);
  // Locations are compared unscaled; the scale of 2 acts only on drawing. The new particles are
  // spread between x = 100 and x = 300.
  float right = 0;
  for (int i = 0; i < cursor->Emitter().GetParticlesAlive(); ++i)
    right = std::max(right, cursor->Emitter().Particle(i).vecLocation.x);
  EXPECT_GT(right, 250.0f);
  ASSERT_TRUE(hge_->Gfx_BeginScene(0));
  for (HM_EMITTER h = mp_.GetFirstEmitter(); h != 0; h = mp_.GetNextEmitter(h)) mp_.GetEmitter(h)->Render();
  hge_->Gfx_FinishScene();
}

TEST_F(Kit, LoopModes) {
  struct Case {
    int mode;
    bool runningAfter2s;
  };
  for (Case c : {Case{MAGIC_NOLOOP, false}, Case{MAGIC_LOOP, true}, Case{MAGIC_FOREVER, true}}) {
    MP_Emitter* e = mp_.GetEmitterByName("Green Loose");  // lifetime 0.5 s
    // The mode comes before the restart, which reads it to set the lifetime.
    Magic_SetLoopMode(e, c.mode);
    e->Move({10, 10, 0.5f}, true);
    // Brings the timer up to the current clock, so the first step below counts 100 ms only.
    mp_.UpdateByTimer();
    // Twenty steps of 100 ms cover four lifetimes of 0.5 s, so a single run has ended and its last
    // particles have died.
    for (int i = 0; i < 20; ++i) Step(100);
    EXPECT_EQ(e->GetState() == MAGIC_STATE_UPDATE, c.runningAfter2s) << c.mode;
    // In loop mode the emission starts again within the update that ends it, so it is not seen
    // stopped here.
    EXPECT_EQ(e->Emitter().IsStopped(), !c.runningAfter2s) << c.mode;
    e->SetState(MAGIC_STATE_STOP);
  }
}

TEST_F(Kit, DuplicatesAndDeletion) {
  MP_Emitter* flame = mp_.GetEmitterByName("Green Loose");
  flame->Move({-1000, -1000, 0.549f});
  flame->SetScale(1.5f);
  flame->SetState(MAGIC_STATE_STOP);
  HM_EMITTER dup = mp_.DuplicateEmitter(flame->GetEmitter());
  ASSERT_NE(dup, -1);
  MP_Emitter* copy = mp_.GetEmitter(dup);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, flame);
  EXPECT_EQ(copy->GetEmitterName(), "Green Loose");
  EXPECT_TRUE(copy->HasSprite());
  EXPECT_FLOAT_EQ(copy->GetScale(), 1.5f);
  MP_POSITION p;
  copy->GetPosition(p);
  EXPECT_FLOAT_EQ(p.z, 0.549f);
  EXPECT_EQ(copy->GetState(), MAGIC_STATE_STOP);
  EXPECT_EQ(mp_.GetEmitterByName("Green Loose"), flame);  // finding by name gives the loaded one

  copy->Move({5, 5, 0.5f}, true);
  mp_.UpdateByTimer();
  Step(100);
  EXPECT_GT(copy->Emitter().GetParticlesAlive(), 0);
  EXPECT_EQ(flame->Emitter().GetParticlesAlive(), 0);  // each runs on its own

  EXPECT_FALSE(mp_.DeleteEmitter(flame->GetEmitter()));
  EXPECT_TRUE(mp_.DeleteEmitter(dup));
  EXPECT_EQ(mp_.GetEmitter(dup), nullptr);
  // The id is gone now, so a second deletion and a copy of it both fail.
  EXPECT_FALSE(mp_.DeleteEmitter(dup));
  EXPECT_EQ(mp_.DuplicateEmitter(dup), -1);
  // WebRing has the highest id again once the duplicate is gone.
  EXPECT_EQ(mp_.GetNextEmitter(mp_.GetEmitterByName("WebRing")->GetEmitter()), 0);
}

}  // namespace
