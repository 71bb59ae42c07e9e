// The 2D engine's public interface: one engine object per process, made and shared by
// hgeCreate(HGE_VERSION) and given back with System_Release. Engine texts are 8-bit
// (GBK). Every operation runs on the thread that runs System_Start, except hgeCreate and
// System_Release, which any thread may call (support objects are built on loading threads).
#pragma once

#include <cstddef>
#include <cstdint>

#include "types.h"

// The high byte and the low byte are logged apart, in hex: 0x180 >> 8 is 1 and 0x180 & 0xFF is
// 0x80, printed as 1.80. hgeCreate compares the whole value, so changing it turns away callers
// built with the old number.
#define HGE_VERSION 0x180

// Handles are opaque 32-bit values; 0 = none.
using HTEXTURE = DWORD;
using HTARGET = DWORD;
using HEFFECT = DWORD;
using HMUSIC = DWORD;
using HSTREAM = DWORD;
using HCHANNEL = DWORD;

using hgeCallback = bool (*)();

// Blend bits.
enum : int {
  // Zero sets no bit, so this name only says that bit 1 is clear. It can be written into an OR,
  // but an & test against it gives 0 whatever the blend; the other zero names below behave the
  // same.
  BLEND_COLORMUL = 0,
  BLEND_COLORADD = 1,
  BLEND_ALPHAADD = 0,
  BLEND_ALPHABLEND = 2,
  BLEND_NOZWRITE = 0,
  BLEND_ZWRITE = 4,
  // Works out to 0 | 2 | 0 = 2. Each choice has a bit of its own, so adding BLEND_COLORADD gives 3
  // and adding BLEND_ZWRITE gives 6 without disturbing the rest.
  BLEND_DEFAULT = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE,
};

// Primitive kinds, by vertex count.
enum : int { HGEPRIM_LINES = 2, HGEPRIM_TRIPLES = 3, HGEPRIM_QUADS = 4 };

// The state enums share one run of numbers from 1 to 30 with none used twice: flags 1 to 8,
// callbacks 9 to 14, windows 15 and 16, values and texts after that. The separate types tie a
// state to its own setter and getter, so handing a callback state to State_SetFlag does not
// compile.
enum hgeFlagState : int {
  HGE_WINDOWED = 1,
  HGE_ZBUFFER = 2,
  HGE_TEXTUREFILTER = 3,
  HGE_USESOUND = 4,
  HGE_DONTSUSPEND = 5,
  HGE_HIDEMOUSE = 6,
  HGE_DESCRAMBLE = 7,
  HGE_TRANSLATEKEYS = 8,
};

// These states hold an hgeCallback, a plain function pointer with no context argument. A handler
// is therefore a free or static function, or a lambda without captures, and has to find its data
// by itself.
enum hgeCallbackState : int {
  HGE_FRAMEFUNC = 9,
  HGE_RENDERFUNC = 10,
  HGE_FOCUSLOSTFUNC = 11,
  HGE_FOCUSGAINFUNC = 12,
  HGE_GFXRESTOREFUNC = 13,
  HGE_EXITFUNC = 14,
};

enum hgeWindowState : int { HGE_HWND = 15, HGE_HWNDPARENT = 16 };

// The values run from 17 to 25 and then jump to 30, because the texts hold 26 to 29. A range test
// from the first to the last value would let text states through.
enum hgeValueState : int {
  HGE_SCREENWIDTH = 17,
  HGE_SCREENHEIGHT = 18,
  HGE_SCREENBPP = 19,
  HGE_SAMPLERATE = 20,
  HGE_FXVOLUME = 21,
  HGE_MUSVOLUME = 22,
  HGE_STREAMVOLUME = 23,
  HGE_FPS = 24,
  HGE_POWERSTATUS = 25,
  HGE_WINDOWPERCENT = 30,
};

enum hgeTextState : int { HGE_ICON = 26, HGE_TITLE = 27, HGE_INIFILE = 28, HGE_LOGFILE = 29 };

