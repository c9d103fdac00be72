#pragma once

#include <array>
#include <vector>

#include "wavefile/formats/adv_basic_file.h"
#include "wavefile/formats/csv_text.h"

namespace korvane {

/// Waveforms as text for spreadsheets: the time in nanoseconds and up to four columns of volts. Also reads the older
/// variants in millivolts or sample values, and of more than two columns the first two.
class AdvCsvFile : public AdvBasicFile {
 public:
  static constexpr std::size_t kMaxColumns = 4;

  AdvCsvFile() = default;
  /// Completes a file that is being written in place.
  ~AdvCsvFile() override;

  /// Opens for WriteRows, with 1 to kMaxColumns value columns.
  Status OpenWriteWithFormat(const std::filesystem::path& path, std::uint64_t sample_rate, std::size_t column_count,
                             WriteMode mode = WriteMode::kInPlace);
  /// One array per value column; writes as many rows as the shortest has values.
  Status WriteRows(std::span<const std::span<const double>> columns);

 private:
  Status WriteBody(const WaveUpdateMsg& frame, std::size_t first, std::size_t count) override;
  Status FinishWrite() override;
  Status WriteHeader(std::uint64_t sample_rate, std::size_t column_count);
  /// The row count reaches the file only here. The line has a fixed width so that it can be replaced.
  Status RewriteFirstLine();
  void AddFirstLine();

  Result<WaveFileHeader> ReadHeader(const File& file) override;
  Result<std::size_t> ReadBody(const File& file, std::uint64_t first, std::span<std::byte> samples) override;
  /// False at the end of the rows.
  bool ReadRow(const File& file, std::span<double> values);

  std::uint64_t write_rate_ = 0;
  std::uint64_t rows_written_ = 0;
  CsvText text_;
  std::array<std::vector<double>, 2> volts_;

  LineReader lines_;
  std::uint64_t next_row_ = 0;
  bool thousandths_ = false;
};

}  // namespace korvane
