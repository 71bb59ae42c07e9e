/*
 * Edits the entry limits and the server rule bits of the wizard's shared option. InitCtrlWindow
 * fills the member combos and enables boxes by what the module supports, then OnInitDialog loads
 * the values and locks the boxes the user may not change. SaveInputInfo reads the limits, refuses
 * contradictory ones, and then writes the rule bits box by box. RuleBit links both directions by
 * mapping a control id to its bits in dwServerRule.
 */
#include "CDlgServerOptionItem2.h"

#include "BrindleTemplates.h"
#include "CComboBox.h"
#include "CDataExchange.h"
#include "ModuleMessage.h"

namespace {
constexpr UINT IDC_MIN_ENTER_SCORE = 1027, IDC_MAX_ENTER_SCORE = 1028, IDC_MIN_TABLE_SCORE = 1029,
               IDC_MIN_ENTER_MEMBER = 1009, IDC_MAX_ENTER_MEMBER = 1010;
// Boxes that need separate treatment. Dynamic join, android attend and offline trustee are missing
// from kSaved on purpose: each is saved under a test of the module's attribute.
constexpr UINT IDC_RECORD_TRACK = 9003, IDC_IMMEDIATE_WRITE = 9001, IDC_DYNAMIC_CELL = 9021, IDC_DYNAMIC_JOIN = 9007,
               IDC_ANDROID_ATTEND = 9012, IDC_OFFLINE_TRUSTEE = 9010;
// Boxes loaded from their bits at once, and the ones saved always.
constexpr UINT kLoaded[] = {9006, 9004, 9005, 9014, 9013, 9009, 9008, 9015, 9016, 9002};
constexpr UINT kLoadedLater[] = {9011, 9018, 9017, 9019};
// Both load lists plus record track, immediate write and dynamic cell. A box added to a load list
// but not here would show its bit and lose the user's change.
constexpr UINT kSaved[] = {9006, 9004, 9005, 9014, 9013, 9009, 9008, 9015, 9016,
                           9002, 9003, 9001, 9021, 9011, 9018, 9017, 9019};

// Gives 0 for a control that is not in the table. Such a box loads as unchecked, and saving it
// changes no bit.
DWORD RuleBit(UINT control) {
  for (const RuleBox& box : kServerRuleBoxes)
    if (box.control == control) return box.bit;
  return 0;
}

// Both combos: select the entry whose item data is the level.
void SelectLevel(CWnd* combo, BYTE level) {
  // The temporary wrapper borrows the combo's handle and must detach before it goes out of scope.
  // A level with no entry leaves the selection alone.
  CComboBox box;
  if (!box.AttachHandle(combo->GetSafeHwnd())) return;
  for (int i = 0; i < box.GetCount(); ++i)
    if (box.GetItemData(i) == level) box.SetCurSel(i);
  box.Detach();
}

// Returns 0 when nothing is selected or the handle can't be attached; SaveInputInfo reads a
// maximum of 0 as no upper limit.
BYTE SelectedLevel(CWnd* combo) {
  CComboBox box;
  if (!box.AttachHandle(combo->GetSafeHwnd())) return 0;
  int selected = box.GetCurSel();
  BYTE level = selected == CB_ERR ? 0 : static_cast<BYTE>(box.GetItemData(selected));
  box.Detach();
  return level;
}
}  // namespace

CDlgServerOptionItem2::CDlgServerOptionItem2() : CDlgServerOptionItem(OptionRoomTemplate()) {}

void CDlgServerOptionItem2::InitCtrlWindow() {
  for (UINT id : {IDC_MIN_ENTER_SCORE, IDC_MAX_ENTER_SCORE, IDC_MIN_TABLE_SCORE}) LimitEdit(id, 20);
  for (UINT id : {IDC_MIN_ENTER_MEMBER, IDC_MAX_ENTER_MEMBER}) {
    CComboBox box;
    box.AttachHandle(GetDlgItem(static_cast<int>(id))->GetSafeHwnd());
    box.ResetContent();
    // The level is stored as item data, so reading and selecting do not depend on an entry's
    // position.
    for (BYTE level = 0; level < MEMBER_LEVEL_COUNT; ++level)
      box.SetItemData(box.AddString(MemberLevelCaption(level)), level);
    box.Detach();
  }
  GetDlgItem(IDC_DYNAMIC_JOIN)->EnableWindow(m_pOstrelAttrib->cbDynamicJoin == 1);
  GetDlgItem(IDC_ANDROID_ATTEND)->EnableWindow(m_pOstrelAttrib->cbAndroidUser == 1);
  GetDlgItem(IDC_OFFLINE_TRUSTEE)->EnableWindow(m_pOstrelAttrib->cbOffLineTrustee == 1);
}

