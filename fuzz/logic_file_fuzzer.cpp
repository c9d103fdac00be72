// Every input is loaded as a .logic file. Whatever loads must answer the plot's queries, stay within what the file
// holds, and come back the same after saving it again; a CSV export must succeed too.

#include <cstdint>
#include <cstdlib>

#include "logicmng/files/logic_convert.h"
#include "platform/file.h"
#include "platform/temp_file_mng.h"

using namespace korvane;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Query(const LogicMemFileCp& capture, double start, double end, int width) {
  logicpoints points(width);
  points.start_ps = start;
  points.end_ps = end;
  if (!capture.FillPoints(points)) return;
  Check(points.count > 0 && points.count <= width + 2);
  for (int at = 0; at < points.count; ++at) {
    Check(points.columns[at].x >= -1 && points.columns[at].x <= width);
    Check(at == 0 || points.columns[at].x > points.columns[at - 1].x);
  }
  for (const double time : {start, (start + end) / 2, end}) {
    LogicPlotPoint value{.time_ps = time};
    capture.GetValueAt(value);
    for (int channel = 0; channel < 32; channel += 5) {
      LogicPlotPoint edges[3] = {{.time_ps = time}, {}, {}};
      const int found = capture.FindEdges(channel, edges[0], edges[1], edges[2]);
      Check(found >= 0 && found <= 3);
      for (int edge = 1; edge < found; ++edge) Check(edges[edge].time_ps >= edges[edge - 1].time_ps);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TempFileMng temp_files;
  static const std::filesystem::path folder = temp_files.GetTrackDirectory("fuzz");
  const auto source = folder / "in.logic";
  auto file = File::Create(source);
  if (!file || !file->Write(std::as_bytes(std::span(data, size))) || !file->Close()) std::abort();

  const Result<LoadedLogicFile> loaded = AdvNLogicFileLoad::Load(source);
  if (!loaded) {
    Check(!loaded.Message().empty());
    return 0;
  }
  const LogicMemFileCp& capture = *loaded->capture;
  Check(capture.RecordCount() <= size / 5);
  Check(capture.info().channels.size() <= size / 275 + capture.info().channel_count);

  const double duration = capture.GetDurationPs();
  Query(capture, 0, duration, 800);
  Query(capture, -duration, duration / 3, 1);
  Query(capture, duration / 7, duration / 5, 1920);

  Check(AdvNLogicFileConver::Convert(capture, {.path = folder / "out.logic"}).IsOk());
  const Result<LoadedLogicFile> again = AdvNLogicFileLoad::Load(folder / "out.logic");
  Check(again && again->capture->RecordCount() == capture.RecordCount() && !again->truncated);
  for (std::uint64_t at = 0; at < capture.RecordCount(); ++at) {
    Check(again->capture->Record(at) == capture.Record(at));
  }
  Check(
      AdvNLogicFileConver::Convert(capture, {.path = folder / "out.csv", .start_ps = duration / 4, .end_ps = duration})
          .IsOk());
  return 0;
}
