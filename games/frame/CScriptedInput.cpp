/*
 * Plays a parsed input script as Qt mouse and key events sent straight to widgets. Starting a
 * script resets the tick count and starts a timer; each tick takes the items due and feeds them in
 * order. The mouse position, held buttons, modifier keys and grabbing widget live on between
 * items, so an event carries the state that earlier items left. A button item has no position of
 * its own and acts where the last mouse item put the pointer.
 */
#include "CScriptedInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CFrameWnd.h"

namespace {

constexpr int kLeftButton = 0x01, kRightButton = 0x02;
constexpr int kShift = 0x10, kControl = 0x11, kAlt = 0x12;

// The Qt key of a virtual key; 0 for one the frame's windows never see.
int QtKey(int vk) {
  // Digits and capital letters have the same codes as virtual keys and as Qt keys, so they pass
  // unchanged.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  // F1 to F12 run in step on both sides: 0x74 is 4 past 0x70 and gives Qt::Key_F5.
  if (vk >= 0x70 && vk <= 0x7B) return Qt::Key_F1 + (vk - 0x70);
  // The number pad's digits become the plain digit keys: 0x65 gives Qt::Key_5.
  if (vk >= 0x60 && vk <= 0x69) return Qt::Key_0 + (vk - 0x60);
  switch (vk) {
    case 0x08: return Qt::Key_Backspace;
    case 0x09: return Qt::Key_Tab;
    case 0x0D: return Qt::Key_Return;
    case kShift: return Qt::Key_Shift;
    case kControl: return Qt::Key_Control;
    case kAlt: return Qt::Key_Alt;
    case 0x13: return Qt::Key_Pause;
    case 0x1B: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    default: return 0;
  }
}

// The text a key types, for keys that type one.
QString KeyText(int vk, bool shift) {
  // Virtual keys name letters by their capital, so without Shift 'A' (0x41) is moved to 'a'
  // (0x61).
  if (vk >= 'A' && vk <= 'Z') return QString(QChar(shift ? vk : vk - 'A' + 'a'));
  if (vk >= '0' && vk <= '9') return QString(QChar(vk));
  if (vk >= 0x60 && vk <= 0x69) return QString(QChar('0' + vk - 0x60));
  if (vk == 0x20) return QStringLiteral(" ");
  if (vk == 0x0D) return QStringLiteral("\r");
  return {};
}

QWidget* MainWindow() {
  CFrameWnd* main = CFrameWnd::GetMainWnd();
  return main ? main->GetWidget() : nullptr;
}

// Where keys go: the focused widget, else the modal window, else the main window.
QWidget* KeyTarget(QWidget* window) {
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return window;
}

}  // namespace

CScriptedInput::CScriptedInput() {
  // A coarse timer may be off by some percent, which would add up over a long script.
  m_Timer.setTimerType(Qt::PreciseTimer);
  // The lambda holds this object's address. The timer is a member, so the connection ends with the
  // object.
  QObject::connect(&m_Timer, &QTimer::timeout, [this] { OnTick(); });
}

CScriptedInput::~CScriptedInput() { Stop(); }

bool CScriptedInput::PlayFromEnvironment() {
  const char* path = std::getenv("HALVIK_INPUT_SCRIPT");
  // A variable set to nothing counts as not set, and no message is printed.
  if (path == nullptr || !*path) return false;
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  // An empty file ends here too, since streaming no characters sets the fail bit.
  if (!file || !(text << file.rdbuf())) {
    std::fprintf(stderr, "input script %s cannot be read; the game runs without it\n", path);
    return false;
  }
  std::vector<std::string> problems;
  InputScript script = InputScript::Parse(text.str(), problems);
  for (const std::string& problem : problems) std::fprintf(stderr, "input script %s, %s (skipped)\n", path, problem.c_str());
  Play(std::move(script));
  return true;
}

void CScriptedInput::Play(InputScript script) {
  // Clears what an earlier script left held, so the new one starts with no buttons or modifiers
  // down.
  Stop();
  m_Script = std::make_unique<InputScript>(std::move(script));
  m_lTick = 0;
  m_Timer.start(kTickMilliseconds);
}

// Held buttons and modifiers are forgotten without release events being sent. The last mouse
// position and the tick count stay as they were.
void CScriptedInput::Stop() {
  m_Timer.stop();
  m_Script.reset();
  m_Buttons = Qt::NoButton;
  m_pGrabber = nullptr;
  m_bShift = m_bControl = m_bAlt = false;
}

void CScriptedInput::OnTick() {
  QWidget* window = MainWindow();
  // Returning before the count goes up makes tick 0 the first one with a visible window; hiding
  // the window later pauses the script.
  if (!m_Script || window == nullptr || !window->isVisible()) return;
  // The list is a local one, so the loop below can go on safely through its items even if a
  // handler resets m_Script.
  const std::vector<ScriptedInput> due = m_Script->Due(m_lTick++);
  for (const ScriptedInput& item : due) {
    // An item may end the program's windows (a click on close).
    window = MainWindow();
    // A handler set off by the previous item may have called Stop. The rest of this tick's items
    // are then dropped, as Feed reads m_Script.
    if (window == nullptr || !m_Script) return;
    Feed(item, window);
  }
}

