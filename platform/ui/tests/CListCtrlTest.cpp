/*
 * Drives a CListCtrl placed in a small host dialog, through its own interface and through mouse
 * events on the Qt tree behind it. Notifications go to the list object first, and those it does
 * not handle go on to the host, which keeps copies for the tests. Colours take the same first
 * step: the list answers NM_CUSTOMDRAW, and the tests check both the reported colours and the
 * painted pixels. Item data serves as the identity of a row when rows move.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QTreeWidget>

#include <vector>

#include "CDialog.h"
#include "CListCtrl.h"
#include "UiTestEnvironment.h"

namespace {

class Host : public CDialog {
 public:
  Host() : CDialog(DlgTemplate{u"host", 400, 300, WS_VISIBLE, {}}) {}
  std::vector<NMLISTVIEW> notes;

 protected:
  // NMLISTVIEW begins with its NMHDR, so the code can be read first and the pointer cast to the
  // larger type afterwards. The structure is copied because the pointer is the sender's.
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
    auto* head = reinterpret_cast<NMHDR*>(lParam);
    if (head->code == LVN_COLUMNCLICK || head->code == NM_DBLCLK) notes.push_back(*reinterpret_cast<NMLISTVIEW*>(lParam));
    return TRUE;
  }
};

// Rows whose item data is odd are drawn red on yellow; the list sorts itself
// when a header is clicked.
class ColouredList : public CListCtrl {
 public:
  int sorts = 0;

 protected:
  // TRUE means handled and ends the routing here; FALSE lets the parent have the notification as
  // well.
  BOOL OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) override {
    if (message != WM_NOTIFY) return FALSE;
    auto* head = reinterpret_cast<NMHDR*>(lParam);
    if (head->code == NM_CUSTOMDRAW) {
      auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
      // Item data 1 and 3 get the colours and 2 keeps the defaults. A selected row needs its own
      // background here, or the yellow would hide the selection.
      if (draw->nmcd.lItemlParam % 2) {
        draw->clrText = RGB(128, 0, 0);
        draw->clrTextBk = (draw->nmcd.uItemState & CDIS_SELECTED) ? RGB(0, 0, 128) : RGB(255, 255, 0);
      }
      *result = CDRF_NEWFONT;
      return TRUE;
    }
    if (head->code == LVN_COLUMNCLICK) ++sorts;
    return FALSE;  // the parent hears it too
  }
};

class CListCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    ASSERT_TRUE(host_.Create());
    ASSERT_TRUE(list_.Create(LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, RECT{0, 0, 400, 300}, &host_, 12));
    list_.InsertColumn(0, u"名字", LVCFMT_LEFT, 120);
    list_.InsertColumn(1, u"端口", LVCFMT_CENTER, 80);
    // Inserting at 1 again pushes the port column to index 2, so the order is name, type, port.
    list_.InsertColumn(1, u"类型", LVCFMT_RIGHT, 60);
  }
  void Add(const WCHAR* name, DWORD_PTR data) {
    // Uses the index that InsertItem returns, so the data and the text go to the row just added.
    int row = list_.InsertItem(list_.GetItemCount(), name);
    list_.SetItemData(row, data);
    list_.SetItemText(row, 2, u"-");
  }
  std::vector<DWORD_PTR> Data() const {
    std::vector<DWORD_PTR> out;
    for (int i = 0; i < list_.GetItemCount(); ++i) out.push_back(list_.GetItemData(i));
    return out;
  }
  Host host_;
  ColouredList list_;
};

TEST_F(CListCtrlTest, ColumnsRowsDataAndSelection) {
  EXPECT_EQ(3, list_.GetColumnCount());
  EXPECT_EQ(u"类型", list_.GetColumnText(1));
  EXPECT_EQ(LVCFMT_RIGHT, list_.GetColumnFormat(1));
  EXPECT_EQ(LVCFMT_CENTER, list_.GetColumnFormat(2));
  EXPECT_EQ(80, list_.GetColumnWidth(2));
  Add(u"乙", 20);
  Add(u"甲", 10);
  EXPECT_EQ(0, list_.InsertItem(0, u"丙"));
  list_.SetItemData(0, 30);
  EXPECT_EQ(3, list_.InsertItem(99, u"丁"));  // past the end: last
  // 20 and 10 were appended, 30 went in front of them, and the row added last was given no data
  // and reads 0.
  EXPECT_EQ((std::vector<DWORD_PTR>{30, 20, 10, 0}), Data());
  EXPECT_EQ(u"-", list_.GetItemText(1, 2));
  EXPECT_EQ(u"甲", list_.GetItemText(2, 0));
  LVFINDINFO find{LVFI_PARAM, nullptr, 10};
  EXPECT_EQ(2, list_.FindItem(&find));
  find.lParam = 11;
  EXPECT_EQ(-1, list_.FindItem(&find));
  EXPECT_EQ(-1, list_.GetNextItem(-1, LVNI_SELECTED));
  list_.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(1, list_.GetNextItem(-1, LVNI_SELECTED));
  list_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);  // single selection moves
  EXPECT_EQ(2, list_.GetNextItem(-1, LVNI_SELECTED));
  // The search starts after the given row, so the selected row 2 does not find itself.
  EXPECT_EQ(-1, list_.GetNextItem(2, LVNI_SELECTED));
  EXPECT_TRUE(list_.DeleteItem(0));
  // The selection belongs to the row and not to the index: with row 0 gone, the selected row 2 is
  // now row 1.
  EXPECT_EQ(1, list_.GetNextItem(-1, LVNI_SELECTED));
  EXPECT_FALSE(list_.DeleteItem(7));
  EXPECT_TRUE(list_.DeleteAllItems());
  EXPECT_EQ(0, list_.GetItemCount());
}

// Never answers 0. For 31 and 32 both keys are 3, so the answer is -1 whichever comes first, and 1
// both ways when descending. A sort that trusted one such answer could swap equal rows.
int ByValue(LPARAM a, LPARAM b, LPARAM descending) {
  int order = (a / 10 > b / 10) ? 1 : -1;  // equal keys answer "smaller" both ways
  return descending ? -order : order;
}

TEST_F(CListCtrlTest, SortKeepsEqualRowsInPlaceAndTheSelectionWithItsRow) {
  // Keys are the tens; the units tell the rows apart.
  for (DWORD_PTR data : {31, 10, 32, 20, 11, 33}) Add(u"x", data);
  // Row 3 holds 20, the only row with key 2, so it can be recognised after the sort.
  list_.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  ASSERT_TRUE(list_.SortItems(&ByValue, 0));
  EXPECT_EQ((std::vector<DWORD_PTR>{10, 11, 20, 31, 32, 33}), Data());
  EXPECT_EQ(DWORD_PTR(20), list_.GetItemData(list_.GetNextItem(-1, LVNI_SELECTED)));
  ASSERT_TRUE(list_.SortItems(&ByValue, 1));
  // The keys now run 3, 2, 1, but within a key the rows keep their earlier order: 31, 32, 33 and
  // then 10, 11.
  EXPECT_EQ((std::vector<DWORD_PTR>{31, 32, 33, 20, 10, 11}), Data());
}

TEST_F(CListCtrlTest, HeaderClicksAndDoubleClicksReachTheListThenItsParent) {
  Add(u"甲", 1);
  auto* tree = static_cast<QTreeWidget*>(list_.GetWidget());
  QHeaderView* header = tree->header();
  // The click goes to the header's viewport, ten pixels into column 2, well away from the edge
  // where a drag would resize the column.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
  EXPECT_EQ(1, list_.sorts);
  ASSERT_EQ(1u, host_.notes.size());
  EXPECT_EQ(LVN_COLUMNCLICK, host_.notes[0].hdr.code);
  EXPECT_EQ(2, host_.notes[0].iSubItem);
  // 12 is the control id given to Create in SetUp.
  EXPECT_EQ(UINT_PTR(12), host_.notes[0].hdr.idFrom);
  QRect first = tree->visualItemRect(tree->topLevelItem(0));
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
  // A point in the empty area below the only row, which is reported as item -1.
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 250));
  ASSERT_EQ(3u, host_.notes.size());
  EXPECT_EQ(NM_DBLCLK, host_.notes[1].hdr.code);
  EXPECT_EQ(0, host_.notes[1].iItem);
  EXPECT_EQ(-1, host_.notes[2].iItem);
}

TEST_F(CListCtrlTest, RowsAreDrawnWithTheOwnersColours) {
  Add(u"甲", 1);
  Add(u"乙", 2);
  Add(u"丙", 3);
  // Row 2 has odd data and is selected, so it takes the third pair of colours.
  list_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  COLORREF text = 0, back = 0;
  list_.GetItemDrawColors(0, &text, &back);
  EXPECT_EQ(RGB(128, 0, 0), text);
  EXPECT_EQ(RGB(255, 255, 0), back);
  list_.GetItemDrawColors(1, &text, &back);
  EXPECT_EQ(RGB(255, 255, 255), back);
  list_.GetItemDrawColors(2, &text, &back);
  EXPECT_EQ(RGB(0, 0, 128), back);

  auto* tree = static_cast<QTreeWidget*>(list_.GetWidget());
  // The reported colours could be right while the painting is not, so the pixels are checked too.
  QImage shot = tree->viewport()->grab().toImage();
  auto at = [&](int row) {
    QRect r = tree->visualItemRect(tree->topLevelItem(row));
    return shot.pixelColor(r.right() - 4, r.center().y());  // right of any text
  };
  EXPECT_EQ(QColor(255, 255, 0), at(0));
  EXPECT_EQ(QColor(255, 255, 255), at(1));
  EXPECT_EQ(QColor(0, 0, 128), at(2));
}

}  // namespace
