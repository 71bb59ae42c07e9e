// One game's (or the engine's) placeholder data. Each generator lives in a file of its own
// under generators/ and registers itself with DATAKIT_GENERATOR; the datakit program runs
// the registered ones. Generators are stateless.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DataFolder.h"

class DataGenerator {
 public:
  virtual ~DataGenerator() = default;
  // The name chosen on the command line and given to its pack.
  virtual const char* Name() const = 0;
  virtual const char* Description() const = 0;
  // Writes the files into the folder; false (with the folder's error) on failure.
  virtual bool Generate(DataFolder& folder) const = 0;
};

// The registered generators, in name order.
std::vector<const DataGenerator*> RegisteredGenerators();
const DataGenerator* FindGenerator(const std::string& name);

struct DataGeneratorRegistration {
  explicit DataGeneratorRegistration(std::unique_ptr<DataGenerator> generator);
};

#define DATAKIT_GENERATOR(Class) \
  static const DataGeneratorRegistration datakit_registration_##Class(std::make_unique<Class>())
