/*
 * Shows traced lines in a rich text window while the tracing threads do little more than queue
 * them. TraceString puts a shortened copy in the queue, the queue's worker stamps and colours it
 * in OnQueueServiceSink and adds it to the model, and a posted message makes the interface thread
 * copy the model's new runs into the control. The model, under its lock, is the true text: saving
 * reads it, and user edits must change model and control together. The control registers itself as
 * trace service when built and again when it gets its window.
 */
#include "CTraceServiceControl.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "CFileDialog.h"
#include "CMenu.h"
#include "CTraceService.h"
#include "clock.h"
#include "text.h"

CTraceServiceControl::CTraceServiceControl() { CTraceService::SetTraceService(GetUnknown()); }

CTraceServiceControl::~CTraceServiceControl() {
  // The order matters: first no new calls arrive, then the running ones leave, and only then are
  // the queue they use and the window its worker posts to shut down.
  CTraceService::SetTraceService(nullptr);
  // A caller that took the registration just before it was cleared may still be inside.
  while (m_nTracing.load() > 0) std::this_thread::yield();
  m_QueueService.ConcludeService();
  DestroyWindow();
}

void CTraceServiceControl::Release() {}

void* CTraceServiceControl::QueryInterface(const GUID& guid, DWORD dwQueryVer) {
  QUERYINTERFACE(ITraceService, guid, dwQueryVer);
  QUERYINTERFACE(IQueueServiceSink, guid, dwQueryVer);
  QUERYINTERFACE_IUNKNOWNEX(ITraceService, guid, dwQueryVer);
  return nullptr;
}

bool CTraceServiceControl::TraceString(const WCHAR* pszString, enTraceLevel TraceLevel) {
  if (pszString == nullptr) return false;
  // Counted before the queue is touched, so the destructor's wait covers the whole use of it.
  m_nTracing.fetch_add(1);
  // Only what a composed line can show is queued, so no text is too long for a
  // record and the size never wraps; the scan stops at the terminator.
  WCHAR line[CTraceLogModel::LINE_BUFFER_CHARS];
  std::size_t length = CTraceLogModel::CopyQueuedText(pszString, line);
  // Levels outside the 16-bit record identifier keep their black colour.
  LONG level = static_cast<LONG>(TraceLevel);
  // The level travels as the record's identifier: 4 stays 4, while -1 or 70000 becomes 0xFFFF,
  // which GetTraceColor maps to its default.
  WORD identifier = (level >= 0 && level <= 0xFFFF) ? static_cast<WORD>(level) : 0xFFFF;
  // The size is in bytes and includes the terminator: at most 512 characters, or 1024 bytes, which
  // fits a WORD.
  bool queued = m_QueueService.AddToQueue(identifier, line, static_cast<WORD>((length + 1) * sizeof(WCHAR)));
  m_nTracing.fetch_sub(1);
  return queued;
}

void CTraceServiceControl::OnQueueServiceSink(WORD wIdentifier, VOID* pData, WORD wDataSize) {
  if (wDataSize < sizeof(WCHAR) || pData == nullptr) return;  // an empty record shows nothing
  // The division drops an odd last byte: 7 bytes give 3 characters. Copying the data out also
  // means pData needs no particular alignment.
  std::u16string text(wDataSize / sizeof(WCHAR), u'\0');
  std::memcpy(text.data(), pData, text.size() * sizeof(WCHAR));
  std::size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);

  // The stamp is the time at which the worker handles the record, so a backlog in the queue shows
  // in it.
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::u16string line = CTraceLogModel::ComposeLine(now, text);
  InsertString(line.c_str(), CTraceLogModel::LineFormat(GetTraceColor(wIdentifier)));
}

bool CTraceServiceControl::InsertString(const WCHAR* pszString, const CHARFORMAT2& format) {
  if (!IsWindow() || pszString == nullptr) return false;
  {
    std::lock_guard<std::mutex> guard(m_ModelLock);
    m_Model.InsertString(pszString, format);
  }
  // Only the call that turns the flag on posts a message, so a burst of lines costs one refresh.
  // The text is already in the model by then, so that refresh finds it.
  if (!m_bRefreshPosted.exchange(true)) PostMessage(WM_TRACE_REFRESH);
  return true;
}

