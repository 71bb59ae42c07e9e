// Scripted input: the file's lines as items by frame, and their play through a started
// engine's input as the game reads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "HGE_Impl.h"
#include "InputScript.h"

namespace {

using Kind = ScriptedInput::Kind;

// A row of the table: one script line and the item it must become. For a good line each item field
// is compared, so a field its kind does not use must come back as zero. For a bad line only
// `problem` is checked and the other values are fillers. `file` is last and has a default, so just
// the good shot rows give it.
struct LineCase {
  const char* line;
  bool good;
  Kind kind;
  long frame;
  int x, y, key;
  bool down;
  int character;
  const char* problem;  // a part of the problem's text
  const char* file = "";
};

// A key's name may hold blanks ("left arrow"), so its last word is the state. A shot's file also
// keeps inner blanks but loses trailing ones and ends before a # comment. A character is given in
// UTF-8 and stored as its code point: the bytes C3 A9 give (0x03 << 6) + 0x29 = 0xE9. A trailing
// carriage return is dropped, so files with Windows line ends read the same.
const LineCase kLines[] = {
    {"0 mouse 10 20", true, Kind::Mouse, 0, 10, 20, 0, false, 0, ""},
    {"  12\tmouse 0 899   # aim low", true, Kind::Mouse, 12, 0, 899, 0, false, 0, ""},
    {"5 button left down", true, Kind::Button, 5, 0, 0, HGEK_LBUTTON, true, 0, ""},
    {"6 button right up", true, Kind::Button, 6, 0, 0, HGEK_RBUTTON, false, 0, ""},
    {"6 button middle down\r", true, Kind::Button, 6, 0, 0, HGEK_MBUTTON, true, 0, ""},
    {"7 key Space down", true, Kind::Key, 7, 0, 0, HGEK_SPACE, true, 0, ""},
    {"7 key left arrow up", true, Kind::Key, 7, 0, 0, HGEK_LEFT, false, 0, ""},
    {"7 key F7 down", true, Kind::Key, 7, 0, 0, 0x76, true, 0, ""},
    {"8 char q", true, Kind::Char, 8, 0, 0, 0, false, 'q', ""},
    {"8 char \xC3\xA9", true, Kind::Char, 8, 0, 0, 0, false, 0xE9, ""},
    {"9 shot out/a b.bmp  \t", true, Kind::Shot, 9, 0, 0, 0, false, 0, "", "out/a b.bmp"},
    {"9\tshot\t/tmp/\xE6\x88\xAA.bmp # the wheel", true, Kind::Shot, 9, 0, 0, 0, false, 0, "", "/tmp/\xE6\x88\xAA.bmp"},
    {"9 shot ../up.bmp\r", true, Kind::Shot, 9, 0, 0, 0, false, 0, "", "../up.bmp"},
    {"9 shot", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "shot wants a file"},
    {"9 shot   ", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "shot wants a file"},
    {"x mouse 1 2", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "not a frame number"},
    {"-1 mouse 1 2", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "not a frame number"},
    {"4", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "nothing to do"},
    {"4 mouse 1", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "mouse wants X Y"},
    {"4 mouse 1 -2", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "mouse wants X Y"},
    {"4 button up down", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "button wants"},
    {"4 button left", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "button wants"},
    {"4 key Nokey down", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "no key is named \"Nokey\""},
    {"4 key ? down", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "no key is named"},
    {"4 key left mouse button down", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "the mouse's buttons are for button"},
    {"4 key A sideways", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "key wants NAME down|up"},
    {"4 char ab", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "char wants one character"},
    {"4 char", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "char wants one character"},
    {"4 jump", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "\"jump\" is not mouse, button, key, char or shot"},
    {"every 0", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "every wants"},
    {"size 0 10", false, Kind::Mouse, 0, 0, 0, 0, false, 0, "size wants"},
};

TEST(InputScript, EachLineIsReadOrReportedWithItsNumber) {
  for (const LineCase& c : kLines) {
    // Names the row in a failure message, since the checks below are shared by the whole table.
    SCOPED_TRACE(c.line);
    std::vector<std::string> problems;
    // The line under test is the script's third, after a comment and a blank line.
    InputScript script = InputScript::Parse(std::string("# a script\n\n") + c.line + "\n", problems);
    if (!c.good) {
      // The next lines index problems[0], so a wrong count has to end the test here. One bad line
      // must give exactly one report.
      ASSERT_EQ(problems.size(), 1u);
      // rfind with start position 0 can match at the very beginning only, which makes it a "starts
      // with" test.
      EXPECT_EQ(problems[0].rfind("line 3: ", 0), 0u) << problems[0];
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
      // A reported line leaves no half-filled item behind that could still play.
      EXPECT_TRUE(script.Items().empty());
      continue;
    }
    // The streamed problems[0] is evaluated only when the assertion fails, so it is not read from
    // an empty vector.
    ASSERT_TRUE(problems.empty()) << problems[0];
    ASSERT_EQ(script.Items().size(), 1u);
    const ScriptedInput& item = script.Items()[0];
    EXPECT_EQ(item.kind, c.kind);
    EXPECT_EQ(item.frame, c.frame);
    // Comments and blank lines count towards the number, so it matches what an editor shows.
    EXPECT_EQ(item.line, 3);
    EXPECT_EQ(item.x, c.x);
    EXPECT_EQ(item.y, c.y);
    EXPECT_EQ(item.key, c.key);
    EXPECT_EQ(item.down, c.down);
    EXPECT_EQ(item.character, c.character);
    EXPECT_EQ(item.file, c.file);
  }
}

// Stands for each due item by its script line, so one comparison checks which items are due and in
// what order.
std::vector<int> LinesDue(const InputScript& script, long frame) {
  std::vector<int> lines;
  for (const ScriptedInput& item : script.Due(frame)) lines.push_back(item.line);
  return lines;
}

TEST(InputScript, FramesPlayInTheirOrderAndRepeatEveryPeriod) {
  std::vector<std::string> problems;
  InputScript once = InputScript::Parse("3 key A down\n1 mouse 1 1\n3 key A up\n40 char z\n", problems);
  EXPECT_TRUE(problems.empty());
  // A period of 0 means the script has no `every` line and plays once.
  EXPECT_EQ(once.Period(), 0);
  EXPECT_EQ(LinesDue(once, 1), std::vector<int>({2}));
  EXPECT_EQ(LinesDue(once, 3), std::vector<int>({1, 3}));  // one frame's items in the file's order
  EXPECT_EQ(LinesDue(once, 40), std::vector<int>({4}));
  EXPECT_TRUE(LinesDue(once, 41).empty());
  EXPECT_TRUE(LinesDue(once, -1).empty());

  // A frame past the period could never play: reported, dropped.
  InputScript repeated = InputScript::Parse("size 1601 900\n0 mouse 5 5\nevery 10\n9 button left down\n12 char z\n",
                                            problems);
  // The first script added no problem to the shared vector, so this one belongs to the second
  // script.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "line 5: frame 12 is not below every 10");
  EXPECT_EQ(repeated.Period(), 10);
  EXPECT_EQ(repeated.Width(), 1601);
  EXPECT_EQ(repeated.Height(), 900);
  for (long frame : {0L, 10L, 20L, 1000L}) EXPECT_EQ(LinesDue(repeated, frame), std::vector<int>({2})) << frame;
  for (long frame : {9L, 19L, 99L}) EXPECT_EQ(LinesDue(repeated, frame), std::vector<int>({4})) << frame;
  // Frame 12 leaves remainder 2, which has no item; the dropped line does not play even at the
  // frame it named.
  EXPECT_TRUE(LinesDue(repeated, 12).empty());
}

// ---- played through an engine without a display ----

std::function<bool()> g_frame;
// The engine takes a plain function as its callback, which cannot carry captures, so the call is
// passed on to g_frame. That must be set before the engine runs, because calling an empty
// std::function throws.
bool FrameThunk() { return g_frame(); }

// What one frame function call could read: the queued events and the polled state. Both are kept
// because a scripted item has to show up in each of them.
struct SeenFrame {
  std::vector<hgeInputRecord> events;
  float x = 0, y = 0;
  bool leftHeld = false, spaceHeld = false, spacePressed = false;
};

// An engine on the fake platform, configured but not yet initiated. The script is loaded during
// System_Initiate, so a test first writes its file and sets the environment variable, then
// initiates the engine itself, and then calls Run.
class ScriptedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    hge_ = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
    auto platform = std::make_unique<FakePlatform>();
    // Taken before the move, which leaves the unique_ptr empty. The engine owns the platform, so
    // this pointer must not be used after the release in TearDown.
    platform_ = platform.get();
    hge_->SetPlatform(std::move(platform));
    hge_->State_SetFlag(HGE_USESOUND, false);
    hge_->State_SetFlag(HGE_WINDOWED, true);
    hge_->State_SetValue(HGE_SCREENWIDTH, 800);
    hge_->State_SetValue(HGE_SCREENHEIGHT, 600);
    // 800x600 at 50 percent gives a 400x300 window, so a script position that is not scaled would
    // be noticed.
    hge_->State_SetValue(HGE_WINDOWPERCENT, 50);  // the window at half the logical size
    hge_->State_SetCallback(HGE_FRAMEFUNC, FrameThunk);
  }
  // The environment belongs to the whole process, so the variable is removed to keep one test's
  // script out of the next test's engine.
  void TearDown() override {
    ::unsetenv("HALVIK_INPUT_SCRIPT");
    hge_->System_Close();
    hge_->System_Release();
  }
  // Runs `count` frames and keeps what the game could read in each.
  std::vector<SeenFrame> Run(int count) {
    std::vector<SeenFrame> seen;
    // Captures Run's locals by reference, which is sound while System_Start below is running and
    // no longer. Each Run puts its own function here first.
    g_frame = [&] {
      SeenFrame f;
      hgeInputRecord e;
      while (hge_->Input_NextEvent(&e)) f.events.push_back(e);
      // Polled after the queue is drained, so the state can be compared with the events of the
      // same frame.
      hge_->Input_MousePosition(&f.x, &f.y);
      f.leftHeld = hge_->Input_KeyHeld(HGEK_LBUTTON);
      f.spaceHeld = hge_->Input_KeyHeld(HGEK_SPACE);
      f.spacePressed = hge_->Input_KeyPressed(HGEK_SPACE);
      seen.push_back(f);
      // Returning true ends the engine's loop. The frame was stored just before, so Run(6) stops
      // on the sixth call with six entries.
      return static_cast<int>(seen.size()) >= count;
    };
    // Returns once the frame function has asked to stop, so `seen` is complete afterwards.
    EXPECT_TRUE(hge_->System_Start());
    return seen;
  }
  HGE_Impl* hge_ = nullptr;
  FakePlatform* platform_ = nullptr;
};

