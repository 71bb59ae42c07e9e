/*
 * Keeps the user's options in memory and moves them to and from three registry groups. The
 * constructor fills in defaults, a load overlays whatever is stored, and a save writes the three
 * groups and then has each kept game kind save itself. The proxy password takes its own path: it
 * is sealed before it is written and unsealed after it is read, and the reason for a failure is
 * left in one error text shared by load and save. Objects for game kinds and rooms are made on
 * first request and stay owned by the maps here.
 */
#include "CParameterGlobal.h"

#include <string.h>

#include <cstring>
#include <new>
#include <string>

#include "CVoskRegKey.h"
#include "OptionValue.h"
#include "protect.h"

// Set by the first object constructed and cleared by that object's destructor. A second object
// still alive at that point is not promoted; the pointer stays null until another one is
// constructed.
CParameterGlobal* CParameterGlobal::m_pParameterGlobal = nullptr;

namespace {

constexpr const TCHAR* kInterface = u"Option\\Interface";
// The spelling is part of the stored path: any other spelling opens a different key and leaves the
// saved options unread.
constexpr const TCHAR* kGlobal = u"Option\\Golbal";
constexpr const TCHAR* kProxy = u"Option\\ProxyServer";
constexpr const TCHAR* kPassword = u"Password";

// A text value into a field of the packed proxy record; the field stays empty when the
// value is missing, not a text or too long for it.
template <std::size_t N>
void ReadText(CVoskRegKey& key, LPCTSTR pszName, WCHAR (&field)[N]) {
  TCHAR szText[N] = {};
  key.GetString(pszName, szText, N);
  // The whole field is replaced, so a reload does not keep the previous text, whereas ReadOption
  // leaves a field alone when its value is missing.
  std::memcpy(field, szText, sizeof(szText));
}

template <std::size_t N>
bool WriteText(CVoskRegKey& key, LPCTSTR pszName, const WCHAR (&field)[N]) {
  // One element more than the field, because a field filled to its last character carries no
  // terminator: 32 characters are followed by the zero in element 32.
  TCHAR szText[N + 1] = {};
  std::memcpy(szText, field, sizeof(field));
  return key.WriteString(pszName, szText);
}

DWORD Flag(bool value) { return value ? 1 : 0; }

}  // namespace

CParameterGlobal::CParameterGlobal() {
  DefaultParameter();
  if (m_pParameterGlobal == nullptr) m_pParameterGlobal = this;
}

CParameterGlobal::~CParameterGlobal() {
  // explicit_bzero, because a plain memset on an object about to die may be removed as a dead
  // store, leaving the password in memory.
  explicit_bzero(&m_ProxyServer, sizeof(m_ProxyServer));
  // Destroying an object that is not the registered one must leave the registration alone.
  if (m_pParameterGlobal == this) m_pParameterGlobal = nullptr;
}

CParameterGlobal* CParameterGlobal::GetInstance() { return m_pParameterGlobal; }

// Leaves the two maps and the password error untouched. LoadParameter does not call it, so a
// reload starts from the current values, not from these.
void CParameterGlobal::DefaultParameter() {
  m_bSalienceTable = true;
  m_bFullScreenBrowse = false;
  m_wRenderColorH = 203;
  m_dRenderColorS = 0.0;
  m_dRenderColorB = 0.0;

  m_bLogonAuto = false;
  m_bWriteCookie = true;
  m_cbInviteMode = 0;
  m_cbMessageMode = 0;
  m_cbActionHitAutoJoin = 3;
  m_cbActionLeftDoubleList = 1;
  m_crChatTX = 0;
  m_crWhisperTX = 0;
  m_bLimitDetest = false;
  m_bLimitSameIP = false;
  m_bNotifyUserInOut = false;
  m_bNotifyFriendCome = true;
  m_bAllowSound = true;
  m_bAllowBackMusic = true;
  m_bAutoSitDown = true;
  m_bAutoShowWhisper = false;
  m_bSaveWhisperChat = true;
  m_bSendWhisperByEnter = true;
  m_wBossHotKey = 0x027B;
  m_wWhisperHotKey = 0x007A;

  m_cbProxyType = 0;
  std::memset(&m_ProxyServer, 0, sizeof(m_ProxyServer));
}

