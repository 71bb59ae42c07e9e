// Conversions between the framework's UTF-16 texts and Qt's, for the layer's
// own sources (Qt inside).
#pragma once

#include <QColor>
#include <QString>

#include <string>
#include <string_view>

#include "types.h"

class QMessageBox;

namespace ui {

// A message box's text, title (the program's name without one) and the icon the
// MB_ICON bits of `type` ask for; the buttons are the caller's.
void SetUpMessageBox(QMessageBox& box, const WCHAR* text, const WCHAR* caption, UINT type);

inline QString ToQString(const WCHAR* text) {
  return text ? QString::fromUtf16(text) : QString();
}
inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::u16string ToU16(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}
inline QColor ToQColor(COLORREF c) {
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
inline COLORREF ToColorRef(const QColor& c) {
  return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

}  // namespace ui
