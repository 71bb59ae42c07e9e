// Per-user data protection: bytes sealed with AES-256-GCM under a random 256-bit key that
// is kept in the user's config folder ($XDG_CONFIG_HOME/HalvikGamePlatform/protect.key,
// folder 0700, file 0600, made on first use). A blob protected by another key, or altered
// in any byte, is refused. Anyone who can read the user's files can read the key: this
// guards stored secrets against a look at the settings, not against the user's own account.
// Neither the key nor the plain bytes are ever logged or put in an error text. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

enum class ProtectStatus {
  Ok,
  KeyUnavailable,  // the key file could not be made or read, or is not safe to use
  NotProtected,    // not a blob of this format
  ForeignKey,      // protected under another key (another user, or a key file replaced)
  Damaged,         // the integrity check failed: the blob was altered
  Failed,          // the cipher library failed
};

struct ProtectResult {
  ProtectStatus status = ProtectStatus::Failed;
  std::string bytes;  // the blob, or the plain bytes
  std::string error;  // empty when status is Ok
  bool ok() const { return status == ProtectStatus::Ok; }
};

ProtectResult Protect(std::string_view plain);
ProtectResult Unprotect(std::string_view blob);

// The key file of the current user.
std::string ProtectKeyPath();

}  // namespace win32
