// URLs as a download list or a server hands them over: cracked into parts and canonicalised
// under each flag, into buffers of any size.
#include "FuzzInput.h"
#include "Url.h"

#include <vector>

// Byte one picks the flags, byte two the buffer sizes. The remaining bytes are paired, low byte
// first, into UTF-16 units, and an odd last byte is dropped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  std::uint8_t flags = in.Byte();
  std::uint8_t room = in.Byte();
  std::string bytes = in.Rest();
  std::u16string url;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    url.push_back(char16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8)));
  const DWORD all[] = {ICU_ESCAPE, ICU_NO_ENCODE, ICU_DECODE, ICU_NO_META, ICU_ENCODE_SPACES_ONLY, ICU_BROWSER_MODE};
  DWORD f = 0;
  // Bits 0 to 5 each switch on one flag: 0x05 gives ICU_ESCAPE and ICU_DECODE. Bit 6 is kept for
  // the length argument below.
  for (int i = 0; i < 6; ++i)
    if (flags & (1 << i)) f |= all[i];

  std::vector<WCHAR> parts[6];
  // Each part gets 1 to 40 characters, so none of the six buffers is empty and each data() pointer
  // is usable.
  for (auto& p : parts) p.assign(room % 40 + 1, 0);
  URL_COMPONENTSW c{};
  c.dwStructSize = sizeof c;
  c.lpszScheme = parts[0].data(), c.dwSchemeLength = DWORD(parts[0].size());
  c.lpszHostName = parts[1].data(), c.dwHostNameLength = DWORD(parts[1].size());
  c.lpszUserName = parts[2].data(), c.dwUserNameLength = DWORD(parts[2].size());
  c.lpszPassword = parts[3].data(), c.dwPasswordLength = DWORD(parts[3].size());
  c.lpszUrlPath = parts[4].data(), c.dwUrlPathLength = DWORD(parts[4].size());
  c.lpszExtraInfo = parts[5].data(), c.dwExtraInfoLength = DWORD(parts[5].size());
  // With bit 6 set the length is passed explicitly; otherwise 0 makes the call read up to the
  // terminating null. Of the chosen flags, only ICU_ESCAPE and ICU_DECODE go through here.
  InternetCrackUrlW(url.c_str(), flags & 0x40 ? DWORD(url.size()) : 0, f & (ICU_ESCAPE | ICU_DECODE), &c);

  URL_COMPONENTSW pointers{};  // lengths only: parts point into the URL
  pointers.dwStructSize = sizeof pointers;
  // With a null pointer beside it, the 1 is no capacity: any nonzero length requests that part.
  pointers.dwSchemeLength = pointers.dwHostNameLength = pointers.dwUserNameLength = 1;
  pointers.dwPasswordLength = pointers.dwUrlPathLength = pointers.dwExtraInfoLength = 1;
  InternetCrackUrlW(url.c_str(), 0, 0, &pointers);

  std::vector<WCHAR> out(room + 1u, 0);
  // In and out: it enters as the capacity, 1 to 256 characters, and the call may overwrite it, so
  // it is set just before.
  DWORD length = DWORD(out.size());
  InternetCanonicalizeUrlW(url.c_str(), out.data(), &length, f);
  win32::UrlUnescape(url);
  return 0;
}