// The states under the names the games use.
namespace hgeState {
// Each alias has the enum type and the number of its HGE_ name, so both spellings make the same
// call. The inline keyword gives each constant a single definition shared by the source files that
// include this header.
inline constexpr hgeFlagState FlagWindowed = HGE_WINDOWED;
inline constexpr hgeFlagState FlagDepthBuffer = HGE_ZBUFFER;
inline constexpr hgeFlagState FlagTextureFilter = HGE_TEXTUREFILTER;
inline constexpr hgeFlagState FlagSound = HGE_USESOUND;
inline constexpr hgeFlagState FlagRunInactive = HGE_DONTSUSPEND;
inline constexpr hgeFlagState FlagHideCursor = HGE_HIDEMOUSE;
inline constexpr hgeFlagState FlagDescramble = HGE_DESCRAMBLE;
inline constexpr hgeFlagState FlagTranslateKeys = HGE_TRANSLATEKEYS;
inline constexpr hgeCallbackState CallbackFrame = HGE_FRAMEFUNC;
inline constexpr hgeCallbackState CallbackRender = HGE_RENDERFUNC;
inline constexpr hgeCallbackState CallbackFocusLost = HGE_FOCUSLOSTFUNC;
inline constexpr hgeCallbackState CallbackFocusGained = HGE_FOCUSGAINFUNC;
inline constexpr hgeCallbackState CallbackDeviceRestored = HGE_GFXRESTOREFUNC;
inline constexpr hgeCallbackState CallbackExitRequest = HGE_EXITFUNC;
inline constexpr hgeWindowState WindowOwn = HGE_HWND;
inline constexpr hgeWindowState WindowParent = HGE_HWNDPARENT;
inline constexpr hgeValueState ValueWidth = HGE_SCREENWIDTH;
inline constexpr hgeValueState ValueHeight = HGE_SCREENHEIGHT;
inline constexpr hgeValueState ValueColorDepth = HGE_SCREENBPP;
inline constexpr hgeValueState ValueSampleRate = HGE_SAMPLERATE;
inline constexpr hgeValueState ValueEffectVolume = HGE_FXVOLUME;
inline constexpr hgeValueState ValueMusicVolume = HGE_MUSVOLUME;
inline constexpr hgeValueState ValueStreamVolume = HGE_STREAMVOLUME;
inline constexpr hgeValueState ValueFrameRate = HGE_FPS;
inline constexpr hgeValueState ValuePowerStatus = HGE_POWERSTATUS;
inline constexpr hgeTextState TextIcon = HGE_ICON;
inline constexpr hgeTextState TextTitle = HGE_TITLE;
inline constexpr hgeTextState TextIniFile = HGE_INIFILE;
inline constexpr hgeTextState TextLogFile = HGE_LOGFILE;
inline constexpr hgeValueState ValueWindowPercent = HGE_WINDOWPERCENT;
}  // namespace hgeState

// Power status values.
enum : int { HGEPWR_AC = -1, HGEPWR_UNSUPPORTED = -2 };

// Input event types and flag bits.
enum : int {
  // Numbering starts at 1, so a zeroed record matches none of the event types. The types are plain
  // numbers and not bits: 3 is a button press, not key down plus key up.
  INPUT_KEYDOWN = 1,
  INPUT_KEYUP = 2,
  INPUT_MBUTTONDOWN = 3,
  INPUT_MBUTTONUP = 4,
  INPUT_MOUSEMOVE = 5,
  INPUT_MOUSEWHEEL = 6,
};
// One bit per flag, so a single int carries a set: Shift with Num Lock is 1 | 32 = 33. Test a flag
// with & and not with ==, since lock keys and repeat may be set beside it.
enum : int {
  HGEINP_SHIFT = 1,
  HGEINP_CTRL = 2,
  HGEINP_ALT = 4,
  HGEINP_CAPSLOCK = 8,
  HGEINP_SCROLLLOCK = 16,
  HGEINP_NUMLOCK = 32,
  HGEINP_REPEAT = 64,
};

