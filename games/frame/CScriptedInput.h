// Input from an input script (InputScript.h, HALVIK_INPUT_SCRIPT) played into the frame
// game's windows as a person's would come: mouse and key events through the widgets'
// own handling, to the widget under the mouse (the one that took the press while a
// button is held) and to the focused one. FRAME counts ticks of 1/30 s from the first
// tick the main window shows; X,Y are in the main window's inner space, scaled from the
// script's `size` when it gives one. A shot saves the main window's picture.
// Threads: the user-interface thread.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "InputScript.h"

class QWidget;

class CScriptedInput {
 public:
  static constexpr int kTickMilliseconds = 33;

  CScriptedInput();
  ~CScriptedInput();
  CScriptedInput(const CScriptedInput&) = delete;
  CScriptedInput& operator=(const CScriptedInput&) = delete;

  // Plays the file HALVIK_INPUT_SCRIPT names, when it names one; its unreadable lines are
  // told on stderr and skipped. False when none is set or it cannot be read.
  bool PlayFromEnvironment();
  void Play(InputScript script);
  void Stop();
  bool IsPlaying() const { return static_cast<bool>(m_Script); }
  long GetTick() const { return m_lTick; }

 private:
  void OnTick();
  void Feed(const ScriptedInput& item, QWidget* window);
  void MoveMouse(QWidget* window, QPoint at);
  void PressButton(QWidget* window, Qt::MouseButton button, bool down);
  void PressKey(int virtualKey, bool down);
  void TypeCharacter(int codePoint);
  void SaveShot(const ScriptedInput& item, QWidget* window);
  Qt::KeyboardModifiers Modifiers() const;

  std::unique_ptr<InputScript> m_Script;
  QTimer m_Timer;
  long m_lTick = 0;
  QPoint m_ptMouse;                 // in the main window
  Qt::MouseButtons m_Buttons;       // held by the script
  QPointer<QWidget> m_pGrabber;     // took the press of a held button
  bool m_bShift = false, m_bControl = false, m_bAlt = false;
};
