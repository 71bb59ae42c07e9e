/*
 * Builds the window and hands its one text edit to the log control, which works on it by
 * subclassing.
 */
#include "LogViewDialog.h"

#include <QTextEdit>
#include <QVBoxLayout>

LogViewDialog::LogViewDialog() {
  setWindowTitle(QStringLiteral("Halvik 日志"));
  resize(820, 360);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* edit = new QTextEdit(this);
  layout->addWidget(edit);
  m_TraceServiceControl.SubclassWindow(edit);
}
