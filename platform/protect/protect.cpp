/*
 * Seals bytes into a self-describing blob and opens such blobs again, with a key read from disk on
 * each call. Protect and Unprotect both get the key through LoadKey, which makes a missing key
 * file for Protect but not for Unprotect. The blob carries an id of its key, so Unprotect can tell
 * a foreign key from altered data before it decrypts. Failures come back as a status with a text
 * and no bytes, and the key is wiped from memory when the call ends.
 */
#include "protect.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "registry.h"

namespace win32 {
namespace {

// Blob: magic, format, key id, nonce, cipher text, tag. Everything before the cipher text
// is authenticated with it.
constexpr char kMagic[4] = {'H', 'V', 'K', 'P'};
// Stored as byte 4 of the blob. Unprotect refuses any other value, so a change of the layout needs
// a new number here.
constexpr unsigned char kFormat = 1;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kIdSize = 8;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// 4 + 1 + 8 + 12 = 25 bytes, so a blob is 41 bytes longer than its plain text. The offsets 4, 5
// and 5 + kIdSize used below follow from this order and must change with it.
constexpr std::size_t kHeadSize = sizeof(kMagic) + 1 + kIdSize + kNonceSize;

// Holds key bytes and wipes them when it goes.
struct Key {
  std::array<unsigned char, kKeySize> bytes{};
  // OPENSSL_cleanse is used because a plain memset of memory about to go away may be optimised
  // out.
  ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

ProtectResult Fail(ProtectStatus status, std::string error) {
  ProtectResult r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

// The key lives beside the registry hive: the hive's path is cut at its last slash.
std::string KeyFolder() {
  std::string hive = RegistryHivePath();
  return hive.substr(0, hive.find_last_of('/'));
}

// Makes each folder along the path in turn: "/a/b" tries "/a", then "/a/b", and the pass where
// find returns npos takes the whole path. A folder that exists already is accepted and keeps its
// mode; new ones get 0700.
bool MakeFolders(const std::string& folder) {
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    pos = folder.find('/', pos + 1);
    std::string partial = folder.substr(0, pos);
    if (partial.empty()) continue;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// A key id that tells our key from another without saying anything of the key.
bool KeyId(const Key& key, unsigned char (&id)[kIdSize]) {
  static const char kLabel[] = "halvik protect key id";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok = ctx != nullptr && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
            EVP_DigestUpdate(ctx, kLabel, sizeof(kLabel) - 1) == 1 &&
            EVP_DigestUpdate(ctx, key.bytes.data(), key.bytes.size()) == 1 &&
            EVP_DigestFinal_ex(ctx, digest, &size) == 1 && size >= kIdSize;
  EVP_MD_CTX_free(ctx);
  if (ok) std::memcpy(id, digest, kIdSize);
  return ok;
}

// Missing is kept apart from Unsafe because only a missing file may be replaced by a new key. A
// file that is there but refused is left as it is.
enum class KeyRead { Ok, Missing, Unsafe };

// Only a regular file of ours, readable by us alone, of the exact size, is taken.
KeyRead ReadKey(const std::string& path, Key& key, std::string& error) {
  // O_NOFOLLOW makes open fail on a symbolic link in the last part of the path, which ends as
  // Unsafe and not as Missing.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return KeyRead::Missing;
    error = "the protection key file " + path + " cannot be opened: " + std::strerror(errno);
    return KeyRead::Unsafe;
  }
  struct stat st {};
  KeyRead result = KeyRead::Unsafe;
  // The checks ask the open descriptor, not the path, so they hold for the very file that is read
  // below even if the name is given to another meanwhile.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "the protection key file " + path + " is not a regular file";
  } else if (st.st_uid != geteuid()) {
    error = "the protection key file " + path + " belongs to another user";
  } else if ((st.st_mode & 077) != 0) {
    // Any permission bit for group or others refuses the file: 0644 & 077 is 044, while 0600 & 077
    // is 0.
    error = "the protection key file " + path + " may be read by others (mode must be 0600)";
  } else if (st.st_size != off_t(kKeySize) || read(fd, key.bytes.data(), kKeySize) != ssize_t(kKeySize)) {
    error = "the protection key file " + path + " is damaged";
  } else {
    result = KeyRead::Ok;
  }
  close(fd);
  return result;
}

// Writes a new random key beside the path and links it into place, so a reader never sees
// half a key and two processes that race agree on the one that got there first.
bool CreateKey(const std::string& path, std::string& error) {
  Key fresh;
  if (RAND_bytes(fresh.bytes.data(), int(kKeySize)) != 1) {
    error = "no random bytes for a protection key";
    return false;
  }
  // The temporary file is in the same folder because a hard link cannot cross file systems.
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = "the protection key file " + path + " cannot be made: " + std::strerror(errno);
    return false;
  }
  // The bytes are synced before the link is made, so the final name is not given to a key that has
  // yet to reach the disk.
  bool ok = fchmod(fd, 0600) == 0 && write(fd, fresh.bytes.data(), kKeySize) == ssize_t(kKeySize) && fsync(fd) == 0;
  // close stands first so that it runs even when an earlier step failed.
  ok = close(fd) == 0 && ok;
  // link does not replace an existing file. EEXIST means another process made its key first, which
  // counts as success: LoadKey reads the path again and takes that key, and ours is dropped.
  if (ok && link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) ok = false;
  if (!ok) error = "the protection key file " + path + " cannot be written: " + std::strerror(errno);
  // Needed after success too, since the key then has two names and only the final one should stay.
  unlink(temp.c_str());
  return ok;
}

// Fills key, or fills failure and returns false. With create set, a missing file is made and then
// read back through ReadKey, so a new key passes the same checks and a lost race yields the
// winner's key.
bool LoadKey(bool create, Key& key, ProtectResult& failure) {
  std::string path = ProtectKeyPath();
  std::string error;
  KeyRead r = ReadKey(path, key, error);
  if (r == KeyRead::Missing && create) {
    if (!MakeFolders(KeyFolder())) {
      failure = Fail(ProtectStatus::KeyUnavailable, "the folder " + KeyFolder() + " cannot be made");
      return false;
    }
    if (!CreateKey(path, error)) {
      failure = Fail(ProtectStatus::KeyUnavailable, error);
      return false;
    }
    r = ReadKey(path, key, error);
  }
  if (r == KeyRead::Missing) error = "there is no protection key file " + path;
  if (r != KeyRead::Ok) {
    failure = Fail(ProtectStatus::KeyUnavailable, error);
    return false;
  }
  return true;
}

}  // namespace

std::string ProtectKeyPath() { return KeyFolder() + "/protect.key"; }

ProtectResult Protect(std::string_view plain) {
  Key key;
  ProtectResult failure;
  if (!LoadKey(true, key, failure)) return failure;

  // GCM cipher text is as long as the plain text, so the full size is known here: 6 bytes of text
  // give 25 + 6 + 16 = 47.
  std::string blob(kHeadSize + plain.size() + kTagSize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(blob.data());
  std::memcpy(out, kMagic, sizeof(kMagic));
  out[4] = kFormat;
  unsigned char id[kIdSize];
  if (!KeyId(key, id)) return Fail(ProtectStatus::Failed, "the key id could not be computed");
  std::memcpy(out + 5, id, kIdSize);
  unsigned char* nonce = out + 5 + kIdSize;
  // Each blob needs its own nonce: GCM loses its protection when one nonce serves twice under the
  // same key.
  if (RAND_bytes(nonce, int(kNonceSize)) != 1) return Fail(ProtectStatus::Failed, "no random bytes for a nonce");

  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0;
  int tail = 0;
  // The order is fixed: cipher, nonce length, key and nonce, then the head with a null output,
  // which authenticates it without encrypting it, then the text. The tag exists only after the
  // final call.
  bool ok = ctx != nullptr && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, int(kNonceSize), nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx, nullptr, nullptr, key.bytes.data(), nonce) == 1 &&
            EVP_EncryptUpdate(ctx, nullptr, &n, out, int(kHeadSize)) == 1 &&
            (plain.empty() || EVP_EncryptUpdate(ctx, out + kHeadSize, &n,
                                                reinterpret_cast<const unsigned char*>(plain.data()),
                                                int(plain.size())) == 1) &&
            EVP_EncryptFinal_ex(ctx, out + kHeadSize + n, &tail) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, int(kTagSize), out + kHeadSize + plain.size()) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return Fail(ProtectStatus::Failed, "the data could not be protected");
  ProtectResult r;
  r.status = ProtectStatus::Ok;
  r.bytes = std::move(blob);
  return r;
}

