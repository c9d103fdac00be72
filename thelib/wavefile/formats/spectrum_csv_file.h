#pragma once

#include "wavefile/formats/adv_basic_file.h"
#include "wavefile/formats/csv_text.h"

namespace korvane {

/// Spectra and correlations as text: an abscissa and a value per trace and row, without a header. Write-only, and
/// through WriteRows only.
class AdvSpectrumCsvFile : public AdvBasicFile {
 public:
  /// Row k of the file gets the abscissa k * step, unless the trace brings one for each value.
  struct Trace {
    std::span<const double> values;
    double step = 1;
    std::span<const double> abscissas{};
  };

  /// Writes the traces side by side. One that has run out leaves its two fields empty.
  Status WriteRows(std::span<const Trace> traces);

 private:
  Result<WaveFileHeader> ReadHeader(const File& file) override;
  Status WriteBody(const WaveUpdateMsg& frame, std::size_t first, std::size_t count) override;
  Status FinishWrite() override;

  std::uint64_t rows_written_ = 0;
  CsvText text_;
};

}  // namespace korvane