TEST_F(ScriptedEngine, AScriptedClickAndKeyReachTheGameAtTheirFrames) {
  // The process id in the name keeps test processes running at the same time from sharing a file.
  const std::string path = (std::filesystem::temp_directory_path() / ("input-" + std::to_string(::getpid()))).string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the engine opens it.
  std::ofstream(path) << "# aim, click, hold space\n"
                         "1 mouse 400 300\n"
                         "2 button left down\n"
                         "3 button left up\n"
                         "3 key Space down\n"
                         "4 key Space down\n"
                         "4 char \xC3\xA9\n"
                         "4 key Space up\n"
                         "4 fly away\n";
  ::setenv("HALVIK_INPUT_SCRIPT", path.c_str(), 1);
  // Script problems are printed while the engine starts, so the capture has to surround
  // System_Initiate.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(hge_->System_Initiate());
  const std::string err = testing::internal::GetCapturedStderr();
  // The script is already in memory by now; the frames below play without the file.
  std::filesystem::remove(path);
  // One unknown word is reported and the other lines still play, as the frames below show.
  EXPECT_NE(err.find("line 9: \"fly\" is not mouse, button, key, char or shot"), std::string::npos) << err;
  // The positions expected below rest on this halved width, so the test stops if it differs.
  ASSERT_EQ(hge_->State_GetValue(HGE_SCREENWIDTH), 400);
  // Puts the platform's own cursor outside the window, so Input_MouseInside below can be true only
  // through the scripted move.
  platform_->cursorOver = false;

  // The last item is at frame 4, so six frames also show one quiet frame after the script has
  // ended.
  const std::vector<SeenFrame> seen = Run(6);
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_TRUE(seen[0].events.empty());
  // The logical 400,300 is the half-size window's 200,150.
  ASSERT_EQ(seen[1].events.size(), 1u);
  EXPECT_EQ(seen[1].events[0].type, INPUT_MOUSEMOVE);
  EXPECT_EQ(seen[1].events[0].x, 200);
  EXPECT_EQ(seen[1].events[0].y, 150);
  EXPECT_EQ(seen[1].x, 200);
  EXPECT_EQ(seen[1].y, 150);
  EXPECT_TRUE(hge_->Input_MouseInside());

  ASSERT_EQ(seen[2].events.size(), 1u);
  EXPECT_EQ(seen[2].events[0].type, INPUT_MBUTTONDOWN);
  EXPECT_EQ(seen[2].events[0].key, HGEK_LBUTTON);
  // The button line gives no position; the event takes the one set by the mouse line a frame
  // earlier.
  EXPECT_EQ(seen[2].events[0].x, 200);
  EXPECT_TRUE(seen[2].leftHeld);

  // Two lines share frame 3 and arrive in the file's order, the button before the key.
  ASSERT_EQ(seen[3].events.size(), 2u);
  EXPECT_EQ(seen[3].events[0].type, INPUT_MBUTTONUP);
  EXPECT_EQ(seen[3].events[1].type, INPUT_KEYDOWN);
  EXPECT_EQ(seen[3].events[1].key, HGEK_SPACE);
  EXPECT_EQ(seen[3].events[1].flags & HGEINP_REPEAT, 0);
  EXPECT_FALSE(seen[3].leftHeld);
  EXPECT_TRUE(seen[3].spaceHeld);
  EXPECT_TRUE(seen[3].spacePressed);

  // A second down of a held key is a repeat; the typed character comes on its own.
  ASSERT_EQ(seen[4].events.size(), 3u);
  EXPECT_EQ(seen[4].events[0].flags & HGEINP_REPEAT, HGEINP_REPEAT);
  // The repeated down raises an event but is not a new press.
  EXPECT_FALSE(seen[4].spacePressed);
  EXPECT_EQ(seen[4].events[1].type, INPUT_KEYDOWN);
  EXPECT_EQ(seen[4].events[1].chr, 0xE9);
  EXPECT_EQ(seen[4].events[2].type, INPUT_KEYUP);
  // The key goes down and up within this frame, and the polled state shows where it ended.
  EXPECT_FALSE(seen[4].spaceHeld);
  EXPECT_TRUE(seen[5].events.empty());
  // The scripted position stays in force on frames without a mouse item.
  EXPECT_EQ(seen[5].x, 200);
}

