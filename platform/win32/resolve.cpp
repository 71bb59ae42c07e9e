/*
 * Converts dotted addresses directly and gives names to a detached thread that runs the resolver.
 * The caller waits on a Lookup shared with that thread, and either side may let go of it first. A
 * counter taken before the thread starts and given back when it ends limits how many run.
 */
#include "resolve.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace win32 {

namespace {

bool SystemResolve(const std::string& name, DWORD& address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  bool resolved = false;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) == 0 && found != nullptr) {
    // The hints ask for AF_INET only, which makes this cast valid.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    resolved = true;
  }
  if (found != nullptr) freeaddrinfo(found);
  return resolved;
}

std::mutex g_resolverLock;
NameResolver g_resolver;
// Lookup threads that have not finished, the ones no caller waits for any more too.
std::atomic<int> g_running{0};

// What the lookup thread and the waiting caller share; the last of them frees it.
struct Lookup {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  bool resolved = false;
  DWORD address = 0;
};

}  // namespace

void SetNameResolver(NameResolver resolver) {
  std::lock_guard<std::mutex> guard(g_resolverLock);
  g_resolver = std::move(resolver);
}

bool LookUpIPv4(const std::string& name, DWORD& address, DWORD timeoutMs) {
  if (name.empty()) return false;
  in_addr dotted{};
  if (inet_pton(AF_INET, name.c_str(), &dotted) == 1) {
    address = dotted.s_addr;
    return true;
  }
  NameResolver resolver;
  {
    std::lock_guard<std::mutex> guard(g_resolverLock);
    // Copied under the lock, so SetNameResolver can replace the resolver while a lookup runs.
    resolver = g_resolver ? g_resolver : NameResolver(&SystemResolve);
  }
  // fetch_add returns the old count: with 4 running it gives 4, and this call takes its own
  // increment back.
  if (g_running.fetch_add(1) >= kMaxNameLookups) {
    --g_running;
    return false;
  }
  auto lookup = std::make_shared<Lookup>();
  try {
    // Captures copies, because the caller's name and address may be gone once it has timed out.
    std::thread([lookup, resolver, name] {
      DWORD found = 0;
      bool resolved = resolver(name, found);
      {
        std::lock_guard<std::mutex> guard(lookup->lock);
        lookup->resolved = resolved;
        lookup->address = found;
        lookup->finished = true;
        lookup->done.notify_all();
      }
      --g_running;
    }).detach();
  } catch (const std::system_error&) {
    // No thread started, so nothing else would lower the count.
    --g_running;
    return false;
  }
  std::unique_lock<std::mutex> guard(lookup->lock);
  if (!lookup->done.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return lookup->finished; }))
    return false;
  if (lookup->resolved) address = lookup->address;
  return lookup->resolved;
}

}  // namespace win32
