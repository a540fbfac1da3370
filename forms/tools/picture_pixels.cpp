// SPDX-License-Identifier: MIT
// Build tool: decodes one picture (JPEG, PNG, anything GdkPixbuf reads) and
// writes its pixels ready to draw, in the form forms/picture_pixels.h
// describes.
//
//   picture_pixels SOURCE OUTPUT
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <string>

#include "forms/picture_pixels.h"

namespace {

// Turns one picture file into a header followed by its decoded pixel rows. main builds the
// complete output in memory and checks it before it opens the output file, so a refused picture
// leaves an existing output as it was. Failures return through Fail, whose 1 becomes the exit
// status.
int Fail(const std::string& what) {
  std::fprintf(stderr, "picture_pixels: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: picture_pixels SOURCE OUTPUT");
  const std::string source = argv[1];
  const std::string output = argv[2];
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(source.c_str(), &error);
  if (pixbuf == nullptr) {
    std::string message = error != nullptr ? error->message : "unknown error";
    if (error != nullptr) g_error_free(error);
    return Fail(source + ": " + message);
  }
  namespace pp = forms::picture_pixels;
  pp::Header header{static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf)),
                    static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf)),
                    static_cast<std::uint32_t>(gdk_pixbuf_get_rowstride(pixbuf)),
                    static_cast<std::uint32_t>(gdk_pixbuf_get_n_channels(pixbuf))};
  bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) != FALSE;
  bool eight_bits = gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 &&
                    gdk_pixbuf_get_colorspace(pixbuf) == GDK_COLORSPACE_RGB;
  std::string data = pp::WriteHeader(header);
  // The last row carries no padding, so this can be less than height times rowstride: two RGB rows
  // 5 pixels wide with a rowstride of 16 take 16 + 15 = 31 bytes.
  std::size_t length = gdk_pixbuf_get_byte_length(pixbuf);
  data.append(reinterpret_cast<const char*>(gdk_pixbuf_read_pixels(pixbuf)), length);
  g_object_unref(pixbuf);
  // Alpha must go with exactly four channels, and the finished bytes must pass ReadHeader.
  if (!eight_bits || alpha != (header.channels == 4) ||
      !pp::ReadHeader(reinterpret_cast<const unsigned char*>(data.data()), data.size())) {
    return Fail(source + ": not an 8-bit RGB or RGBA picture of a usable size");
  }
  std::FILE* out = std::fopen(output.c_str(), "wb");
  if (out == nullptr) return Fail("cannot write " + output);
  bool written = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  // fclose stands first so that the file is closed even after a short write; it also reports
  // errors from flushing buffered data.
  if (std::fclose(out) != 0 || !written) {
    std::remove(output.c_str());
    return Fail("cannot write " + output);
  }
  return 0;
}
