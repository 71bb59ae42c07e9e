// The award notice, the panel's buttons and rows, and the match messages and points.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "FontSprite.h"
#include "GameLinkRecords.h"
#include "GameManager.h"
#include "MatchHud.h"
#include "MatchPanel.h"

namespace {

// The notice as the match service writes it, byte by byte.
std::vector<BYTE> NoticeBytes(const std::u16string& heading, INT gold, INT love, const std::u16string& items, BYTE vip,
                              BYTE factor) {
  // The size is the sum of the fields: 128 characters of 2 bytes, two 4-byte numbers, 96 more
  // characters and two single bytes, so 256 + 8 + 192 + 2 = 458. Longer texts are clipped to their
  // fields. Shorter ones end in the zeros already there, while a text that fills its field has no
  // terminator.
  std::vector<BYTE> bytes(458, 0);
  std::memcpy(&bytes[0], heading.data(), 2 * std::min<std::size_t>(heading.size(), 128));
  std::memcpy(&bytes[256], &gold, 4);
  std::memcpy(&bytes[260], &love, 4);
  std::memcpy(&bytes[264], items.data(), 2 * std::min<std::size_t>(items.size(), 96));
  bytes[456] = vip;
  bytes[457] = factor;
  return bytes;
}

CMD_S_MatchInfo Notice(const std::vector<BYTE>& bytes) {
  CMD_S_MatchInfo info;
  // Copies a whole record, so the bytes must be at least that long.
  std::memcpy(&info, bytes.data(), sizeof info);
  return info;
}

TEST(MatchNotice, FieldsSitWhereTheServerWritesThem) {
  // 458 is not a multiple of 4, so the record has to stay packed. With its numbers aligned to 4
  // bytes it would grow to 460 and no longer match the bytes received.
  EXPECT_EQ(sizeof(CMD_S_MatchInfo), 458u);
  EXPECT_EQ(offsetof(CMD_S_MatchInfo, beans), 256u);
  EXPECT_EQ(offsetof(CMD_S_MatchInfo, love), 260u);
  EXPECT_EQ(offsetof(CMD_S_MatchInfo, further), 264u);
  EXPECT_EQ(offsetof(CMD_S_MatchInfo, member), 456u);
  EXPECT_EQ(offsetof(CMD_S_MatchInfo, playTime), 457u);
  const CMD_S_MatchInfo info = Notice(NoticeBytes(u"第3场", -20, 7, u"宝箱", 1, 4));
  EXPECT_EQ(MatchWindow::Heading(info), u"第3场");
  EXPECT_EQ(info.beans, -20);
  EXPECT_EQ(info.love, 7);
  EXPECT_EQ(info.member, 1);
  EXPECT_EQ(info.playTime, 4);
}

TEST(MatchNotice, UnterminatedTextsStopAtTheirFields) {
  // Every byte set: no terminator anywhere, the bytes after each text are not text.
  std::vector<BYTE> bytes = NoticeBytes(std::u16string(128, u'A'), 0, 5, std::u16string(96, u'B'), 0x41, 0x41);
  // The number right after the heading is filled with non-zero bytes, so a read running past the
  // 128 characters would add to the heading instead of stopping by luck at a zero. The two single
  // bytes after the items do the same for the second text.
  std::memset(&bytes[256], 0x41, 4);
  const CMD_S_MatchInfo info = Notice(bytes);
  EXPECT_EQ(MatchWindow::Heading(info), std::u16string(128, u'A'));
  const std::vector<std::u16string> lines = MatchWindow::AwardLines(info);
  // A play time of 0x41 adds no line of its own, whereas any non-zero member value counts as a
  // member.
  ASSERT_EQ(lines.size(), 4u);  // gold, love, items, VIP
  EXPECT_EQ(lines[2], std::u16string(96, u'B'));
}

// Records what is drawn where, and in which colour.
struct Drawn {
  // The position is the one handed to the font, with the scaling already in it.
  float x, y;
  std::u16string text;
  DWORD colour;
};
// Stands in for a real font and notes each draw with the colour set at that moment. Measured sizes
// are zero, so a position derived from a text's size would not be moved by it. The list belongs to
// the test and must outlive the font.
struct RecordingFont final : FontSprite {
  std::vector<Drawn>* drawn;
  DWORD colour = 0;
  explicit RecordingFont(std::vector<Drawn>* d) : drawn(d) {}
  void Render(float x, float y, const WCHAR* text) override { drawn->push_back({x, y, text, colour}); }
  void RenderScaled(float x, float y, const WCHAR* text, float) override { drawn->push_back({x, y, text, colour}); }
  void SetColor(DWORD c, int) override { colour = c; }
  DWORD GetColor(int) override { return colour; }
  void MeasureText(int* w, int* h, const WCHAR*) override { *w = *h = 0; }
  WCHAR CharAtPoint(const WCHAR*, int, int) override { return 0; }
  void SetCharSpacing(float) override {}
  void SetLineSpacing(float) override {}
  float GetCharSpacing() override { return 0; }
  float GetLineSpacing() override { return 0; }
  float GetPixelSize() override { return 24; }
  void SetDepth(float) override {}
  float GetDepth() override { return 0; }
};

// A message the panel sent, with its bytes copied so that they can be compared after the call has
// returned.
struct Sent {
  WORD main, sub;
  std::vector<BYTE> data;
};

class Panel : public ::testing::Test {
 protected:
  // The links capture this fixture. The panel is declared as the last member, so the lists and the
  // counter the links write to exist before it and are destroyed after it.
  Panel() : panel(Links()) {}
  MatchPanel::Links Links() {
    MatchPanel::Links links;
    links.send = [this](WORD main, WORD sub, const void* data, WORD size) {
      const BYTE* p = static_cast<const BYTE*>(data);
      sent.push_back({main, sub, std::vector<BYTE>(p, p + size)});
      return true;
    };
    links.leave = [this] { ++leaves; };
    links.nickName = [] { return std::u16string(u"渔夫"); };
    links.roomName = [] { return std::u16string(u"比赛房"); };
    return links;
  }
  // The drawn texts but the date line (its date is today's).
  std::vector<Drawn> Rows(const std::vector<BYTE>& notice, float sx, float sy) {
    // Starts from an empty list, as the same one is used for each notice and would otherwise still
    // hold the previous rows.
    drawn.clear();
    panel.Window().SetFont(new RecordingFont(&drawn));
    const CMD_S_MatchInfo info = Notice(notice);
    panel.ShowMatchInfo(&info);
    panel.Open();
    panel.Render(sx, sy);
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().colour, 0xFF000000u);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // checks that the line begins with the room's name and a space. The rest is the date and is
    // left out.
    EXPECT_EQ(drawn.back().text.rfind(u"比赛房 ", 0), 0u);
    EXPECT_FLOAT_EQ(drawn.back().x, 790 * sx);
    EXPECT_FLOAT_EQ(drawn.back().y, 585 * sy);
    // The date line is drawn last. Taking it off leaves the nickname, the heading and the award
    // rows, none of which depend on the day.
    drawn.pop_back();
    return drawn;
  }
  std::vector<Sent> sent;
  std::vector<Drawn> drawn;
  int leaves = 0;
  MatchPanel panel;
};

