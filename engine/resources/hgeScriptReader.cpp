/*
 * NextToken cuts the script text into tokens and leaves the code, the text and the token's start
 * in the reader for the other methods. PutBack returns to that start, which gives one token of
 * lookahead; code and text stay as they were until the next read. NextParameter and ReadFlags use
 * this pair to walk a block and its value lists. The text is read in place, and its closing NUL
 * stops every scan.
 */
#include "hgeScriptReader.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

struct Keyword {
  const char* text;
  int code;
};

// Searched in this order; a keyword matches when the text begins with it.
const Keyword kKeywords[] = {
    {"=", TTEQUALS}, {":", TTBASED}, {",", TTSEPARATOR}, {"{", TTOPENBLOCK}, {"}", TTCLOSEBLOCK},
    {"true", TTBOOL}, {"false", TTBOOL},

    {"Include", TTRES_INCLUDE}, {"Resource", TTRES_RESOURCE}, {"Texture", TTRES_TEXTURE},
    {"Sound", TTRES_SOUND}, {"Music", TTRES_MUSIC}, {"Stream", TTRES_STREAM}, {"Target", TTRES_TARGET},
    {"Sprite", TTRES_SPRITE}, {"Animation", TTRES_ANIMATION}, {"Font", TTRES_FONT},
    {"Particle", TTRES_PARTICLE}, {"Distortion", TTRES_DISTORTION}, {"StringTable", TTRES_STRTABLE},

    {"filename", TTPAR_FILENAME}, {"resgroup", TTPAR_RESGROUP}, {"mipmap", TTPAR_MIPMAP},
    {"amplify", TTPAR_AMPLIFY}, {"size", TTPAR_SIZE}, {"zbuffer", TTPAR_ZBUFFER}, {"texture", TTPAR_TEXTURE},
    {"rect", TTPAR_RECT}, {"hotspot", TTPAR_HOTSPOT}, {"blendmode", TTPAR_BLENDMODE}, {"color", TTPAR_COLOR},
    {"zorder", TTPAR_ZORDER}, {"flip", TTPAR_FLIP}, {"scale", TTPAR_SCALE}, {"proportion", TTPAR_PROPORTION},
    {"rotation", TTPAR_ROTATION}, {"frames", TTPAR_FRAMES}, {"fps", TTPAR_FPS}, {"mode", TTPAR_MODE},
    {"tracking", TTPAR_TRACKING}, {"spacing", TTPAR_SPACING}, {"sprite", TTPAR_SPRITE}, {"mesh", TTPAR_MESH},

    {"COLORMUL", TTCON_COLORMUL}, {"COLORADD", TTCON_COLORADD}, {"ALPHABLEND", TTCON_ALPHABLND},
    {"ALPHAADD", TTCON_ALPHAADD}, {"ZWRITE", TTCON_ZWRITE}, {"NOZWRITE", TTCON_NOZWRITE},
    {"FORWARD", TTCON_FORWARD}, {"REVERSE", TTCON_REVERSE}, {"PINGPONG", TTCON_PINGPONG},
    {"NOPINGPONG", TTCON_NOPINGPONG}, {"LOOP", TTCON_LOOP}, {"NOLOOP", TTCON_NOLOOP},
    {"CIRCLE", TTCON_CIRCLE}, {"RECT", TTCON_RECT}, {"ALPHA", TTCON_ALPHA},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// A semicolon is not among these, so a comment after an unquoted word needs a blank before it:
// abc;x is one word.
bool EndsWord(char c) {
  return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ':' || c == '=' ||
         c == '{' || c == '}';
}

}  // namespace

hgeScriptReader::hgeScriptReader(const char* scriptName, const char* text)
    : hge_(hgeCreate(HGE_VERSION)), name_(scriptName != nullptr ? scriptName : ""), pos_(text), tokenStart_(text) {}

hgeScriptReader::~hgeScriptReader() { hge_->System_Release(); }

void hgeScriptReader::SetText(const char* begin, const char* end) {
  std::size_t n = static_cast<std::size_t>(end - begin);
  text_.assign(begin, n < kMaxToken ? n : kMaxToken);
}

int hgeScriptReader::NextToken() {
  for (;;) {
    while (*pos_ == ' ' || *pos_ == '\t' || *pos_ == '\r' || *pos_ == '\n') {
      if (*pos_ == '\n') ++line_;
      ++pos_;
    }
    if (*pos_ != ';') break;
    while (*pos_ != '\0' && *pos_ != '\r' && *pos_ != '\n') ++pos_;
  }
  tokenStart_ = pos_;
  tokenLine_ = line_;

  if (*pos_ == '\0') {
    text_.clear();
    return code_ = TTEND;
  }
  if (*pos_ == '"') {
    // tokenStart_ stays on the opening quote, so a string that was put back is read as a string
    // again. There are no escapes.
    const char* begin = ++pos_;
    while (*pos_ != '\0' && *pos_ != '"' && *pos_ != '\r' && *pos_ != '\n') ++pos_;
    SetText(begin, pos_);
    if (*pos_ != '\0') ++pos_;
    return code_ = TTSTRING;
  }
  // Digits, dots and minus signs are gathered in whatever order they come: 1-2 is one number
  // token, and TokenAsInt reads 1 from it.
  if (IsDigit(*pos_) || *pos_ == '-' || *pos_ == '.') {
    const char* begin = pos_;
    while (IsDigit(*pos_) || *pos_ == '.' || *pos_ == '-') ++pos_;
    if (IsHexLetter(*pos_)) {
      // a colour that begins with digits runs on over letters only: 80FF00FF is 80FF and 00FF
      while (IsHexLetter(*pos_)) ++pos_;
      SetText(begin, pos_);
      return code_ = TTSTRING;
    }
    SetText(begin, pos_);
    return code_ = TTNUMBER;
  }
  // Prefix matching splits longer words: Sprites gives the Sprite keyword and then the word s, so
  // such names need quotes. ALPHA stands after ALPHABLEND and ALPHAADD in the table, or it would
  // match first and leave BLEND or ADD behind.
  for (const Keyword& k : kKeywords) {
    std::size_t n = std::strlen(k.text);
    if (std::strncmp(pos_, k.text, n) == 0) {
      text_.assign(k.text, n);
      pos_ += n;
      return code_ = k.code;
    }
  }
  const char* begin = pos_;
  while (!EndsWord(*pos_)) ++pos_;
  SetText(begin, pos_);
  return code_ = TTSTRING;
}