ProtectResult Unprotect(std::string_view blob) {
  // The size is tested first, so that the bytes read below exist and the subtraction for the text
  // size cannot go below zero. Other data is turned away here before the key file is touched.
  if (blob.size() < kHeadSize + kTagSize || std::memcmp(blob.data(), kMagic, sizeof(kMagic)) != 0 ||
      static_cast<unsigned char>(blob[4]) != kFormat)
    return Fail(ProtectStatus::NotProtected, "the data is not protected data of this format");

  Key key;
  ProtectResult failure;
  // No key is made here, since a new one could not open an existing blob.
  if (!LoadKey(false, key, failure)) return failure;
  unsigned char id[kIdSize];
  if (!KeyId(key, id)) return Fail(ProtectStatus::Failed, "the key id could not be computed");
  const auto* in = reinterpret_cast<const unsigned char*>(blob.data());
  if (std::memcmp(in + 5, id, kIdSize) != 0)
    return Fail(ProtectStatus::ForeignKey, "the data was protected for another user or under another key");

  std::size_t size = blob.size() - kHeadSize - kTagSize;
  std::string plain(size, '\0');
  unsigned char tag[kTagSize];
  std::memcpy(tag, in + kHeadSize + size, kTagSize);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0;
  int tail = 0;
  // The steps mirror Protect, with the same 25 head bytes authenticated. The tag must be set
  // before the final call, which compares it.
  bool ready = ctx != nullptr && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
               EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, int(kNonceSize), nullptr) == 1 &&
               EVP_DecryptInit_ex(ctx, nullptr, nullptr, key.bytes.data(), in + 5 + kIdSize) == 1 &&
               EVP_DecryptUpdate(ctx, nullptr, &n, in, int(kHeadSize)) == 1 &&
               (size == 0 || EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &n,
                                               in + kHeadSize, int(size)) == 1) &&
               EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag) == 1;
  // Decryption has already filled plain by now, but its bytes count only if the tag matches. Until
  // then they may be anything, so both failure paths wipe them and return none.
  bool verified = ready && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + n, &tail) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ready) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return Fail(ProtectStatus::Failed, "the data could not be unprotected");
  }
  if (!verified) {
    OPENSSL_cleanse(plain.data(), plain.size());
    return Fail(ProtectStatus::Damaged, "the protected data fails its integrity check: it was altered");
  }
  ProtectResult r;
  r.status = ProtectStatus::Ok;
  r.bytes = std::move(plain);
  return r;
}

}  // namespace win32