TEST_F(Panel, AButtonActsOnlyOnAPressAfterTheCursorRestedOnIt) {
  panel.Window().SetButtonSize(100, 40);
  panel.Open();
  // Arriving with the button held: the press does not count.
  panel.Update(650, 700, true, 1, 1);
  // The cursor now rests on the button, but the mouse button has been down since before it
  // arrived. The press still does not count, and the frame stays at 0 without a highlight.
  panel.Update(650, 700, true, 1, 1);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(panel.Window().ButtonFrame(0), 0);
  // The button's edge is not on it.
  panel.Update(600, 700, false, 1, 1);
  EXPECT_EQ(panel.Window().ButtonFrame(0), 0);
  // One unit inside the left edge at 600, with the mouse button up. This update arms the button,
  // and the press that follows in the same place acts.
  panel.Update(601, 700, false, 1, 1);
  EXPECT_EQ(panel.Window().ButtonFrame(0), 1);
  panel.Update(601, 700, true, 1, 1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].main, 7);
  EXPECT_EQ(sent[0].sub, 400);
  // The payload is compared byte by byte, so its length of four bytes is fixed as well as its
  // value.
  EXPECT_EQ(sent[0].data, (std::vector<BYTE>{0xD0, 0x07, 0x00, 0x00}));
  EXPECT_FALSE(panel.IsOpen());
  // Closed: nothing more.
  panel.Update(601, 700, false, 1, 1);
  // The same release and press that worked before now have no effect, as sending the message
  // closed the panel.
  panel.Update(601, 700, true, 1, 1);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(leaves, 0);

  // The close button leaves the game; the panel stays open.
  panel.Open();
  // At a scale of 2 the point is (950, 700) in design units, which lies on the second button. The
  // hit test has to follow the scale for this to work.
  panel.Update(1900, 1400, false, 2, 2);
  panel.Update(1900, 1400, true, 2, 2);
  EXPECT_EQ(leaves, 1);
  EXPECT_TRUE(panel.IsOpen());
  EXPECT_EQ(sent.size(), 1u);
}

