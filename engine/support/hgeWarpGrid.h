// A textured mesh of columns x rows vertices over a rectangle of a texture, drawn as a grid
// of quads whose corners can be displaced and coloured one by one. Owns its vertices and one
// engine reference. Used on the engine's thread.
#pragma once

#include <vector>

#include "HGE.h"

class hgeWarpGrid {
 public:
  // Most vertices a grid has: its cells are drawn as quads, and one batch of the device
  // holds 16384 of them.
  static constexpr int kMaxNodes = 16384;
  // Whether a grid of cols x rows vertices can be made.
  static bool Fits(long long cols, long long rows) { return cols > 0 && rows > 0 && cols * rows <= kMaxNodes; }

  // A grid past kMaxNodes is made empty (no vertices).
  hgeWarpGrid(int cols, int rows);
  ~hgeWarpGrid();
  hgeWarpGrid(const hgeWarpGrid&) = delete;
  hgeWarpGrid& operator=(const hgeWarpGrid&) = delete;

  void SetTexture(HTEXTURE tex) { quad.tex = tex; }
  void SetBlendMode(int blend) { quad.blend = blend; }
  void SetSourceRect(float x, float y, float w, float h);
  // Every vertex back on its regular position, with this colour and z; u and v stay.
  void Clear(DWORD col = 0xFFFFFFFF, float z = 0.5f);

  // Offset of a vertex from its regular position; out-of-range nodes are ignored.
  void SetDisplacement(int col, int row, float dx, float dy);
  void SetColor(int col, int row, DWORD color);
  void SetZ(int col, int row, float z);
  // Draws (columns-1) x (rows-1) quads with the grid's top-left corner at (x, y).
  void Render(float x, float y);

  HTEXTURE GetTexture() const { return quad.tex; }
  int GetBlendMode() const { return quad.blend; }
  int GetRows() const { return nRows; }
  int GetCols() const { return nCols; }
  // Null for a node outside the grid.
  const hgeVertexData* GetNode(int col, int row) const;

 private:
  hgeVertexData* Node(int col, int row);

  std::vector<hgeVertexData> disp_array;
  int nRows, nCols;
  float cellw, cellh;
  float tx, ty, width, height;
  hgeQuadData quad;
  HGE* hge;
};
