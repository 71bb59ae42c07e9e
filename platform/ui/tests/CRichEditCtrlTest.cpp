/*
 * Exercises the rich edit control over a QTextEdit: formatted runs, selection, clipboard,
 * scrolling, mouse messages and the lifetime of its window. The fixture puts a RecordingEdit into
 * a plain parent widget, and Append adds text the way a log would, by moving the caret to the end,
 * setting the format and replacing the empty selection. Positions count UTF-16 units throughout.
 * Tests that need real geometry show the parent first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <memory>
#include <string>

#include "CRichEditCtrl.h"
#include "UiTestEnvironment.h"

namespace {

CHARFORMAT2 Colour(COLORREF text, bool link = false) {
  CHARFORMAT2 f;
  // The mask names the fields that count; without CFM_LINK the link effect is not part of the
  // format.
  f.dwMask = CFM_COLOR | CFM_BACKCOLOR | (link ? CFM_LINK : 0);
  f.dwEffects = link ? CFE_LINK : 0;
  f.crTextColor = text;
  f.crBackColor = RGB(255, 255, 255);
  return f;
}

// A control that records the messages its map sees and handles right clicks.
class RecordingEdit : public CRichEditCtrl {
 public:
  std::vector<UINT> messages;
  POINT lastPoint{-1, -1};
  int presubclassed = 0;

 protected:
  // Counts the calls, so the tests can tell that attaching a window runs this hook exactly once.
  void PreSubclassWindow() override { ++presubclassed; }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    messages.push_back(message);
    // Claiming the right click as handled keeps the default treatment, which could move the caret,
    // from running.
    if (message == WM_RBUTTONDOWN) {
      lastPoint = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      return TRUE;
    }
    return CRichEditCtrl::OnWndMsg(message, wParam, lParam, result);
  }
};

class CRichEditCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    dialog_ = std::make_unique<QWidget>();
    dialog_->resize(400, 200);
    ASSERT_TRUE(edit_.Create(dialog_.get()));
    edit_.GetWidget()->resize(400, 200);
  }
  void Append(std::u16string_view text, const CHARFORMAT2& format) {
    // -1, -1 puts the caret at the end. The format has to be set before the text goes in, since it
    // applies to what is inserted there.
    edit_.SetSel(-1, -1);
    edit_.SetSelectionCharFormat(format);
    edit_.ReplaceSel(text, FALSE);
  }
  // Members are destroyed in reverse order, so the edit object goes before the parent that owns
  // its widget.
  std::unique_ptr<QWidget> dialog_;
  RecordingEdit edit_;
};

TEST_F(CRichEditCtrlTest, RunsKeepTheirColoursLinksAndUtf16Length) {
  EXPECT_EQ(1, edit_.presubclassed);
  Append(u"ab ", Colour(RGB(255, 0, 0)));
  Append(u"http://x.y", Colour(RGB(255, 0, 0), true));
  Append(u" 中\n", Colour(RGB(19, 127, 140)));
  Append(u"\U0001F600", Colour(RGB(0, 0, 0)));  // two UTF-16 characters
  // "ab " is 3, the address 10, the next run 3 with its line break, and the emoji a surrogate pair
  // of 2: 18 in all.
  EXPECT_EQ(LONG(3 + 10 + 3 + 2), edit_.GetTextLength());
  EXPECT_EQ(u"ab http://x.y 中\n\U0001F600", edit_.GetWindowText());

  CHARFORMAT2 plain = edit_.GetCharFormatAt(0);
  EXPECT_EQ(RGB(255, 0, 0), plain.crTextColor);
  EXPECT_EQ(RGB(255, 255, 255), plain.crBackColor);
  EXPECT_EQ(0u, plain.dwEffects & CFE_LINK);
  CHARFORMAT2 link = edit_.GetCharFormatAt(3);
  EXPECT_EQ(RGB(255, 0, 0), link.crTextColor);
  EXPECT_NE(0u, link.dwEffects & CFE_LINK);
  // The link covers positions 3 to 12. Asking at its last character returns the whole address, and
  // position 13 is already the next run.
  EXPECT_EQ(u"http://x.y", edit_.GetLinkAt(12));
  EXPECT_EQ(RGB(19, 127, 140), edit_.GetCharFormatAt(13).crTextColor);
  EXPECT_EQ(u"", edit_.GetLinkAt(13));
}

TEST_F(CRichEditCtrlTest, SelectionCaretCopyAndClear) {
  Append(u"one\ntwo", Colour(0));
  LONG start = -1, end = -1;
  edit_.SetSel(-1, -1);
  edit_.GetSel(start, end);
  EXPECT_EQ(7, start);
  EXPECT_EQ(7, end);
  edit_.SetSel(2, 5);
  // Positions 2, 3 and 4: the end is exclusive and a line break counts as one character.
  EXPECT_EQ(u"e\nt", edit_.GetSelText());
  edit_.SendMessage(WM_COPY);
  EXPECT_EQ(QStringLiteral("e\nt"), QApplication::clipboard()->text());
  // 0, -1 selects everything, unlike -1, -1 above.
  edit_.SetSel(0, -1);
  edit_.GetSel(start, end);
  EXPECT_EQ(0, start);
  EXPECT_EQ(7, end);
  edit_.SetSel(50, 90);  // clamped
  edit_.GetSel(start, end);
  EXPECT_EQ(7, start);
  edit_.SetSel(0, 3);
  edit_.SendMessage(WM_CLEAR);
  EXPECT_EQ(u"\ntwo", edit_.GetWindowText());
  edit_.SetWindowText(u"");
  EXPECT_EQ(0, edit_.GetTextLength());
}

TEST_F(CRichEditCtrlTest, PostedScrollRequestReachesTheBottom) {
  dialog_->show();
  // Enough lines to overflow the 200-pixel height, so that top and bottom are different places.
  for (int i = 0; i < 200; ++i) Append(u"line\n", Colour(0));
  edit_.SendMessage(WM_VSCROLL, SB_TOP);
  EXPECT_FALSE(edit_.IsScrolledToBottom());
  ASSERT_TRUE(edit_.PostMessage(WM_VSCROLL, SB_BOTTOM));
  // The request was posted, so it takes effect only once messages are pumped.
  EXPECT_TRUE(uitest::PumpUntil([&] { return edit_.IsScrolledToBottom(); }));
}

TEST_F(CRichEditCtrlTest, HandledRightClickReachesTheMapAndKeepsTheSelection) {
  dialog_->show();
  Append(u"some text here", Colour(0));
  edit_.SetSel(2, 6);
  QWidget* viewport = static_cast<QTextEdit*>(edit_.GetWidget())->viewport();
  // Sent to the viewport, as that is the child of a QTextEdit that receives mouse events.
  QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, QPoint(30, 5));
  EXPECT_EQ(30, edit_.lastPoint.x);
  EXPECT_EQ(5, edit_.lastPoint.y);
  LONG start, end;
  edit_.GetSel(start, end);
  EXPECT_EQ(2, start);
  EXPECT_EQ(6, end);
  POINT p{30, 5};
  edit_.ClientToScreen(&p);
  QPoint expected = viewport->mapToGlobal(QPoint(30, 5));
  EXPECT_EQ(expected.x(), p.x);
}

TEST_F(CRichEditCtrlTest, WindowDestroyedByItsParentLeavesAHarmlessObject) {
  Append(u"x", Colour(0));
  EXPECT_TRUE(edit_.IsWindow());
  // Deleting the parent deletes the Qt child as well. The object must notice, and its later calls,
  // Append included, must do nothing and report failure or 0.
  dialog_.reset();
  EXPECT_FALSE(edit_.IsWindow());
  EXPECT_EQ(nullptr, edit_.GetWidget());
  EXPECT_FALSE(edit_.PostMessage(WM_VSCROLL, SB_BOTTOM));
  EXPECT_EQ(0, edit_.GetTextLength());
  Append(u"y", Colour(0));
  EXPECT_FALSE(edit_.DestroyWindow());
}

TEST_F(CRichEditCtrlTest, SubclassTakesOnlyATextEditAndOnlyOnce) {
  RecordingEdit other;
  QWidget plain;
  // A plain QWidget is refused and leaves the object free, so the next attempt with a text edit
  // succeeds.
  EXPECT_FALSE(other.SubclassWindow(&plain));
  auto* placed = new QTextEdit(dialog_.get());
  EXPECT_TRUE(other.SubclassWindow(placed));
  EXPECT_EQ(1, other.presubclassed);
  EXPECT_FALSE(other.SubclassWindow(new QTextEdit(dialog_.get())));
  EXPECT_TRUE(other.DestroyWindow());
  // The parent still holds the fixture's edit and the refused one; the widget that was taken over
  // went with DestroyWindow.
  EXPECT_EQ(2, dialog_->findChildren<QTextEdit*>().size());  // ours and the one refused
}

}  // namespace
