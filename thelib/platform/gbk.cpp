#include "platform/gbk.h"

#include <iconv.h>

#include <algorithm>

namespace korvane {

Result<std::string> ToGbk(std::string_view text) {
  std::string source(text);
  if (std::ranges::all_of(text, [](unsigned char c) { return c < 0x80; })) return source;

  const iconv_t converter = iconv_open("GBK", "UTF-8");
  const auto none = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr): what iconv_open returns
  if (converter == none) return Status::Failure("The system has no converter to GBK");
  std::string converted(source.size(), '\0');  // No character is longer in GBK.
  char* in = source.data();
  char* out = converted.data();
  std::size_t in_left = source.size(), out_left = converted.size();
  iconv(converter, &in, &in_left, &out, &out_left);
  iconv_close(converter);
  if (in_left != 0) return Status::Failure("The text cannot be written in GBK");
  converted.resize(converted.size() - out_left);
  return converted;
}

}  // namespace korvane
