// Values between the layer's Variant and PostgreSQL's text form.
#pragma once

#include <optional>
#include <string>

#include "db/Variant.h"

namespace db {

enum class DataType : DWORD;

// A result value of the given type OID (text form; null as MakeNull).
Variant DecodeValue(unsigned int typeOid, const char* text, bool isNull);
// The text form of a parameter value for a parameter of the given type; nullopt for NULL.
// Throws Error when the value cannot be carried (a text holding a zero character, a date
// for a number, ...).
std::optional<std::string> EncodeValue(DataType type, const Variant& value);

// Type OIDs the layer knows.
inline constexpr unsigned int kOidBool = 16, kOidName = 19, kOidInt8 = 20, kOidInt2 = 21, kOidInt4 = 23,
                              kOidText = 25, kOidOid = 26, kOidFloat4 = 700, kOidFloat8 = 701, kOidBpchar = 1042,
                              kOidVarchar = 1043, kOidDate = 1082, kOidTime = 1083, kOidTimestamp = 1114,
                              kOidTimestampTz = 1184, kOidNumeric = 1700, kOidRefcursor = 1790;

}  // namespace db
