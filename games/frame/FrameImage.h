// Pixels of a picture the frame draws: read from a PNG or BMP file, or made
// blank (an off-screen bitmap). Copies share the pixels. The name is what the
// recording canvas writes down. Threads: the user-interface thread.
#pragma once

#include <memory>
#include <string>

#include "types.h"

class FrameImage {
 public:
  FrameImage();
  ~FrameImage();
  FrameImage(const FrameImage&);
  FrameImage& operator=(const FrameImage&);

  bool LoadFile(const std::string& path, const std::string& name);
  // A blank picture of the size, filled with the colour.
  bool Create(int width, int height, COLORREF fill, const std::string& name);
  void Destroy();
  bool IsNull() const;
  int GetWidth() const;
  int GetHeight() const;
  const std::string& GetName() const;
  // 0x00BBGGRR of a pixel, with alpha in the top byte; 0 outside.
  DWORD GetPixel(int x, int y) const;

  struct Impl;
  Impl* GetImpl() const { return impl_.get(); }

 private:
  std::shared_ptr<Impl> impl_;
};
