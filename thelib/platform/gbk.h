#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace korvane {

/// UTF-8 text in the code page of Chinese text files. Plain ASCII needs no converter and cannot fail.
Result<std::string> ToGbk(std::string_view text);

}  // namespace korvane
