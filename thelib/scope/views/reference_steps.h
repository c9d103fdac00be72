#pragma once

#include <string>
#include <vector>

namespace korvane {

/// How far step `index` of the 1-2-5 sequence 10, 20, 50 ... moves the reference wave.
double ReferenceStepNs(int index);

/// The texts of the steps that suit a reference of this length, such as "10 ns" or "500 us": those below the last step
/// that is not above a tenth of it, and 20 ms at most. Entry k stands for step k.
std::vector<std::string> ReferenceStepTexts(double span_ns);

}  // namespace korvane
