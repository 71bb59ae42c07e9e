// The beasts view's message box, chat and administrator window.
#include <string>

#include "CDrovenEngine.h"
#include "CGameClientView.h"
#include "CGlobalUnits.h"
#include "clock.h"
#include "module.h"
#include "text.h"

namespace {

// COLORREF keeps red in the low byte, so this is red C1, green A7, blue 6C, and 0x0000FF below is
// pure red.
constexpr COLORREF kMessageColour = 0x6CA7C1;
constexpr size_t kChatMaxLength = 63;

// The order matters: the character format is set on the collapsed selection, and ReplaceSel then
// inserts text there in that colour. The mask limits the change to colour, so the other fields of
// the format may stay unset.
void Append(CMyEdit& box, std::u16string_view text, COLORREF colour) {
  box.SetSel(-1, -1);
  CHARFORMAT2 format;
  format.dwMask = CFM_COLOR;
  format.crTextColor = colour;
  box.SetSelectionCharFormat(format);
  box.ReplaceSel(text);
}

}  // namespace

void CGameClientView::InsertMessageText(const std::u16string& text, int kind) {
  if (!m_ChatDisplay.IsWindow()) return;
  if (kind == 1) {
    Append(m_ChatDisplay, u"[系统消息]:", 0x0000FF);
    Append(m_ChatDisplay, text, kMessageColour);
  } else if (kind == 2) {
    // Chat is split at its first colon: "Ann:hi" gives "Ann:" in green and "hi" in the message
    // colour. A line without a colon is dropped whole, line break included.
    size_t colon = text.find(u':');
    if (colon == std::u16string::npos) return;
    Append(m_ChatDisplay, std::u16string_view(text).substr(0, colon + 1), 0x00FF00);
    Append(m_ChatDisplay, std::u16string_view(text).substr(colon + 1), kMessageColour);
  } else {
    Append(m_ChatDisplay, text, kMessageColour);
  }
  Append(m_ChatDisplay, u"\r\n", kMessageColour);
  m_ChatDisplay.SendVScroll(SB_BOTTOM);
}

// Each refusal returns before the input box is cleared, so the user can edit the text and try
// again.
void CGameClientView::SendChatMessage() {
  std::u16string text = m_ChatInput.GetWindowText();
  if (text.empty()) {
    MessageBox(u"发送消息不能为空", nullptr, MB_OK);
    return;
  }
  CDrovenEngine* engine = CDrovenEngine::GetInstance();
  IClientKernel* kernel = engine ? engine->GetClientKernel() : nullptr;
  if (kernel == nullptr) return;
  if (text.size() > kChatMaxLength) {
    InsertMessageText(u"抱歉，您输入的聊天内容过长，请缩短后再发送！\r\n", 1);
    return;
  }
  // This bit takes the right to chat away; it does not grant it.
  if (kernel->GetUserRight() & 0x10) {
    InsertMessageText(u"抱歉，您没有游戏发言的权限，若需要帮助，请联系游戏客服咨询！", 1);
    return;
  }
  std::int64_t now = win32::Clock().UnixSeconds();
  // Times are whole seconds: after a line at 100, sending is refused up to 103 and allowed from
  // 104. The flag lets the first line through, and refused lines do not restart the wait.
  if (m_bHasChatted && now - m_tLastChat <= 3) {
    InsertMessageText(u"您的说话速度太快了，请坐下来喝杯茶休息下吧！", 1);
    return;
  }
  m_tLastChat = now;
  m_bHasChatted = true;
  auto* module = QueryGlobalModule<IDrovenFrameModule>(MODULE_FRAME_SERVICE, IID_IDrovenFrameModule, 0x06010000);
  if (module) module->SendChatMessage(text.c_str());
  m_ChatInput.SetWindowText(u"");
  m_ChatInput.SetFocus();
}

// Can be called repeatedly: the library is loaded once, on the first call where the user has the
// right. The button is hidden first, so each early return leaves it hidden.
void CGameClientView::LoadClientControl() {
  if (!IsWindow()) return;
  if (m_btAdmin.IsWindow()) m_btAdmin.ShowWindow(SW_HIDE);
  CDrovenEngine* engine = CDrovenEngine::GetInstance();
  IClientUserItem* me = engine ? engine->GetMeUserItem() : nullptr;
  bool right = me && me->HasControlRight();
  if (engine && right) {
    if (m_pClientControl == nullptr) {
      std::string program = win32::ProgramPath();
      if (program.empty() || program.size() >= 260) return;
      std::string folder = program.substr(0, program.rfind('/') + 1);
      m_hClientControl = win32::LoadModule(folder + win32::LibraryFileName("SkellanClientControl.dll"));
      if (m_hClientControl == nullptr) return;
      auto create = win32::FindFunction<CreateClientControlFn>(m_hClientControl, "CreateClientControl");
      m_pClientControl = create ? create(engine->GetSafeHwnd()) : nullptr;
      if (m_pClientControl == nullptr) {
        // Both handle and pointer are null again after a failed factory call, so the next call
        // starts afresh.
        win32::FreeModule(m_hClientControl);
        m_hClientControl = nullptr;
        return;
      }
      m_pClientControl->ShowControl(false);
    }
    if (m_btAdmin.IsWindow()) m_btAdmin.ShowWindow(SW_SHOW);
    return;
  }
  // Losing the right only hides the window; the library stays loaded for later use.
  if (!right && m_pClientControl) m_pClientControl->ShowControl(false);
}

// Loading first creates the control if needed. The checks are repeated because loading can fail
// without a result.
void CGameClientView::OnAdminButton() {
  LoadClientControl();
  CDrovenEngine* engine = CDrovenEngine::GetInstance();
  IClientUserItem* me = engine ? engine->GetMeUserItem() : nullptr;
  if (!me || !me->HasControlRight() || m_pClientControl == nullptr) return;
  if (m_pClientControl->IsControlVisible())
    m_pClientControl->ShowControl(false);
  else if (m_pClientControl->MayShow())
    m_pClientControl->ShowControl(true);
}