// Virtual-key codes (mouse buttons 1, 2, 4).
enum : int {
  // The buttons look like bits but are key codes in the same number space as the keyboard, so
  // functions taking a key can take them too. Do not OR them: 1 | 2 is 3, a different code.
  HGEK_LBUTTON = 0x01, HGEK_RBUTTON = 0x02, HGEK_MBUTTON = 0x04,
  HGEK_BACKSPACE = 0x08, HGEK_TAB = 0x09, HGEK_ENTER = 0x0D, HGEK_SHIFT = 0x10, HGEK_CTRL = 0x11,
  HGEK_ALT = 0x12, HGEK_PAUSE = 0x13, HGEK_CAPSLOCK = 0x14, HGEK_ESCAPE = 0x1B, HGEK_SPACE = 0x20,
  HGEK_PGUP = 0x21, HGEK_PGDN = 0x22, HGEK_END = 0x23, HGEK_HOME = 0x24, HGEK_LEFT = 0x25,
  HGEK_UP = 0x26, HGEK_RIGHT = 0x27, HGEK_DOWN = 0x28, HGEK_INSERT = 0x2D, HGEK_DELETE = 0x2E,
  // Only the ends of the digit and letter runs are named. The codes equal ASCII digits and capital
  // letters, so the key 5 is HGEK_0 + 5 = 0x35 and the key C is HGEK_A + 2 = 0x43.
  HGEK_0 = 0x30, HGEK_9 = 0x39, HGEK_A = 0x41, HGEK_Z = 0x5A,
  HGEK_LWIN = 0x5B, HGEK_RWIN = 0x5C, HGEK_APPS = 0x5D,
  // The number pad has its own run, apart from the digit row: its 7 is HGEK_NUMPAD0 + 7 = 0x67,
  // while the upper 7 is 0x37.
  HGEK_NUMPAD0 = 0x60, HGEK_NUMPAD9 = 0x69, HGEK_MULTIPLY = 0x6A, HGEK_ADD = 0x6B,
  HGEK_SUBTRACT = 0x6D, HGEK_DECIMAL = 0x6E, HGEK_DIVIDE = 0x6F,
  // The unnamed function keys follow by offset: F5 is HGEK_F1 + 4 = 0x74.
  HGEK_F1 = 0x70, HGEK_F4 = 0x73, HGEK_F12 = 0x7B, HGEK_NUMLOCK = 0x90, HGEK_SCROLLLOCK = 0x91,
  // Punctuation is named after the US layout; on another keyboard layout the same code can print a
  // different character. The highest code here, 0xDE = 222, still fits the engine's 256-entry key
  // table.
  HGEK_SEMICOLON = 0xBA, HGEK_EQUALS = 0xBB, HGEK_COMMA = 0xBC, HGEK_MINUS = 0xBD,
  HGEK_PERIOD = 0xBE, HGEK_SLASH = 0xBF, HGEK_GRAVE = 0xC0, HGEK_LBRACKET = 0xDB,
  HGEK_BACKSLASH = 0xDC, HGEK_RBRACKET = 0xDD, HGEK_APOSTROPHE = 0xDE,
};

#pragma pack(push, 1)
// One corner of a primitive: 12 bytes of position, 4 of colour and 8 of texture coordinates.
// Gfx_OpenBatch returns a pointer to an array of these, so caller and engine must agree on each
// offset; the byte packing rules out padding.
struct hgeVertexData {
  float x, y, z;
  DWORD col;  // ARGB
  float tx, ty;
};
// Stops the build when a changed field alters the size, before two sides with different layouts
// can misread each other.
static_assert(sizeof(hgeVertexData) == 24);

// Three corners that share one texture and one blend; tex = 0 means no texture.
struct hgeTriangleData {
  hgeVertexData v[3];
  HTEXTURE tex;
  int blend;
};
// Three vertices plus a 4-byte handle and a 4-byte blend make 80 bytes.
static_assert(sizeof(hgeTriangleData) == 3 * 24 + 8);

