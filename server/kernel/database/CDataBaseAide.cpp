/*
 * Wraps a database object in short calls for one stored procedure: ResetParameter first, then the
 * inputs and outputs, then ExecuteProcess, then the outputs and fields. Numbers are narrowed or
 * widened to the parameter types used here, and 8-bit texts are converted between UTF-16 and GBK.
 * With no database bound, calls do nothing or return 0, -1 or null instead of failing. The bound
 * pointer is not owned and must outlive its use here.
 */
#include "CDataBaseAide.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "CDataBase.h"
#include "text.h"

namespace {

// Truncated towards zero, saturated at the 32-bit range.
INT TruncateToInt(double value) {
  // NaN fails both range tests below and has no defined cast, so it is turned into 0 first.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<INT>::max();
  if (value <= -2147483648.0) return std::numeric_limits<INT>::min();
  return static_cast<INT>(std::trunc(value));
}

// How many bytes of a GBK text fit in `limit` without cutting a double-byte character.
std::size_t GbkPrefix(const std::string& text, std::size_t limit) {
  std::size_t i = 0;
  while (i < text.size()) {
    // A byte from 0x81 to 0xFE opens a two-byte character when another byte follows; at the very
    // end of the text it counts as one.
    std::size_t width = BYTE(text[i]) >= 0x81 && BYTE(text[i]) <= 0xFE && i + 1 < text.size() ? 2 : 1;
    // With one ASCII letter and one double-byte character, a limit of 2 gives 1: the second
    // character would need bytes two and three.
    if (i + width > limit) break;
    i += width;
  }
  return i;
}

// One field through the database's reader for its type; 0 without a database.
template <typename T>
T ReadField(CDataBase* database, bool (CDataBase::*reader)(const WCHAR*, T&), const WCHAR* item) {
  // The reader's result is not looked at; a reader that leaves the value alone therefore yields 0.
  // Naming T at the call also picks the right overload of GetFieldValue.
  T value = 0;
  if (database) (database->*reader)(item, value);
  return value;
}

// Copies `count` characters and a terminator, then takes the trailing blanks off.
template <typename Char>
void CopyTrimmed(const std::basic_string<Char>& text, std::size_t count, Char* buffer) {
  // The buffer needs room for count + 1 characters. Trimming comes after the cut, so blanks that
  // end up last because of the cut go too.
  text.copy(buffer, count);
  buffer[count] = 0;
  for (std::size_t i = count; i > 0 && buffer[i - 1] == Char(' '); --i) buffer[i - 1] = 0;
}

}  // namespace

CDataBaseAide::CDataBaseAide(IUnknownEx* pIUnknownEx) { SetDataBase(pIUnknownEx); }

bool CDataBaseAide::SetDataBase(IUnknownEx* pIUnknownEx) {
  // Null or an object of another class unbinds whatever was bound before, and later calls then
  // quietly do nothing.
  m_pIDataBase = dynamic_cast<CDataBase*>(pIUnknownEx);
  return m_pIDataBase != nullptr;
}

void* CDataBaseAide::GetDataBase(const GUID&, DWORD) {
  // The cast to IDataBase comes before the conversion to void*, so the caller can cast the result
  // back to IDataBase*. The requested id is not checked.
  return m_pIDataBase ? static_cast<IDataBase*>(m_pIDataBase) : nullptr;
}

// Has to precede the other parameters of a call, since it drops everything added so far. The entry
// added here is the one CDataBase::GetReturnValue searches for by its direction.
void CDataBaseAide::ResetParameter() {
  if (m_pIDataBase == nullptr) return;
  m_pIDataBase->ClearParameters();
  m_pIDataBase->AddParameter(u"RETURN_VALUE", db::DataType::Integer, db::Direction::ReturnValue, sizeof(LONG),
                             db::Variant::FromI4(0));
}

void CDataBaseAide::AddInteger(const WCHAR* pszItem, INT nValue) {
  if (m_pIDataBase == nullptr) return;
  m_pIDataBase->AddParameter(pszItem, db::DataType::Integer, db::Direction::Input, sizeof(LONG),
                             db::Variant::FromI4(nValue));
}

void CDataBaseAide::AddParameter(const WCHAR* pszItem, BYTE cbParamValue, db::Direction) {
  AddInteger(pszItem, INT(cbParamValue));
}

void CDataBaseAide::AddParameter(const WCHAR* pszItem, WORD wParamValue, db::Direction) {
  AddInteger(pszItem, INT(wParamValue));
}

void CDataBaseAide::AddParameter(const WCHAR* pszItem, INT nParamValue, db::Direction) {
  AddInteger(pszItem, nParamValue);
}

