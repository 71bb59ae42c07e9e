/*
 * Drives the log window as a host does: a text edit in a dialog is attached to it, lines are sent
 * through the trace service, and the log text, the control, the menu, saved files and a screenshot
 * are checked. A traced line is queued and handled later by the window's worker, so the tests wait
 * on a count of handled records before reading the log. GetLogText reads the log, while
 * GetWindowText and the format calls read the control, which RefreshControl brings up to date. A
 * manual clock fixes the time, so each stamp is known in advance.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "CMenu.h"
#include "CTraceService.h"
#include "CTraceServiceControl.h"
#include "UiTestEnvironment.h"
#include "clock.h"
#include "text.h"

namespace {

// A log window that tells when its worker has handled records.
class WatchedLog : public CTraceServiceControl {
 public:
  // Counts a record after the base class has finished with it. Counting first would let a waiting
  // test read the log before the line is in it.
  void OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) override {
    CTraceServiceControl::OnQueueServiceSink(wIdentifier, pData, wDataSize);
    std::lock_guard<std::mutex> guard(mutex_);
    ++handled_;
    cond_.notify_all();
  }
  // The count runs from construction and is not reset by a wait, so a second wait must ask for the
  // total so far. Returns false after 20 seconds, so a lost line fails the test instead of hanging
  // it.
  bool WaitHandled(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cond_.wait_for(lock, std::chrono::seconds(20), [&] { return handled_ >= count; });
  }
  QTextEdit* Edit() { return qobject_cast<QTextEdit*>(GetWidget()); }

 private:
  std::mutex mutex_;
  std::condition_variable cond_;
  int handled_ = 0;
};

const SYSTEMTIME kNow{2026, 12, 6, 19, 4, 5, 6, 0};
// Must stay in step with kNow: this is the text the fixed clock produces.
const std::u16string kStamp = u"【 2026-12-19 04:05:06 】";

class CTraceServiceControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application has to exist before the dialog, because Qt cannot create widgets without
    // one.
    uitest::App();
    clock_.SetLocalTime(kNow);
    previous_ = win32::SetClockSource(&clock_);
    dialog_ = std::make_unique<QWidget>();
    dialog_->resize(640, 300);
  }
  void TearDown() override {
    // Logs declared in a test body are already gone here, so the dialog outlives them unless the
    // test dropped it itself. Resetting it a second time does nothing.
    dialog_.reset();
    win32::SetClockSource(previous_);
  }
  // Attaches the window to a text edit placed in the dialog, as a host does.
  void Place(CTraceServiceControl& log) {
    // The dialog owns the edit as its parent and deletes it; the log only attaches to it.
    auto* edit = new QTextEdit(dialog_.get());
    edit->setGeometry(0, 0, 640, 300);
    // A fatal check leaves only this function. The calling test carries on and fails at its later
    // checks.
    ASSERT_TRUE(log.SubclassWindow(edit));
  }
  static std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as they are, which the size comparisons need. A file that cannot
    // be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  win32::ManualClock clock_;
  win32::ClockSource* previous_ = nullptr;
  std::unique_ptr<QWidget> dialog_;
};

TEST_F(CTraceServiceControlTest, LastWindowRegisteredWinsAndDestroyingEitherLeavesNone) {
  // Runs once for each order of destruction, with two new windows each time. The second one
  // constructed takes over the registration.
  for (int destroyFirst = 0; destroyFirst < 2; ++destroyFirst) {
    auto a = std::make_unique<WatchedLog>();
    auto b = std::make_unique<WatchedLog>();
    Place(*a);
    Place(*b);
    EXPECT_EQ(static_cast<ITraceService*>(b.get()), CTraceService::GetTraceService(IID_ITraceService, VER_KERNEL));
    EXPECT_TRUE(CTraceService::TraceString(u"to b", TraceLevel_Info));
    ASSERT_TRUE(b->WaitHandled(1));
    EXPECT_EQ(kStamp + u"to b\n", b->GetLogText());
    EXPECT_EQ(u"", a->GetLogText());
    (destroyFirst == 0 ? a : b).reset();
    // Holds for both orders. Even when the earlier window goes and the registered one is still
    // alive, the lookup gives null and tracing reports false.
    EXPECT_EQ(nullptr, CTraceService::GetTraceService(IID_ITraceService, VER_KERNEL));
    EXPECT_FALSE(CTraceService::TraceString(u"dropped", TraceLevel_Info));
  }
}

TEST_F(CTraceServiceControlTest, FacesAnswerByIdentifierAndVersion) {
  WatchedLog log;
  auto* trace = static_cast<ITraceService*>(&log);
  EXPECT_EQ(trace, log.QueryInterface(IID_ITraceService, VER_KERNEL));
  // The cast goes through the trace face because a base pointer's address can depend on the path
  // taken to it; the answer must be this one.
  EXPECT_EQ(static_cast<IUnknownEx*>(trace), log.QueryInterface(IID_IUnknownEx, VER_KERNEL));
  EXPECT_EQ(static_cast<IQueueServiceSink*>(&log), log.QueryInterface(IID_IQueueServiceSink, 0x06010000));
  // The same identifier was answered above with VER_KERNEL, so it is the version that is refused
  // here.
  EXPECT_EQ(nullptr, log.QueryInterface(IID_ITraceService, 0x07010100));
  EXPECT_EQ(nullptr, log.QueryInterface(IID_IQueueService, VER_KERNEL));
  // Registered at construction already; lines wait until the window is attached.
  EXPECT_TRUE(CTraceService::TraceString(u"early one", TraceLevel_Debug));
  EXPECT_TRUE(CTraceService::TraceString(u"early two", TraceLevel_Report));
  // Unlike a traced line, a direct insert is not kept for later: without a window it reports
  // false, and its text is missing from the log checked below.
  EXPECT_FALSE(log.InsertString(u"no window yet", CTraceLogModel::LineFormat(0)));
  Place(log);
  ASSERT_TRUE(log.WaitHandled(2));
  EXPECT_EQ(kStamp + u"early one\n" + kStamp + u"early two\n", log.GetLogText());
}

TEST_F(CTraceServiceControlTest, LinesFromSeveralThreadsAllArriveInOrderPerThread) {
  WatchedLog log;
  Place(log);
  constexpr int kThreads = 4, kLines = 250;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int n = 0; n < kLines; ++n) {
        std::u16string text = FormatString(u"thread %d line %d", t, n);
        EXPECT_TRUE(CTraceService::TraceString(text.c_str(), enTraceLevel(n % 5)));
      }
    });
  for (std::thread& t : threads) t.join();
  ASSERT_TRUE(log.WaitHandled(kThreads * kLines));

  // A missing entry starts at 0, so each thread's first line must be number 0 and each later one
  // exactly one higher. A lost, doubled or swapped line shows up, while the threads may interleave
  // freely.
  std::map<int, int> next;
  std::istringstream lines(win32::Utf16ToUtf8(log.GetLogText()));
  std::string stamp = win32::Utf16ToUtf8(kStamp);
  int total = 0;
  for (std::string line; std::getline(lines, line); ++total) {
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // line begins with the stamp.
    ASSERT_EQ(0u, line.rfind(stamp, 0)) << line;
    int t = -1, n = -1;
    ASSERT_EQ(2, std::sscanf(line.c_str() + stamp.size(), "thread %d line %d", &t, &n)) << line;
    EXPECT_EQ(next[t]++, n) << "thread " << t;
  }
  EXPECT_EQ(kThreads * kLines, total);
  // Brings pending lines into the control before its length and text are compared with the log.
  log.RefreshControl();
  EXPECT_EQ(LONG(log.GetLogText().size()), log.GetTextLength());
  EXPECT_EQ(log.GetLogText(), log.GetWindowText());
}

TEST_F(CTraceServiceControlTest, LongTextsShowTheirFirst511CharactersInsteadOfVanishing) {
  WatchedLog log;
  Place(log);
  const std::vector<std::size_t> lengths = {600, 8191, 8192, 16384, 32768, 40000, 70000};
  for (std::size_t length : lengths) {
    std::u16string text(length, u'k');
    EXPECT_TRUE(log.TraceString(text.c_str(), TraceLevel_Warning)) << length;
  }
  ASSERT_TRUE(log.WaitHandled(int(lengths.size())));
  std::u16string expected;
  // Each line is 23 stamp characters plus 488 of text, which fills the 511 and leaves no room for
  // a line feed. The expected lines therefore follow each other without a break.
  for (std::size_t i = 0; i < lengths.size(); ++i) expected += kStamp + std::u16string(488, u'k');
  EXPECT_EQ(expected, log.GetLogText());
}

TEST_F(CTraceServiceControlTest, LineArrivingAtExactlyTheLimitClearsTheControlAndIsTheOnlyLine) {
  WatchedLog log;
  Place(log);
  // A direct insert gets no stamp and no 511-character cut, so the log holds exactly CLEAR_LENGTH
  // characters. The next line is then the one that triggers the clearing.
  ASSERT_TRUE(log.InsertString(std::u16string(CTraceLogModel::CLEAR_LENGTH, u'z').c_str(),
                               CTraceLogModel::LineFormat(0)));
  log.RefreshControl();
  ASSERT_EQ(LONG(CTraceLogModel::CLEAR_LENGTH), log.GetTextLength());
  EXPECT_TRUE(CTraceService::TraceString(u"after the limit", TraceLevel_Exception));
  ASSERT_TRUE(log.WaitHandled(1));
  log.RefreshControl();
  EXPECT_EQ(kStamp + u"after the limit\n", log.GetLogText());
  EXPECT_EQ(kStamp + u"after the limit\n", log.GetWindowText());
  EXPECT_EQ(RGB(255, 0, 0), log.GetCharFormatAt(0).crTextColor);
}

TEST_F(CTraceServiceControlTest, LevelsOutsideTheTableAreBlackWhateverTheirWidth) {
  WatchedLog log;
  Place(log);
  // 0x10002 has 2 in its low 16 bits, so a level narrowed to a WORD on its way through the queue
  // would come out red. The final 3 shows that a level from the table still gets its colour
  // afterwards.
  const std::vector<LONG> levels = {7, 0x10002, -1, 3};
  for (LONG level : levels) CTraceService::TraceString(u"x", enTraceLevel(level));
  ASSERT_TRUE(log.WaitHandled(int(levels.size())));
  log.RefreshControl();
  // The stamp, the "x" and the line feed make 23 + 2 = 25 characters, so the lines start at 0, 25,
  // 50 and 75.
  const LONG line = LONG(kStamp.size() + 2);
  EXPECT_EQ(RGB(0, 0, 0), log.GetCharFormatAt(0 * line).crTextColor);
  EXPECT_EQ(RGB(0, 0, 0), log.GetCharFormatAt(1 * line).crTextColor);  // not level 2's red
  EXPECT_EQ(RGB(0, 0, 0), log.GetCharFormatAt(2 * line).crTextColor);
  EXPECT_EQ(RGB(255, 0, 0), log.GetCharFormatAt(3 * line).crTextColor);
}

TEST_F(CTraceServiceControlTest, LinesForAWindowWhoseControlIsGoneAreDroppedSafely) {
  WatchedLog log;
  Place(log);
  dialog_.reset();  // the host's dialog takes the control with it
  EXPECT_FALSE(log.IsWindow());
  EXPECT_TRUE(CTraceService::TraceString(u"lost", TraceLevel_Info));
  // The record is still queued and handled with the control gone; only its text is dropped. That
  // is why the wait can succeed while the log stays empty.
  ASSERT_TRUE(log.WaitHandled(1));
  EXPECT_EQ(u"", log.GetLogText());
  EXPECT_FALSE(log.InsertString(u"lost too", CTraceLogModel::LineFormat(0)));
  log.RefreshControl();
}

TEST_F(CTraceServiceControlTest, SavingNCharactersWritesExactly2NBytes) {
  WatchedLog log;
  Place(log);
  CTraceService::TraceString(u"中文 and http://x.y/z\r\nsecond", TraceLevel_Info);
  // An empty text is still a record of its own, and the wait for two depends on it.
  CTraceService::TraceString(u"", TraceLevel_Report);
  ASSERT_TRUE(log.WaitHandled(2));
  log.RefreshControl();
  // The expected bytes come from the log's own text rather than the traced strings, so the check
  // is that saving adds, drops and translates nothing, line ends included.
  std::u16string text = log.GetLogText();
  std::string path = testing::TempDir() + "halvik-trace-save.txt";
  std::u16string error;
  ASSERT_TRUE(log.SaveToFile(win32::Utf8ToUtf16(path), &error)) << win32::Utf16ToUtf8(error);
  std::string bytes = ReadFile(path);
  EXPECT_EQ(2 * text.size(), bytes.size());
  EXPECT_EQ(CTraceLogModel::SaveBytes(text), bytes);
  EXPECT_EQ(0x10, static_cast<unsigned char>(bytes[0]));  // "【" is U+3010: no byte-order mark first
  EXPECT_EQ(0x30, static_cast<unsigned char>(bytes[1]));
  // Saving again truncates; SaveMessage saves the same while a service is registered.
  ASSERT_TRUE(log.SaveMessage(win32::Utf8ToUtf16(path).c_str()));
  EXPECT_EQ(CTraceLogModel::SaveBytes(text), ReadFile(path));
  // Loading reports false even for a file that was saved a moment ago.
  EXPECT_FALSE(log.LoadMessage(win32::Utf8ToUtf16(path).c_str()));
  std::remove(path.c_str());
}

TEST_F(CTraceServiceControlTest, FailedSaveShowsAClearErrorAndKeepsTheText) {
  WatchedLog log;
  Place(log);
  dialog_->show();
  CTraceService::TraceString(u"keep me", TraceLevel_Exception);
  ASSERT_TRUE(log.WaitHandled(1));
  log.RefreshControl();
  std::u16string before = log.GetLogText();

  // A device that takes the file but not its bytes.
  std::u16string error;
  // On Linux this device opens normally and fails on writing, so a save that only checked the
  // opening would wrongly report success.
  EXPECT_FALSE(log.SaveToFile(u"/dev/full", &error));
  EXPECT_NE(std::u16string::npos, error.find(u"/dev/full")) << win32::Utf16ToUtf8(error);

  // Through the menu command: the dialog, a folder that is not there, the error box.
  QString shown;
  const QString target = QStringLiteral("/nonexistent-halvik-folder/log.txt");
  // The handler is set before the command is sent, because the file dialog holds up SendMessage
  // until it is closed. The inner handler is set before the dialog is accepted, so that it meets
  // the error box that follows.
  uitest::OnNextModal([&shown, target](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(nullptr, files);
    EXPECT_EQ(QStringList{QStringLiteral("信息 (*.txt)")}, files->nameFilters());
    uitest::OnNextModal([&shown](QWidget* box) {
      auto* message = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(nullptr, message);
      shown = message->text();
      message->button(QMessageBox::Ok)->click();
    });
    files->selectFile(target);
    // accept() is protected in QFileDialog but public in QDialog, so it is called through the base
    // class and still runs the file dialog's own version.
    static_cast<QDialog*>(files)->accept();
  });
  log.SendMessage(WM_COMMAND, CTraceServiceControl::IDM_SAVE_STRING);
  EXPECT_TRUE(shown.contains(target)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("没有保存"))) << shown.toStdString();
  EXPECT_EQ(before, log.GetLogText());
  EXPECT_EQ(before, log.GetWindowText());
}

// Right-clicks the control and reads the menu, then chooses the command (0: none).
std::vector<std::pair<QString, bool>> RightClickAndChoose(WatchedLog& log, UINT command) {
  std::vector<std::pair<QString, bool>> entries;
  // Set before the click, since the menu opens during it. The entries are read before the key
  // press, so they show the state before the chosen command runs.
  uitest::OnNextModal([&entries, command](QWidget* shown) {
    auto* menu = qobject_cast<QMenu*>(shown);
    ASSERT_NE(nullptr, menu);
    for (QAction* action : menu->actions()) {
      entries.emplace_back(action->isSeparator() ? QStringLiteral("-") : action->text(), action->isEnabled());
      if (command != 0 && action->data().toUInt() == command) menu->setActiveAction(action);
    }
    // Return triggers the entry made active above, and Escape closes the menu without choosing
    // anything.
    QTest::keyClick(menu, command != 0 ? Qt::Key_Return : Qt::Key_Escape);
  });
  QTest::mouseClick(log.Edit()->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
  return entries;
}

TEST_F(CTraceServiceControlTest, ContextMenuEntriesFollowTheTextAndSelection) {
  WatchedLog log;
  Place(log);
  dialog_->show();
  using Entries = std::vector<std::pair<QString, bool>>;
  // `copy` stands for a selection, `all` for text that is not yet fully selected, and `some` for a
  // log that has text. The delete entry is expected disabled in each of these states.
  auto menu = [](bool copy, bool all, bool some) {
    return Entries{{QStringLiteral("复制(&C)\tCtrl+C"), copy}, {QStringLiteral("全选(&A)\tCtrl+A"), all},
                   {QStringLiteral("删除(&D)"), false},        {QStringLiteral("清除信息"), some},
                   {QStringLiteral("-"), true},                {QStringLiteral("保存信息...)"), some}};
  };
  EXPECT_EQ(menu(false, false, false), RightClickAndChoose(log, 0));

  CTraceService::TraceString(u"one line", TraceLevel_Info);
  ASSERT_TRUE(log.WaitHandled(1));
  EXPECT_EQ(menu(false, true, true), RightClickAndChoose(log, CTraceServiceControl::IDM_SELECT_ALL));
  LONG start = -1, end = -1;
  log.GetSel(start, end);
  EXPECT_EQ(0, start);
  EXPECT_EQ(log.GetTextLength(), end);

  // Select-all from the previous menu is still in force, so copy is enabled and select-all is not.
  // Copying keeps the selection, so the next menu looks the same.
  EXPECT_EQ(menu(true, false, true), RightClickAndChoose(log, CTraceServiceControl::IDM_COPY_STRING));
  EXPECT_EQ(QString::fromStdU16String(log.GetLogText()), QApplication::clipboard()->text());

  EXPECT_EQ(menu(true, false, true), RightClickAndChoose(log, CTraceServiceControl::IDM_CLEAR_ALL));
  EXPECT_EQ(0, log.GetTextLength());
  EXPECT_EQ(u"", log.GetLogText());
  CTraceService::TraceString(u"after clearing", TraceLevel_Info);
  // The total is two because the line removed by clearing was counted too.
  ASSERT_TRUE(log.WaitHandled(2));
  log.RefreshControl();
  EXPECT_EQ(kStamp + u"after clearing\n", log.GetWindowText());
}

TEST_F(CTraceServiceControlTest, DeleteRemovesTheSelectionFromTextAndLog) {
  WatchedLog log;
  Place(log);
  CTraceService::TraceString(u"abc", TraceLevel_Info);
  ASSERT_TRUE(log.WaitHandled(1));
  log.RefreshControl();
  // Selects the 23 characters of the stamp, so only "abc" and its line feed remain in both the log
  // and the control.
  log.SetSel(0, LONG(kStamp.size()));
  log.SendMessage(WM_COMMAND, CTraceServiceControl::IDM_DELETE_STRING);
  EXPECT_EQ(u"abc\n", log.GetLogText());
  EXPECT_EQ(u"abc\n", log.GetWindowText());
}

// Pixels of the picture inside the rectangle that are within `tolerance` of the colour.
int CountColour(const QImage& image, const QRect& band, QColor colour, int tolerance) {
  int count = 0;
  // Clamped to the picture, since a line's band may reach beyond it. QRect's bottom and right are
  // the last pixels inside, hence the inclusive comparisons.
  for (int y = std::max(0, band.top()); y <= std::min(image.height() - 1, band.bottom()); ++y)
    for (int x = std::max(0, band.left()); x <= std::min(image.width() - 1, band.right()); ++x) {
      QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
          std::abs(c.blue() - colour.blue()) <= tolerance)
        ++count;
    }
  return count;
}

// Whether smoothing the colour's glyph edges over white can give the other colour
// (black text has grey edges, so grey pixels prove nothing on a black line).
bool BlendsInto(QColor colour, QColor other, int tolerance) {
  for (int step = 0; step <= 100; ++step) {
    // Step 0 is the colour itself and step 100 is white. Black at step 50 gives 127 in each
    // channel, within 12 of the grey 133, 124, 129, so grey is not checked on a black line.
    auto mix = [step](int c) { return c + (255 - c) * step / 100; };
    if (std::abs(mix(colour.red()) - other.red()) <= tolerance &&
        std::abs(mix(colour.green()) - other.green()) <= tolerance &&
        std::abs(mix(colour.blue()) - other.blue()) <= tolerance)
      return true;
  }
  return false;
}

TEST_F(CTraceServiceControlTest, ScreenshotShowsEachLevelInItsColour) {
  WatchedLog log;
  Place(log);
  dialog_->show();
  const std::vector<std::pair<int, std::u16string>> lines = {
      {0, u"调试 debugging remark"},  {1, u"progress: listening on port 9000"},
      {2, u"notice: engine started twice"}, {3, u"error: database link lost"},
      {4, u"match report: table 3 ended"},  {7, u"unknown level text"},
      {1, u"see http://halvik.example/a?b=1 for more"},
  };
  for (const auto& [level, text] : lines) CTraceService::TraceString(text.c_str(), enTraceLevel(level));
  ASSERT_TRUE(log.WaitHandled(int(lines.size())));
  log.RefreshControl();
  QTextEdit* edit = log.Edit();
  // Lets events run until the control has scrolled to its end, so the picture is not taken too
  // early.
  ASSERT_TRUE(uitest::PumpUntil([&] { return log.IsScrolledToBottom(); }));
  QImage shot = edit->grab().toImage();
  const std::string path = std::string(HALVIK_SCREENSHOT_DIR) + "/trace_window.png";
  EXPECT_TRUE(shot.save(QString::fromStdString(path)));

  // The same colours as the model's table, here in red, green, blue order. `expected` follows the
  // order of `lines`, and the unknown level 7 is black.
  const QColor grey(133, 124, 129), red(255, 0, 0), teal(19, 127, 140), black(0, 0, 0);
  const std::vector<QColor> expected = {grey, grey, red, red, teal, black, grey};
  const std::vector<QColor> all = {grey, red, teal, black};
  QPoint origin = edit->viewport()->mapTo(edit, QPoint(0, 0));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    QTextBlock block = edit->document()->findBlockByNumber(int(i));
    QRect band = edit->document()->documentLayout()->blockBoundingRect(block).toAlignedRect();
    // The block's rectangle is in document coordinates, while the picture covers the whole edit
    // with its frame, so the viewport's offset is added. No scroll position is subtracted, so the
    // lines have to fit in the edit without scrolling.
    band.translate(origin);
    // Ten matching pixels are enough, because smoothing leaves few glyph pixels in the pure
    // colour.
    EXPECT_GE(CountColour(shot, band, expected[i], 12), 10) << "line " << i;
    for (const QColor& other : all) {
      if (other != expected[i] && !BlendsInto(expected[i], other, 12)) {
        EXPECT_EQ(0, CountColour(shot, band, other, 12)) << "line " << i;
      }
    }
  }
  // The link run of the last line is a link to its own text.
  LONG linkAt = LONG(log.GetLogText().find(u"http://"));
  EXPECT_EQ(u"http://halvik.example/a?b=1", log.GetLinkAt(linkAt));
  EXPECT_EQ(u"", log.GetLinkAt(linkAt - 1));
}

}  // namespace
