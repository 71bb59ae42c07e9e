/*
 * Builds the dialogs' layouts in code, as lists of controls with ids, captions, positions and
 * styles. The functions keep no state: a dialog class passes the returned template to its base
 * constructor and later reaches the controls by id. Those ids are therefore a contract with the
 * dialog code, and changing one here breaks its lookups there. The wizard's steps and the option
 * pages are child templates without a title, meant to be shown inside another dialog. Rule check
 * boxes come from shared tables, so their number decides how far a page fills.
 */
#include "BrindleTemplates.h"

#include "ModuleRecords.h"

namespace {
// Stops letters and signs from being typed, but pasted text can still contain them, so readers
// have to cope with other text.
constexpr DWORD kDigits = ES_NUMBER;
// Single selection lets the dialogs work with one current row, and that row stays marked when the
// focus moves to a button. Owner drawing means the rows appear only if the list's code paints
// them.
constexpr DWORD kList = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED;

// Labels get id 0 because no code looks them up; a text that must change at run time needs an id
// of its own.
DlgItem Label(const char16_t* text, int x, int y, int cx = 110) { return {DlgControl::Static, 0, text, x, y, cx, 22, SS_RIGHT}; }
DlgItem Group(const char16_t* text, int x, int y, int cx, int cy) {
  return {DlgControl::Button, 0, text, x, y, cx, cy, BS_GROUPBOX};
}
}  // namespace

// The buttons that need a selected room start disabled, and CDlgServerItem enables them when the
// selection changes. The ids repeat the constants in that class's source and must stay equal to
// them.
DlgTemplate ServerItemTemplate() {
  return {u"房间列表", 760, 420, 0,
          {{DlgControl::ListView, 1012, u"", 8, 8, 744, 360, kList},
           {DlgControl::Button, 1000, u"加载游戏房间", 8, 380, 110, 30, WS_DISABLED},
           {DlgControl::Button, 1018, u"删除游戏房间", 126, 380, 110, 30, WS_DISABLED},
           {DlgControl::Button, 1014, u"刷新配置列表", 244, 380, 110, 30},
           {DlgControl::Button, 3, u"服务组件属性", 362, 380, 110, 30, WS_DISABLED},
           {DlgControl::Button, IDCANCEL, u"关 闭", 652, 380, 100, 30}}};
}

// The confirm button is the default one, so Enter in the name edit presses it.
DlgTemplate ServerMatchTemplate() {
  return {u"Dialog", 320, 160, 0,
          {Group(u"比赛信息", 8, 8, 304, 90),
           Label(u"比赛名称：", 16, 40, 80),
           {DlgControl::Edit, 9044, u"", 100, 40, 200, 24},
           {DlgControl::Button, IDOK, u"确定", 120, 116, 90, 30, BS_DEFPUSHBUTTON},
           {DlgControl::Button, IDCANCEL, u"取消", 220, 116, 90, 30}}};
}

DlgTemplate WizardTemplate() {
  std::vector<DlgItem> items = {Group(u"组件属性：", 8, 8, 744, 120)};
  const struct {
    UINT id;
    const char16_t* label;
  } fields[] = {{9021, u"类型标识："}, {1024, u"游戏名字："}, {1016, u"椅子数目："}, {1018, u"默认数据库："},
                {1021, u"服务组件名："}, {1023, u"客户端进程："}, {1014, u"组件描述："}};
  for (int i = 0; i < 7; ++i) {
    // Three columns 244 apart and rows 30 apart: field 4 lands in column 1, row 1, at x = 16 + 244
    // = 260 and y = 30 + 30 = 60.
    int x = 16 + (i % 3) * 244, y = 30 + (i / 3) * 30;
    items.push_back(Label(fields[i].label, x, y, 90));
    // Read-only, as these show the chosen module's attributes and are not input.
    items.push_back({DlgControl::Edit, fields[i].id, u"", x + 94, y, 140, 24, ES_READONLY});
  }
  // Hidden, with the same 744 by 440 as the two step templates, so a step laid over its rectangle
  // fits exactly. A change of size has to be made in all three.
  items.push_back({DlgControl::Static, 1072, u"", 8, 136, 744, 440, WS_HIDDEN});
  // Back and next start disabled, so the wizard has to enable them as its steps allow.
  items.push_back({DlgControl::Button, 1065, u"上一步", 380, 590, 86, 30, WS_DISABLED});
  items.push_back({DlgControl::Button, 1067, u"下一步", 474, 590, 86, 30, WS_DISABLED});
  items.push_back({DlgControl::Button, IDCANCEL, u"取 消", 568, 590, 86, 30});
  items.push_back({DlgControl::Button, 1076, u"完 成", 662, 590, 86, 30});
  return {u"房间配置向导：", 760, 630, 0, items};
}

