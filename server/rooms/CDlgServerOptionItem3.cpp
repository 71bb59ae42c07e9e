/*
 * Shows the option's five distribute values and its rule boxes, and writes them back on saving.
 * kDistributeRuleBoxes drives both directions, so a box added to that table is loaded and saved
 * without further code here. SaveInputInfo checks nothing and always succeeds, so this page never
 * holds the wizard up.
 */
#include "CDlgServerOptionItem3.h"

#include "BrindleTemplates.h"

namespace {
constexpr UINT IDC_MIN_USER = 9025, IDC_MAX_USER = 9026, IDC_TIME_SPACE = 9027, IDC_DRAW_COUNT = 9028,
               IDC_START_DELAY = 9030;
}

CDlgServerOptionItem3::CDlgServerOptionItem3() : CDlgServerOptionItem(OptionGroupTemplate()) {}

BOOL CDlgServerOptionItem3::OnInitDialog() {
  CDlgServerOptionItem::OnInitDialog();
  const tagOstrelOption& option = *m_pOstrelOption;
  ShowNumber(IDC_MIN_USER, option.wMinDistributeUser);
  ShowNumber(IDC_MAX_USER, option.wMaxDistributeUser);
  ShowNumber(IDC_TIME_SPACE, option.wDistributeTimeSpace);
  ShowNumber(IDC_DRAW_COUNT, option.wDistributeDrawCount);
  ShowNumber(IDC_START_DELAY, option.wDistributeStartDelay);
  for (const RuleBox& box : kDistributeRuleBoxes)
    CheckDlgButton(static_cast<int>(box.control), (option.cbDistributeRule & box.bit) ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

bool CDlgServerOptionItem3::SaveInputInfo() {
  tagOstrelOption& option = *m_pOstrelOption;
  option.wMinDistributeUser = static_cast<WORD>(ReadNumber(IDC_MIN_USER));
  option.wMaxDistributeUser = static_cast<WORD>(ReadNumber(IDC_MAX_USER));
  option.wDistributeTimeSpace = static_cast<WORD>(ReadNumber(IDC_TIME_SPACE));
  option.wDistributeDrawCount = static_cast<WORD>(ReadNumber(IDC_DRAW_COUNT));
  option.wDistributeStartDelay = static_cast<WORD>(ReadNumber(IDC_START_DELAY));
  // Sets or clears one box's bit at a time and keeps bits that have no box. The cast narrows the
  // complement to a byte: for bit 0x02 it gives 0xFD, which clears that bit alone.
  for (const RuleBox& box : kDistributeRuleBoxes) {
    if (IsDlgButtonChecked(static_cast<int>(box.control)) == BST_CHECKED)
      option.cbDistributeRule |= static_cast<BYTE>(box.bit);
    else
      option.cbDistributeRule &= static_cast<BYTE>(~box.bit);
  }
  return true;
}
