// The packet key setting: one 16-character text that every peer of the wire shares.
// Read from the environment variable HALVIK_PACKET_KEY, else from "PacketKey.ini"
// beside the program (a line "Key=..." in the section [Packet]). Never traced.
#pragma once

#include <string>

#include "types.h"

inline constexpr const char* kPacketKeyEnvironment = "HALVIK_PACKET_KEY";
inline constexpr const char* kPacketKeyFileName = "PacketKey.ini";

// The 16 key bytes from a key text: its first 16 characters; a shorter text is
// completed with zero bytes. False for an empty text.
bool PacketKeyFromText(const std::string& keyText, BYTE key[16]);

// The configured key: the environment first, then the file beside the program.
bool ReadPacketKey(BYTE key[16]);
