/*
 * Turns match requests into stored procedure calls. OnRequest checks the record's size, copies it
 * out, binds its fields as named parameters on m_Aide and runs the procedure. Its return code goes
 * into the answer, and only the fee and quit requests also fill in a result for the requester. The
 * parameter list and the m_szDescribe buffer are shared by successive requests, so requests must
 * not overlap.
 */
#include "CMatchDataBaseRequests.h"

#include <cstring>

#include "MatchRecords.h"
#include "PersonalRoomInterfaces.h"
#include "text.h"

// Lists the same ids that OnRequest handles; an id added to one switch belongs in the other as
// well.
bool CMatchDataBaseRequests::IsMatchRequest(WORD wRequestID) {
  switch (wRequestID) {
    case DBR_GR_ENTER_MATCH:
    case DBR_GR_MATCH_FEE:
    case DBR_GR_MATCH_REWARD:
    case DBR_GR_MATCH_QUIT:
    case DBR_GR_QUERY_USER_ROOM_SCORE:
    case DBR_GR_PERSONAL_PARAMETER:
      return true;
    default:
      return false;
  }
}

namespace {
template <std::size_t N>
std::u16string Bounded(const WCHAR (&text)[N]) {
  // A field filled to its last character has no terminator, so the scan stops at N; the returned
  // copy can then be passed on through c_str.
  std::size_t n = 0;
  while (n < N && text[n] != 0) ++n;
  return std::u16string(text, n);
}
}  // namespace

