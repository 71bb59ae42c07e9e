/*
 * Reads and writes the manifest text. Parse goes line by line with at most one entry open: a
 * header closes the previous entry and opens the next, key lines fill it, and the end of the text
 * closes the last. An error marks the open entry bad, and closing it then removes it from the
 * result, so callers get only entries with an emitter and a texture.
 */
#include "ParticleManifest.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Comma-separated numbers; false unless exactly n are given.
bool Numbers(const std::string& value, float* out, int n) {
  std::stringstream in(value);
  std::string part;
  int got = 0;
  while (std::getline(in, part, ',')) {
    part = Trim(part);
    char* end = nullptr;
    float v = std::strtof(part.c_str(), &end);
    // The count is checked before the store, so a fifth number for a rect is refused instead of
    // written past v[3].
    if (part.empty() || *end != '\0' || got >= n) return false;
    out[got++] = v;
  }
  return got == n;
}

}  // namespace

std::vector<ParticleEffectEntry> ParticleManifest::Parse(const std::string& text, std::vector<std::string>* errors) {
  std::vector<ParticleEffectEntry> out;
  bool current = false, bad = false;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    if (errors) errors->push_back("line " + std::to_string(lineNo) + ": " + why);
    bad = true;
  };
  auto finish = [&] {
    if (!current) return;
    // Checked only for an entry without earlier errors; the reported line is the one where the
    // entry ended, such as the next header.
    if (!bad && (out.back().emitter.empty() || out.back().texture.empty())) fail("effect '" + out.back().name + "' needs an emitter and a texture");
    if (bad) out.pop_back();
    current = bad = false;
  };
  std::stringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = raw;
    // A line with '[' keeps its ';' here, so a section name may hold one; values are cut again
    // below.
    if (line.find(';') != std::string::npos && line.find('[') == std::string::npos) line = line.substr(0, line.find(';'));
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[') {
      finish();
      if (line.back() != ']' || line.size() < 3) {
        fail("a section name in brackets expected");
        // No entry is open now, so the flag is cleared or it would drop the next effect.
        bad = false;
        continue;
      }
      out.push_back({});
      out.back().name = line.substr(1, line.size() - 2);
      current = true;
      continue;
    }
    size_t eq = line.find('=');
    if (!current || eq == std::string::npos) {
      fail("'key = value' inside an effect expected");
      if (!current) bad = false;
      continue;
    }
    std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    if (value.find(';') != std::string::npos) value = Trim(value.substr(0, value.find(';')));
    ParticleEffectEntry& e = out.back();
    float v[4];
    if (key == "emitter") {
      e.emitter = value;
    } else if (key == "texture") {
      e.texture = value;
    } else if (key == "rect" && Numbers(value, v, 4)) {
      e.x = v[0], e.y = v[1], e.w = v[2], e.h = v[3];
    } else if (key == "hotspot" && Numbers(value, v, 2)) {
      e.hasHotSpot = true;
      e.hotX = v[0], e.hotY = v[1];
    } else if (key == "blend" && Numbers(value, v, 1)) {
      e.blend = static_cast<int>(v[0]);
    } else {
      // Unknown keys land here, and so do known ones whose numbers do not parse.
      fail("bad entry '" + key + "'");
    }
  }
  finish();
  return out;
}

std::string ParticleManifest::Write(const std::vector<ParticleEffectEntry>& entries) {
  std::string out;
  char buf[160];
  for (const ParticleEffectEntry& e : entries) {
    out += "[" + e.name + "]\nemitter = " + e.emitter + "\ntexture = " + e.texture + "\n";
    std::snprintf(buf, sizeof buf, "rect = %g, %g, %g, %g\n", e.x, e.y, e.w, e.h);
    out += buf;
    // Left out when unset, so reading it back keeps the centre default.
    if (e.hasHotSpot) {
      std::snprintf(buf, sizeof buf, "hotspot = %g, %g\n", e.hotX, e.hotY);
      out += buf;
    }
    std::snprintf(buf, sizeof buf, "blend = %d\n\n", e.blend);
    out += buf;
  }
  return out;
}