BOOL CDlgServerOptionItem2::OnInitDialog() {
  CDlgServerOptionItem::OnInitDialog();
  InitCtrlWindow();
  tagOstrelOption& option = *m_pOstrelOption;
  const tagOstrelAttrib& attrib = *m_pOstrelAttrib;
  ShowScore(IDC_MIN_ENTER_SCORE, option.lMinEnterScore);
  ShowScore(IDC_MAX_ENTER_SCORE, option.lMaxEnterScore);
  ShowScore(IDC_MIN_TABLE_SCORE, option.lMinTableScore);
  SelectLevel(GetDlgItem(IDC_MIN_ENTER_MEMBER), option.cbMinEnterMember);
  SelectLevel(GetDlgItem(IDC_MAX_ENTER_MEMBER), option.cbMaxEnterMember);
  auto load = [&](UINT id) { CheckDlgButton(static_cast<int>(id), (option.dwServerRule & RuleBit(id)) ? BST_CHECKED : BST_UNCHECKED); };
  for (UINT id : kLoaded) load(id);
  // Record track and dynamic cell are forced off. Both are in kSaved, so saving clears the bits
  // RuleBit gives for them.
  CheckDlgButton(IDC_RECORD_TRACK, BST_UNCHECKED);
  GetDlgItem(IDC_RECORD_TRACK)->EnableWindow(FALSE);
  // Gold rooms get the immediate write bit in the option itself, before load reads it, and the
  // disabled box keeps the user from taking it away.
  if (option.wServerType == GAME_GENRE_GOLD) {
    option.dwServerRule |= SR_IMMEDIATE_WRITE_SCORE;
    GetDlgItem(IDC_IMMEDIATE_WRITE)->EnableWindow(FALSE);
  }
  load(IDC_IMMEDIATE_WRITE);
  CheckDlgButton(IDC_DYNAMIC_CELL, BST_UNCHECKED);
  GetDlgItem(IDC_DYNAMIC_CELL)->EnableWindow(FALSE);
  for (UINT id : kLoadedLater) load(id);
  if (attrib.cbDynamicJoin == 1) load(IDC_DYNAMIC_JOIN);
  if (attrib.cbAndroidUser == 1) load(IDC_ANDROID_ATTEND);
  CheckDlgButton(IDC_OFFLINE_TRUSTEE, BST_UNCHECKED);
  GetDlgItem(IDC_OFFLINE_TRUSTEE)->EnableWindow(FALSE);
  return TRUE;
}

bool CDlgServerOptionItem2::SaveInputInfo() {
  tagOstrelOption& option = *m_pOstrelOption;
  const tagOstrelAttrib& attrib = *m_pOstrelAttrib;
  option.cbMinEnterMember = SelectedLevel(GetDlgItem(IDC_MIN_ENTER_MEMBER));
  option.cbMaxEnterMember = SelectedLevel(GetDlgItem(IDC_MAX_ENTER_MEMBER));
  option.lMinEnterScore = ReadScore(IDC_MIN_ENTER_SCORE);
  option.lMaxEnterScore = ReadScore(IDC_MAX_ENTER_SCORE);
  option.lMinTableScore = ReadScore(IDC_MIN_TABLE_SCORE);
  // A maximum of 0 means no limit: minimum 500 with maximum 0 passes, minimum 500 with maximum 100
  // is refused. The member levels follow the same rule. Both refusals return before the rule bits
  // are touched, though the limits are already in the option.
  if (option.lMaxEnterScore != 0 && option.lMaxEnterScore < option.lMinEnterScore) {
    ShowModuleMessage(u"进入房间最低成绩比最高成绩还高，将会造成任何玩家都不能进入");
    return false;
  }
  if (option.cbMaxEnterMember != 0 && option.cbMaxEnterMember < option.cbMinEnterMember) {
    ShowModuleMessage(u"进入房间最低会员级别比最高会员级别还高，将会造成任何玩家都不能进入");
    return false;
  }
  // Changes just the bits of the one box, so rule bits without a box on this page survive a save.
  auto save = [&](UINT id) {
    if (IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED)
      option.dwServerRule |= RuleBit(id);
    else
      option.dwServerRule &= ~RuleBit(id);
  };
  for (UINT id : kSaved) save(id);
  // Where the module lacks a feature, its stored bit is left as it was and not cleared from a
  // disabled box.
  if (attrib.cbDynamicJoin == 1) save(IDC_DYNAMIC_JOIN);
  if (attrib.cbAndroidUser == 1) save(IDC_ANDROID_ATTEND);
  if (attrib.cbOffLineTrustee == 1) save(IDC_OFFLINE_TRUSTEE);
  return true;
}
