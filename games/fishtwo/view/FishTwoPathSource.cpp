/*
 * Answers the path worker's requests by forwarding them: table paths come from the process-wide
 * CPathTable, formation paths and pauses from this object's own formations_, and lines and curves
 * are built into the path the caller passes. LoadTable therefore fills a table that all instances
 * share, while BuildFormations has to run on each instance whose formations are used.
 */
#include "FishTwoPathSource.h"

#include "CPathTable.h"
#include "PathGeometry.h"

bool FishTwoPathSource::LoadTable(HGE* hge, const std::string& dataPrefix, const std::string& password, float sx,
                                  float sy) {
  return CPathTable::GetInstance().Load(hge, (dataPrefix + kFishTwoPathPack).c_str(), password, sx, sy);
}

void FishTwoPathSource::BuildFormations(float width, float height) {
  formations_.Build(width, height, SecondPointFrom::Origin);
}

const FishPath* FishTwoPathSource::TablePath(unsigned index) { return CPathTable::GetInstance().GetPath(index); }

const FishPath* FishTwoPathSource::FormationPath(int formation, int index) {
  return formations_.Path(formation, index);
}

bool FishTwoPathSource::FormationPause(int index, int& point, int& steps) {
  return formations_.Pause(index, point, steps);
}

void FishTwoPathSource::BuildLine(const float* x, const float* y, int count, FishPath& out, float spacing) {
  BuildLinePath(x, y, count, out, spacing, SecondPointFrom::Origin);
}

void FishTwoPathSource::BuildBezier(const float* x, const float* y, int count, FishPath& out, float spacing) {
  BuildBezierPath(x, y, count, out, spacing, SecondPointFrom::Origin);
}