// The list starts at 28 and is 412 high, which ends exactly at the page height of 440.
DlgTemplate WizardItem1Template() {
  return {u"", 744, 440, WS_CHILD,
          {{DlgControl::Static, 9000, u"请您从下面的游戏列表中选择游戏组件：", 5, 8, 734, 12, SS_LEFT},
           {DlgControl::ListView, 1002, u"", 5, 28, 734, 412, kList}}};
}

DlgTemplate WizardItem2Template() {
  return {u"", 744, 440, WS_CHILD, {{DlgControl::TabControl, 9015, u"", 5, 5, 734, 435}}};
}

DlgTemplate OptionBasicTemplate() {
  std::vector<DlgItem> items = {Group(u"常规配置：", 8, 4, 700, 110), Group(u"属性配置：", 8, 120, 700, 110),
                                Group(u"列表配置：", 8, 236, 700, 70)};
  // Puts a label 100 wide at x and its control 104 further on, 220 wide. The left column thus ends
  // at 16 + 104 + 220 = 340, clear of the right one at 360.
  auto row = [&](const char16_t* label, UINT id, DlgControl kind, int x, int y, DWORD style = 0) {
    items.push_back(Label(label, x, y, 100));
    items.push_back({kind, id, u"", x + 104, y, 220, 24, style});
  };
  row(u"房间名字：", 1001, DlgControl::Edit, 16, 26);
  // The box sorts its entries, so an entry's index need not be the order in which it was added;
  // tie values to entries by item data.
  row(u"游戏类型：", 1008, DlgControl::ComboBox, 360, 26, CBS_DROPDOWNLIST | CBS_SORT);
  row(u"数据库名字：", 1018, DlgControl::Edit, 16, 56);
  row(u"数据库地址：", 1017, DlgControl::IPAddress, 360, 56);
  row(u"服务端口：", 1012, DlgControl::Edit, 16, 86, kDigits);
  row(u"桌子数目：", 1010, DlgControl::Edit, 16, 142, kDigits);
  row(u"房间人数：", 1011, DlgControl::Edit, 360, 142, kDigits);
  row(u"游戏底分：", 1014, DlgControl::Edit, 16, 172, kDigits);
  // Has no digits-only style, unlike the edit before it, so a sign can be typed.
  row(u"每局封顶：", 1026, DlgControl::Edit, 360, 172);
  // The two radio buttons exclude each other and share the one edit beside them.
  items.push_back({DlgControl::Button, 1027, u"税收比例", 16, 202, 90, 22, BS_AUTORADIOBUTTON});
  items.push_back({DlgControl::Button, 9024, u"服务费数", 110, 202, 90, 22, BS_AUTORADIOBUTTON});
  // Written out instead of using Label because it has an id, which lets code change the caption to
  // suit the chosen radio button.
  items.push_back({DlgControl::Static, 9022, u"税收比例：", 260, 202, 96, 22, SS_RIGHT});
  items.push_back({DlgControl::Edit, 1028, u"", 360, 202, 120, 24, kDigits});
  items.push_back(Label(u"挂接类型：", 16, 258, 100));
  items.push_back({DlgControl::Edit, 1022, u"", 120, 258, 100, 24, kDigits});
  items.push_back(Label(u"挂接节点：", 250, 258, 80));
  items.push_back({DlgControl::Edit, 1007, u"", 334, 258, 100, 24, kDigits});
  items.push_back(Label(u"排序标识：", 450, 258, 80));
  items.push_back({DlgControl::Edit, 1013, u"", 534, 258, 100, 24, kDigits});
  return {u"", 720, 320, WS_CHILD, items};
}

