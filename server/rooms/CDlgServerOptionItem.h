// Base of the option pages of the wizard's second step: each edits the wizard's
// tagOstrelOption in place; Enter and Escape inside a page act on the wizard.
#pragma once

#include "CDlgEmbeddedItem.h"

class CDlgServerOptionItem : public CDlgEmbeddedItem {
 public:
  using CDlgEmbeddedItem::CDlgEmbeddedItem;
  bool ShowOptionItem(const RECT& rect, CWnd* parent) { return ShowItem(rect, parent); }

 protected:
  CWnd* CommandTarget() const override;
};
