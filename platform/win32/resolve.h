// Host names to IPv4 addresses without holding the caller (a window thread) beyond a time
// limit: the system's resolver runs on a thread of its own, which finishes in the
// background when the caller has stopped waiting. At most kMaxNameLookups such threads
// run at once, so a resolver that hangs holds no more than that. Any thread.
#pragma once

#include <functional>
#include <string>

#include "types.h"

namespace win32 {

inline constexpr DWORD kNameLookupTimeoutMs = 5000;
// Lookups running at once; past them a name fails at once, without a thread.
inline constexpr int kMaxNameLookups = 4;

// A dotted address at once; a name through the resolver, within `timeoutMs`. The address
// in network byte order; false when the name does not resolve in time.
bool LookUpIPv4(const std::string& name, DWORD& address, DWORD timeoutMs = kNameLookupTimeoutMs);

// Tests put a resolver of their own here (empty: the system's).
using NameResolver = std::function<bool(const std::string& name, DWORD& address)>;
void SetNameResolver(NameResolver resolver);

}  // namespace win32