void CScriptedInput::Feed(const ScriptedInput& item, QWidget* window) {
  switch (item.kind) {
    case ScriptedInput::Kind::Mouse: {
      // Without a script size the window's own size is used and the position comes out unchanged.
      // With a script width of 800 and a window 400 wide, x 200 becomes 200 * 400 / 800 = 100. The
      // floor of 1 prevents a division by zero, and the long long product cannot overflow an int.
      const int w = m_Script->Width() > 0 ? m_Script->Width() : std::max(1, window->width());
      const int h = m_Script->Height() > 0 ? m_Script->Height() : std::max(1, window->height());
      MoveMouse(window, QPoint(static_cast<int>(static_cast<long long>(item.x) * window->width() / w),
                               static_cast<int>(static_cast<long long>(item.y) * window->height() / h)));
      break;
    }
    case ScriptedInput::Kind::Button:
      // A key code other than the left or right one is taken as the middle button.
      PressButton(window,
                  item.key == kLeftButton    ? Qt::LeftButton
                  : item.key == kRightButton ? Qt::RightButton
                                             : Qt::MiddleButton,
                  item.down);
      break;
    case ScriptedInput::Kind::Key: PressKey(item.key, item.down); break;
    case ScriptedInput::Kind::Char: TypeCharacter(item.character); break;
    case ScriptedInput::Kind::Shot: SaveShot(item, window); break;
  }
}

Qt::KeyboardModifiers CScriptedInput::Modifiers() const {
  Qt::KeyboardModifiers modifiers;
  if (m_bShift) modifiers |= Qt::ShiftModifier;
  if (m_bControl) modifiers |= Qt::ControlModifier;
  if (m_bAlt) modifiers |= Qt::AltModifier;
  return modifiers;
}

void CScriptedInput::MoveMouse(QWidget* window, QPoint at) {
  m_ptMouse = at;
  // While a button is held, moves go to the widget that took the press, as in a real drag. The
  // QPointer turns null if that widget is destroyed, and the widget under the mouse is used again.
  QWidget* target = m_pGrabber ? m_pGrabber.data() : window->childAt(at);
  if (target == nullptr) target = window;
  const QPoint global = window->mapToGlobal(at);
  // The position is given in the target's own coordinates, hence the way through global ones. A
  // move names no button as its cause; the held ones go in the next argument.
  QMouseEvent move(QEvent::MouseMove, QPointF(target->mapFromGlobal(global)), QPointF(global), Qt::NoButton, m_Buttons,
                   Modifiers());
  QApplication::sendEvent(target, &move);
}

void CScriptedInput::PressButton(QWidget* window, Qt::MouseButton button, bool down) {
  // A second press of a held button, or a release of one not held, is dropped, so presses and
  // releases stay paired.
  if (down == m_Buttons.testFlag(button)) return;
  QWidget* target = nullptr;
  if (down) {
    target = m_pGrabber ? m_pGrabber.data() : window->childAt(m_ptMouse);
    if (target == nullptr) target = window;
    // A second button pressed during a drag goes to the same widget, which keeps the grab until
    // the last button is up.
    m_pGrabber = target;
    m_Buttons |= button;
  } else {
    target = m_pGrabber ? m_pGrabber.data() : window;
    // Changed before the event is built, because Qt's held buttons include the pressed one on a
    // press and leave out the released one on a release.
    m_Buttons &= ~button;
    if (m_Buttons == Qt::NoButton) m_pGrabber = nullptr;
  }
  const QPoint global = window->mapToGlobal(m_ptMouse);
  QMouseEvent event(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, QPointF(target->mapFromGlobal(global)),
                    QPointF(global), button, m_Buttons, Modifiers());
  QApplication::sendEvent(target, &event);
}

void CScriptedInput::PressKey(int virtualKey, bool down) {
  // Kept up to date before the early return below, so the state is right even when no window takes
  // the key.
  if (virtualKey == kShift) m_bShift = down;
  if (virtualKey == kControl) m_bControl = down;
  if (virtualKey == kAlt) m_bAlt = down;
  const int key = QtKey(virtualKey);
  QWidget* window = MainWindow();
  if (key == 0 || window == nullptr) return;
  // With Control or Alt down the key carries no text, so Control+C does not also type a "c".
  QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Modifiers(),
                  m_bControl || m_bAlt ? QString() : KeyText(virtualKey, m_bShift));
  QApplication::sendEvent(KeyTarget(window), &event);
}

void CScriptedInput::TypeCharacter(int codePoint) {
  QWidget* window = MainWindow();
  if (window == nullptr) return;
  const char32_t code = static_cast<char32_t>(codePoint);
  // Only the text matters here, so no key or modifier is named and no release follows. Going
  // through UCS-4 lets a character above U+FFFF become a surrogate pair.
  QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&code, 1));
  QApplication::sendEvent(KeyTarget(window), &event);
}

// A shot that did not reach its file is told; the game goes on.
void CScriptedInput::SaveShot(const ScriptedInput& item, QWidget* window) {
  const QString file = QString::fromUtf8(item.file.c_str());
  // A name with any other ending than .png, or with none, is written as BMP.
  const char* format = file.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) ? "PNG" : "BMP";
  if (!window->grab().save(file, format))
    std::fprintf(stderr, "input script, line %d: the shot %s could not be written\n", item.line, item.file.c_str());
}
