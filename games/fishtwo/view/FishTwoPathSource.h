// Where fish game two's path worker takes its paths: the shared path table, the seven
// scene formations and the line and curve builders, whose second point's direction is
// measured from the origin. Load and BuildFormations run on the loading thread before
// the worker starts; the worker only reads afterwards.
#pragma once

#include <string>

#include "FishPathWorker.h"
#include "HGE.h"
#include "SceneFormations.h"

inline constexpr const char* kFishTwoPathPack = "Dunmere\\path.dat";

class FishTwoPathSource final : public IFishPathSource {
 public:
  // The path pack below the data folder prefix ("" or a folder ending in '/').
  bool LoadTable(HGE* hge, const std::string& dataPrefix, const std::string& password, float sx, float sy);
  void BuildFormations(float width, float height);

  const FishPath* TablePath(unsigned index) override;
  const FishPath* FormationPath(int formation, int index) override;
  bool FormationPause(int index, int& point, int& steps) override;
  void BuildLine(const float* x, const float* y, int count, FishPath& out, float spacing) override;
  void BuildBezier(const float* x, const float* y, int count, FishPath& out, float spacing) override;

  const SceneFormations& Formations() const { return formations_; }

 private:
  SceneFormations formations_;
};