void CDataBaseAide::AddParameter(const WCHAR* pszItem, UINT uParamValue, db::Direction) {
  // The bits are kept, so values above 2147483647 arrive negative: 4000000000 is sent as
  // -294967296.
  AddInteger(pszItem, static_cast<INT>(uParamValue));
}

void CDataBaseAide::AddParameter(const WCHAR* pszItem, FLOAT fParamValue, db::Direction) {
  // 2.9 is sent as 2 and -2.9 as -2; values outside the 32-bit range are sent as its nearest end.
  AddInteger(pszItem, TruncateToInt(fParamValue));
}

void CDataBaseAide::AddParameter(const WCHAR* pszItem, DOUBLE dParamValue, db::Direction) {
  AddInteger(pszItem, TruncateToInt(dParamValue));
}

void CDataBaseAide::AddParameter(const WCHAR* pszItem, LONGLONG lParamValue, db::Direction) {
  if (m_pIDataBase == nullptr) return;
  m_pIDataBase->AddParameter(pszItem, db::DataType::BigInt, db::Direction::Input, sizeof(LONGLONG),
                             db::Variant::FromI8(lParamValue));
}

void CDataBaseAide::AddParameter(const WCHAR* pszItem, const WCHAR* pszString, db::Direction) {
  if (m_pIDataBase == nullptr) return;
  std::u16string text = pszString ? pszString : u"";
  // The size is counted in GBK bytes plus a terminator, not in UTF-16 units: "AB" gives 3, and one
  // double-byte character also gives 3. It must be taken before the text is moved away below.
  LONG size = LONG(win32::Utf16ToGbk(text).size() + 1);
  m_pIDataBase->AddParameter(pszItem, db::DataType::VarChar, db::Direction::Input, size,
                             db::Variant::FromText(std::move(text)));
}

void CDataBaseAide::AddParameter(const WCHAR* pszItem, const SYSTEMTIME& SystemTime, db::Direction) {
  if (m_pIDataBase == nullptr) return;
  m_pIDataBase->AddParameter(pszItem, db::DataType::DBTimeStamp, db::Direction::Input, sizeof(SYSTEMTIME),
                             db::Variant::FromDate(db::DateTime::FromSystemTime(SystemTime)));
}

// Only the size is used. The result does not appear in this buffer by itself; it is fetched with
// GetParameter after the procedure has run.
void CDataBaseAide::AddParameterOutput(const WCHAR* pszItem, char[], UINT uSize, db::Direction Direction) {
  AddTextOutput(pszItem, uSize, Direction);
}

void CDataBaseAide::AddParameterOutput(const WCHAR* pszItem, WCHAR[], UINT uSize, db::Direction Direction) {
  AddTextOutput(pszItem, uSize, Direction);
}

// Unlike the input forms, this one passes the direction on. The value starts as empty text, and
// uSize is the declared length.
void CDataBaseAide::AddTextOutput(const WCHAR* pszItem, UINT uSize, db::Direction Direction) {
  if (m_pIDataBase == nullptr) return;
  m_pIDataBase->AddParameter(pszItem, db::DataType::Char, Direction, LONG(uSize), db::Variant::FromText(u""));
}

void CDataBaseAide::GetParameter(const WCHAR* pszItem, db::Variant& DBVarValue) {
  if (m_pIDataBase == nullptr) return;
  m_pIDataBase->GetParameter(pszItem, DBVarValue);
}

void CDataBaseAide::GetParameter(const WCHAR* pszItem, WCHAR szBuffer[], UINT uSize) {
  // Rejecting a size of 0 also keeps uSize - 1 from wrapping to a huge count.
  if (m_pIDataBase == nullptr || szBuffer == nullptr || uSize == 0) return;
  std::u16string text = ParameterText(pszItem);
  // The database object has already removed trailing blanks, but cutting can expose new ones: "AB
  // CD" in a buffer of 4 is cut to "AB " and ends as "AB".
  CopyTrimmed(text, std::min<std::size_t>(text.size(), uSize - 1), szBuffer);
}

void CDataBaseAide::GetParameter(const WCHAR* pszItem, char szBuffer[], UINT uSize) {
  if (m_pIDataBase == nullptr || szBuffer == nullptr || uSize == 0) return;
  std::string text = win32::Utf16ToGbk(ParameterText(pszItem));
  // The limit applies to bytes after conversion, so fewer characters may fit than in the wide
  // form.
  CopyTrimmed(text, GbkPrefix(text, uSize - 1), szBuffer);
}

// Does not check for a bound database; both callers do so first.
std::u16string CDataBaseAide::ParameterText(const WCHAR* pszItem) {
  db::Variant value;
  m_pIDataBase->GetParameter(pszItem, value);
  return value.ToText();
}

