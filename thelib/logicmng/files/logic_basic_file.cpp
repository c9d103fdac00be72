#include "logicmng/files/logic_basic_file.h"

#include <fmt/format.h>

#include "logicmng/files/logic_csv_file.h"
#include "logicmng/files/logic_file.h"
#include "wavefile/lower_case.h"

namespace korvane {

Status AdvLogicBasicFile::CanHold(const LogicMemFileInfo& /*info*/, std::uint64_t /*records*/) const { return {}; }

Status AdvLogicBasicFile::StartWrite(const std::filesystem::path& path, const LogicMemFileInfo& info) {
  if (writing()) return FileFailure("write", path, fmt::format("\"{}\" is being written", path_.string()));
  if (info.channel_count == 0 || info.channel_count % 8 != 0) {
    return FileFailure("write", path, fmt::format("A capture of {} channels cannot be saved", info.channel_count));
  }
  if (info.sample_rate == 0) return FileFailure("write", path, "The capture has no sample rate");
  Result<AtomicFile> output = AtomicFile::Create(path);
  if (!output) return output.GetStatus();
  path_ = path;
  output_.emplace(std::move(*output));
  write_status_ = {};
  SetDescription(info.channel_count, info.sample_rate);
  return {};
}

Status AdvLogicBasicFile::Write(std::span<const std::byte> bytes) {
  if (!output_) return FileFailure("write", path_, "The file is not open");
  if (write_status_) write_status_ = output_->Write(bytes);
  return write_status_;
}

Status AdvLogicBasicFile::WriteAt(std::uint64_t offset, std::span<const std::byte> bytes) {
  if (!output_) return FileFailure("write", path_, "The file is not open");
  if (write_status_) write_status_ = output_->WriteAt(offset, bytes);
  return write_status_;
}

Status AdvLogicBasicFile::RefuseWrite(std::string_view reason) {
  if (write_status_) write_status_ = FileFailure("write", path_, reason);
  return write_status_;
}

Status AdvLogicBasicFile::RefuseRead(const std::filesystem::path& path, std::string_view reason) const {
  return FileFailure("read", path, reason);
}

Status AdvLogicBasicFile::CloseWrite() {
  if (!output_) return FileFailure("write", path_, "The file is not open");
  Status status = write_status_ ? output_->Commit() : write_status_;
  output_.reset();
  return status;
}

std::unique_ptr<AdvLogicBasicFile> CreateLogicFile(std::string_view extension) {
  const std::string type = LowerCase(extension);
  if (type == "logic") return std::make_unique<AdvLogicFile>();
  if (type == "csv") return std::make_unique<AdvLogicCsvFile>();
  return nullptr;
}

std::unique_ptr<AdvLogicBasicFile> CreateLogicFile(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? nullptr : CreateLogicFile(std::string_view(name).substr(dot + 1));
}

}  // namespace korvane