// The fourth corner moves tex to offset 96, where the triangle has it at 72, so the two types
// cannot be cast into each other.
struct hgeQuadData {
  hgeVertexData v[4];
  HTEXTURE tex;
  int blend;
};
static_assert(sizeof(hgeQuadData) == 4 * 24 + 8);

// Filled in by Input_NextEvent through the pointer the caller gives; the record belongs to the
// caller.
struct hgeInputRecord {
  INT type;
  INT key;
  INT flags;
  INT chr;
  INT wheel;
  float x;
  float y;
};
// Five ints and two floats of 4 bytes each: 7 * 4 = 28.
static_assert(sizeof(hgeInputRecord) == 28);
#pragma pack(pop)

// Slot order is the interface; do not reorder.
class HGE {
 public:
  /* 0 */ virtual void System_Release() = 0;
  /* 1 */ virtual bool System_Initiate() = 0;
  /* 2 */ virtual void System_Close() = 0;
  /* 3 */ virtual bool System_Start() = 0;
  /* 4 */ virtual const char* System_LastError() = 0;
  /* 5 */ virtual void System_WriteLog(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  /* 6 */ virtual bool System_OpenUrl(const char* url) = 0;
  /* 7 */ virtual void System_SaveScreenshot(const char* filename = nullptr) = 0;

  /* 8 */ virtual void State_SetFlag(hgeFlagState state, bool value) = 0;
  /* 9 */ virtual void State_SetCallback(hgeCallbackState state, hgeCallback value) = 0;
  /* 10 */ virtual void State_SetWindow(hgeWindowState state, HWND value) = 0;
  /* 11 */ virtual void State_SetValue(hgeValueState state, int value) = 0;
  /* 12 */ virtual void State_SetText(hgeTextState state, const char* value) = 0;
  /* 13 */ virtual bool State_GetFlag(hgeFlagState state) = 0;
  /* 14 */ virtual hgeCallback State_GetCallback(hgeCallbackState state) = 0;
  /* 15 */ virtual HWND State_GetWindow(hgeWindowState state) = 0;
  /* 16 */ virtual int State_GetValue(hgeValueState state) = 0;
  /* 17 */ virtual const char* State_GetText(hgeTextState state) = 0;

  /* 18 */ virtual void* File_Read(const char* filename, DWORD* size = nullptr) = 0;
  /* 19 */ virtual void File_Release(void* data) = 0;
  /* 20 */ virtual bool Pack_Attach(const char* filename, const char* password = nullptr) = 0;
  /* 21 */ virtual void Pack_Detach(const char* filename) = 0;
  /* 22 */ virtual void Pack_DetachAll() = 0;
  /* 23 */ virtual char* File_FullPath(const char* filename) = 0;
  /* 24 */ virtual char* File_FindFiles(const char* mask = nullptr) = 0;
  /* 25 */ virtual char* File_FindFolders(const char* mask = nullptr) = 0;

  /* 26 */ virtual void Config_WriteInt(const char* section, const char* name, int value) = 0;
  /* 27 */ virtual int Config_ReadInt(const char* section, const char* name, int def_val) = 0;
  /* 28 */ virtual void Config_WriteFloat(const char* section, const char* name, float value) = 0;
  /* 29 */ virtual float Config_ReadFloat(const char* section, const char* name, float def_val) = 0;
  /* 30 */ virtual void Config_WriteText(const char* section, const char* name, const char* value) = 0;
  /* 31 */ virtual char* Config_ReadText(const char* section, const char* name, const char* def_val) = 0;

  /* 32 */ virtual void Rand_SetSeed(int seed) = 0;
  /* 33 */ virtual int Rand_IntRange(int min, int max) = 0;
  /* 34 */ virtual float Rand_FloatRange(float min, float max) = 0;

  /* 35 */ virtual float Clock_TotalTime() = 0;
  /* 36 */ virtual float Clock_FrameDelta() = 0;
  /* 37 */ virtual int Clock_FramesPerSecond() = 0;

  /* 38 */ virtual HEFFECT Sound_LoadEffect(const char* filename, DWORD size = 0) = 0;
  /* 39 */ virtual void Sound_FreeEffect(HEFFECT eff) = 0;
  /* 40 */ virtual HCHANNEL Sound_PlayEffect(HEFFECT eff) = 0;
  /* 41 */ virtual HCHANNEL Sound_PlayEffectTuned(HEFFECT eff, int volume = 100, int pan = 0, float pitch = 1.0f,
                                                  bool loop = false) = 0;
  /* 42 */ virtual HMUSIC Music_LoadModule(const char* filename, DWORD size = 0) = 0;
  /* 43 */ virtual void Music_FreeModule(HMUSIC mus) = 0;
  /* 44 */ virtual HCHANNEL Music_PlayModule(HMUSIC mus, bool loop, int volume = 100, int order = -1,
                                             int row = -1) = 0;
  /* 45 */ virtual void Music_SetAmplify(HMUSIC music, int ampl) = 0;
  /* 46 */ virtual int Music_GetAmplify(HMUSIC music) = 0;
  /* 47 */ virtual int Music_GetOrderCount(HMUSIC music) = 0;
  /* 48 */ virtual void Music_SetOrderRow(HMUSIC music, int order, int row) = 0;
  /* 49 */ virtual bool Music_GetOrderRow(HMUSIC music, int* order, int* row) = 0;
  /* 50 */ virtual void Music_SetInstrumentVolume(HMUSIC music, int instrument, int volume) = 0;
  /* 51 */ virtual int Music_GetInstrumentVolume(HMUSIC music, int instrument) = 0;
  /* 52 */ virtual void Music_SetTrackVolume(HMUSIC music, int track, int volume) = 0;
  /* 53 */ virtual int Music_GetTrackVolume(HMUSIC music, int track) = 0;
  /* 54 */ virtual HSTREAM Stream_Open(const char* filename, DWORD size = 0) = 0;
  /* 55 */ virtual void Stream_Close(HSTREAM stream) = 0;
  /* 56 */ virtual HCHANNEL Stream_Start(HSTREAM stream, bool loop, int volume = 100) = 0;
  /* 57 */ virtual void Voice_SetPan(HCHANNEL chn, int pan) = 0;
  /* 58 */ virtual void Voice_SetVolume(HCHANNEL chn, int volume) = 0;
  /* 59 */ virtual void Voice_SetPitch(HCHANNEL chn, float pitch) = 0;
  /* 60 */ virtual void Voice_Pause(HCHANNEL chn) = 0;
  /* 61 */ virtual void Voice_Resume(HCHANNEL chn) = 0;
  /* 62 */ virtual void Voice_Stop(HCHANNEL chn) = 0;
  /* 63 */ virtual void Voice_PauseAll() = 0;
  /* 64 */ virtual void Voice_ResumeAll() = 0;
  /* 65 */ virtual void Voice_StopAll() = 0;
  /* 66 */ virtual bool Voice_IsPlaying(HCHANNEL chn) = 0;
  /* 67 */ virtual float Voice_GetLength(HCHANNEL chn) = 0;
  /* 68 */ virtual float Voice_GetPosition(HCHANNEL chn) = 0;
  /* 69 */ virtual void Voice_SetPosition(HCHANNEL chn, float fSeconds) = 0;
  /* 70 */ virtual void Voice_SlideTo(HCHANNEL channel, float time, int volume, int pan = -101,
                                      float pitch = -1) = 0;
  /* 71 */ virtual bool Voice_IsSliding(HCHANNEL channel) = 0;

  /* 72 */ virtual void Input_MousePosition(float* x, float* y) = 0;
  /* 73 */ virtual void Input_MoveMouse(float x, float y) = 0;
  /* 74 */ virtual int Input_WheelDelta() = 0;
  /* 75 */ virtual bool Input_MouseInside() = 0;
  /* 76 */ virtual bool Input_KeyPressed(int key) = 0;
  /* 77 */ virtual bool Input_KeyReleased(int key) = 0;
  /* 78 */ virtual bool Input_KeyHeld(int key) = 0;
  /* 79 */ virtual const char* Input_KeyLabel(int key) = 0;
  /* 80 */ virtual int Input_LastKey() = 0;
  /* 81 */ virtual int Input_LastChar() = 0;
  /* 82 */ virtual bool Input_NextEvent(hgeInputRecord* event) = 0;

  /* 83 */ virtual bool Gfx_BeginScene(HTARGET target = 0) = 0;
  /* 84 */ virtual void Gfx_FinishScene() = 0;
  /* 85 */ virtual void Gfx_Clear(DWORD color) = 0;
  /* 86 */ virtual void Gfx_DrawLine(float x1, float y1, float x2, float y2, DWORD color = 0xFFFFFFFF,
                                     float z = 0.5f) = 0;
  /* 87 */ virtual void Gfx_DrawTriangle(const hgeTriangleData* triple) = 0;
  /* 88 */ virtual void Gfx_DrawQuad(const hgeQuadData* quad) = 0;
  /* 89 */ virtual hgeVertexData* Gfx_OpenBatch(int prim_type, HTEXTURE tex, int blend, int* max_prim) = 0;
  /* 90 */ virtual void Gfx_CloseBatch(int nprim) = 0;
  /* 91 */ virtual void Gfx_SetClipRect(int x = 0, int y = 0, int w = 0, int h = 0) = 0;
  /* 92 */ virtual void Gfx_SetViewTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0,
                                             float hscale = 0, float vscale = 0) = 0;
  /* 93 */ virtual HTARGET Target_Make(int width, int height, bool zbuffer) = 0;
  /* 94 */ virtual void Target_Release(HTARGET target) = 0;
  /* 95 */ virtual HTEXTURE Target_Texture(HTARGET target) = 0;
  /* 96 */ virtual HTEXTURE Texture_Make(int width, int height) = 0;
  /* 97 */ virtual HTEXTURE Texture_LoadImage(const char* filename, DWORD size = 0, bool bMipmap = false) = 0;
  /* 98 */ virtual void Texture_Release(HTEXTURE tex) = 0;
  /* 99 */ virtual int Texture_Width(HTEXTURE tex, bool bOriginal = false) = 0;
  /* 100 */ virtual int Texture_Height(HTEXTURE tex, bool bOriginal = false) = 0;
  /* 101 */ virtual DWORD* Texture_LockPixels(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0,
                                              int width = 0, int height = 0) = 0;
  /* 102 */ virtual void Texture_UnlockPixels(HTEXTURE tex) = 0;