// A database exception leaves before the return value is read. A procedure that itself returns -1
// looks the same as having no database.
LONG CDataBaseAide::ExecuteProcess(const WCHAR* pszSPName, bool bRecordset) {
  if (m_pIDataBase == nullptr) return -1;
  m_pIDataBase->ExecuteProcess(pszSPName, bRecordset);
  return m_pIDataBase->GetReturnValue();
}

LONG CDataBaseAide::GetReturnValue() { return m_pIDataBase ? m_pIDataBase->GetReturnValue() : -1; }

BYTE CDataBaseAide::GetValue_BYTE(const WCHAR* pszItem) {
  return ReadField<BYTE>(m_pIDataBase, &CDataBase::GetFieldValue, pszItem);
}

WORD CDataBaseAide::GetValue_WORD(const WCHAR* pszItem) {
  return ReadField<WORD>(m_pIDataBase, &CDataBase::GetFieldValue, pszItem);
}

INT CDataBaseAide::GetValue_INT(const WCHAR* pszItem) {
  return ReadField<INT>(m_pIDataBase, &CDataBase::GetFieldValue_INT, pszItem);
}

UINT CDataBaseAide::GetValue_UINT(const WCHAR* pszItem) {
  return ReadField<UINT>(m_pIDataBase, &CDataBase::GetFieldValue_UINT, pszItem);
}

LONG CDataBaseAide::GetValue_LONG(const WCHAR* pszItem) {
  return ReadField<LONG>(m_pIDataBase, &CDataBase::GetFieldValue_LONG, pszItem);
}

DWORD CDataBaseAide::GetValue_DWORD(const WCHAR* pszItem) {
  return ReadField<DWORD>(m_pIDataBase, &CDataBase::GetFieldValue_DWORD, pszItem);
}

LONGLONG CDataBaseAide::GetValue_LONGLONG(const WCHAR* pszItem) {
  return ReadField<LONGLONG>(m_pIDataBase, &CDataBase::GetFieldValue, pszItem);
}

DOUBLE CDataBaseAide::GetValue_DOUBLE(const WCHAR* pszItem) {
  return ReadField<DOUBLE>(m_pIDataBase, &CDataBase::GetFieldValue, pszItem);
}

// Read as a double and then narrowed, so digits beyond float precision are rounded.
FLOAT CDataBaseAide::GetValue_FLOAT(const WCHAR* pszItem) { return static_cast<FLOAT>(GetValue_DOUBLE(pszItem)); }

void CDataBaseAide::GetValue_SystemTime(const WCHAR* pszItem, SYSTEMTIME& SystemTime) {
  if (m_pIDataBase == nullptr) return;
  db::DateTime time;  // valid, the value 0
  m_pIDataBase->GetFieldValue(pszItem, time);
  SYSTEMTIME converted;
  // The conversion goes into a local first, so the caller's time is replaced only by a complete
  // result.
  if (time.IsValid() && time.ToSystemTime(converted)) SystemTime = converted;
}

void CDataBaseAide::GetValue_String(const WCHAR* pszItem, WCHAR szString[], UINT uMaxCount) {
  if (m_pIDataBase == nullptr || szString == nullptr || uMaxCount == 0) return;
  // Starts zeroed because the reader does not touch its buffer for a null field; such a field
  // therefore gives an empty text.
  std::vector<WCHAR> buffer(uMaxCount, 0);
  m_pIDataBase->GetFieldValue(pszItem, buffer.data(), uMaxCount);
  // Copies all uMaxCount units, not just the text, so szString must really be that large.
  std::memcpy(szString, buffer.data(), uMaxCount * sizeof(WCHAR));
  szString[uMaxCount - 1] = 0;
}

void CDataBaseAide::GetValue_String(const WCHAR* pszItem, char szString[], UINT uMaxCount) {
  if (m_pIDataBase == nullptr || szString == nullptr || uMaxCount == 0) return;
  std::vector<WCHAR> buffer(uMaxCount, 0);
  m_pIDataBase->GetFieldValue(pszItem, buffer.data(), uMaxCount);
  std::string text = win32::Utf16ToGbk(buffer.data());
  // Cuts a second time, now in bytes. Three double-byte characters with a size of 6 leave a limit
  // of 5, so two characters, 4 bytes, are kept.
  std::size_t count = GbkPrefix(text, uMaxCount - 1);
  // The zeros also supply the terminator, since count is at most uMaxCount - 1.
  std::memset(szString, 0, uMaxCount);
  text.copy(szString, count);
}

void CDataBaseAide::GetValue_VarValue(const WCHAR* pszItem, db::Variant& DBVarValue) {
  // Without a database the caller's variant keeps its old value.
  if (m_pIDataBase) m_pIDataBase->GetRecordsetValue(pszItem, DBVarValue);
}
