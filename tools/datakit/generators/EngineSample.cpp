// The engine's sample data: one resource of every kind a resource script declares, with
// the files behind them, an emitter manifest for the particle kit and a Chinese TrueType
// font. Written under "enginedata".
#include "DataGenerator.h"
#include "HGE.h"
#include "ParticleManifest.h"
#include "Placeholders.h"

namespace {

using namespace placeholder;

// Builds one sample of each resource kind in order: media files first, then the effect manifest,
// then the two scripts that name them. A failed write ends the run with false and leaves the files
// already written in place.
class EngineSample final : public DataGenerator {
 public:
  const char* Name() const override { return "engine"; }
  const char* Description() const override { return "sample resources of every kind (enginedata)"; }

  bool Generate(DataFolder& f) const override {
    // The scripts take their paths through QuotedName, while the effect manifest below takes them
    // through EngineName, so the two forms must not be mixed.
    auto name = [&](const char* rel) { return f.QuotedName(rel); };
    const std::string sheet = "enginedata\\images\\sheet.png";
    // The && chain stops at the first failed write. The sizes here bind the scripts below: the
    // sheet is 128 by 64, and the rectangles cut from it must stay within that. The letters
    // picture is 160 by 96, which holds 96 cells of 10 by 16, sixteen to a row, for the codes 0x20
    // to 0x7F.
    bool ok = f.Write(sheet, Png(128, 64, 0xFFFFFFFFu, 0xFF3080F0u, 8)) &&
              f.Write("enginedata\\images\\spark.png", Png(16, 16, 0xFFFFFFFFu, 0xFFFFFFFFu)) &&
              f.Write("enginedata\\fonts\\letters.png", Png(160, 96, 0xFFFFFFFFu, 0xFF000000u, 0)) &&
              f.Write("enginedata\\fonts\\letters.fnt", BitmapFont("letters.png", 0x20, 0x7F, 16, 10, 16)) &&
              f.CopyFrom(kSystemChineseFont, "enginedata\\fonts\\wqy-microhei.ttc") &&
              f.Write("enginedata\\sounds\\click.wav", Tone(SoundFormat::Wav, 0.1f, 880.0f)) &&
              f.Write("enginedata\\sounds\\theme.ogg", Tone(SoundFormat::Ogg, 1.0f, 440.0f)) &&
              f.Write("enginedata\\sounds\\tune.mod", TrackerModule("engine sample")) &&
              f.Write("enginedata\\particles\\spark.psi", EmitterFile(Spray(60, -1.0f, 120.0f, 0xFFE080, 0xFF2000))) &&
              f.Write("enginedata\\particles\\burst.psi", EmitterFile(Spray(200, 0.5f, 300.0f, 0x80C0FF, 0x0000FF))) &&
              f.Write("enginedata\\text\\strings.txt",
                      StringTable({{"title", "Sample"}, {"greeting", "你好"}}));
    if (!ok) return false;

    std::vector<ParticleEffectEntry> effects(2);
    effects[0] = {"Spark", f.EngineName("enginedata\\particles\\spark.psi"),
                  f.EngineName("enginedata\\images\\spark.png"), 0, 0, 16, 16};
    // Burst cuts its 16 by 16 particle from the corner of the shared sheet, so an effect need not
    // have a picture of its own.
    effects[1] = {"Burst", f.EngineName("enginedata\\particles\\burst.psi"), f.EngineName(sheet), 0, 0, 16, 16};
    // The blend is set after the assignment above, which replaces the whole entry and would wipe
    // out a blend set earlier. Spark keeps the entry's default.
    effects[1].blend = BLEND_COLORMUL | BLEND_ALPHAADD | BLEND_NOZWRITE;
    if (!f.Write("enginedata\\particles\\sample.effects", ParticleManifest::Write(effects))) return false;

    // The strip starts at y 32 and its 8 frames of 16 pixels fill the sheet's 128 pixels exactly,
    // so more frames or wider ones would run off the row. The sprite tile stands before
    // tile_flipped, which is built on it and changes only the flip.
    const std::string sprites =
        "; sprites and animations over the sheet\n"
        "Texture sheet { filename = " + name("enginedata\\images\\sheet.png") + " resgroup = 1 }\n"
        "Sprite tile { texture = sheet rect = 0, 0, 32, 32 hotspot = 16, 16 resgroup = 1 }\n"
        "Sprite tile_flipped : tile { flip = true, false }\n"
        "Sprite spark { texture = " + name("enginedata\\images\\spark.png") + " rect = 0, 0, 16, 16\n"
        "  blendmode = COLORMUL, ALPHAADD hotspot = 8, 8 }\n"
        "Animation strip { texture = sheet rect = 0, 32, 16, 16 frames = 8 fps = 10 mode = FORWARD, LOOP }\n";
    // The Include comes first because the particle and the distortion below use the names spark
    // and sheet, which only sprites.res declares. The distortion's rectangle covers the whole 128
    // by 64 sheet.
    const std::string content =
        "; every kind of resource of the engine\n"
        "Include " + name("enginedata\\sprites.res") + "\n"
        "Resource ttf_font { filename = " + name("enginedata\\fonts\\wqy-microhei.ttc") + " }\n"
        "Sound click { filename = " + name("enginedata\\sounds\\click.wav") + " resgroup = 2 }\n"
        "Music tune { filename = " + name("enginedata\\sounds\\tune.mod") + " amplify = 40 }\n"
        "Stream theme { filename = " + name("enginedata\\sounds\\theme.ogg") + " resgroup = 2 }\n"
        "Target canvas { size = 128, 128 zbuffer = false }\n"
        "Font letters { filename = " + name("enginedata\\fonts\\letters.fnt") + " color = FFFFFF00 scale = 1.5 }\n"
        "Particle sparks { filename = " + name("enginedata\\particles\\spark.psi") + " sprite = spark }\n"
        "Distortion ripple { texture = sheet rect = 0, 0, 128, 64 mesh = 8, 4 }\n"
        "StringTable strings { filename = " + name("enginedata\\text\\strings.txt") + " }\n";
    return f.Write("enginedata\\sprites.res", sprites) && f.Write("enginedata\\content.res", content);
  }
};

DATAKIT_GENERATOR(EngineSample);

}  // namespace
