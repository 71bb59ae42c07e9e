/*
 * Turns the text of a resource script into descriptors in the cache; the resources themselves are
 * not loaded here. Parse reads a script, registers it and walks its declarations: an include calls
 * Parse again, with the current reader as the place for errors, and any other resource goes to
 * ParseBlock once its name, optional base and opening brace have been read. ParseBlock creates the
 * descriptor, copies the base's parameters, lets the block override them and hands the result to
 * the cache. The helpers advance the same reader as their caller, so the order of reads must
 * follow the order of tokens.
 */
#include "ResourceScriptParser.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "GfxImage.h"
#include "ResourceDescriptors.h"
#include "hgeScriptReader.h"
#include "hgeWarpGrid.h"

namespace {

// Parameter values; each value is preceded by one token ("=" or ",") that is skipped.
class Values {
 public:
  // Shares the caller's reader rather than copying it, so values read here also move the position
  // that ReadParameters continues from.
  explicit Values(hgeScriptReader& r) : r_(r) {}
  std::string Str() { return Next().TokenText(); }
  int Int() { return Next().TokenAsInt(); }
  float Float() { return Next().TokenAsFloat(); }
  bool Bool() { return Next().TokenIsTrue(); }
  DWORD Hex() { return Next().TokenAsHex(); }

 private:
  // The first step lands on the separator and the second on the value, which stays the current
  // token. For "= 0, 32" two calls take 0 and then 32. Callers with several values read them in
  // separate statements, because the order in which function arguments are evaluated is not fixed.
  hgeScriptReader& Next() {
    r_.NextToken();
    r_.NextToken();
    return r_;
  }
  hgeScriptReader& r_;
};

// A count the script gives, taken when it lies in [low, high]; otherwise the script is
// told (the count is the current token) and the value before it stays.
bool Counted(hgeScriptReader& r, long long value, long long low, long long high) {
  // Both ends are included. Call this straight after reading the value, as the error names
  // whatever token is current.
  if (value >= low && value <= high) return true;
  r.ReportError("Unsupported value ", ".");
  return false;
}

// The largest picture the engine makes: a side of a texture or target, and its texels.
constexpr int kMaxSide = GfxImage::kMaxSide;
// Counts four bytes for each texel.
constexpr long long kMaxTexels = static_cast<long long>(GfxImage::kMaxDecodedBytes / 4);

// Reads the parameters of a block until it ends; accept reads the values of a parameter
// it takes and returns false for one it does not.
template <class Accept>
void ReadParameters(hgeScriptReader& r, Accept accept) {
  // An accept that returns true must have read all the values of its parameter, and one that
  // returns false must have read none, because the reader goes on from wherever it was left.
  while (r.NextParameter(false))
    if (!accept(r.Token())) r.NextParameter(true);
}

// filename and resgroup, which most blocks take.
bool FileAndGroup(int code, Values& v, ResDesc& d) {
  // Returns false without reading a token, so a caller can try its own parameters first and pass
  // the rest on to here.
  if (code == TTPAR_FILENAME) {
    d.filename = v.Str();
    return true;
  }
  if (code == TTPAR_RESGROUP) {
    d.resgroup = v.Int();
    return true;
  }
  return false;
}

// Creates a descriptor that starts from the two fields common to all kinds. The cast is unchecked:
// base must be of type Desc, which holds because Parse looks it up under the same kind. The name
// and any loaded handle or object are not copied, so the new resource loads its own; parameters of
// a single kind are copied by ParseBlock.
template <class Desc>
std::unique_ptr<Desc> Make(const ResDesc* base) {
  auto d = std::make_unique<Desc>();
  if (base != nullptr) {
    const auto& b = static_cast<const Desc&>(*base);
    d->resgroup = b.resgroup;
    d->filename = b.filename;
  }
  return d;
}

// Sprite parameters, shared by sprites and animations.
bool SpriteParameter(int code, Values& v, hgeScriptReader& r, ResDesc& d, SpriteParams& p) {
  // There is no case for a filename parameter: a sprite names a texture resource, and that name is
  // kept in the filename field.
  switch (code) {
    case TTPAR_TEXTURE: d.filename = v.Str(); return true;
    case TTPAR_RESGROUP: d.resgroup = v.Int(); return true;
    case TTPAR_RECT:
      p.x = v.Float();
      p.y = v.Float();
      p.w = v.Float();
      p.h = v.Float();
      return true;
    case TTPAR_HOTSPOT:
      p.hotx = v.Float();
      p.hoty = v.Float();
      return true;
    case TTPAR_BLENDMODE: p.blend = r.ReadBlendMode(p.blend); return true;
    case TTPAR_COLOR: p.color = v.Hex(); return true;
    case TTPAR_ZORDER: p.z = v.Float(); return true;
    case TTPAR_FLIP:
      p.flipx = v.Bool();
      p.flipy = v.Bool();
      return true;
    default: return false;
  }
}

}  // namespace

