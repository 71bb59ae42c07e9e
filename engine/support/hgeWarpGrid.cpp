/*
 * Keeps a row-by-row array of vertices and draws each cell by copying its four corners into one
 * shared quad. SetSourceRect computes the cell size that Clear and SetDisplacement build positions
 * from, so until it runs they place vertices around the origin. It also reads the texture's size,
 * so the texture has to be set before it.
 */
#include "hgeWarpGrid.h"

hgeWarpGrid::hgeWarpGrid(int cols, int rows)
    : nRows(Fits(cols, rows) ? rows : 0), nCols(Fits(cols, rows) ? cols : 0), cellw(0), cellh(0), tx(0), ty(0),
      width(0), height(0), quad{}, hge(hgeCreate(HGE_VERSION)) {
  quad.tex = 0;
  quad.blend = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE;
  hgeVertexData v{};
  v.z = 0.5f;
  v.col = 0xFFFFFFFF;
  disp_array.assign(static_cast<std::size_t>(nRows) * static_cast<std::size_t>(nCols), v);
}

hgeWarpGrid::~hgeWarpGrid() {
  if (hge) hge->System_Release();
}

hgeVertexData* hgeWarpGrid::Node(int col, int row) {
  if (col < 0 || row < 0 || col >= nCols || row >= nRows) return nullptr;
  return &disp_array[static_cast<std::size_t>(row) * nCols + col];
}

const hgeVertexData* hgeWarpGrid::GetNode(int col, int row) const {
  return const_cast<hgeWarpGrid*>(this)->Node(col, row);
}

void hgeWarpGrid::SetSourceRect(float x, float y, float w, float h) {
  tx = x;
  ty = y;
  width = w;
  height = h;
  // Without a texture the rectangle's own size is the divisor, so a rectangle at 0, 0 spans 0 to
  // 1.
  float tw = w, th = h;
  if (quad.tex) {
    tw = static_cast<float>(hge->Texture_Width(quad.tex));
    th = static_cast<float>(hge->Texture_Height(quad.tex));
  }
  // A single column or row has no neighbour to measure a cell by.
  cellw = nCols > 1 ? w / static_cast<float>(nCols - 1) : 0.0f;
  cellh = nRows > 1 ? h / static_cast<float>(nRows - 1) : 0.0f;
  for (int r = 0; r < nRows; ++r) {
    for (int c = 0; c < nCols; ++c) {
      hgeVertexData* v = Node(c, r);
      const float px = static_cast<float>(c) * cellw, py = static_cast<float>(r) * cellh;
      // With 3 columns, w 64, x 32 and a texture 128 wide, cellw is 32 and column 1 gets (32 + 32)
      // / 128 = 0.5.
      v->tx = tw != 0.0f ? (px + x) / tw : 0.0f;
      v->ty = th != 0.0f ? (py + y) / th : 0.0f;
      v->x = px;
      v->y = py;
    }
  }
}

void hgeWarpGrid::Clear(DWORD col, float z) {
  for (int r = 0; r < nRows; ++r) {
    for (int c = 0; c < nCols; ++c) {
      hgeVertexData* v = Node(c, r);
      v->x = static_cast<float>(c) * cellw;
      v->y = static_cast<float>(r) * cellh;
      v->col = col;
      v->z = z;
    }
  }
}

void hgeWarpGrid::SetDisplacement(int col, int row, float dx, float dy) {
  if (hgeVertexData* v = Node(col, row)) {
    // Measured from the regular position, so repeated calls replace the offset and do not add up.
    v->x = static_cast<float>(col) * cellw + dx;
    v->y = static_cast<float>(row) * cellh + dy;
  }
}

void hgeWarpGrid::SetColor(int col, int row, DWORD color) {
  if (hgeVertexData* v = Node(col, row)) v->col = color;
}

void hgeWarpGrid::SetZ(int col, int row, float z) {
  if (hgeVertexData* v = Node(col, row)) v->z = z;
}

void hgeWarpGrid::Render(float x, float y) {
  for (int r = 0; r + 1 < nRows; ++r) {
    for (int c = 0; c + 1 < nCols; ++c) {
      const hgeVertexData* corner[4] = {Node(c, r), Node(c + 1, r), Node(c + 1, r + 1), Node(c, r + 1)};
      for (int i = 0; i < 4; ++i) {
        // The corner is copied before it is moved, so drawing leaves the stored grid unchanged.
        quad.v[i] = *corner[i];
        quad.v[i].x += x;
        quad.v[i].y += y;
      }
      hge->Gfx_DrawQuad(&quad);
    }
  }
}
