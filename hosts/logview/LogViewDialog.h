// The main window of logview: the log window filling a dialog.
// User-interface thread only.
#pragma once

#include <QWidget>

#include "CTraceServiceControl.h"

class LogViewDialog : public QWidget {
 public:
  LogViewDialog();
  CTraceServiceControl& Log() { return m_TraceServiceControl; }

 private:
  CTraceServiceControl m_TraceServiceControl;
};
