/*
 * Each dialog starts with its own copy of the shared skin colours, and ApplySkin carries them into
 * the Qt palette, so a later change shows only after another call.
 */
#include "CSkinDialog.h"

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include "FontFaces.h"
#include "UiText.h"

CSkinDialog::CSkinDialog(DlgTemplate dialogTemplate, CWnd* parent)
    : CDialog(std::move(dialogTemplate), parent),
      m_SkinAttribute(CSkinResourceManager::GetInstance()->GetSkinAttribute()) {}

BOOL CSkinDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ApplySkin();
  return TRUE;
}

void CSkinDialog::ApplySkin() {
  QWidget* widget = GetWidget();
  if (!widget) return;
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ui::ToQColor(m_SkinAttribute.crBackGround));
  palette.setColor(QPalette::WindowText, ui::ToQColor(m_SkinAttribute.crTextColor));
  palette.setColor(QPalette::Base, ui::ToQColor(m_SkinAttribute.crEditBackGround));
  widget->setPalette(palette);
  // A child widget otherwise leaves its background unpainted, and the Window colour would not
  // show.
  widget->setAutoFillBackground(true);
  widget->setFont(ToQFont(CSkinResourceManager::GetDefaultFont()));
}