void CTraceServiceControl::RefreshControl() {
  std::lock_guard<std::mutex> guard(m_ModelLock);
  RefreshLocked();
}

void CTraceServiceControl::RefreshLocked() {
  // Reset before the changes are taken: a line added after this refresh then posts a message of
  // its own instead of relying on this one.
  m_bRefreshPosted.store(false);
  if (!IsWindow()) return;
  // The caller must hold m_ModelLock. Taking the changes also marks them as shown, so they have to
  // reach the control in this same call.
  CTraceLogModel::Changes changes = m_Model.TakeChanges();
  if (changes.cleared) SetWindowText(u"");
  if (changes.runs.empty()) return;
  // A selection the user made survives the new lines; otherwise the view follows them.
  LONG selStart = 0, selEnd = 0;
  GetSel(selStart, selEnd);
  std::u16string_view text = changes.text;
  for (const CTraceLogModel::Run& run : changes.runs) {
    SetSel(-1, -1);
    // The format is set on the empty selection before the text goes in, so the inserted run takes
    // it on.
    SetSelectionCharFormat(run.format);
    ReplaceSel(text.substr(run.start, run.length), FALSE);
  }
  if (selStart != selEnd)
    SetSel(selStart, selEnd);
  else
    PostMessage(WM_VSCROLL, SB_BOTTOM);
}

std::u16string CTraceServiceControl::GetLogText() {
  std::lock_guard<std::mutex> guard(m_ModelLock);
  // Returns a copy made under the lock, so the caller can use it while the worker goes on
  // appending.
  return m_Model.GetText();
}

void CTraceServiceControl::PreSubclassWindow() {
  // The sink is set before the service starts, so the first record already has a receiver.
  m_QueueService.SetQueueServiceSink(GetUnknown());
  m_QueueService.StartService();  // its error text passes to the host
  CRichEditCtrl::PreSubclassWindow();
  SetReadOnly(TRUE);  // the text is the log's: typing would not reach the saved file
  SetBackgroundColor(RGB(255, 255, 255));
  // The last registration wins, so this takes tracing back if another service was registered since
  // the constructor ran.
  CTraceService::SetTraceService(GetUnknown());
}

BOOL CTraceServiceControl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_TRACE_REFRESH:
      RefreshControl();
      return TRUE;
    case WM_RBUTTONDOWN:
      // The coordinates are read as signed values, since a point can be negative on a desktop with
      // several monitors.
      OnRButtonDown(static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(static_cast<DWORD>(wParam))) {
        case IDM_COPY_STRING: OnCopyString(); return TRUE;
        case IDM_SELECT_ALL: OnSelectAll(); return TRUE;
        case IDM_DELETE_STRING: OnDeleteString(); return TRUE;
        case IDM_CLEAR_ALL: OnClearAll(); return TRUE;
        case IDM_SAVE_STRING: OnSaveString(); return TRUE;
        default: break;
      }
      break;
    default:
      break;
  }
  return CRichEditCtrl::OnWndMsg(message, wParam, lParam, result);
}

void CTraceServiceControl::BuildContextMenu(CMenu& menu) {
  // Waiting lines are shown first, so the selection and length that decide the menu's state match
  // what the user sees.
  RefreshControl();
  LONG start = 0, end = 0;
  GetSel(start, end);
  LONG length = GetTextLength();
  auto state = [](bool on) { return on ? MF_STRING : MF_STRING | MF_GRAYED; };
  menu.CreatePopupMenu();
  menu.AppendMenu(state(end > start), IDM_COPY_STRING, u"复制(&C)\tCtrl+C");
  // Greyed when everything is already selected: with 10 characters, a selection of 0 to 10
  // disables it and 2 to 10 does not.
  menu.AppendMenu(state(length > 0 && end - start < length), IDM_SELECT_ALL, u"全选(&A)\tCtrl+A");
  menu.AppendMenu(MF_STRING | MF_GRAYED, IDM_DELETE_STRING, u"删除(&D)");
  menu.AppendMenu(state(length > 0), IDM_CLEAR_ALL, u"清除信息");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(state(length > 0), IDM_SAVE_STRING, u"保存信息...)");
}

