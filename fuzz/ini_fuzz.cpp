// Settings files: the document reader and writer, and the platform calls that copy lists and
// texts into buffers of any size.
#include "FuzzInput.h"
#include "IniDocument.h"
#include "profile.h"

using win32::IniDocument;

#include <vector>

// The first input byte sets the buffer size, 0 to 47 characters (a byte of 50 gives 2), and the
// rest is the settings text. That text is parsed in memory first. The same bytes then go to a file
// for the profile calls, with section and key names taken from the parsed document.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  DWORD room = in.Byte() % 48;
  std::string bytes = in.Rest();

  IniDocument doc = IniDocument::Parse(bytes);
  for (const auto& section : doc.SectionNames()) {
    for (const auto& key : doc.KeyNames(section)) (void)doc.Get(section, key);
    (void)doc.SectionLines(section);
  }
  IniDocument again = IniDocument::Parse(doc.Serialize());
  (void)again.SectionNames();

  static std::u16string file;
  if (file.empty()) {
    std::string path = FuzzScratchFile("settings.ini", "");
    file.assign(path.begin(), path.end());
  }
  // The path is built once, but the file is rewritten on each run, so the calls below read this
  // input and not the last one.
  FuzzScratchFile("settings.ini", bytes);
  // One element more than `room` keeps the vector non-empty. With a room of 0 `exact` is empty,
  // and the calls get a null buffer with size 0.
  std::vector<WCHAR> out(room + 1, 0xAAAA);
  // Exactly `room` characters, so that a write past them is seen.
  std::vector<WCHAR> exact(out.begin(), out.begin() + room);
  GetPrivateProfileSectionNamesW(exact.empty() ? nullptr : exact.data(), room, file.c_str());
  std::vector<std::u16string> sections = doc.SectionNames();
  if (!sections.empty()) {
    const std::u16string& s = sections.front();
    GetPrivateProfileSectionW(s.c_str(), exact.empty() ? nullptr : exact.data(), room, file.c_str());
    // A null key asks for the names of the keys in the section, and a null section, as in the last
    // call, for the names of the sections.
    GetPrivateProfileStringW(s.c_str(), nullptr, u"", exact.empty() ? nullptr : exact.data(), room, file.c_str());
    for (const auto& key : doc.KeyNames(s)) {
      GetPrivateProfileStringW(s.c_str(), key.c_str(), u"d", exact.empty() ? nullptr : exact.data(), room,
                               file.c_str());
      GetPrivateProfileIntW(s.c_str(), key.c_str(), 7, file.c_str());
    }
  }
  GetPrivateProfileStringW(nullptr, nullptr, u"", exact.empty() ? nullptr : exact.data(), room, file.c_str());
  return 0;
}