// The rows start at 465 and move down 30 for each line drawn, so a skipped line leaves no gap.
// With neither beans nor love the items are left out too, and a play-time note takes the first
// row. A negative number of beans is still drawn. The member line starts further left, at 600.
TEST_F(Panel, RowsAdvanceOnlyForWhatIsDrawn) {
  const struct {
    std::vector<BYTE> notice;
    std::vector<Drawn> rows;  // after the nickname and the heading
  } cases[] = {
      {NoticeBytes(u"决赛", 0, 0, u"宝箱", 0, 0), {}},
      {NoticeBytes(u"决赛", 0, 0, u"宝箱", 0, 2), {{640, 465, u"(您累计在线时间超过3小时,游戏收益减半)", 0}}},
      {NoticeBytes(u"决赛", 5, 7, u"宝箱", 1, 2),
       {{640, 465, u"5乐豆", 0},
        {640, 495, u"7爱心值", 0},
        {640, 525, u"宝箱", 0},
        {640, 555, u"(您累计在线时间超过3小时,游戏收益减半)", 0},
        {600, 585, u"(VIP会员乐豆和爱心值奖励翻倍)", 0}}},
      {NoticeBytes(u"决赛", -1, 0, u"", 1, 4),
       {{640, 465, u"-1乐豆", 0}, {640, 495, u"(您累计在线时间超过5小时,游戏收益为0)", 0}, {600, 525, u"(VIP会员乐豆和爱心值奖励翻倍)", 0}}},
  };
  for (const auto& c : cases) {
    // Two different factors, so that mixing up the horizontal and the vertical scale shows.
    const std::vector<Drawn> drawn = Rows(c.notice, 2, 1.5f);
    // Two more than the table's rows, for the nickname and the heading; the date line is already
    // gone.
    ASSERT_EQ(drawn.size(), 2 + c.rows.size());
    EXPECT_EQ(drawn[0].text, u"渔夫");
    EXPECT_FLOAT_EQ(drawn[0].x, 595 * 2);
    EXPECT_FLOAT_EQ(drawn[0].y, 356 * 1.5f);
    EXPECT_EQ(drawn[1].text, u"决赛");
    EXPECT_FLOAT_EQ(drawn[1].x, 650 * 2);
    EXPECT_FLOAT_EQ(drawn[1].y, 390 * 1.5f);
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(drawn[2 + r].text, c.rows[r].text);
      EXPECT_FLOAT_EQ(drawn[2 + r].x, c.rows[r].x * 2) << r;
      EXPECT_FLOAT_EQ(drawn[2 + r].y, c.rows[r].y * 1.5f) << r;
      // The award rows are red. The colour in the table above is a filler and is not compared.
      EXPECT_EQ(drawn[2 + r].colour, 0xFFFF0000u);
    }
  }
}

TEST(MatchHudText, ClockAndDigitColumns) {
  // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The hours are not wrapped at a day and may
  // grow to three digits, as 360000 seconds show.
  EXPECT_EQ(MatchHud::Clock(0), u"00:00:00");
  EXPECT_EQ(MatchHud::Clock(3725), u"01:02:05");
  EXPECT_EQ(MatchHud::Clock(360000), u"100:00:00");
  const struct {
    char16_t c;
    bool slash;
    int column;
  } cases[] = {{u'0', false, 0}, {u'9', true, 9}, {u':', false, 10}, {u'\uFF1A', true, 10},
               {u'/', true, 11}, {u'/', false, -1}, {u'-', true, -1}, {u' ', false, -1}};
  for (const auto& c : cases) EXPECT_EQ(MatchHud::DigitColumn(c.c, c.slash), c.column) << char(c.c);
}

class MatchMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Initialize(u"Dunmere"));
    game.OnLoaded();
  }
  // The user number and the chair are the ones EnterOwnUser uses, which is how the kernel can tell
  // that the user entering later is the own one.
  void EnterMatchRoom() {
    tagServerAttribute attribute{};
    attribute.dwUserID = 55;
    attribute.wChairID = 3;
    attribute.wServerWord3 = kServerTypeMatch;
    ASSERT_TRUE(game.Kernel().OnProcessMessage(IPC_MAIN_CONFIG, IPC_SUB_SERVER_ATTRIBUTE, &attribute,
                                               sizeof attribute, nullptr));
    ASSERT_TRUE(game.IsMatchRoom());
  }
  // Takes the bytes by value, so a test can pass a temporary and the game still gets a pointer it
  // may write through. The size is narrowed to a WORD, so a record must stay below 65536 bytes.
  bool Feed(WORD main, WORD sub, std::vector<BYTE> data) {
    return game.OnEventGameMessage(main, sub, data.data(), static_cast<WORD>(data.size()));
  }
  // A 2-byte count followed by entries of 74 bytes, each with its points in the last 8. The second
  // entry's points start at 2 + 74 + 66 = 142. The other bytes stay zero.
  static std::vector<BYTE> MatchList(std::vector<LONGLONG> points) {
    std::vector<BYTE> record(2 + 74 * points.size(), 0);
    const WORD n = static_cast<WORD>(points.size());
    std::memcpy(&record[0], &n, 2);
    for (std::size_t i = 0; i < points.size(); ++i) std::memcpy(&record[2 + 74 * i + 66], &points[i], 8);
    return record;
  }
  // The own user at chair 3 with the given score (an own user's first and later entries).
  void EnterOwnUser(LONGLONG score) {
    tagUserInfo user{};
    user.dwUserID = 55;
    user.wChairID = 3;
    user.cbUserStatus = US_SIT;
    user.lScore = score;
    std::vector<BYTE> enter(256);
    enter.resize(WriteUserEnter(user, enter.data(), 256));
    ASSERT_TRUE(game.Kernel().OnProcessMessage(IPC_MAIN_USER, IPC_SUB_USER_COME, enter.data(),
                                               static_cast<WORD>(enter.size()), nullptr));
    ASSERT_NE(game.Kernel().GetMeUserItem(), nullptr);
  }
  // Two 2-byte numbers, the rank first and the number of players after it.
  static std::vector<BYTE> State(WORD rank, WORD players) {
    std::vector<BYTE> record(4);
    std::memcpy(&record[0], &rank, 2);
    std::memcpy(&record[2], &players, 2);
    return record;
  }
  GameManager game;
};

TEST_F(MatchMessages, ANoticeOfAnotherSizeIsRefused) {
  const std::vector<BYTE> notice = NoticeBytes(u"决赛", 5, 0, u"", 0, 0);
  for (std::size_t size : {0u, 457u, 459u}) {
    // The content is that of a good notice, so the size is the one reason to refuse it. One byte
    // too few and one too many are both tried.
    std::vector<BYTE> bad = notice;
    bad.resize(size);
    EXPECT_FALSE(Feed(100, 405, bad)) << size;
  }
  EXPECT_FALSE(game.Match().IsOpen());
  // Another frame sub is not this game's.
  EXPECT_FALSE(Feed(100, 406, notice));
  ASSERT_TRUE(Feed(100, 405, notice));
  EXPECT_TRUE(game.Match().IsOpen());
  EXPECT_EQ(game.Match().Window().MatchInfo().beans, 5);
}

