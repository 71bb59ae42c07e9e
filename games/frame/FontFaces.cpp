/*
 * Builds Qt fonts from the games' font records. The Windows face name stays in the QFont, and Qt
 * picks the first usable face from the substitution list registered for it. The first conversion
 * registers the lists, so callers need no set-up call.
 */
#include "FontFaces.h"

#include <QFont>

#include <algorithm>
#include <QStringList>

#include "DrawCanvas.h"
#include "UiText.h"

namespace {

struct FaceMap {
  const char16_t* windowsFace;
  const char* debianFaces;  // in order of preference, comma-separated
};

// Song-style faces to the AR PL serif when installed, else the CJK sans.
const FaceMap kFaces[] = {
    {u"宋体", "AR PL UMing CN,WenQuanYi Micro Hei,Noto Sans CJK SC,DejaVu Sans"},
    {u"新宋体", "AR PL UMing CN,WenQuanYi Micro Hei,Noto Sans CJK SC,DejaVu Sans"},
    {u"SimSun", "AR PL UMing CN,WenQuanYi Micro Hei,Noto Sans CJK SC,DejaVu Sans"},
    {u"黑体", "WenQuanYi Micro Hei,Noto Sans CJK SC,DejaVu Sans"},
    {u"SimHei", "WenQuanYi Micro Hei,Noto Sans CJK SC,DejaVu Sans"},
    {u"微软雅黑", "WenQuanYi Micro Hei,Noto Sans CJK SC,DejaVu Sans"},
    {u"Microsoft YaHei", "WenQuanYi Micro Hei,Noto Sans CJK SC,DejaVu Sans"},
    {u"Arial", "Liberation Sans,DejaVu Sans,WenQuanYi Micro Hei"},
    {u"Tahoma", "DejaVu Sans,WenQuanYi Micro Hei"},
    {u"MS Shell Dlg", "DejaVu Sans,WenQuanYi Micro Hei"},
};

}  // namespace

void InstallFontFaces() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // The comma-separated list is split in order, since Qt tries substitutes from first to last.
  for (const FaceMap& face : kFaces)
    QFont::insertSubstitutions(ui::ToQString(face.windowsFace), QString::fromUtf8(face.debianFaces).split(','));
}

QFont ToQFont(const FrameFont& font) {
  InstallFontFaces();
  QFont q(ui::ToQString(font.face));
  // Qt accepts only pixel sizes above zero, so zero or a negative height becomes 12.
  q.setPixelSize(font.height > 0 ? font.height : 12);
  // Brings the weight into range: 0 becomes 100 and 1000 becomes 900.
  q.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
  q.setItalic(font.italic);
  q.setUnderline(font.underline);
  return q;
}
