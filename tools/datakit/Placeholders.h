// Placeholder assets as file bytes: pictures, sounds, a tracker module, particle
// descriptions and the engine's small text formats. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hgeEmitterInfo.h"

namespace placeholder {

// The Chinese TrueType font of the system (fonts-wqy-microhei).
inline const char* kSystemChineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// A w x h PNG of cells x cells squares alternating between two ARGB colours, with a
// one-pixel border of the first; cells of 0 gives a plain picture.
std::string Png(int w, int h, std::uint32_t argb1, std::uint32_t argb2, int cells = 0);

// A strip of `cells` square cells of `side` pixels side by side, each an oval body with a
// tail in a hue of its own on a clear ground, so neighbouring pictures tell apart.
std::string ShapeStrip(int side, int cells);

enum class SoundFormat { Wav, Ogg };
// A sine tone, 16-bit mono at 22050 Hz.
std::string Tone(SoundFormat format, float seconds, float hz, float volume = 0.5f);

// A four-channel tracker module of one pattern that plays one looping note.
std::string TrackerModule(const std::string& title);

// The 128-byte particle description file.
std::string EmitterFile(const hgeEmitterInfo& info);
// A description that sprays from a point: colour start and end as 0xRRGGBB.
hgeEmitterInfo Spray(int emission, float lifetime, float speed, std::uint32_t rgbStart, std::uint32_t rgbEnd);

// A "[HGEFONT]" description over a picture of letters laid out in rows of cellW x cellH:
// every code of first..last, row after row over columns per row.
std::string BitmapFont(const std::string& picture, int first, int last, int columns, int cellW, int cellH);

// A "[HGESTRINGTABLE]" file of name/text pairs (texts must not hold '"').
std::string StringTable(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace placeholder
