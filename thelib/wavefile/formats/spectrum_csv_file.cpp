#include "wavefile/formats/spectrum_csv_file.h"

#include <algorithm>

namespace korvane {

Status AdvSpectrumCsvFile::WriteRows(std::span<const Trace> traces) {
  std::size_t count = 0;
  for (const Trace& trace : traces) count = std::max(count, trace.values.size());

  text_.Clear();
  for (std::size_t row = 0; row < count; ++row) {
    for (std::size_t index = 0; index < traces.size(); ++index) {
      const Trace& trace = traces[index];
      if (index > 0) text_.AddComma();
      if (row >= trace.values.size()) {
        text_.AddComma();
        continue;
      }
      const double abscissa =
          row < trace.abscissas.size() ? trace.abscissas[row] : static_cast<double>(rows_written_ + row) * trace.step;
      // Only the very first field of a call is padded.
      row == 0 && index == 0 ? text_.AddPaddedNumber(abscissa) : text_.AddNumber(abscissa);
      text_.AddComma();
      text_.AddNumber(trace.values[row]);
    }
    text_.EndRow();
  }
  Status written = Append(text_.bytes());
  if (written) rows_written_ += count;
  return written;
}

Result<WaveFileHeader> AdvSpectrumCsvFile::ReadHeader(const File&) { return RefuseRead("Spectra cannot be loaded"); }

Status AdvSpectrumCsvFile::WriteBody(const WaveUpdateMsg&, std::size_t, std::size_t) {
  return RefuseWrite("A spectrum file takes no frames");
}

Status AdvSpectrumCsvFile::FinishWrite() {
  rows_written_ = 0;
  return {};
}

}  // namespace korvane
