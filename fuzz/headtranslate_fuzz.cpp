// A web server's response head as the downloader reads it, and every line of it.
#include "CHeadTranslate.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0xFFFF) return 0;
  std::vector<BYTE> head(data, data + size);
  CHeadTranslate t;
  t.SetHeadData(head.data(), WORD(size));
  WCHAR line[64];
  for (WORD i = 0; i < 300; ++i)
    if (t.GetLineString(i, line, WORD(1 + i % 64)) == 0 && i > 0) break;
  (void)t.GetTotalFileSize();
  const WCHAR* tag = t.GetFileEntityTag();
  while (*tag) ++tag;
  return 0;
}
