/*
 * Loads the basic room settings from the wizard's shared option into the controls, and writes them
 * back when the page is saved. OnInitDialog fills the combo with the types the module supports,
 * shows the stored values, and proposes a type from the database name if none is selected. After
 * that, OnCommand keeps dependent fields in step: the two radio buttons switch one edit between
 * ratio and fee, and a new type may replace the database name. SaveInputInfo copies the controls
 * into the option first and checks them afterwards, so a refused page has already changed the
 * option.
 */
#include "CDlgServerOptionItem1.h"


#include "BrindleTemplates.h"
#include "CDataExchange.h"
#include "ModuleMessage.h"

namespace {
// Ids count per page: 1027 is the ratio radio here and the minimum entry score on the room page.
constexpr UINT IDC_SERVER_NAME = 1001, IDC_SERVER_TYPE = 1008, IDC_DATABASE_NAME = 1018, IDC_DATABASE_ADDR = 1017,
               IDC_SERVER_PORT = 1012, IDC_TABLE_COUNT = 1010, IDC_MAX_PLAYER = 1011, IDC_CELL_SCORE = 1014,
               IDC_RESTRICT_SCORE = 1026, IDC_REVENUE_RADIO = 1027, IDC_SERVICE_RADIO = 9024, IDC_REVENUE_LABEL = 9022,
               IDC_REVENUE = 1028, IDC_KIND_ID = 1022, IDC_NODE_ID = 1007, IDC_SORT_ID = 1013;
constexpr const char16_t* kTreasureDB = u"ZundTreasureDB";

// Compares without regard to case for A to Z only; other characters must match exactly.
// "zundtreasuredb" therefore equals kTreasureDB, while texts of different length never match.
bool SameText(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}
}  // namespace

CDlgServerOptionItem1::CDlgServerOptionItem1() : CDlgServerOptionItem(OptionBasicTemplate()) {}

void CDlgServerOptionItem1::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_SERVER_TYPE, m_ServerType);
  DDX_Control(dx, IDC_DATABASE_ADDR, m_DataBaseAddr);
}

// Needs the bound combo, so it runs after the base OnInitDialog. It also puts the page into ratio
// mode, which stays in force when the option holds neither a ratio nor a fee.
void CDlgServerOptionItem1::InitCtrlWindow() {
  LimitEdit(IDC_SERVER_NAME, 31);
  LimitEdit(IDC_DATABASE_NAME, 31);
  LimitEdit(IDC_SERVER_PORT, 5);
  LimitEdit(IDC_TABLE_COUNT, 3);
  LimitEdit(IDC_MAX_PLAYER, 3);
  LimitEdit(IDC_CELL_SCORE, 6);
  LimitEdit(IDC_KIND_ID, 5);
  LimitEdit(IDC_NODE_ID, 5);
  LimitEdit(IDC_SORT_ID, 5);
  LimitEdit(IDC_RESTRICT_SCORE, 20);
  SetRevenueMode(true);
  m_ServerType.ResetContent();
  // The item data carries the type itself, so the rest of the page works with types and not with
  // list positions. A type missing from wSupporType gets no entry, and FindServerType then answers
  // CB_ERR for it.
  for (WORD type : SERVER_TYPES)
    if (m_pOstrelAttrib->wSupporType & type) m_ServerType.SetItemData(m_ServerType.AddString(ServerTypeOptionCaption(type)), type);
}

int CDlgServerOptionItem1::FindServerType(WORD type) const {
  int found = CB_ERR;
  for (int i = 0; i < m_ServerType.GetCount(); ++i)
    if (m_ServerType.GetItemData(i) == type) found = i;
  return found;
}

// Ratio and fee share one edit. Switching empties it and changes its length limit to 3 or 9, so a
// value must be shown after this call, not before. A click on the radio that is already checked
// empties the edit too.
void CDlgServerOptionItem1::SetRevenueMode(bool revenue) {
  SetDlgItemText(IDC_REVENUE_LABEL, revenue ? u"税收比例：" : u"服务费数：");
  SetDlgItemText(IDC_REVENUE, u"");
  LimitEdit(IDC_REVENUE, revenue ? 3 : 9);
  CheckDlgButton(IDC_REVENUE_RADIO, revenue ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_SERVICE_RADIO, revenue ? BST_UNCHECKED : BST_CHECKED);
}

