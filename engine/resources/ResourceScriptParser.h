// Parses resource scripts into a cache's descriptors: includes, base resources, and one
// block parser per kind. Problems go to the engine log and parsing goes on. One thread.
#pragma once

#include <memory>
#include <string>

class HGE;
class hgeScriptReader;
struct ResDesc;

// Where the parser finds the engine and the declarations made so far, and hands over
// each new one: the resource cache that runs the parse.
class IResourceScriptSink {
 public:
  virtual HGE* Engine() const = 0;
  // The first declaration of that kind and name, or null.
  virtual ResDesc* FindDescriptor(int kind, const char* name) const = 0;
  virtual void AddDescriptor(std::unique_ptr<ResDesc> desc) = 0;

 protected:
  ~IResourceScriptSink() = default;
};

class ResourceScriptParser {
 public:
  explicit ResourceScriptParser(IResourceScriptSink& cache) : cache_(cache) {}

  // Parses the script and the scripts it includes; includer reports problems with the
  // script itself (null at the top level).
  void Parse(const char* scriptname, hgeScriptReader* includer);

 private:
  void ParseBlock(hgeScriptReader& reader, int kind, const std::string& name, ResDesc* base);

  IResourceScriptSink& cache_;
};