void CTraceServiceControl::OnRButtonDown(UINT, POINT point) {
  // The click comes in window coordinates, but the popup menu is placed in screen coordinates.
  ClientToScreen(&point);
  CMenu menu;
  BuildContextMenu(menu);
  menu.TrackPopupMenu(TPM_LEFTALIGN, point.x, point.y, this);
}

void CTraceServiceControl::OnCopyString() { SendMessage(WM_COPY); }

void CTraceServiceControl::OnSelectAll() {
  RefreshControl();
  SetSel(0, GetTextLength());
}

void CTraceServiceControl::OnDeleteString() {
  std::lock_guard<std::mutex> guard(m_ModelLock);
  // The control must show all of the model's text before its selection can serve as positions in
  // the model. The lock is held to the end, so no line slips in between the two removals.
  RefreshLocked();
  LONG start = 0, end = 0;
  GetSel(start, end);
  m_Model.Remove(static_cast<std::size_t>(start), static_cast<std::size_t>(end));
  // The control makes the same cut itself below, so nothing is left for a refresh to do.
  m_Model.MarkShown();
  ReplaceSel(u"", TRUE);
}

void CTraceServiceControl::OnClearAll() {
  std::lock_guard<std::mutex> guard(m_ModelLock);
  m_Model.Clear();
  // Also forgets the cleared flag, since the control is emptied here directly.
  m_Model.MarkShown();
  SetWindowText(u"");
}

void CTraceServiceControl::OnSaveString() {
  CFileDialog dialog(FALSE, u"*.txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, u"信息|*.txt||", nullptr);
  if (dialog.DoModal() != IDOK) return;
  std::u16string error;
  // The text is read only after the dialog closes, so lines that arrived while it was open are
  // saved too.
  if (!SaveToFile(dialog.GetPathName(), &error)) MessageBox(error.c_str(), u"保存信息", MB_OK | MB_ICONERROR);
}

bool CTraceServiceControl::SaveToFile(const std::u16string& path, std::u16string* error) {
  // Works on a copy, so a slow disk does not hold the model's lock and stall the worker.
  std::string bytes = CTraceLogModel::SaveBytes(GetLogText());
  std::string name = win32::Utf16ToUtf8(path);
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int failure = fd < 0 ? errno : 0;
  std::size_t written = 0;
  while (failure == 0 && written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    // A write interrupted by a signal is simply repeated. A short write is no error either: the
    // loop goes on from the bytes already written.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes no bytes sets no errno, so EIO stands in for it; without this the loop
      // could spin forever.
      failure = n < 0 ? errno : EIO;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts too, but an
  // earlier failure is kept as the reason.
  if (fd >= 0 && ::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0) return true;
  if (error)
    *error = FormatString(u"信息没有保存：无法写入文件“%s”（%hs）。窗口中的信息仍然保留。", path.c_str(),
                          std::strerror(failure));
  return false;
}

bool CTraceServiceControl::LoadMessage(const WCHAR*) { return false; }

bool CTraceServiceControl::SaveMessage(const WCHAR* pszFileName) {
  // Needs some registered service that answers for ITraceService, though the text saved is this
  // control's own.
  if (CTraceService::GetTraceService(IID_ITraceService, VER_ITraceService) == nullptr) return false;
  if (pszFileName == nullptr) return false;
  return SaveToFile(pszFileName);
}

DWORD CTraceServiceControl::LoadCallBack(DWORD, BYTE*, LONG, LONG* done) {
  if (done) *done = 0;
  return 0;
}

DWORD CTraceServiceControl::SaveCallBack(DWORD, BYTE*, LONG, LONG* done) {
  if (done) *done = 0;
  return 0;
}
