/*
 * Owns the generators that register themselves and hands out plain pointers to them, by name or
 * sorted.
 */
#include "DataGenerator.h"

#include <algorithm>
#include <cstring>

namespace {
std::vector<std::unique_ptr<DataGenerator>>& Registry() {
  // A static inside the function is built on first use, so registrations from other files find it
  // ready in whatever order they run.
  static std::vector<std::unique_ptr<DataGenerator>> generators;
  return generators;
}
}  // namespace

DataGeneratorRegistration::DataGeneratorRegistration(std::unique_ptr<DataGenerator> generator) {
  Registry().push_back(std::move(generator));
}

std::vector<const DataGenerator*> RegisteredGenerators() {
  std::vector<const DataGenerator*> out;
  for (const auto& g : Registry()) out.push_back(g.get());
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return std::strcmp(a->Name(), b->Name()) < 0; });
  return out;
}

const DataGenerator* FindGenerator(const std::string& name) {
  for (const auto& g : Registry())
    if (name == g->Name()) return g.get();
  return nullptr;
}
