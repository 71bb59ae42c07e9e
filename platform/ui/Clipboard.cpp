/*
 * Copies plain text between the system clipboard and UTF-16 strings. Both calls check for the
 * application object first, since Qt has no clipboard to give before it exists.
 */
#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "UiText.h"

BOOL GetClipboardUnicodeText(std::u16string& text) {
  QClipboard* clipboard = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
  if (clipboard == nullptr) return FALSE;
  const QMimeData* data = clipboard->mimeData();
  // Content without text, a bare image for one, leaves before the caller's string is touched.
  if (data == nullptr || !data->hasText()) return FALSE;
  text = ui::ToU16(data->text());
  return TRUE;
}

BOOL SetClipboardUnicodeText(const std::u16string& text) {
  QClipboard* clipboard = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
  if (clipboard == nullptr) return FALSE;
  clipboard->setText(ui::ToQString(text));
  return TRUE;
}