int hgeScriptReader::TokenAsInt() const {
  // Text without a leading number gives 0 and a fraction is dropped: 12.7 is 12. A value such as
  // 3000000000 is held at 2147483647.
  long long v = std::strtoll(text_.c_str(), nullptr, 10);
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

float hgeScriptReader::TokenAsFloat() const { return std::strtof(text_.c_str(), nullptr); }

DWORD hgeScriptReader::TokenAsHex() const {
  DWORD v = 0;
  for (char c : text_) {
    DWORD digit;
    if (c >= '0' && c <= '9') {
      digit = DWORD(c - '0');
    } else if (c >= 'A' && c <= 'Z') {
      digit = DWORD(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'z') {
      digit = DWORD(c - 'a' + 10);
    } else {
      digit = 0;
    }
    // Letters past F count as F and other signs as 0, so 1G gives 0x1F. Beyond eight characters
    // the earlier ones are shifted out.
    if (digit > 15) digit = 15;
    v = (v << 4) | digit;
  }
  return v;
}

void hgeScriptReader::ReportError(const char* before, const char* after) {
  hge_->System_WriteLog("%s, line %d: %s'%s'%s", name_.c_str(), line_, before,
                        text_.empty() ? "<EOF>" : text_.c_str(), after);
}

void hgeScriptReader::SkipToResource() {
  while (!IsResource(code_) && code_ != TTEND) NextToken();
  PutBack();
}

// Without ignore, the token found is left current for the caller. With ignore, the result is true
// and the token is put back for the next plain call: in depth = 3 fps = 10, depth is reported, =
// and 3 are skipped, and fps comes next.
bool hgeScriptReader::NextParameter(bool ignore) {
  bool armed = false;
  if (ignore) {
    PutBack();
    armed = true;
  }
  NextToken();
  for (;;) {
    if (code_ == TTCLOSEBLOCK) {
      if (ignore) PutBack();
      return ignore;
    }
    if (IsResource(code_) || code_ == TTEND) {
      // The keyword stays unread, so a block without its brace does not swallow the next
      // declaration.
      PutBack();
      if (ignore) return true;
      ReportError("'}' missed, ", " encountered.");
      return false;
    }
    if (armed) {
      armed = false;
      ReportError("Unsupported resource parameter ", ".");
      // Stepping first gets past a token that is itself a parameter keyword but not one this block
      // takes.
      do {
        NextToken();
      } while (!IsParameter(code_) && !IsResource(code_) && code_ != TTCLOSEBLOCK && code_ != TTEND);
      PutBack();
      NextToken();
      continue;
    }
    if (ignore) PutBack();
    return true;
  }
}

// A value must follow = or a comma; the first other token ends the list and is put back. In mode,
// = REVERSE, LOOP turns 0 into 1 and then 5. An unknown value is reported and leaves the bits
// alone.
int hgeScriptReader::ReadFlags(int bits, bool mode) {
  for (;;) {
    NextToken();
    if (code_ != TTEQUALS && code_ != TTSEPARATOR) {
      PutBack();
      return bits;
    }
    NextToken();
    // mode values are told apart from blend values by an offset
    switch (mode ? code_ + 1000 : code_) {
      // The two words of a pair set and clear the same bit, so the later one in a list wins.
      case TTCON_COLORMUL: bits &= ~BLEND_COLORADD; break;
      case TTCON_COLORADD: bits |= BLEND_COLORADD; break;
      case TTCON_ALPHABLND: bits |= BLEND_ALPHABLEND; break;
      case TTCON_ALPHAADD: bits &= ~BLEND_ALPHABLEND; break;
      case TTCON_ZWRITE: bits |= BLEND_ZWRITE; break;
      case TTCON_NOZWRITE: bits &= ~BLEND_ZWRITE; break;
      case 1000 + TTCON_FORWARD: bits &= ~1; break;
      case 1000 + TTCON_REVERSE: bits |= 1; break;
      case 1000 + TTCON_PINGPONG: bits |= 2; break;
      case 1000 + TTCON_NOPINGPONG: bits &= ~2; break;
      case 1000 + TTCON_LOOP: bits |= 4; break;
      case 1000 + TTCON_NOLOOP: bits &= ~4; break;
      default: ReportError("Unsupported value ", "."); break;
    }
  }
}
