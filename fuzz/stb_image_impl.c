/* The image library's decoders, built here so that the sanitizers and the fuzzer see into them. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
