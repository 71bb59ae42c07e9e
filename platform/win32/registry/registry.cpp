/*
 * Answers the registry calls from the hive file and keeps no hive in memory between them. A handle
 * carries only a path and its rights, so a call that needs the data loads the file again and looks
 * that path up. Queries load it through Read. Changes pass an edit function to Change, which
 * loads, edits and saves within one locked update. Handles other than the fixed root are heap
 * objects, which the caller gives back through RegCloseKey.
 */
#include "registry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <functional>

#include "AtomicFile.h"
#include "Hive.h"
#include "text.h"

// Holds no pointer into a hive, because the hive a key was found in is gone when the call returns.
struct HKEY__ {
  std::u16string path;  // as opened, original case; empty for the root
  bool writable = false;
  bool root = false;
};

namespace {

// The root flag keeps RegCloseKey from deleting this static object.
HKEY__ g_currentUser{u"", true, true};

// Either bit is enough. KEY_WRITE (0x20006) and KEY_ALL_ACCESS (0xF003F) contain both, KEY_READ
// (0x20019) contains neither.
bool Writable(REGSAM sam) { return (sam & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0; }

// Works from the top down: for "/a/b" it makes "/a", then "/a/b", where find returns npos, substr
// takes the whole string and the loop ends. Searching from pos + 1 steps over the leading slash.
bool MakeFolders(const std::string& folder) {
  std::string partial;
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = folder.find('/', pos + 1);
    partial = folder.substr(0, pos);
    if (partial.empty()) continue;
    // EEXIST is no failure: the folder may be an old one, or another process may have made it a
    // moment ago.
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Reads the hive as it stands.
LSTATUS Read(win32::Hive& hive) {
  std::string bytes;
  win32::FileRead r = win32::ReadWholeFile(win32::RegistryHivePath(), bytes);
  if (r == win32::FileRead::Failed) return win32::ERROR_BADDB;
  // No file yet counts as an empty hive, so a first open reports a missing key and not a damaged
  // file.
  if (r == win32::FileRead::Missing) bytes.clear();
  return hive.Load(bytes) ? ERROR_SUCCESS : win32::ERROR_BADDB;
}

// Read, edit and write back under the lock; the edit returns its status and whether to write.
LSTATUS Change(const std::function<LSTATUS(win32::Hive&, bool& write)>& edit) {
  std::string path = win32::RegistryHivePath();
  std::string folder = path.substr(0, path.find_last_of('/'));
  if (!MakeFolders(folder)) return win32::ERROR_CANTWRITE;
  LSTATUS status = ERROR_SUCCESS;
  bool wrote = false;
  bool ok = win32::UpdateFileLocked(
      path,
      [&](std::string& content, bool) {
        win32::Hive hive;
        if (!hive.Load(content)) {
          status = win32::ERROR_BADDB;
          return false;
        }
        bool write = false;
        status = edit(hive, write);
        // An edit that failed or changed nothing ends here, before the content is replaced.
        if (status != ERROR_SUCCESS || !write) return false;
        content = hive.Save();
        wrote = true;
        return true;
      },
      0600);
  if (status == ERROR_SUCCESS && wrote && !ok) status = win32::ERROR_CANTWRITE;
  return status;
}

// Catches null only, so a handle must not be passed in again after RegCloseKey.
bool Valid(HKEY key) { return key != nullptr; }

// The fixed root handle stands for the root key object.
HKEY Resolve(HKEY key) { return key == HKEY_CURRENT_USER ? &g_currentUser : key; }

// Looks the path up in the hive just loaded, so a key deleted since the handle was opened is
// noticed here. If a key is created again under the same path, the old handle works again.
LSTATUS KeyOf(const win32::Hive& hive, HKEY key) {
  if (!Valid(key)) return win32::ERROR_INVALID_HANDLE;
  return hive.Exists(key->path) ? ERROR_SUCCESS : win32::ERROR_KEY_DELETED;
}

// A null name becomes the empty one, so both address the same value; building the string from null
// would be undefined.
std::u16string Name(LPCWSTR name) { return name == nullptr ? std::u16string() : std::u16string(name); }

}  // namespace

namespace win32 {
std::string RegistryHivePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // A relative XDG_CONFIG_HOME is ignored; it would make the hive depend on the working folder.
  if (config != nullptr && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr && home[0] != 0 ? home : "/tmp") + "/.config";
  }
  return base + "/HalvikGamePlatform/registry.hive";
}
}  // namespace win32