// Ids such as 1010, 1027 and 1028 also occur on the basic page for other fields. They are unique
// within one page only, so look them up on the page that owns them.
DlgTemplate OptionRoomTemplate() {
  std::vector<DlgItem> items = {Group(u"条件限制：", 8, 4, 700, 120), Group(u"房间选项：", 8, 130, 700, 180)};
  const struct {
    const char16_t* label;
    UINT id;
    DlgControl kind;
    int x, y;
  } rows[] = {{u"进入房间的最低成绩：", 1027, DlgControl::Edit, 16, 26},
              {u"进入房间的最高成绩：", 1028, DlgControl::Edit, 16, 56},
              {u"坐下游戏的最低成绩：", 1029, DlgControl::Edit, 16, 86},
              {u"进入房间的最低会员：", 1009, DlgControl::ComboBox, 370, 26},
              {u"进入房间的最高会员：", 1010, DlgControl::ComboBox, 370, 56}};
  for (const auto& r : rows) {
    items.push_back(Label(r.label, r.x, r.y, 150));
    // Scores may be negative: their edits take a sign.
    items.push_back({r.kind, r.id, u"", r.x + 154, r.y, 170, 24, r.kind == DlgControl::ComboBox ? CBS_DROPDOWNLIST : 0});
  }
  int i = 0;
  // Four boxes to a row: box 5 goes to x = 188, y = 180. The frame ends at 310, so five rows, or
  // twenty boxes, fit before they run out of it.
  for (const RuleBox& box : kServerRuleBoxes) {
    items.push_back({DlgControl::Button, box.control, box.caption, 16 + (i % 4) * 172, 150 + (i / 4) * 30, 168, 22,
                     BS_AUTOCHECKBOX});
    ++i;
  }
  return {u"", 720, 320, WS_CHILD, items};
}

DlgTemplate OptionGroupTemplate() {
  std::vector<DlgItem> items = {Group(u"分组选项：", 8, 4, 700, 90), Group(u"分组参数：", 8, 100, 700, 180)};
  int i = 0;
  // Two boxes to a row. The frame ends at 94 and the next begins at 100, so two rows, or four
  // boxes, fit here.
  for (const RuleBox& box : kDistributeRuleBoxes) {
    items.push_back({DlgControl::Button, box.control, box.caption, 16 + (i % 2) * 344, 26 + (i / 2) * 30, 340, 22,
                     BS_AUTOCHECKBOX});
    ++i;
  }
  const struct {
    const char16_t* label;
    UINT id;
    const char16_t* hint;
  } rows[] = {{u"分组最少人数：", 9025, u"（默认为最少游戏开始人数）"},
              {u"分组最多人数：", 9026, u"（延时模式无限制，立即模式无效）"},
              {u"分组间隔时间：", 9027, u"（立即模式为 30 秒，延时模式为 15 秒）"},
              {u"分组游戏局数：", 9028, u"（默认为每局游戏结束后都重新分组）"},
              {u"游戏开始时间：", 9030, u"（只对非满人能开始的游戏有效，默认立即开始）"}};
  // Five rows 30 apart start at 122; the last begins at 242 and ends at 266, inside the frame's
  // lower edge of 280.
  int y = 122;
  for (const auto& r : rows) {
    items.push_back(Label(r.label, 16, y, 110));
    items.push_back({DlgControl::Edit, r.id, u"", 130, y, 120, 24, kDigits});
    items.push_back({DlgControl::Static, 0, r.hint, 260, y, 440, 22, SS_LEFT});
    y += 30;
  }
  return {u"", 720, 320, WS_CHILD, items};
}

DlgTemplate OptionCustomTemplate() { return {u"", 720, 320, WS_CHILD, {}}; }