// Each group is independent: a missing key skips that group and the next is still tried. Within
// the first two groups, a missing value keeps what the field held before the call.
void CParameterGlobal::LoadParameter() {
  m_strPasswordError.clear();
  CVoskRegKey key;
  if (key.OpenRegKey(kInterface, false)) {
    sevrin::ReadOption(key, u"SalienceTable", m_bSalienceTable);
    sevrin::ReadOption(key, u"FullScreenBrowse", m_bFullScreenBrowse);
    // Narrowed without a range check, so the low 16 bits are kept: 0x10012 loads as 0x12.
    sevrin::ReadOption(key, u"RenderColorH", m_wRenderColorH);
    DWORD number = 0;
    // Read through a number because the registry holds the colour as an integer: 150 gives 150 /
    // 100 - 1 = 0.5.
    if (sevrin::ReadNumber(key, u"RenderColorS", number)) m_dRenderColorS = sevrin::NumberToRenderColor(number);
    if (sevrin::ReadNumber(key, u"RenderColorB", number)) m_dRenderColorB = sevrin::NumberToRenderColor(number);
  }

  if (key.OpenRegKey(kGlobal, false)) {
    DWORD number = 0;
    sevrin::ReadOption(key, u"LogonAuto", m_bLogonAuto);
    sevrin::ReadOption(key, u"WriteCookie", m_bWriteCookie);
    // Modes are checked on the whole stored number, before it is narrowed.
    if (sevrin::ReadNumber(key, u"InviteMode", number)) m_cbInviteMode = number > 2 ? 0 : BYTE(number);
    // An unknown mode becomes 1 here, while an unknown InviteMode becomes 0: a stored 7 loads as
    // 1.
    if (sevrin::ReadNumber(key, u"MessageMode", number)) m_cbMessageMode = (number == 0 || number == 2) ? BYTE(number) : 1;
    if (sevrin::ReadNumber(key, u"ActionHitAutoJoin", number)) m_cbActionHitAutoJoin = number == 4 ? 4 : 3;
    if (sevrin::ReadNumber(key, u"ActionLeftDoubleList", number))
      m_cbActionLeftDoubleList = (number == 0 || number == 2) ? BYTE(number) : 1;
    sevrin::ReadOption(key, u"ChatTX", m_crChatTX);
    sevrin::ReadOption(key, u"WhisperTX", m_crWhisperTX);
    sevrin::ReadOption(key, u"LimitDetest", m_bLimitDetest);
    sevrin::ReadOption(key, u"LimitSameIP", m_bLimitSameIP);
    sevrin::ReadOption(key, u"NotifyUserInOut", m_bNotifyUserInOut);
    sevrin::ReadOption(key, u"NotifyFriendCome", m_bNotifyFriendCome);
    sevrin::ReadOption(key, u"AllowSound", m_bAllowSound);
    sevrin::ReadOption(key, u"AllowBackMusic", m_bAllowBackMusic);
    sevrin::ReadOption(key, u"AutoSitDown", m_bAutoSitDown);
    sevrin::ReadOption(key, u"AutoShowWhisper", m_bAutoShowWhisper);
    sevrin::ReadOption(key, u"SaveWhisperChat", m_bSaveWhisperChat);
    sevrin::ReadOption(key, u"SendWhisperByEnter", m_bSendWhisperByEnter);
    sevrin::ReadOption(key, u"BossHotKey", m_wBossHotKey);
    sevrin::ReadOption(key, u"WhisperHotKey", m_wWhisperHotKey);
  }

  if (key.OpenRegKey(kProxy, false)) {
    // Unlike the options above, these two numbers are read with a fallback of 0 instead of keeping
    // the field's current value.
    DWORD number = key.GetValue(u"ProxyType", 0);
    // Compared before narrowing: 259 has 3 in its low byte and would otherwise pass as a valid
    // kind.
    m_cbProxyType = number > 3 ? 0 : BYTE(number);
    m_ProxyServer.wProxyPort = WORD(key.GetValue(u"ProxyPort", 0));
    ReadText(key, u"UserName", m_ProxyServer.szUserName);
    // May write as well as read: a password found as text is stored again through this same key,
    // so the key has to allow writing.
    LoadProxyPassword(key);
    ReadText(key, u"ProxyServer", m_ProxyServer.szProxyServer);
  }
}

