/*
 * Keeps the graphics part's initiated flag and answers the drawing, target and texture calls with
 * fixed results. Initiate and Shutdown switch the flag, and the destructor goes through Shutdown
 * as well.
 */
#include "CEngineGraphics.h"

CEngineGraphics::CEngineGraphics(EngineContext& context) : context_(context) {}
CEngineGraphics::~CEngineGraphics() { Shutdown(); }

bool CEngineGraphics::Initiate() {
  initiated_ = true;
  return true;
}
// Just clears the flag, so calling it again from the destructor does no harm.
void CEngineGraphics::Shutdown() { initiated_ = false; }

void CEngineGraphics::SetTextureFilter(bool) {}
bool CEngineGraphics::SwitchWindowed(bool) { return true; }
void CEngineGraphics::FrameRateChanged(int, int) {}
void CEngineGraphics::Resize(int, int) {}

void CEngineGraphics::SaveScreenshot(const char*) {}
// Returns false for each target, so a caller that checks the result does not go on to draw.
bool CEngineGraphics::BeginScene(HTARGET) { return false; }
void CEngineGraphics::FinishScene() {}
void CEngineGraphics::Clear(DWORD) {}
void CEngineGraphics::DrawLine(float, float, float, float, DWORD, float) {}
void CEngineGraphics::DrawTriangle(const hgeTriangleData*) {}
void CEngineGraphics::DrawQuad(const hgeQuadData*) {}
// Null means no vertex buffer to fill; the count behind the last argument is not written.
hgeVertexData* CEngineGraphics::OpenBatch(int, HTEXTURE, int, int*) { return nullptr; }
void CEngineGraphics::CloseBatch(int) {}
void CEngineGraphics::SetClipRect(int, int, int, int) {}
void CEngineGraphics::SetViewTransform(float, float, float, float, float, float, float) {}
// Handle 0 stands for no target, as it does for textures below.
HTARGET CEngineGraphics::TargetMake(int, int, bool) { return 0; }
void CEngineGraphics::TargetRelease(HTARGET) {}
HTEXTURE CEngineGraphics::TargetTexture(HTARGET) { return 0; }
HTEXTURE CEngineGraphics::TextureMake(int, int) { return 0; }
HTEXTURE CEngineGraphics::TextureLoadImage(const char*, DWORD, bool) { return 0; }
void CEngineGraphics::TextureRelease(HTEXTURE) {}
int CEngineGraphics::TextureWidth(HTEXTURE, bool) { return 0; }
int CEngineGraphics::TextureHeight(HTEXTURE, bool) { return 0; }
// Returns no pixel pointer, so the result must be tested before use.
DWORD* CEngineGraphics::TextureLockPixels(HTEXTURE, bool, int, int, int, int) { return nullptr; }
void CEngineGraphics::TextureUnlockPixels(HTEXTURE) {}
