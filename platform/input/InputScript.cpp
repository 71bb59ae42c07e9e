/*
 * Reads a text script of timed mouse, button, key, char and shot items and tells which of them
 * fall on a given frame. Parse cuts the text into lines and words, takes "every" and "size" lines
 * itself and hands the rest to ReadItem. A bad line adds a numbered message to the caller's list
 * and is left out, while the other lines still load. Items end up sorted by frame, which Due needs
 * for its binary search; with a period set, the script repeats.
 */
#include "InputScript.h"

#include <algorithm>
#include <charconv>

#include "KeyNames.h"

namespace {

// The mouse buttons' virtual-key codes.
constexpr int kLeftButton = 0x01, kRightButton = 0x02, kMiddleButton = 0x04;

// The words are views into the line, so they are valid just as long as its buffer; ReadItem also
// uses their position in it. Runs of blanks give no empty words.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word has to be the number: "12x" fails, as do a leading plus and a value too large for
// long. On failure value may already have been changed.
bool Number(std::string_view word, long& value, long least) {
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size() && value >= least;
}

// Setting bit 0x20 folds ASCII capitals to small letters. It also makes "[" equal "{", so it suits
// comparisons with words made of letters, as in Parse.
bool Same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20);
         });
}

// The code point of one UTF-8 character filling `word`; -1 when it is not one.
int OneCharacter(std::string_view word) {
  if (word.empty()) return -1;
  const unsigned char lead = static_cast<unsigned char>(word[0]);
  // The high bits of the first byte give the length: 0xE4 >> 4 is 14, so three bytes. A
  // continuation byte in first place gives 0 and is refused.
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || word.size() != length) return -1;
  // The mask drops the length bits, and each later byte adds six: E4 B8 AD goes from 4 to 0x138 to
  // 0x4E2D.
  int code = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    if ((c & 0xC0) != 0x80) return -1;
    code = (code << 6) | (c & 0x3F);
  }
  return code;
}