// Asks for the value's type first and branches on it: binary is a sealed password, text is the
// older form. Any other type leaves the password empty and reports no error.
void CParameterGlobal::LoadProxyPassword(CVoskRegKey& key) {
  // Cleared before anything can fail, so an early return leaves an empty password and not the one
  // from a previous load.
  std::memset(m_ProxyServer.szPassword, 0, sizeof(m_ProxyServer.szPassword));
  m_strPasswordError.clear();
  DWORD type = REG_NONE;
  DWORD size = 0;
  // With no data buffer the call reports just the type and size. An absent value is not an error;
  // it means that no password is stored.
  if (RegQueryValueExW(key.GetRegKey(), kPassword, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return;

  if (type == REG_BINARY) {
    std::string blob(size, '\0');
    // The byte count has to match the size announced above; a shorter read would hand a cut blob
    // to Unprotect.
    if (key.GetBinary(kPassword, blob.data(), size) != size) {
      m_strPasswordError = "the stored proxy password cannot be read";
      return;
    }
    // Sizes below are in bytes. The field has 64, an odd size is refused, so the longest text
    // taken is 62 bytes or 31 characters, and the zeroed field supplies the terminator.
    win32::ProtectResult plain = win32::Unprotect(blob);
    // Taken only when it is a whole text that fits the field with its terminator.
    if (!plain.ok())
      m_strPasswordError = plain.error;
    else if (plain.bytes.size() % 2 != 0 || plain.bytes.size() >= sizeof(m_ProxyServer.szPassword))
      m_strPasswordError = "the stored proxy password is not a text of at most 31 characters";
    else
      std::memcpy(m_ProxyServer.szPassword, plain.bytes.data(), plain.bytes.size());
    // Reached after a refusal too, since unsealed bytes that do not fit may still be a password.
    explicit_bzero(plain.bytes.data(), plain.bytes.size());
    return;
  }

  if (type == REG_SZ) {
    // An earlier installation stored it as text: take it once and store it protected instead.
    TCHAR szPassword[32] = {};
    // A result of 0 is taken as a text that does not fit. The stored value is then left as it is.
    if (key.GetString(kPassword, szPassword, DWORD(CountArray(szPassword))) == 0) {
      m_strPasswordError = "the stored proxy password is longer than 31 characters";
      return;
    }
    std::memcpy(m_ProxyServer.szPassword, szPassword, sizeof(szPassword));
    explicit_bzero(szPassword, sizeof(szPassword));
    // The result is not checked: if sealing fails, the password stays usable in memory, the text
    // value is not replaced, and the reason is in m_strPasswordError.
    SaveProxyPassword(key);
  }
}

// Seals the password and writes it as binary. The stored value is untouched when sealing fails,
// because the write comes after that check.
bool CParameterGlobal::SaveProxyPassword(CVoskRegKey& key) {
  TCHAR szPassword[33] = {};
  std::memcpy(szPassword, m_ProxyServer.szPassword, sizeof(m_ProxyServer.szPassword));
  // Length in bytes without the terminator: 8 characters give 16 bytes. An empty password is
  // sealed as zero bytes and still written, which replaces a password stored earlier.
  std::string plain(reinterpret_cast<const char*>(szPassword), std::char_traits<char16_t>::length(szPassword) * 2);
  win32::ProtectResult sealed = win32::Protect(plain);
  // Both plain copies are wiped here, ahead of the returns below, so no exit path leaves them
  // behind.
  explicit_bzero(plain.data(), plain.size());
  explicit_bzero(szPassword, sizeof(szPassword));
  // Never fall back to the plain text.
  if (!sealed.ok()) {
    m_strPasswordError = sealed.error;
    return false;
  }
  if (!key.WriteBinary(kPassword, sealed.bytes.data(), DWORD(sealed.bytes.size()))) {
    m_strPasswordError = "the proxy password cannot be stored";
    return false;
  }
  return true;
}

// Carries on after a failure so that one bad value or key does not cost the others; the result is
// true when everything succeeded.
bool CParameterGlobal::SaveParameter() {
  bool ok = true;
  CVoskRegKey key;
  if (key.OpenRegKey(kInterface, true)) {
    // The write stands left of && on purpose: with ok first, one failure would short-circuit and
    // skip all the writes after it.
    ok = key.WriteValue(u"SalienceTable", Flag(m_bSalienceTable)) && ok;
    ok = key.WriteValue(u"FullScreenBrowse", Flag(m_bFullScreenBrowse)) && ok;
    ok = key.WriteValue(u"RenderColorH", m_wRenderColorH) && ok;
    // Scaled to an integer for storage: 0.5 becomes (0.5 + 1) x 100 = 150.
    ok = key.WriteValue(u"RenderColorS", sevrin::RenderColorToNumber(m_dRenderColorS)) && ok;
    ok = key.WriteValue(u"RenderColorB", sevrin::RenderColorToNumber(m_dRenderColorB)) && ok;
  } else {
    ok = false;
  }

  if (key.OpenRegKey(kGlobal, true)) {
    ok = key.WriteValue(u"ChatTX", m_crChatTX) && ok;
    ok = key.WriteValue(u"WhisperTX", m_crWhisperTX) && ok;
    ok = key.WriteValue(u"LogonAuto", Flag(m_bLogonAuto)) && ok;
    ok = key.WriteValue(u"WriteCookie", Flag(m_bWriteCookie)) && ok;
    ok = key.WriteValue(u"InviteMode", m_cbInviteMode) && ok;
    ok = key.WriteValue(u"MessageMode", m_cbMessageMode) && ok;
    ok = key.WriteValue(u"ActionHitAutoJoin", m_cbActionHitAutoJoin) && ok;
    ok = key.WriteValue(u"ActionLeftDoubleList", m_cbActionLeftDoubleList) && ok;
    ok = key.WriteValue(u"LimitDetest", Flag(m_bLimitDetest)) && ok;
    ok = key.WriteValue(u"LimitSameIP", Flag(m_bLimitSameIP)) && ok;
    ok = key.WriteValue(u"NotifyUserInOut", Flag(m_bNotifyUserInOut)) && ok;
    ok = key.WriteValue(u"NotifyFriendCome", Flag(m_bNotifyFriendCome)) && ok;
    ok = key.WriteValue(u"AllowSound", Flag(m_bAllowSound)) && ok;
    ok = key.WriteValue(u"AllowBackMusic", Flag(m_bAllowBackMusic)) && ok;
    ok = key.WriteValue(u"AutoSitDown", Flag(m_bAutoSitDown)) && ok;
    ok = key.WriteValue(u"AutoShowWhisper", Flag(m_bAutoShowWhisper)) && ok;
    ok = key.WriteValue(u"SaveWhisperChat", Flag(m_bSaveWhisperChat)) && ok;
    ok = key.WriteValue(u"SendWhisperByEnter", Flag(m_bSendWhisperByEnter)) && ok;
    ok = key.WriteValue(u"BossHotKey", m_wBossHotKey) && ok;
    ok = key.WriteValue(u"WhisperHotKey", m_wWhisperHotKey) && ok;
  } else {
    ok = false;
  }

  if (key.OpenRegKey(kProxy, true)) {
    // Drops the reason left by an earlier load or save, so the text describes this save.
    m_strPasswordError.clear();
    ok = key.WriteValue(u"ProxyType", m_cbProxyType) && ok;
    ok = key.WriteValue(u"ProxyPort", m_ProxyServer.wProxyPort) && ok;
    ok = WriteText(key, u"UserName", m_ProxyServer.szUserName) && ok;
    ok = SaveProxyPassword(key) && ok;
    ok = WriteText(key, u"ProxyServer", m_ProxyServer.szProxyServer) && ok;
  } else {
    ok = false;
  }
  key.CloseRegKey();

  // Rooms are not visited, as their settings live in memory only.
  for (auto& [kind, game] : m_ParameterGameMap) ok = game->SaveParameter() && ok;
  return ok;
}

// Storage is read on the first request alone. Later requests return the same object, with any
// changes not yet saved; it belongs to the map, so callers must not delete it.
CParameterGame* CParameterGlobal::GetParameterGame(const tagGameKind* pGameKind) {
  if (pGameKind == nullptr) return nullptr;
  auto found = m_ParameterGameMap.find(pGameKind->wKindID);
  if (found != m_ParameterGameMap.end()) return found->second.get();
  std::unique_ptr<CParameterGame> game(new (std::nothrow) CParameterGame);
  if (game == nullptr) return nullptr;
  // The name has to come before the load, which finds the stored options by it. A failed load is
  // not an error here: the new object simply keeps its defaults.
  game->InitParameter(pGameKind->szProcessName);
  game->LoadParameter();
  // The map node is a separate allocation that the nothrow above does not cover. If it fails, the
  // unique_ptr frees the new object.
  try {
    return m_ParameterGameMap.emplace(pGameKind->wKindID, std::move(game)).first->second.get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Works like GetParameterGame but keyed by the room's identifier and without a load, so a new room
// starts from its defaults.
CParameterServer* CParameterGlobal::GetParameterServer(const tagGameServer* pGameServer) {
  if (pGameServer == nullptr) return nullptr;
  auto found = m_ParameterServerMap.find(pGameServer->wServerID);
  if (found != m_ParameterServerMap.end()) return found->second.get();
  std::unique_ptr<CParameterServer> server(new (std::nothrow) CParameterServer);
  if (server == nullptr) return nullptr;
  try {
    return m_ParameterServerMap.emplace(pGameServer->wServerID, std::move(server)).first->second.get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
