/*
 * Keeps the platform database settings and registers one instance in a static pointer, which the
 * default constructor sets and the destructor clears.
 */
#include "CModuleDBParameter.h"

#include <cstring>

CModuleDBParameter* CModuleDBParameter::m_pModuleDBParameter = nullptr;

CModuleDBParameter::CModuleDBParameter() : m_PlatformDBParameter{} {
  if (!m_pModuleDBParameter) m_pModuleDBParameter = this;
}

// A copy does not register itself, so destroying one leaves the static pointer alone.
CModuleDBParameter::CModuleDBParameter(const CModuleDBParameter& other)
    : m_PlatformDBParameter(other.m_PlatformDBParameter) {}

CModuleDBParameter& CModuleDBParameter::operator=(const CModuleDBParameter& other) {
  m_PlatformDBParameter = other.m_PlatformDBParameter;
  return *this;
}

CModuleDBParameter::~CModuleDBParameter() {
  // The password must not linger in freed memory.
  volatile BYTE* bytes = reinterpret_cast<volatile BYTE*>(&m_PlatformDBParameter);
  // Writing through volatile keeps the compiler from dropping stores to an object about to die.
  for (std::size_t i = 0; i < sizeof(m_PlatformDBParameter); ++i) bytes[i] = 0;
  if (m_pModuleDBParameter == this) m_pModuleDBParameter = nullptr;
}

void CModuleDBParameter::SetPlatformDBParameter(const tagDataBaseParameter& parameter) {
  m_PlatformDBParameter = parameter;
}