TEST_F(ScriptedEngine, AShotThatCannotBeWrittenIsToldAndMakesNoFolder) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("input-shots-" + std::to_string(::getpid()));
  // A sibling of the folder and not a file in it, so writing the script does not create the folder
  // whose absence is checked.
  const std::filesystem::path path = folder.string() + ".script";
  std::ofstream(path) << "1 shot " << (folder / "a.bmp").string() << "\n2 key Space down\n";
  ::setenv("HALVIK_INPUT_SCRIPT", path.c_str(), 1);
  ASSERT_TRUE(hge_->System_Initiate());
  std::filesystem::remove(path);
  // The capture starts after initiation because the shot fails when its frame plays, not when the
  // script is loaded.
  testing::internal::CaptureStderr();
  const std::vector<SeenFrame> seen = Run(3);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("line 1: the shot " + (folder / "a.bmp").string() + " could not be written"), std::string::npos)
      << err;
  EXPECT_FALSE(std::filesystem::exists(folder));
  // The game goes on with the items after it.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[2].spaceHeld);
}

TEST_F(ScriptedEngine, AMissingScriptIsReportedAndTheGameRunsWithoutIt) {
  ::setenv("HALVIK_INPUT_SCRIPT", "/nonexistent/input.script", 1);
  testing::internal::CaptureStderr();
  // An unreadable script is no reason to fail the start: initiation still succeeds, with a
  // message.
  ASSERT_TRUE(hge_->System_Initiate());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("input script /nonexistent/input.script cannot be read"), std::string::npos) << err;
  const std::vector<SeenFrame> seen = Run(3);
  ASSERT_EQ(seen.size(), 3u);
  for (const SeenFrame& f : seen) EXPECT_TRUE(f.events.empty());
}

}  // namespace
