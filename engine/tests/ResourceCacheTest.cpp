// The resource cache: script messages, base resources, includes, lazy creation, groups,
// purging, file fallbacks and the objects it hands out.
#include <string>
#include <vector>

#include "FontFilesKit.h"
#include "HeadlessEngine.h"
#include "hgeBitmapFont.h"
#include "hgeEmitterInfo.h"
#include "hgeResourceCache.h"
#include "hgeScriptReader.h"
#include "hgeWarpGrid.h"

namespace {

// Feeds small resource scripts to hgeResourceCache on a headless engine and checks what comes out.
// The fixture writes the scripts and one test image to disk, and a test usually builds a cache
// from a script's engine name, which parses the script but makes no objects yet. Results are read
// in two ways: parse complaints from the engine log, and objects through the Get calls or through
// FindDescriptor, which looks a declaration up without creating anything. The base fixture
// supplies the engine pointer and the file helpers, so its SetUp must run first and its TearDown
// last.
class Cache : public FontFiles {
 protected:
  void SetUp() override {
    FontFiles::SetUp();
    ASSERT_TRUE(StartHeadless(static_cast<HGE_Impl*>(hge_)));
    const std::vector<char> image = Dxt1Image(64, 32);
    image_ = Write("pic.dds", std::string(image.begin(), image.end()));
  }
  void TearDown() override {
    hge_->System_Close();
    FontFiles::TearDown();
  }
  // Writes a script, naming the test image through "$"; gives its engine name.
  std::string Script(const std::string& name, std::string text) {
    // Each pass replaces one '$' with the quoted image name and searches again from the start, so
    // the loop ends only because the name itself holds no '$'.
    for (size_t at; (at = text.find('$')) != std::string::npos;) text.replace(at, 1, "\"" + image_ + "\"");
    return Write(name, text);
  }
  // SetUp must fill this before Script is called, since Script pastes it into the text.
  std::string image_;
};

TEST_F(Cache, MessagesOfBrokenScripts) {
  struct Case {
    const char* text;
    const char* logged;
  };
  const Case cases[] = {
      {"Texture t { filename = $ }\nTexture t { }", "line 2: Resource 't' of the same type already has been defined."},
      {"\n\nbogus Texture t { }", "line 3: Unrecognized resource specificator 'bogus'."},
      {"Sprite s : nobase { }", "line 1: Base resource 'nobase' is not defined."},
      {"Sprite s rect = 1 }", "line 1: Illegal resource syntax, 'rect' found; '{' expected."},
      {"Sprite s { amplify = 5 }", "line 1: Unsupported resource parameter 'amplify'."},
      {"Sprite s {\n rect = 0,0,1,1\nTexture t { }", "line 3: '}' missed, 'Texture' encountered."},
      {"Sprite s { blendmode = FORWARD }", "line 1: Unsupported value 'FORWARD'."},
      {"Sprite s {", "line 1: '}' missed, '<EOF>' encountered."},
      {"Include \"none.res\"", "line 1: Script 'none.res' not found."},
      // a colour that begins with digits is cut where digits follow its letters
      {"Sprite s { color = 80FF0040 }", "line 1: Unsupported resource parameter '0040'."},
  };
  for (const Case& c : cases) {
    // The same file is rewritten on each pass. The expected messages all differ, so an entry left
    // in the log by an earlier case cannot satisfy a later one.
    std::string name = Script("broken.res", c.text);
    hgeResourceCache cache(name.c_str());
    EXPECT_TRUE(LogHas(name + ", " + c.logged)) << c.text << "\n" << Log();
  }
  // No script line asked for this file, so the check looks for the message alone, without the file
  // and line prefix that the Include case has.
  hgeResourceCache missing("nowhere.res");
  EXPECT_TRUE(LogHas("Script 'nowhere.res' not found."));
}

// s2 gives only its own rect. Every other value checked on it (texture, colour, depth, blend mode,
// anchor, mirror and group) must have come from its base s1.
TEST_F(Cache, BaseResourcesAndParameters) {
  std::string name = Script("base.res",
                            "Texture tex { filename = $ resgroup = 3 }\n"
                            "Sprite s1 { texture = tex rect = 1, 2, 30, 20 hotspot = 4, 5 color = C0FF0040\n"
                            "  zorder = 0.25 flip = true, false blendmode = COLORADD, ZWRITE resgroup = 3 }\n"
                            "Sprite s2 : s1 { rect = 10, 0, 8, 8 }\n"
                            "Sprite s3 { amplify = 9 zorder = 0.75 }\n"
                            "Animation a1 { texture = tex rect = 0,0,16,16 frames = 4 fps = 8 mode = REVERSE }\n"
                            "Animation a2 : s1 { frames = 2 }\n");
  hgeResourceCache cache(name.c_str());
  hgeSprite* s2 = cache.GetSprite("s2");
  ASSERT_NE(s2, nullptr);
  float x, y, w, h;
  s2->GetSourceRect(&x, &y, &w, &h);
  EXPECT_FLOAT_EQ(x, 10.0f);
  EXPECT_FLOAT_EQ(w, 8.0f);
  // The sprite and the direct request share one texture object, because the cache makes a resource
  // once and then hands out the same handle.
  EXPECT_EQ(s2->GetTexture(), cache.GetTexture("tex"));
  EXPECT_EQ(s2->GetColor(2), 0xC0FF0040u);  // begins with a letter: one value
  EXPECT_FLOAT_EQ(s2->GetDepth(3), 0.25f);
  // The script names only COLORADD and ZWRITE. ALPHABLEND survives from the starting mode because
  // a list changes just the flags it mentions.
  EXPECT_EQ(s2->GetBlendMode(), BLEND_COLORADD | BLEND_ALPHABLEND | BLEND_ZWRITE);
  float hx, hy;
  s2->GetAnchor(&hx, &hy);
  EXPECT_FLOAT_EQ(hx, 4.0f);
  bool mx, my;
  s2->GetMirror(&mx, &my);
  EXPECT_TRUE(mx);
  EXPECT_FALSE(my);
  EXPECT_EQ(cache.FindDescriptor(RES_SPRITE, "s2")->resgroup, 3);

  hgeSprite* s3 = cache.GetSprite("s3");  // the unsupported parameter is skipped, the next applies
  ASSERT_NE(s3, nullptr);
  EXPECT_FLOAT_EQ(s3->GetDepth(0), 0.75f);
  EXPECT_EQ(s3->GetTexture(), 0u);  // created without a texture

  hgeAnimation* a1 = cache.GetAnimation("a1");
  ASSERT_NE(a1, nullptr);
  EXPECT_EQ(a1->GetFrames(), 4);
  EXPECT_FLOAT_EQ(a1->GetSpeed(), 8.0f);
  // REVERSE changes the direction only, so LOOP stays set although the script never names it.
  EXPECT_EQ(a1->GetMode(), HGEANIM_REV | HGEANIM_LOOP);
  // An animation's base must be an animation: a2 gets the defaults.
  EXPECT_TRUE(LogHas("Base resource 's1' is not defined."));
  hgeAnimation* a2 = cache.GetAnimation("a2");
  ASSERT_NE(a2, nullptr);
  EXPECT_EQ(a2->GetTexture(), 0u);
  EXPECT_EQ(a2->GetFrames(), 2);
  // Lookup goes by kind as well as name: a1 is declared as an animation, so no sprite answers to
  // it.
  EXPECT_EQ(cache.GetSprite("a1"), nullptr);
  EXPECT_EQ(cache.GetSprite("S1"), nullptr);  // names compare exactly
  EXPECT_EQ(cache.GetSprite("s2"), s2);
}

TEST_F(Cache, IncludesParseOnceAndTheFirstDeclarationStays) {
  std::string inner = Script("inner.res", "Texture second { filename = $ }\n");
  // The script has to contain its own engine name before it is written, so the name is built by
  // hand here and must equal the one Script would return.
  std::string self = rel_ + "\\self.res";
  Script("self.res", "Include \"" + self + "\"\nInclude \"" + inner + "\"\nInclude \"" + inner +
                         "\"\nTexture t { filename = $ }\nTexture t { filename = \"other.dds\" }\n");
  hgeResourceCache cache(self.c_str());
  // The copy is taken before the second LoadScript, so the counts below cover the first parse
  // only.
  const std::string log = Log();
  auto count = [&](const std::string& words) {
    size_t n = 0;
    for (size_t at = log.find(words); at != std::string::npos; at = log.find(words, at + 1)) ++n;
    return n;
  };
  // The file includes itself once and the inner script twice. The self-include is refused, the
  // first inner include is parsed and the second is refused, which gives one message for each
  // name.
  EXPECT_EQ(count("Script '" + self + "' already has been parsed."), 1u);
  EXPECT_EQ(count("Script '" + inner + "' already has been parsed."), 1u);
  EXPECT_NE(cache.GetTexture("second"), 0u);
  EXPECT_NE(cache.GetTexture("t"), 0u);  // the first block's file
  // The record of parsed scripts is gone: the same script parses again.
  cache.LoadScript(self.c_str());
  // Loading drops the earlier declarations, so finding this one shows that the inner script was
  // read a second time.
  EXPECT_NE(cache.FindDescriptor(RES_TEXTURE, "second"), nullptr);
}

// A name without a declaration is tried as a file name. Success registers a descriptor under that
// name with the group passed in, and failure registers nothing.
TEST_F(Cache, FileFallbackLoadsOnce) {
  hgeResourceCache cache;
  HTEXTURE t = cache.GetTexture(image_.c_str(), 5);
  ASSERT_NE(t, 0u);
  ASSERT_NE(cache.FindDescriptor(RES_TEXTURE, image_.c_str()), nullptr);
  EXPECT_EQ(cache.FindDescriptor(RES_TEXTURE, image_.c_str())->resgroup, 5);
  // With the file gone, an equal handle below can only come from the cache.
  std::filesystem::remove(root_ / "pic.dds");
  EXPECT_EQ(cache.GetTexture(image_.c_str()), t);  // not read again
  EXPECT_EQ(cache.GetTexture("missing.dds"), 0u);
  EXPECT_EQ(cache.FindDescriptor(RES_TEXTURE, "missing.dds"), nullptr);
  // A name no declaration holds whole is refused rather than cut.
  EXPECT_EQ(cache.GetTexture(std::string(200, 'n').c_str()), 0u);
  // A declaration holds 127 characters of a name. Had the 200-character name been cut to fit, a
  // descriptor of 127 letters would now exist.
  EXPECT_EQ(cache.FindDescriptor(RES_TEXTURE, std::string(127, 'n').c_str()), nullptr);
}

TEST_F(Cache, GroupsCreateStopAtTheFirstFailureAndPurge) {
  std::string name = Script("groups.res",
                            "Texture good1 { filename = $ resgroup = 1 }\n"
                            "Texture bad { filename = \"missing.dds\" resgroup = 2 }\n"
                            "Texture late { filename = $ resgroup = 2 }\n"
                            "Sprite s1 { texture = good1 resgroup = 1 }\n");
  hgeResourceCache cache(name.c_str());
  // Reads the loaded state without causing a load, which a Get call would do and so spoil the
  // check. The name must be declared, because the descriptor is used without a null check.
  auto loaded = [&](int kind, const char* n) { return cache.FindDescriptor(kind, n)->IsLoaded(); };
  EXPECT_FALSE(loaded(RES_TEXTURE, "good1"));  // nothing before the first request
  // Group 0 takes in every group, so the run reaches the missing file of 'bad' and reports
  // failure.
  EXPECT_FALSE(cache.CreateGroup(0));
  EXPECT_TRUE(loaded(RES_TEXTURE, "late"));  // newest first: late, bad (fails), good1
  EXPECT_FALSE(loaded(RES_TEXTURE, "good1"));
  // Textures are made before sprites, so the failed texture ends the run before s1 gets its turn.
  EXPECT_FALSE(loaded(RES_SPRITE, "s1"));
  // Only good1 and s1 are in group 1. The broken texture of group 2 is not touched, so this run
  // succeeds.
  EXPECT_TRUE(cache.CreateGroup(1));
  EXPECT_TRUE(loaded(RES_TEXTURE, "good1"));
  EXPECT_TRUE(loaded(RES_SPRITE, "s1"));

  // No resource has group 99, so nothing is freed.
  cache.Purge(99);
  EXPECT_TRUE(loaded(RES_SPRITE, "s1"));
  cache.Purge(1);
  EXPECT_FALSE(loaded(RES_SPRITE, "s1"));
  EXPECT_FALSE(loaded(RES_TEXTURE, "good1"));
  EXPECT_TRUE(loaded(RES_TEXTURE, "late"));
  // Building the sprite again also brings back the texture it names, as the next check shows.
  EXPECT_NE(cache.GetSprite("s1"), nullptr);  // made again on request
  EXPECT_TRUE(loaded(RES_TEXTURE, "good1"));
  cache.Purge(0);
  EXPECT_FALSE(loaded(RES_TEXTURE, "late"));
}

TEST_F(Cache, ParticlesAndWhatAReloadFrees) {
  hgeEmitterInfo info{};
  info.nEmission = 50;
  info.fLifetime = -1;
  info.fParticleLifeMin = info.fParticleLifeMax = 5;
  info.fSizeStart = info.fSizeEnd = 1;
  BYTE rec[kEmitterRecordSize];
  WriteEmitterInfo(info, rec);
  // The length is passed explicitly because the binary record can hold zero bytes, which would end
  // a C string early.
  std::string psi = Write("p.psi", std::string(reinterpret_cast<char*>(rec), sizeof rec));
  std::string fnt = Write("f.fnt", "[HGEFONT]\r\nBitmap=pic.dds\r\nChar=41,0,0,5,7,0,0\r\n");
  std::string name = Script("first.res",
                            "Texture tex { filename = $ }\nSprite s { texture = tex rect = 0,0,8,8 }\n"
                            "Particle p { filename = \"" + psi + "\" sprite = s }\n"
                            "Particle lone { filename = \"" + psi + "\" sprite = nosuch }\n"
                            "Particle gone { filename = \"none.psi\" sprite = s }\n"
                            "Font f { filename = \"" + fnt + "\" }\n");
  std::string other = Script("second.res", "Sprite s { rect = 0,0,4,4 }\n");
  hgeResourceCache cache(name.c_str());
  hgeSprite* s = cache.GetSprite("s");
  // Get returns the object as an integer handle, hence the cast back to the emitter type.
  auto* p = reinterpret_cast<hgeEmitter*>(cache.FindDescriptor(RES_PARTICLE, "p")->Get(cache));
  ASSERT_NE(p, nullptr);
  // The emitter points at the cache's own sprite and not at a copy, so the sprite has to stay
  // alive as long as the emitter does.
  EXPECT_EQ(p->Info().sprite, s);
  EXPECT_EQ(cache.FindDescriptor(RES_PARTICLE, "gone")->Get(cache), 0u);

  // An undeclared sprite: the emitter runs and draws nothing.
  auto* lone = reinterpret_cast<hgeEmitter*>(cache.FindDescriptor(RES_PARTICLE, "lone")->Get(cache));
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(lone->Info().sprite, nullptr);
  lone->Start();
  lone->Update(0.1f);
  ASSERT_TRUE(hge_->Gfx_BeginScene(0));
  lone->Render();
  hge_->Gfx_FinishScene();

  // A reload frees every object of the old script, whose own texture goes with it; the
  // font's texture shows it. Reloading again and again holds one set only.
  auto* font = reinterpret_cast<hgeBitmapFont*>(cache.FindDescriptor(RES_FONT, "f")->Get(cache));
  ASSERT_NE(font, nullptr);
  // The handle is saved now because LoadScript deletes the font object, and the pointer must not
  // be followed afterwards.
  const HTEXTURE fontTexture = font->GetTexture();
  // 64 is the test image's width and shows the texture is alive. A released handle reports 0,
  // which is what the loop looks for.
  ASSERT_EQ(hge_->Texture_Width(fontTexture), 64);
  std::vector<HTEXTURE> older;
  // Each round reloads, checks that all earlier font textures are gone, then requests the font
  // again and records its new texture. The list holds none, one and two handles at the checks of
  // the three rounds.
  for (int round = 0; round < 3; ++round) {
    cache.LoadScript(name.c_str());
    EXPECT_EQ(hge_->Texture_Width(fontTexture), 0) << round;
    for (HTEXTURE t : older) EXPECT_EQ(hge_->Texture_Width(t), 0) << round;
    font = reinterpret_cast<hgeBitmapFont*>(cache.FindDescriptor(RES_FONT, "f")->Get(cache));
    ASSERT_NE(font, nullptr);
    older.push_back(font->GetTexture());
  }
  cache.LoadScript(other.c_str());
  EXPECT_NE(cache.GetSprite("s"), nullptr);
  EXPECT_EQ(cache.FindDescriptor(RES_TEXTURE, "tex"), nullptr);
  EXPECT_EQ(cache.FindDescriptor(RES_FONT, "f"), nullptr);
  EXPECT_EQ(hge_->Texture_Width(older.back()), 0);
}

// Counts a script gives are bounded by what the engine makes and draws; one past the
// bounds is told and the value before it stays.
TEST_F(Cache, CountsPastWhatTheEngineDrawsAreRefused) {
  struct Case {
    const char* block;
    const char* refused;  // the token the log names, or null when taken
    int a, b;             // columns and rows, frames, or width and height afterwards
  };
  // A mesh may have up to 16384 nodes: 128 x 128 and 16384 x 1 both reach that exactly, and 16385
  // x 1 is one too many. A pair is taken or refused as a whole, so '3, -1' leaves 2 x 2 and not 3
  // x 2. Targets are also limited by side, since 20000 x 1 is refused although 8192 x 8192 has far
  // more pixels.
  const Case cases[] = {
      {"Distortion d { mesh = 4000, 4000 }", "4000", 2, 2},
      {"Distortion d { mesh = 2147483647, 2 }", "2147483647", 2, 2},
      {"Distortion d { mesh = 0, 3 }", "0", 2, 2},
      {"Distortion d { mesh = 3, -1 }", "-1", 2, 2},
      {"Distortion d { mesh = 128, 128 }", nullptr, 128, 128},
      {"Distortion d { mesh = 16384, 1 }", nullptr, 16384, 1},
      {"Distortion d { mesh = 16385, 1 }", "16385", 2, 2},
      {"Animation a { frames = -3 }", "-3", 1, 0},
      {"Animation a { frames = 0 }", "0", 1, 0},
      {"Animation a { frames = 2000000000 }", "2000000000", 1, 0},
      {"Animation a { frames = 16384 }", nullptr, 16384, 0},
      {"Target t { size = 0, 16 }", "0", 256, 256},
      {"Target t { size = 16384, 16384 }", "16384", 256, 256},
      {"Target t { size = 20000, 1 }", "20000", 256, 256},
      {"Target t { size = 8192, 8192 }", nullptr, 8192, 8192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    std::string name = Script("counts.res", c.block);
    // The log keeps growing over the cases, so only the text added by this cache is examined.
    const size_t logged = Log().size();
    hgeResourceCache cache(name.c_str());
    const std::string said = Log().substr(logged);
    if (c.refused) {
      EXPECT_NE(said.find(name + ", line 1: Unsupported value '" + c.refused + "'."), std::string::npos) << said;
    } else {
      EXPECT_EQ(said.find("Unsupported"), std::string::npos) << said;
    }
    // Each script declares a single block, so the descriptor that exists tells which kind the case
    // is about and makes the cast valid.
    if (auto* d = static_cast<RDistort*>(cache.FindDescriptor(RES_DISTORT, "d"))) {
      EXPECT_EQ(d->cols, c.a);
      EXPECT_EQ(d->rows, c.b);
      // Making the grid proves that the accepted size is also one the grid class agrees to
      // allocate.
      auto* grid = reinterpret_cast<hgeWarpGrid*>(d->Get(cache));
      ASSERT_NE(grid, nullptr);
      EXPECT_EQ(grid->GetCols(), c.a);
    } else if (auto* a = static_cast<RAnimation*>(cache.FindDescriptor(RES_ANIMATION, "a"))) {
      EXPECT_EQ(a->frames, c.a);
    } else {
      // Only the parsed numbers are compared. Get is not called, so no 8192 x 8192 target is
      // allocated.
      auto* t = static_cast<RTarget*>(cache.FindDescriptor(RES_TARGET, "t"));
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->width, c.a);
      EXPECT_EQ(t->height, c.b);
    }
  }
}

TEST_F(Cache, LongNamesAreBounded) {
  const std::string longName(200, 'x');
  std::string name = Script("long.res", "Texture " + longName + " { filename = $ }\n");
  hgeResourceCache cache(name.c_str());
  // The reader keeps the first 127 characters of the name, and the declaration is found under
  // those. The full 200-character name matches nothing, because a lookup does not shorten what it
  // is given.
  EXPECT_NE(cache.GetTexture(longName.substr(0, 127).c_str()), 0u);
  EXPECT_EQ(cache.FindDescriptor(RES_TEXTURE, longName.c_str()), nullptr);
}

}  // namespace