// Checks the parent before the target, so a deleted parent gives ERROR_KEY_DELETED and a missing
// target ERROR_FILE_NOT_FOUND. The rights of the new handle come from samDesired alone, not from
// hKey.
LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  // Must come before the handle is dereferenced: HKEY_CURRENT_USER is a fixed number, not the
  // address of an object.
  hKey = Resolve(hKey);
  if (phkResult == nullptr) return win32::ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (!Valid(hKey)) return win32::ERROR_INVALID_HANDLE;
  std::u16string path;
  if (!win32::Hive::Join(hKey->path, Name(lpSubKey), path)) return win32::ERROR_INVALID_PARAMETER;
  win32::Hive hive;
  if (LSTATUS s = Read(hive); s != ERROR_SUCCESS) return s;
  if (LSTATUS s = KeyOf(hive, hKey); s != ERROR_SUCCESS) return s;
  const win32::Hive::Key* key = hive.Find(path);
  // The root has no entry of its own, so an empty path without a key is still a success.
  if (!path.empty() && key == nullptr) return win32::ERROR_FILE_NOT_FOUND;
  *phkResult = new HKEY__{key != nullptr ? key->path : path, Writable(samDesired), false};
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired, void*, PHKEY phkResult,
                        DWORD* lpdwDisposition) {
  hKey = Resolve(hKey);
  if (phkResult == nullptr) return win32::ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  if (!Valid(hKey)) return win32::ERROR_INVALID_HANDLE;
  if (!hKey->writable) return win32::ERROR_ACCESS_DENIED;
  std::u16string path;
  if (!win32::Hive::Join(hKey->path, Name(lpSubKey), path)) return win32::ERROR_INVALID_PARAMETER;
  bool created = false;
  std::u16string stored = path;
  LSTATUS s = Change([&](win32::Hive& hive, bool& write) {
    if (LSTATUS k = KeyOf(hive, hKey); k != ERROR_SUCCESS) return k;
    created = hive.Create(path);
    // Opening a key that already exists changes nothing, so the file is not rewritten for it.
    write = created;
    if (const win32::Hive::Key* key = hive.Find(path)) stored = key->path;
    // The returns of a lambda without a declared return type must all have the same type, hence
    // the cast.
    return LSTATUS(ERROR_SUCCESS);
  });
  if (s != ERROR_SUCCESS) return s;
  if (lpdwDisposition != nullptr) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = new HKEY__{stored, Writable(samDesired), false};
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
  hKey = Resolve(hKey);
  if (!Valid(hKey)) return win32::ERROR_INVALID_HANDLE;
  if (!hKey->root) delete hKey;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  hKey = Resolve(hKey);
  if (!Valid(hKey)) return win32::ERROR_INVALID_HANDLE;
  if (!hKey->writable) return win32::ERROR_ACCESS_DENIED;
  // Hive::Load refuses a file with a value name over 16383 characters, so storing one would make
  // the whole hive unreadable.
  if ((lpData == nullptr && cbData != 0) || lstrlenW(lpValueName) > 16383) return win32::ERROR_INVALID_PARAMETER;
  if (dwType == REG_DWORD && cbData != 4) return win32::ERROR_INVALID_PARAMETER;
  std::u16string name = Name(lpValueName);
  std::string data(reinterpret_cast<const char*>(lpData), lpData == nullptr ? 0 : cbData);
  return Change([&](win32::Hive& hive, bool& write) {
    win32::Hive::Key* key = hive.Find(hKey->path);
    if (key == nullptr) return hKey->root ? win32::ERROR_ACCESS_DENIED : win32::ERROR_KEY_DELETED;  // the root keeps no values
    // Indexed by the folded name: setting "number" after "Number" replaces the value and its
    // spelling and adds no second one.
    key->values[win32::Hive::Fold(name)] = win32::Hive::Value{name, dwType, data};
    write = true;
    return LSTATUS(ERROR_SUCCESS);
  });
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD*, DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
  hKey = Resolve(hKey);
  if (!Valid(hKey)) return win32::ERROR_INVALID_HANDLE;
  if (lpData != nullptr && lpcbData == nullptr) return win32::ERROR_INVALID_PARAMETER;
  win32::Hive hive;
  if (LSTATUS s = Read(hive); s != ERROR_SUCCESS) return s;
  if (LSTATUS s = KeyOf(hive, hKey); s != ERROR_SUCCESS) return s;
  const win32::Hive::Key* key = hive.Find(hKey->path);
  if (key == nullptr) return win32::ERROR_FILE_NOT_FOUND;
  auto it = key->values.find(win32::Hive::Fold(Name(lpValueName)));
  if (it == key->values.end()) return win32::ERROR_FILE_NOT_FOUND;
  const win32::Hive::Value& value = it->second;
  // Set before the size check, so a caller with a short buffer still learns the kind.
  if (lpType != nullptr) *lpType = value.type;
  if (lpcbData == nullptr) return ERROR_SUCCESS;
  DWORD size = DWORD(value.data.size());
  if (lpData != nullptr) {
    if (*lpcbData < size) {
      *lpcbData = size;
      return win32::ERROR_MORE_DATA;
    }
    // Copies the bytes as stored and adds no terminating zero; text comes back terminated only if
    // it was set that way.
    value.data.copy(reinterpret_cast<char*>(lpData), size);
  }
  *lpcbData = size;
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  hKey = Resolve(hKey);
  if (!Valid(hKey)) return win32::ERROR_INVALID_HANDLE;
  if (!hKey->writable) return win32::ERROR_ACCESS_DENIED;
  std::u16string name = win32::Hive::Fold(Name(lpValueName));
  return Change([&](win32::Hive& hive, bool& write) {
    win32::Hive::Key* key = hive.Find(hKey->path);
    // Exists tells the implicit root, which has no values, from a key that was deleted.
    if (key == nullptr) return hive.Exists(hKey->path) ? win32::ERROR_FILE_NOT_FOUND : win32::ERROR_KEY_DELETED;
    write = key->values.erase(name) > 0;
    return write ? LSTATUS(ERROR_SUCCESS) : win32::ERROR_FILE_NOT_FOUND;
  });
}

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  hKey = Resolve(hKey);
  if (!Valid(hKey)) return win32::ERROR_INVALID_HANDLE;
  std::u16string path;
  // An empty sub-key is refused, so a handle cannot delete its own key this way.
  if (lpSubKey == nullptr || lpSubKey[0] == 0 || !win32::Hive::Join(hKey->path, lpSubKey, path))
    return win32::ERROR_INVALID_PARAMETER;
  return Change([&](win32::Hive& hive, bool& write) {
    if (LSTATUS k = KeyOf(hive, hKey); k != ERROR_SUCCESS) return k;
    // With a missing key ruled out first, a false from RemoveLeaf can only mean that sub-keys
    // remain.
    if (hive.Find(path) == nullptr) return win32::ERROR_FILE_NOT_FOUND;
    write = hive.RemoveLeaf(path);
    return write ? LSTATUS(ERROR_SUCCESS) : win32::ERROR_ACCESS_DENIED;
  });
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD* lpcchName, DWORD*, LPWSTR lpClass, DWORD* lpcchClass,
                      void*) {
  hKey = Resolve(hKey);
  if (!Valid(hKey)) return win32::ERROR_INVALID_HANDLE;
  if (lpName == nullptr || lpcchName == nullptr) return win32::ERROR_INVALID_PARAMETER;
  win32::Hive hive;
  if (LSTATUS s = Read(hive); s != ERROR_SUCCESS) return s;
  if (LSTATUS s = KeyOf(hive, hKey); s != ERROR_SUCCESS) return s;
  // The list is built anew for each index, so keys added or deleted between two calls can shift
  // the numbering.
  std::vector<std::u16string> children = hive.Children(hKey->path);
  if (dwIndex >= children.size()) return win32::ERROR_NO_MORE_ITEMS;
  const std::u16string& name = children[dwIndex];
  // One more for the terminating zero: "Alpha" needs room for 6 characters.
  if (*lpcchName < name.size() + 1) return win32::ERROR_MORE_DATA;
  name.copy(lpName, name.size());
  lpName[name.size()] = 0;
  *lpcchName = DWORD(name.size());
  // Key classes are not stored, so a caller that asks gets an empty one.
  if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0) lpClass[0] = 0;
  if (lpcchClass != nullptr) *lpcchClass = 0;
  return ERROR_SUCCESS;
}