BOOL CDlgServerOptionItem1::OnInitDialog() {
  CDlgServerOptionItem::OnInitDialog();
  InitCtrlWindow();
  const tagOstrelAttrib& attrib = *m_pOstrelAttrib;
  const tagOstrelOption& option = *m_pOstrelOption;
  SetDlgItemText(IDC_SERVER_NAME, option.szServerName[0] ? option.szServerName : attrib.szGameName);
  // A stored count wins. Without one, a game with 4 chairs starts at 60 tables and a game with 500
  // chairs at 1.
  WORD tables = option.wTableCount != 0 ? option.wTableCount : (attrib.wChairCount < 300 ? 60 : 1);
  ShowNumber(IDC_TABLE_COUNT, tables);
  if (option.wServerPort != 0) ShowNumber(IDC_SERVER_PORT, option.wServerPort);
  SetDlgItemText(IDC_DATABASE_NAME, option.szDataBaseName[0] ? option.szDataBaseName : attrib.szDataBaseName);
  if (option.szDataBaseAddr[0]) {
    // Starts as 0xFFFFFFFF, the value SaveInputInfo refuses as an address, so the variable is
    // defined before parsing.
    DWORD address = 0xFFFFFFFF;
    ParseDottedAddress(option.szDataBaseAddr, address);
    m_DataBaseAddr.SetAddress(address);
  }
  // CB_ERR for an unknown or unsupported type clears the selection, which leads to the proposal
  // further down.
  m_ServerType.SetCurSel(FindServerType(option.wServerType));
  ShowNumber(IDC_CELL_SCORE, option.lCellScore);
  ShowNumber(IDC_MAX_PLAYER, option.wMaxPlayer);
  ShowScore(IDC_RESTRICT_SCORE, option.lRestrictScore);
  // The ratio has precedence: the fee is shown if the ratio is 0. SaveInputInfo zeroes whichever
  // of the two is not in use, so a saved room reopens in the mode it was saved in.
  if (option.wRevenueRatio != 0) {
    SetRevenueMode(true);
    ShowNumber(IDC_REVENUE, option.wRevenueRatio);
  } else if (option.lServiceScore != 0) {
    SetRevenueMode(false);
    ShowScore(IDC_REVENUE, option.lServiceScore);
  }
  if (attrib.wChairCount >= 300) GetDlgItem(IDC_CELL_SCORE)->EnableWindow(FALSE);
  ShowNumber(IDC_NODE_ID, option.wNodeID);
  ShowNumber(IDC_SORT_ID, option.wSortID);
  if (option.wKindID != 0 && option.wKindID != attrib.wKindID) ShowNumber(IDC_KIND_ID, option.wKindID);
  // With no type selected, the database name suggests one: kTreasureDB means gold, the module's
  // own database means score. The suggestion is taken if the module supports it. SetCurSel sends
  // no CBN_SELCHANGE, so UpdateDataBaseName does not run and the name stays as shown.
  if (m_ServerType.GetCurSel() == CB_ERR) {
    std::u16string name = GetDlgItemText(IDC_DATABASE_NAME).substr(0, 31);
    WORD proposed = 0;
    if (SameText(name, kTreasureDB))
      proposed = GAME_GENRE_GOLD;
    else if (SameText(name, attrib.szDataBaseName))
      proposed = GAME_GENRE_SCORE;
    if (proposed != 0 && (attrib.wSupporType & proposed)) m_ServerType.SetCurSel(FindServerType(proposed));
  }
  return TRUE;
}

BOOL CDlgServerOptionItem1::OnCommand(WPARAM wParam, LPARAM lParam) {
  WORD id = LOWORD(static_cast<DWORD>(wParam)), code = HIWORD(static_cast<DWORD>(wParam));
  if (id == IDC_REVENUE_RADIO && code == BN_CLICKED) {
    SetRevenueMode(true);
    return TRUE;
  }
  if (id == IDC_SERVICE_RADIO && code == BN_CLICKED) {
    SetRevenueMode(false);
    return TRUE;
  }
  if (id == IDC_SERVER_TYPE && code == CBN_SELCHANGE) {
    UpdateDataBaseName();
    return TRUE;
  }
  return CDlgServerOptionItem::OnCommand(wParam, lParam);
}

