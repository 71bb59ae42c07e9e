// A tiny library the loader tests open by its system name.
extern "C" int HalvikTestAnswer() { return 42; }
