// The folder a generator writes into: a disk root that the engine reaches under an engine
// name prefix (empty when the root is the program folder). Keeps the files it wrote, packs
// them into zip packs and scrambles them. One thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class DataFolder {
 public:
  // root: a disk folder; prefix: how the engine names it, with a trailing '\' ("" or
  // "data\").
  DataFolder(std::string root, std::string prefix = "");

  // The engine's name of a file of this folder; rel uses '\' or '/'.
  std::string EngineName(std::string_view rel) const;
  // The engine's name in double quotes, as resource scripts write file names.
  std::string QuotedName(std::string_view rel) const;
  std::string DiskPath(std::string_view rel) const;

  // Writes (replaces) a file; false with an error on failure.
  bool Write(std::string_view rel, std::string_view bytes);
  bool CopyFrom(const std::string& diskSource, std::string_view rel);

  // The files written since the start (or the last Forget), as given.
  const std::vector<std::string>& Files() const { return files_; }
  void Forget() { files_.clear(); }

  // Moves the given files into a zip pack at rel (entries under their engine names),
  // encrypted with password when it is not empty. The pack itself is not listed.
  bool Pack(std::string_view rel, const std::vector<std::string>& files, const std::string& password);
  // Scrambles the given files in place with the engine's scrambling values.
  bool Scramble(const std::vector<std::string>& files);

  const std::string& Error() const { return error_; }

 private:
  bool Fail(const std::string& what);

  std::string root_;
  std::string prefix_;
  std::vector<std::string> files_;
  std::string error_;
};