void ResourceScriptParser::Parse(const char* scriptname, hgeScriptReader* includer) {
  HGE* hge = cache_.Engine();
  const char* name = scriptname != nullptr ? scriptname : "";
  // A script is parsed once. A repeated include is reported in the script that asked for it, while
  // a repeated call without an includer returns silently.
  if (cache_.FindDescriptor(RES_SCRIPT, name) != nullptr) {
    if (includer != nullptr) includer->ReportError("Script ", " already has been parsed.");
    return;
  }
  DWORD size = 0;
  void* data = hge->File_Read(name, &size);
  if (data == nullptr) {
    if (includer != nullptr) {
      includer->ReportError("Script ", " not found.");
    } else {
      hge->System_WriteLog("Script '%s' not found.", name);
    }
    return;
  }
  // The copy lets the file block go back to the engine at once and adds the terminating zero that
  // a C string needs. It is declared before the reader and so outlives it.
  std::string text(static_cast<const char*>(data), size);
  hge->File_Release(data);

  auto script = std::make_unique<RScript>();
  // Cut to the reader's token limit, the longest name a script can spell.
  script->name.assign(name, std::min(std::strlen(name), hgeScriptReader::kMaxToken));
  cache_.AddDescriptor(std::move(script));  // before parsing, so a script cannot include itself

  hgeScriptReader reader(name, text.c_str());
  // The loop head reads the next token itself, so a branch that continues must leave the following
  // resource keyword unread.
  while (reader.NextToken() != TTEND) {
    if (reader.Token() == TTRES_INCLUDE) {
      reader.NextToken();
      std::string included = reader.TokenText();
      // The recursive call works on a reader of its own, so this one stays on the file name, which
      // is the token an error about the include will show.
      Parse(included.c_str(), &reader);
      continue;
    }
    if (!hgeScriptReader::IsResource(reader.Token())) {
      reader.ReportError("Unrecognized resource specificator ", ".");
      reader.SkipToResource();
      continue;
    }
    // The keyword codes run in the order of the resource kinds. With the offset of 11 that
    // ResourceDescriptors.h gives, code 13 becomes 2, RES_TEXTURE.
    const int kind = reader.Token() - TTRES__FIRST;
    reader.NextToken();
    // Copied because the reader moves on through the base and the block before the name is stored.
    // Names need to be unique only within a kind, so a texture and a sprite may share one.
    std::string resname = reader.TokenText();
    if (cache_.FindDescriptor(kind, resname.c_str()) != nullptr) {
      reader.ReportError("Resource ", " of the same type already has been defined.");
      reader.SkipToResource();
      continue;
    }
    ResDesc* base = nullptr;
    reader.NextToken();
    if (reader.Token() == TTBASED) {
      reader.NextToken();
      // The base must already be declared, here or in a script parsed earlier, and be of the same
      // kind. An unknown one is reported but does not drop the resource: base stays null and the
      // block is read over the defaults.
      base = cache_.FindDescriptor(kind, reader.TokenText());
      if (base == nullptr) reader.ReportError("Base resource ", " is not defined.");
      reader.NextToken();
    }
    if (reader.Token() != TTOPENBLOCK) {
      reader.ReportError("Illegal resource syntax, ", " found; '{' expected.");
      reader.SkipToResource();
      continue;
    }
    ParseBlock(reader, kind, resname, base);
  }
}

