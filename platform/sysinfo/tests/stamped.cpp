// Defines one externally visible function that returns the constant 1.
int HalvikStampTestValue() { return 1; }
