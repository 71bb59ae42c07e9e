// The tokenizer of resource scripts: keywords by prefix, numbers that turn into hex
// strings, quoted strings, words; comments from ';' to the end of the line. Parse
// problems are written to the engine log with the script's name and line. One thread.
#pragma once

#include <string>

#include "HGE.h"

// Token codes.
enum : int {
  TTNONE = 0,
  TTEND = 1,
  TTNUMBER = 2,
  TTSTRING = 3,
  TTBOOL = 4,
  TTEQUALS = 5,
  TTBASED = 6,
  TTSEPARATOR = 7,
  TTOPENBLOCK = 8,
  TTCLOSEBLOCK = 9,

  TTRES__FIRST = 11,
  TTRES_INCLUDE = 11,
  TTRES_RESOURCE,
  TTRES_TEXTURE,
  TTRES_SOUND,
  TTRES_MUSIC,
  TTRES_STREAM,
  TTRES_TARGET,
  TTRES_SPRITE,
  TTRES_ANIMATION,
  TTRES_FONT,
  TTRES_PARTICLE,
  TTRES_DISTORTION,
  TTRES_STRTABLE,
  TTRES__LAST = TTRES_STRTABLE,

  TTPAR__FIRST = 26,
  TTPAR_FILENAME = 26,
  TTPAR_RESGROUP,
  TTPAR_MIPMAP,
  TTPAR_AMPLIFY,
  TTPAR_SIZE,
  TTPAR_ZBUFFER,
  TTPAR_TEXTURE,
  TTPAR_RECT,
  TTPAR_HOTSPOT,
  TTPAR_BLENDMODE,
  TTPAR_COLOR,
  TTPAR_ZORDER,
  TTPAR_FLIP,
  TTPAR_SCALE,
  TTPAR_PROPORTION,
  TTPAR_ROTATION,
  TTPAR_FRAMES,
  TTPAR_FPS,
  TTPAR_MODE,
  TTPAR_TRACKING,
  TTPAR_SPACING,
  TTPAR_SPRITE,
  TTPAR_MESH,
  TTPAR__LAST = TTPAR_MESH,

  TTCON__FIRST = 51,
  TTCON_COLORMUL = 51,
  TTCON_COLORADD,
  TTCON_ALPHABLND,
  TTCON_ALPHAADD,
  TTCON_ZWRITE,
  TTCON_NOZWRITE,
  TTCON_FORWARD,
  TTCON_REVERSE,
  TTCON_PINGPONG,
  TTCON_NOPINGPONG,
  TTCON_LOOP,
  TTCON_NOLOOP,
  TTCON_CIRCLE,
  TTCON_RECT,
  TTCON_ALPHA,
  TTCON__LAST = TTCON_ALPHA,
};

class hgeScriptReader {
 public:
  // Longest token text kept; longer tokens are read whole and cut.
  static constexpr std::size_t kMaxToken = 127;

  // text must outlive the reader and be NUL-terminated.
  hgeScriptReader(const char* scriptName, const char* text);
  ~hgeScriptReader();
  hgeScriptReader(const hgeScriptReader&) = delete;
  hgeScriptReader& operator=(const hgeScriptReader&) = delete;

  int NextToken();
  // The next NextToken reads the current token again.
  void PutBack() { pos_ = tokenStart_; line_ = tokenLine_; }

  int Token() const { return code_; }
  const char* TokenText() const { return text_.c_str(); }
  int TokenAsInt() const;
  float TokenAsFloat() const;
  bool TokenIsTrue() const { return text_[0] == 't' || text_[0] == 'T'; }
  DWORD TokenAsHex() const;
  int Line() const { return line_; }
  const char* Name() const { return name_.c_str(); }

  void ReportError(const char* before, const char* after);
  // Steps to the next parameter of a block; false once the block has ended. With ignore,
  // the current token is reported as unsupported and skipped with its values.
  bool NextParameter(bool ignore);
  // A list of value keywords after "=" and ",", applied to bits; blend values or, with
  // mode true, animation mode values.
  int ReadBlendMode(int bits) { return ReadFlags(bits, false); }
  int ReadAnimationMode(int bits) { return ReadFlags(bits, true); }

  static bool IsResource(int code) { return code >= TTRES__FIRST && code <= TTRES__LAST; }
  static bool IsParameter(int code) { return code >= TTPAR__FIRST && code <= TTPAR__LAST; }
  // Skips tokens from the current one until a resource keyword or the end, which is put back.
  void SkipToResource();

 private:
  int ReadFlags(int bits, bool mode);
  void SetText(const char* begin, const char* end);

  HGE* hge_;
  std::string name_;
  const char* pos_;
  const char* tokenStart_;
  int tokenLine_ = 1;
  int line_ = 1;
  int code_ = TTNONE;
  std::string text_;
};
