// Host names to IPv4 addresses without holding the caller (a window thread) beyond a time
// limit: the system's resolver runs on a thread of its own, which finishes in the
// background when the caller has stopped waiting. Any thread.
#pragma once

#include <functional>
#include <string>

#include "types.h"

namespace win32 {

inline constexpr DWORD kNameLookupTimeoutMs = 5000;

// A dotted address at once; a name through the resolver, within `timeoutMs`. The address
// in network byte order; false when the name does not resolve in time.
bool LookUpIPv4(const std::string& name, DWORD& address, DWORD timeoutMs = kNameLookupTimeoutMs);

// Tests put a resolver of their own here (empty: the system's).
using NameResolver = std::function<bool(const std::string& name, DWORD& address)>;
void SetNameResolver(NameResolver resolver);

}  // namespace win32