void ResourceScriptParser::ParseBlock(hgeScriptReader& r, int kind, const std::string& name, ResDesc* base) {
  Values v(r);
  std::unique_ptr<ResDesc> made;
  switch (kind) {
    case RES_RESOURCE:
    case RES_EFFECT:
    case RES_STREAM:
    case RES_STRTABLE: {
      // These four kinds have no parameters beyond the common ones, so one loop serves them
      // through the base type.
      std::unique_ptr<ResDesc> d;
      if (kind == RES_RESOURCE) d = Make<RResource>(base);
      if (kind == RES_EFFECT) d = Make<REffect>(base);
      if (kind == RES_STREAM) d = Make<RStream>(base);
      if (kind == RES_STRTABLE) d = Make<RStringTable>(base);
      ReadParameters(r, [&](int code) { return FileAndGroup(code, v, *d); });
      made = std::move(d);
      break;
    }
    case RES_TEXTURE: {
      auto d = Make<RTexture>(base);
      if (base != nullptr) d->mipmap = static_cast<RTexture*>(base)->mipmap;
      ReadParameters(r, [&](int code) {
        // The comma yields true after the assignment. Returning the assigned value instead would
        // make a mipmap of false look like a parameter that was not taken.
        if (code == TTPAR_MIPMAP) return d->mipmap = v.Bool(), true;
        return FileAndGroup(code, v, *d);
      });
      made = std::move(d);
      break;
    }
    case RES_MUSIC: {
      auto d = Make<RMusic>(base);
      if (base != nullptr) d->amplify = static_cast<RMusic*>(base)->amplify;
      ReadParameters(r, [&](int code) {
        if (code == TTPAR_AMPLIFY) return d->amplify = v.Int(), true;
        return FileAndGroup(code, v, *d);
      });
      made = std::move(d);
      break;
    }
    case RES_TARGET: {
      auto d = Make<RTarget>(base);
      // Copied before the block is read, so that parameters given in the block win over inherited
      // ones.
      if (base != nullptr) {
        const auto& b = static_cast<RTarget&>(*base);
        d->width = b.width;
        d->height = b.height;
        d->zbuffer = b.zbuffer;
      }
      ReadParameters(r, [&](int code) {
        switch (code) {
          case TTPAR_RESGROUP: d->resgroup = v.Int(); return true;
          case TTPAR_SIZE: {
            // Both numbers are read before either can be rejected, so a bad width does not leave
            // the height behind as a stray token. For a size of 0, 64 the width is reported, the
            // height is consumed, and the && stops before the division by width; the target keeps
            // its previous size, 256 by 256 without a base. The height limit falls as the width
            // grows, which keeps width * height within kMaxTexels.
            const int width = v.Int();
            const bool widthOk = Counted(r, width, 1, kMaxSide);
            const int height = v.Int();
            if (widthOk && Counted(r, height, 1, std::min<long long>(kMaxSide, kMaxTexels / width))) {
              d->width = width;
              d->height = height;
            }
            return true;
          }
          case TTPAR_ZBUFFER: d->zbuffer = v.Bool(); return true;
          default: return false;
        }
      });
      made = std::move(d);
      break;
    }
    case RES_SPRITE: {
      auto d = Make<RSprite>(base);
      if (base != nullptr) d->p = static_cast<RSprite*>(base)->p;
      ReadParameters(r, [&](int code) { return SpriteParameter(code, v, r, *d, d->p); });
      made = std::move(d);
      break;
    }
    case RES_ANIMATION: {
      auto d = Make<RAnimation>(base);
      if (base != nullptr) {
        const auto& b = static_cast<RAnimation&>(*base);
        d->p = b.p;
        d->frames = b.frames;
        d->fps = b.fps;
        d->mode = b.mode;
      }
      ReadParameters(r, [&](int code) {
        switch (code) {
          case TTPAR_FRAMES: {
            // a frame is at least one texel wide, across the widest texture
            const int frames = v.Int();
            // On a rejected count the inherited or default number of frames stays.
            if (Counted(r, frames, 1, kMaxSide)) d->frames = frames;
            return true;
          }
          case TTPAR_FPS: d->fps = v.Float(); return true;
          case TTPAR_MODE: d->mode = r.ReadAnimationMode(d->mode); return true;
          // Whatever is not special to animations is tried as a sprite parameter, so both kinds
          // accept the same set.
          default: return SpriteParameter(code, v, r, *d, d->p);
        }
      });
      made = std::move(d);
      break;
    }
    case RES_FONT: {
      auto d = Make<RFont>(base);
      if (base != nullptr) {
        const auto& b = static_cast<RFont&>(*base);
        d->mipmap = b.mipmap;
        d->blend = b.blend;
        d->color = b.color;
        d->z = b.z;
        d->scale = b.scale;
        d->proportion = b.proportion;
        d->tracking = b.tracking;
        d->spacing = b.spacing;
        d->rotation = b.rotation;
      }
      ReadParameters(r, [&](int code) {
        switch (code) {
          case TTPAR_MIPMAP: d->mipmap = v.Bool(); return true;
          case TTPAR_BLENDMODE: d->blend = r.ReadBlendMode(d->blend); return true;
          case TTPAR_COLOR: d->color = v.Hex(); return true;
          case TTPAR_ZORDER: d->z = v.Float(); return true;
          case TTPAR_SCALE: d->scale = v.Float(); return true;
          case TTPAR_PROPORTION: d->proportion = v.Float(); return true;
          case TTPAR_ROTATION: d->rotation = v.Float(); return true;
          case TTPAR_TRACKING: d->tracking = v.Float(); return true;
          case TTPAR_SPACING: d->spacing = v.Float(); return true;
          default: return FileAndGroup(code, v, *d);
        }
      });
      made = std::move(d);
      break;
    }
    case RES_PARTICLE: {
      auto d = Make<RParticle>(base);
      // Only the sprite's name is inherited; the sprite itself is looked up when the emitter is
      // made.
      if (base != nullptr) d->sprite = static_cast<RParticle*>(base)->sprite;
      ReadParameters(r, [&](int code) {
        if (code == TTPAR_SPRITE) return d->sprite = v.Str(), true;
        return FileAndGroup(code, v, *d);
      });
      made = std::move(d);
      break;
    }
    case RES_DISTORT: {
      auto d = Make<RDistort>(base);
      if (base != nullptr) {
        const auto& b = static_cast<RDistort&>(*base);
        d->x = b.x;
        d->y = b.y;
        d->w = b.w;
        d->h = b.h;
        d->cols = b.cols;
        d->rows = b.rows;
        d->blend = b.blend;
        d->color = b.color;
        d->z = b.z;
      }
      ReadParameters(r, [&](int code) {
        switch (code) {
          case TTPAR_TEXTURE: d->filename = v.Str(); return true;
          case TTPAR_RESGROUP: d->resgroup = v.Int(); return true;
          case TTPAR_RECT:
            d->x = v.Float();
            d->y = v.Float();
            d->w = v.Float();
            d->h = v.Float();
            return true;
          case TTPAR_MESH: {
            const int cols = v.Int();
            const bool colsOk = Counted(r, cols, 1, hgeWarpGrid::kMaxNodes);
            const int rows = v.Int();
            // Same scheme as the target size: rows are limited to what the node budget leaves for
            // this many columns, and the pair is taken together or not at all. A mesh of 5, 0
            // reports the 0 and keeps the earlier grid, 2 by 2 without a base.
            if (colsOk && Counted(r, rows, 1, hgeWarpGrid::kMaxNodes / cols)) {
              d->cols = cols;
              d->rows = rows;
            }
            return true;
          }
          case TTPAR_BLENDMODE: d->blend = r.ReadBlendMode(d->blend); return true;
          case TTPAR_COLOR: d->color = v.Hex(); return true;
          case TTPAR_ZORDER: d->z = v.Float(); return true;
          default: return false;
        }
      });
      made = std::move(d);
      break;
    }
    // A kind without a case registers nothing, and its block is left unread.
    default: return;
  }
  // Set before the descriptor is handed over, since later duplicate checks and base lookups search
  // by name. Registering only after the block has ended also means that a resource cannot be its
  // own base.
  made->name = name;
  cache_.AddDescriptor(std::move(made));
}