// False means that no procedure was run: the data was null, its size did not match the record, or
// the id is unknown. True means only that the call was made; a refusal by the database shows in
// lReturn. The answer is cleared first, so nothing from an earlier request remains in it.
bool CMatchDataBaseRequests::OnRequest(WORD wRequestID, const void* pData, WORD wDataSize, Answer& answer) {
  answer = Answer{};
  if (pData == nullptr) return false;
  switch (wRequestID) {
    case DBR_GR_MATCH_FEE:
    case DBR_GR_MATCH_QUIT: {
      if (wDataSize != sizeof(DBR_GR_MatchSignup)) return false;
      DBR_GR_MatchSignup r;
      // Copying avoids any demand on the alignment of pData.
      std::memcpy(&r, pData, sizeof r);
      // Drops the parameters of the previous request, which would otherwise be passed along with
      // the new ones.
      m_Aide.ResetParameter();
      m_Aide.AddParameter(u"@dwUserID", static_cast<INT>(r.dwUserID));
      if (wRequestID == DBR_GR_MATCH_FEE) {
        std::u16string machine = Bounded(r.szMachineID);
        // Widened to 64 bits so that values above 2147483647 stay positive.
        m_Aide.AddParameter(u"@dwMatchFee", static_cast<LONGLONG>(r.dwMatchFee));
        m_Aide.AddParameter(u"@wTicketID", r.wTicketID);
        m_Aide.AddParameter(u"@wTicketCount", r.wTicketCount);
        m_Aide.AddParameter(u"@dwInoutIndex", static_cast<INT>(r.dwInoutIndex));
        m_Aide.AddParameter(u"@dwClientAddr", static_cast<LONGLONG>(r.dwClientAddr));
        m_Aide.AddParameter(u"@dwMatchID", static_cast<LONGLONG>(r.dwMatchID));
        m_Aide.AddParameter(u"@dwMatchNo", static_cast<LONGLONG>(r.dwMatchNO));
        m_Aide.AddParameter(u"@strMachineID", machine.c_str());
        m_Aide.AddParameterOutput(u"@strErrorDescribe", m_szDescribe, 256);
        answer.lReturn = m_Aide.ExecuteProcess(u"GSP_GR_MatchSignup", false);
        answer.wResultID = DBO_GR_MATCH_FEE_RESULT;
        // 0, 2 and 3 are told as they are; any other refusal as one of beans.
        DWORD result = answer.lReturn < 0 ? MATCH_FEE_NO_BEANS : static_cast<DWORD>(answer.lReturn);
        // The raw code stays in lReturn: a return of 7 gives lReturn 7 but dwResult
        // MATCH_FEE_NO_BEANS. Negative codes were replaced above, before they could turn into
        // large unsigned numbers.
        answer.dwResult = result == MATCH_FEE_OK || result == MATCH_FEE_SIGNED_UP || result == MATCH_FEE_NO_TICKETS
                              ? result
                              : MATCH_FEE_NO_BEANS;
      } else {
        m_Aide.AddParameter(u"@dwMatchID", static_cast<LONGLONG>(r.dwMatchID));
        m_Aide.AddParameter(u"@dwMatchNo", static_cast<LONGLONG>(r.dwMatchNO));
        m_Aide.AddParameterOutput(u"@strErrorDescribe", m_szDescribe, 256);
        answer.lReturn = m_Aide.ExecuteProcess(u"GSP_GR_MatchQuit", false);
        answer.wResultID = DBO_GR_MATCH_QUIT_RESULT;
        // The reason for a refused quit is not passed on here: every code other than 0 becomes 1.
        answer.dwResult = answer.lReturn == 0 ? 0 : 1;
      }
      answer.bHasAnswer = true;
      return true;
    }
    case DBR_GR_MATCH_REWARD: {
      if (wDataSize != sizeof(DBR_GR_MatchReward)) return false;
      DBR_GR_MatchReward r;
      std::memcpy(&r, pData, sizeof r);
      m_Aide.ResetParameter();
      m_Aide.AddParameter(u"@dwUserID", static_cast<INT>(r.dwUserID));
      m_Aide.AddParameter(u"@dwMatchID", static_cast<LONGLONG>(r.dwMatchID));
      m_Aide.AddParameter(u"@dwMatchNo", static_cast<LONGLONG>(r.dwMatchNO));
      m_Aide.AddParameter(u"@wRank", r.wRank);
      m_Aide.AddParameter(u"@lMatchScore", static_cast<LONGLONG>(r.lMatchScore));
      m_Aide.AddParameter(u"@dwGold", static_cast<LONGLONG>(r.dwGold));
      // Going through LONG first restores the sign: 0xFFFFFFFF is passed as -1, not as 4294967295.
      m_Aide.AddParameter(u"@dwLoveLiness", static_cast<LONGLONG>(static_cast<LONG>(r.dwLoveLiness)));
      m_Aide.AddParameter(u"@dwClientAddr", static_cast<LONGLONG>(r.dwClientAddr));
      m_Aide.AddParameterOutput(u"@strErrorDescribe", m_szDescribe, 256);
      answer.lReturn = m_Aide.ExecuteProcess(u"GSP_GR_MatchReward", false);
      // Unlike fee and quit, a reward sets neither a result id nor bHasAnswer; the caller has only
      // lReturn to go by.
      return true;
    }
    case DBR_GR_ENTER_MATCH: {
      if (wDataSize != sizeof(DBR_GR_EnterMatch)) return false;
      DBR_GR_EnterMatch r;
      std::memcpy(&r, pData, sizeof r);
      // Both copies stay in scope until ExecuteProcess has returned, so the pointers bound below
      // remain valid for the call.
      std::u16string first = Bounded(r.szFirst), second = Bounded(r.szSecond);
      m_Aide.ResetParameter();
      m_Aide.AddParameter(u"@dwUserID", static_cast<INT>(r.dwUserID));
      m_Aide.AddParameter(u"@strFirst", first.c_str());
      m_Aide.AddParameter(u"@dwFlag", static_cast<LONGLONG>(r.dwFlag));
      m_Aide.AddParameter(u"@strSecond", second.c_str());
      m_Aide.AddParameterOutput(u"@strErrorDescribe", m_szDescribe, 256);
      answer.lReturn = m_Aide.ExecuteProcess(u"GSP_GR_EnterMatch", false);
      return true;
    }
    case DBR_GR_PERSONAL_PARAMETER:
    case DBR_GR_QUERY_USER_ROOM_SCORE: {
      // Both requests carry a bare DWORD, which is a kind id for the first and a user id for the
      // second.
      if (wDataSize != sizeof(DWORD)) return false;
      DWORD value = 0;
      std::memcpy(&value, pData, sizeof value);
      m_Aide.ResetParameter();
      if (wRequestID == DBR_GR_PERSONAL_PARAMETER) {
        m_Aide.AddParameter(u"@dwKindID", static_cast<INT>(value));
        answer.lReturn = m_Aide.ExecuteProcess(u"GSP_GR_QueryPersonalParameter", true);
      } else {
        m_Aide.AddParameter(u"@dwUserID", static_cast<INT>(value));
        answer.lReturn = m_Aide.ExecuteProcess(u"GSP_GR_QueryUserRoomScore", true);
      }
      return true;
    }
    default:
      return false;
  }
}
