// The match log shown in its window: colours, the size limit and the scroll, with the
// log's worker writing from its own thread.
#include <gtest/gtest.h>

#include <QWidget>

#include "CMatchLogView.h"
#include "UiTestEnvironment.h"

namespace {

TEST(MatchLogView, LinesArriveInTheirColoursAndTheOldestGo) {
  QWidget parent;
  parent.resize(400, 300);
  CMatchLogView view;
  ASSERT_TRUE(view.Create(&parent));
  parent.show();
  view.SetWindowText(u"A" + std::u16string(16383, u'a') + u"B" + std::u16string(15615, u'b'));  // 32000
  ASSERT_EQ(view.GetTextLength(), 32000);
  CTrace78 log;
  ASSERT_TRUE(log.StartLog(&view, nullptr, nullptr));
  log.WriteErrorLog(u"%s", std::u16string(975, u'x').c_str());  // 23 + 975 + 2 = 1000 characters
  log.WriteLog(u"blue");
  log.StopLog();
  ASSERT_TRUE(uitest::PumpUntil([&] { return view.GetWindowText().find(u"blue") != std::u16string::npos; }));
  std::u16string text = view.GetWindowText();
  EXPECT_EQ(text.front(), u'B');  // the first 16384 characters went
  std::size_t red = text.find(u'x');
  ASSERT_NE(red, std::u16string::npos);
  EXPECT_EQ(view.GetCharFormatAt(static_cast<LONG>(red)).crTextColor, LOG_COLOR_ERROR);
  EXPECT_EQ(view.GetCharFormatAt(static_cast<LONG>(text.find(u"blue"))).crTextColor, LOG_COLOR_NORMAL);
  EXPECT_TRUE(view.IsScrolledToBottom());
}

}  // namespace
