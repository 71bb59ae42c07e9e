// The Windows face names the games ask for, mapped to the fonts a Debian
// machine has (Qt substitutions, set once).
#pragma once

class QFont;
struct FrameFont;

void InstallFontFaces();
QFont ToQFont(const FrameFont& font);