// One item line; an empty text when it was read, else what is wrong.
std::string ReadItem(const std::vector<std::string_view>& w, std::string_view line, ScriptedInput& item) {
  // Reading w[0] relies on Parse having skipped lines without words.
  if (!Number(w[0], item.frame, 0)) return "\"" + std::string(w[0]) + "\" is not a frame number";
  if (w.size() < 2) return "nothing to do at frame " + std::string(w[0]);
  const std::string_view what = w[1];
  if (what == "mouse") {
    long x = 0, y = 0;
    if (w.size() != 4 || !Number(w[2], x, 0) || !Number(w[3], y, 0) || x > 32767 || y > 32767)
      return "mouse wants X Y, two numbers from 0";
    item.kind = ScriptedInput::Kind::Mouse;
    item.x = static_cast<int>(x);
    item.y = static_cast<int>(y);
    return {};
  }
  // Sets item.down just for the two known words and returns false for others.
  auto upDown = [&](std::string_view word) {
    if (word == "down") item.down = true;
    else if (word == "up") item.down = false;
    else return false;
    return true;
  };
  if (what == "button") {
    item.kind = ScriptedInput::Kind::Button;
    if (w.size() != 4 || !upDown(w[3])) return "button wants left|right|middle down|up";
    if (w[2] == "left") item.key = kLeftButton;
    else if (w[2] == "right") item.key = kRightButton;
    else if (w[2] == "middle") item.key = kMiddleButton;
    else return "button wants left|right|middle down|up";
    return {};
  }
  if (what == "key") {
    item.kind = ScriptedInput::Kind::Key;
    if (w.size() < 4 || !upDown(w.back())) return "key wants NAME down|up";
    // A name may have words of its own ("Left Arrow").
    std::string name(w[2]);
    // For "10 key Left Arrow down" the loop adds "Arrow" and stops before the last word, giving
    // "Left Arrow". Several blanks inside a name become one.
    for (size_t i = 3; i + 1 < w.size(); ++i) name += " " + std::string(w[i]);
    item.key = KeyCodeOfName(name);
    if (item.key <= 0) return "no key is named \"" + name + "\"";
    // Key names can also lead to mouse button codes; those are refused here so that a button has
    // one way into a script.
    if (item.key == kLeftButton || item.key == kRightButton || item.key == kMiddleButton)
      return "the mouse's buttons are for button";
    return {};
  }
  if (what == "char") {
    item.kind = ScriptedInput::Kind::Char;
    item.character = w.size() == 3 ? OneCharacter(w[2]) : -1;
    // Refuses the NUL character, code 0, together with the -1 of a malformed word.
    if (item.character <= 0) return "char wants one character";
    return {};
  }
  if (what == "shot") {
    item.kind = ScriptedInput::Kind::Shot;
    // This test has to come first, as the file name is cut from the line at the position of w[2].
    if (w.size() < 3) return "shot wants a file";
    // The rest of the line from the file's first word: a name may hold spaces.
    std::string_view rest = line.substr(static_cast<size_t>(w[2].data() - line.data()));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    if (rest.find('\0') != std::string_view::npos) return "shot wants a file name without a NUL";
    item.file = std::string(rest);
    return {};
  }
  return "\"" + std::string(what) + "\" is not mouse, button, key, char or shot";
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::vector<std::string>& problems) {
  InputScript script;
  std::vector<long> periodLines;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The text shrinks on each round, which ends the loop; a final newline does not add an empty
    // line to the count.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // A "#" starts a comment wherever it stands, so a char item or a file name cannot contain one.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> w = Words(line);
    if (w.empty()) continue;
    auto problem = [&](const std::string& what) { problems.push_back("line " + std::to_string(number) + ": " + what); };
    // These two kinds of line have no frame number and must be caught before ReadItem; a later
    // valid one replaces an earlier one.
    if (Same(w[0], "every")) {
      long n = 0;
      if (w.size() != 2 || !Number(w[1], n, 1)) problem("every wants a number of frames from 1");
      else script.period_ = n;
      continue;
    }
    if (Same(w[0], "size")) {
      long width = 0, height = 0;
      if (w.size() != 3 || !Number(w[1], width, 1) || !Number(w[2], height, 1) || width > 32767 || height > 32767)
        problem("size wants W H, two numbers from 1");
      else
        script.width_ = static_cast<int>(width), script.height_ = static_cast<int>(height);
      continue;
    }
    ScriptedInput item;
    item.line = number;
    const std::string wrong = ReadItem(w, line, item);
    // ReadItem may have filled part of the item before it failed, so a faulty one is dropped
    // whole.
    if (!wrong.empty()) problem(wrong);
    else script.items_.push_back(item);
  }
  // Done after the last line because "every" may stand below the items it limits. Its messages
  // therefore follow those of the lines.
  if (script.period_ > 0) {
    // Frames past the period would never play.
    auto late = [&](const ScriptedInput& item) {
      // With "every 60" the frames 0 to 59 can play, and 60 is already too late.
      if (item.frame < script.period_) return false;
      problems.push_back("line " + std::to_string(item.line) + ": frame " + std::to_string(item.frame) +
                         " is not below every " + std::to_string(script.period_));
      return true;
    };
    script.items_.erase(std::remove_if(script.items_.begin(), script.items_.end(), late), script.items_.end());
  }
  // The sort is stable so that items of the same frame keep their script order, such as a button's
  // down before its up.
  std::stable_sort(script.items_.begin(), script.items_.end(),
                   [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
  return script;
}

std::vector<ScriptedInput> InputScript::Due(long frame) const {
  if (frame < 0) return {};
  // With a period of 60, frame 125 plays the items of frame 5.
  const long at = period_ > 0 ? frame % period_ : frame;
  ScriptedInput key;
  key.frame = at;
  // The comparison has to match the one Parse sorts by; the key needs nothing but its frame.
  auto range = std::equal_range(items_.begin(), items_.end(), key,
                                [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
  return std::vector<ScriptedInput>(range.first, range.second);
}