TEST_F(MatchMessages, AnOpenPanelKeepsTheListAndTheState) {
  ASSERT_TRUE(Feed(200, 411, MatchList({900, 500})));
  ASSERT_TRUE(Feed(200, 412, State(2, 40)));
  // 77 bytes are one entry and a byte left over, which no count can match.
  EXPECT_FALSE(Feed(200, 411, std::vector<BYTE>(2 + 74 + 1)));
  std::vector<BYTE> overstated = MatchList({900});
  overstated[0] = 2;  // two entries named, one sent
  // A count of 2 would need 150 bytes and 76 arrive, so the list is refused and no second entry is
  // read past the end.
  EXPECT_FALSE(Feed(200, 411, overstated));
  ASSERT_TRUE(Feed(100, 405, NoticeBytes(u"决赛", 0, 0, u"", 0, 0)));
  // With the panel open, both messages are still accepted as handled, but their content is
  // dropped.
  ASSERT_TRUE(Feed(200, 411, MatchList({1})));
  ASSERT_TRUE(Feed(200, 412, State(1, 1)));
  const MatchHudState hud = game.MatchHudView();
  // The values from before the notice: neither the two refused lists nor the later accepted
  // messages have replaced them.
  EXPECT_EQ(hud.points, (std::vector<LONGLONG>{900, 500}));
  EXPECT_EQ(hud.rank, 2);
  EXPECT_EQ(hud.players, 40);
}

// The rank counts from 1 into the list, so rank 2 gives 500. A rank outside the list keeps the
// points of the frame before, which makes the order of the cases matter: 0 and 4 follow rank 3 and
// keep its 100. After rank 1, 65535 keeps 900, which rules out falling back to the last entry.
TEST_F(MatchMessages, WithoutTheOwnUserThePointsAreThoseOfTheOwnRank) {
  EnterMatchRoom();
  ASSERT_TRUE(Feed(200, 411, MatchList({900, 500, 100})));
  const struct {
    WORD rank;
    LONGLONG points;
  } cases[] = {{2, 500}, {3, 100}, {0, 100}, {4, 100}, {1, 900}, {65535, 900}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Feed(200, 412, State(c.rank, 3)));
    // The points are worked out in the frame and not when the message arrives.
    game.OnFrame(1000, 1.0f / 30);
    EXPECT_EQ(game.PersonalPoints(), c.points) << c.rank;
  }
}

// The points are the user's score plus the seat's gain at the exchange rate. The gain is 300 - 100
// = 200, so 2/1 gives 1000 + 400. At 1/3 the 66.67 is cut to 66, and at -1/3 it is cut towards
// zero to -66, giving 934. A denominator of 0 adds nothing and leaves the score of 1000.
TEST_F(MatchMessages, TheOwnPointsFollowTheSeatScoreAtTheExchange) {
  EnterMatchRoom();
  EnterOwnUser(1000);
  FishTwoSceneRecord scene{};
  scene.tag = 30;
  scene.seatScore[3] = 300;
  scene.broughtIn[3] = 100;
  ASSERT_TRUE(game.OnEventSceneMessage(0, false, &scene, sizeof scene));
  const struct {
    INT numerator, denominator;
    LONGLONG points;
  } cases[] = {{2, 1, 1400}, {1, 3, 1066}, {-1, 3, 934}, {5, 0, 1000}};
  for (const auto& c : cases) {
    FishTwoConfig config{};
    config.exchangeNumerator = c.numerator;
    config.exchangeDenominator = c.denominator;
    config.minMultiple = 1;
    config.maxMultiple = 100;
    const BYTE* p = reinterpret_cast<const BYTE*>(&config);
    // A new configuration replaces the rate alone; the seat's scores from the scene stay for each
    // case.
    ASSERT_TRUE(Feed(200, 100, std::vector<BYTE>(p, p + sizeof config)));
    game.OnFrame(1000, 1.0f / 30);
    EXPECT_EQ(game.PersonalPoints(), c.points) << c.numerator << "/" << c.denominator;
  }
  // The notice takes the user's score; a later entry clears the notice, the panel stays.
  ASSERT_TRUE(Feed(100, 405, NoticeBytes(u"决赛", 9, 0, u"", 0, 0)));
  EXPECT_EQ(game.Match().Window().MatchInfo().beans, 9);
  // The own user is already seated here, so this is a repeated entry. It empties the stored
  // notice, with its number and heading, without closing the panel.
  EnterOwnUser(1000);
  EXPECT_TRUE(game.Match().IsOpen());
  EXPECT_EQ(game.Match().Window().MatchInfo().beans, 0);
  EXPECT_EQ(MatchWindow::Heading(game.Match().Window().MatchInfo()), u"");
}

}  // namespace