 protected:
  // Protected, so delete on an HGE pointer does not compile, and not virtual, so no destructor
  // entry joins the virtual table and the slot numbers above stay as listed.
  ~HGE() = default;  // given back with System_Release, never deleted
};

// One engine per process: the first call with HGE_VERSION makes it, later calls add a
// reference to the same object; any other version gives null.
extern "C" HGE* hgeCreate(int ver);

// Colour helpers of the engine's ARGB format.
#define ARGB(a, r, g, b) \
  ((DWORD(a) << 24) + (DWORD(r) << 16) + (DWORD(g) << 8) + DWORD(b))
// Needs no mask when col is a DWORD: 0x80FF4020 >> 24 leaves 0x80. A negative signed colour would
// bring copies of its sign bit along. These getters undo ARGB for parts from 0 to 255; since ARGB
// adds, a blue of 256 would carry into green.
#define GETA(col) ((col) >> 24)
// 0x80FF4020 >> 16 is 0x80FF; the mask drops the alpha byte and leaves 0xFF.
#define GETR(col) (((col) >> 16) & 0xFF)
// With the same colour the shift gives 0x80FF40 and the mask leaves 0x40.
#define GETG(col) (((col) >> 8) & 0xFF)
// Blue is already the lowest byte, so masking alone gives 0x20.
#define GETB(col) ((col) & 0xFF)
