// Parses resource scripts into a cache's descriptors: includes, base resources, and one
// block parser per kind. Problems go to the engine log and parsing goes on. One thread.
#pragma once

#include <string>

class hgeResourceCache;
class hgeScriptReader;
struct ResDesc;

class ResourceScriptParser {
 public:
  explicit ResourceScriptParser(hgeResourceCache& cache) : cache_(cache) {}

  // Parses the script and the scripts it includes; includer reports problems with the
  // script itself (null at the top level).
  void Parse(const char* scriptname, hgeScriptReader* includer);

 private:
  void ParseBlock(hgeScriptReader& reader, int kind, const std::string& name, ResDesc* base);

  hgeResourceCache& cache_;
};
