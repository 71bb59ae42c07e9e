// The table's keys read from the engine's input as a scripted player types them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FrameKeys.h"
#include "HeadlessEngine.h"
#include "InputScript.h"
#include "ShellGame.h"

namespace {

// Each test plays a typed input script into an engine without a display and records what the game
// reads in every frame step, then checks those records one by one. The engine's callback is a
// plain function that cannot carry captures, so FrameThunk forwards to the lambda a test has put
// in g_frame. That lambda refers to the test's locals, so it must be set before System_Start and
// not be called after the test ends. Returning true from it ends the run.
std::function<bool()> g_frame;
bool FrameThunk() { return g_frame(); }

TEST(FrameKeys, ScriptedKeysReachTheFrameInput) {
  HGE_Impl* hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
  hge->State_SetCallback(HGE_FRAMEFUNC, FrameThunk);
  ASSERT_TRUE(StartHeadless(hge));
  std::vector<std::string> problems;
  hge->PlayInputScript(InputScript::Parse("1 key S down\n2 key S up\n"
                                          "2 key Q down\n3 key Q up\n"
                                          "3 key Tab down\n4 key Tab up\n"
                                          "4 key F4 down\n5 key F4 up\n"
                                          "5 key F8 down\n6 key F8 up\n"
                                          "6 key Ctrl down\n"
                                          "7 button right down\n8 button right up\n",
                                          problems));
  ASSERT_TRUE(problems.empty()) << problems[0];
  std::vector<FrameInput> seen;
  g_frame = [&] {
    FrameInput in;
    ReadFrameKeys(hge, in);
    seen.push_back(in);
    return seen.size() >= 9;
  };
  EXPECT_TRUE(hge->System_Start());
  hge->System_Close();
  hge->System_Release();
  // Must hold before the loop below, which uses the same index for seen and for the nine rows.
  ASSERT_EQ(seen.size(), 9u);
  // The row index matches the script's step number, and row 0 comes before any input. At step 2, S
  // goes up and Q goes down, so only q is set. Ctrl is never released and stays set from row 6,
  // while the right button counts in row 7 alone.
  struct Row {
    bool s, q, tab, f4, f8, ctrl, right;
  } rows[9] = {
      {0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0},
      {0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 1, 0},
  };
  for (std::size_t f = 0; f < seen.size(); ++f) {
    EXPECT_EQ(seen[f].sPressed, rows[f].s) << f;
    EXPECT_EQ(seen[f].qPressed, rows[f].q) << f;
    EXPECT_EQ(seen[f].tabPressed, rows[f].tab) << f;
    EXPECT_EQ(seen[f].f4Pressed, rows[f].f4) << f;
    EXPECT_EQ(seen[f].f8Pressed, rows[f].f8) << f;
    EXPECT_EQ(seen[f].ctrlHeld, rows[f].ctrl) << f;
    EXPECT_EQ(seen[f].rightButtonPressed, rows[f].right) << f;
  }
}

TEST(FrameKeys, AWindowWithoutTheFocusReadsTheMouseOnly) {
  HGE_Impl* hge = static_cast<HGE_Impl*>(hgeCreate(HGE_VERSION));
  hge->State_SetCallback(HGE_FRAMEFUNC, FrameThunk);
  ASSERT_TRUE(StartHeadless(hge));
  std::vector<std::string> problems;
  hge->PlayInputScript(InputScript::Parse("1 key Space down\n1 key S down\n2 key S up\n3 key Space up\n"
                                          "3 button left down\n",
                                          problems));
  ASSERT_TRUE(problems.empty()) << problems[0];
  ShellGame shell;
  ShellContext context;
  context.hge = hge;
  shell.Attach(context);
  std::vector<FrameInput> seen;
  g_frame = [&] {
    // The size is read before the push, so 2 marks the step that becomes seen[2].
    shell.SetFocus(seen.size() == 2);  // only the third step has the focus
    seen.push_back(shell.ReadInput());
    return seen.size() >= 4;
  };
  EXPECT_TRUE(hge->System_Start());
  shell.Destroy();
  hge->System_Close();
  hge->System_Release();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_FALSE(seen[1].fireHeld);  // Space, but no focus
  EXPECT_FALSE(seen[1].sPressed);
  EXPECT_FALSE(seen[1].focused);
  EXPECT_TRUE(seen[2].fireHeld);  // Space with the focus
  EXPECT_TRUE(seen[2].focused);
  // Space went up at step 3, so only the left button can hold the fire here.
  EXPECT_TRUE(seen[3].fireHeld);  // the left button reaches it anyway
  EXPECT_TRUE(seen[3].leftButtonHeld);
}

}  // namespace
