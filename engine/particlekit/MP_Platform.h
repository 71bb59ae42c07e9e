// Where the kit's effect manifests are: every "*.effects" file of one folder under the
// program folder, found through the engine's file search. Engine's thread.
#pragma once

#include <string>
#include <vector>

class MP_Platform {
 public:
  explicit MP_Platform(std::string folder = "particles") : folder_(std::move(folder)) {}

  const std::string& GetFolder() const { return folder_; }
  // Engine names of the manifests, sorted.
  std::vector<std::string> ListEffectFiles() const;

 private:
  std::string folder_;
};