// Gold and score each bring their own database name and overwrite what was typed. For other types,
// or no selection, the field is emptied if it still holds one of those two names; a name the user
// typed is kept.
void CDlgServerOptionItem1::UpdateDataBaseName() {
  int selected = m_ServerType.GetCurSel();
  WORD type = selected == CB_ERR ? 0 : static_cast<WORD>(m_ServerType.GetItemData(selected));
  if (type == GAME_GENRE_GOLD) {
    SetDlgItemText(IDC_DATABASE_NAME, kTreasureDB);
  } else if (type == GAME_GENRE_SCORE) {
    SetDlgItemText(IDC_DATABASE_NAME, m_pOstrelAttrib->szDataBaseName);
  } else {
    std::u16string name = GetDlgItemText(IDC_DATABASE_NAME);
    if (SameText(name, kTreasureDB) || SameText(name, m_pOstrelAttrib->szDataBaseName))
      SetDlgItemText(IDC_DATABASE_NAME, u"");
  }
}

bool CDlgServerOptionItem1::SaveInputInfo() {
  tagOstrelOption& option = *m_pOstrelOption;
  option.wKindID = static_cast<WORD>(ReadNumber(IDC_KIND_ID));
  option.wNodeID = static_cast<WORD>(ReadNumber(IDC_NODE_ID));
  option.wSortID = static_cast<WORD>(ReadNumber(IDC_SORT_ID));
  option.wMaxPlayer = static_cast<WORD>(ReadNumber(IDC_MAX_PLAYER));
  option.lCellScore = ReadNumber(IDC_CELL_SCORE);
  option.lRestrictScore = ReadScore(IDC_RESTRICT_SCORE);
  // Exactly one of the two values is taken from the shared edit and the other is set to 0, because
  // OnInitDialog derives the mode from which one is not 0.
  if (IsDlgButtonChecked(IDC_SERVICE_RADIO) == BST_CHECKED) {
    option.lServiceScore = ReadScore(IDC_REVENUE);
    option.wRevenueRatio = 0;
  } else {
    option.wRevenueRatio = static_cast<WORD>(ReadNumber(IDC_REVENUE));
    option.lServiceScore = 0;
  }
  int selected = m_ServerType.GetCurSel();
  option.wServerType = selected == CB_ERR ? 0 : static_cast<WORD>(m_ServerType.GetItemData(selected));
  option.wTableCount = static_cast<WORD>(ReadNumber(IDC_TABLE_COUNT));
  option.wServerPort = static_cast<WORD>(ReadNumber(IDC_SERVER_PORT));
  CopyText(option.szServerName, GetDlgItemText(IDC_SERVER_NAME));
  CopyText(option.szDataBaseName, GetDlgItemText(IDC_DATABASE_NAME));
  DWORD address = 0;
  // GetAddress returns how many fields are filled in. An entirely blank control is turned into
  // 0xFFFFFFFF, so it meets the same refusal as 255.255.255.255.
  if (m_DataBaseAddr.GetAddress(address) == 0) address = 0xFFFFFFFF;
  CopyText(option.szDataBaseAddr, DottedAddress(address));

  // The first failed check decides the message. The edit admits three digits, so the table limit
  // needs its own test: 512 passes, 513 is refused. A false result makes the second step bring
  // this page to the front.
  const char16_t* refusal = nullptr;
  if (option.szServerName[0] == 0)
    refusal = u"游戏房间名字不能为空，请输入游戏房间名字";
  else if (option.wServerType == 0)
    refusal = u"游戏房间类型不能为空，请重新选择游戏房间类型";
  else if (option.szDataBaseName[0] == 0)
    refusal = u"游戏数据库名不能为空，请输入游戏数据库名";
  else if (address == 0 || address == 0xFFFFFFFF)
    refusal = u"游戏数据库地址格式不正确，请重新输入游戏数据库地址";
  else if (option.wTableCount == 0 || option.wTableCount > 512)
    refusal = u"游戏桌子数目无效，请重新输入游戏桌子数目，有效数值范围为 1 - 512";
  else if (option.wKindID == 0)  // a room of kind 0 is listed under no kind
    refusal = u"挂接类型不能为空，请输入挂接类型";
  if (refusal) {
    ShowModuleMessage(refusal);
    return false;
  }
  return true;
}
