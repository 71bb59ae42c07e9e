// What the machine and our library files say about themselves. Any thread.
#pragma once

#include <string>

#include "types.h"

namespace win32 {

// The hardware address of the first real network adapter: adapters backed by a device
// first, then other Ethernet adapters that are not plainly virtual (bridges, veth, ifb,
// tun/tap), each group in interface-index order; loopback and all-zero addresses never.
// False when none can be read. The folder is there for tests.
bool ReadAdapterAddress(BYTE address[6], const std::string& netFolder = "/sys/class/net");

// The installation's machine identifier (/etc/machine-id, else /var/lib/dbus/machine-id),
// empty when neither can be read.
std::string ReadMachineIdentity();

// The stamp of ModuleVersionStamp.h in an ELF file: the version word (its four parts' low
// bytes, the first part in the top byte) and the parts. False, with 0, when the file
// cannot be read, is not ELF or carries no stamp.
bool ReadModuleVersion(const std::string& path, DWORD& version, WORD parts[4] = nullptr);

}  // namespace win32
