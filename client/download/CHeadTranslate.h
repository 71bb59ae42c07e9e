// One HTTP response head: its content length, entity tag and lines. The head bytes
// are not copied: they must outlive the object's use of them (SetHeadData again or
// CleanData before they change). The owner's thread only.
#pragma once

#include "DownLoadDefine.h"

class DOWNLOAD_API CHeadTranslate {
 public:
  CHeadTranslate() = default;
  virtual ~CHeadTranslate() = default;

  void SetHeadData(BYTE* pcbHeadData, WORD wHeadSize);
  void CleanData();

  DWORD GetTotalFileSize() const { return m_dwTotalFileSize; }
  const WCHAR* GetFileEntityTag() const { return m_szEntityTag; }
  // Line `wIndex` (0 = the status line) as text, cut to wBufferSize - 1 characters.
  WORD GetLineString(WORD wIndex, WCHAR* pszBuffer, WORD wBufferSize) const;

  // A "Content-Length: " line with a count that fits 32 bits.
  bool HasContentLength() const { return m_bLengthGiven; }
  // A "Content-Length: " line that is not such a count, or two lines that disagree.
  bool HasBadContentLength() const { return m_bLengthBad; }
  // A transfer coding other than identity: the body is not the file's bytes.
  bool HasTransferCoding() const { return m_bTransferCoding; }

 private:
  void TranslateLine(const char* line, std::size_t length);

  const BYTE* m_pcbHeadData = nullptr;
  WORD m_wHeadSize = 0;
  DWORD m_dwTotalFileSize = 0;
  WCHAR m_szEntityTag[32] = {};
  bool m_bLengthGiven = false;
  bool m_bLengthBad = false;
  bool m_bTransferCoding = false;
};
