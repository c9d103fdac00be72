#include "device/sources/factories.h"

#include "device/sources/generator/generator_models.h"
#include "device/sources/scope/generation4.h"
#include "device/sources/scope/generation5_models.h"

namespace korvane {
namespace {

template <typename Model>
std::unique_ptr<BasicSbqUsbWave> MakeScope(ScopeSetup setup) {
  return std::make_unique<CompleteSource<Model>>(std::move(setup));
}

struct ScopeModel {
  std::string_view prefix;
  std::unique_ptr<BasicSbqUsbWave> (*make)(ScopeSetup);
};

constexpr ScopeModel kUsbScopeModels[] = {
    {"Ombe2062", MakeScope<SbqUsbWaveOmbe2062Ver10>},
    {"Ombe220", MakeScope<SbqUsbWaveOmbe220Ver7>},
    {"Ombe210", MakeScope<SbqUsbWaveOmbe210Ver7>},
    {"Ombe205", MakeScope<SbqUsbWaveOmbe205Ver7>},
    {"Tamr", MakeScope<SbqUsbWaveTamr100Ver620>},
    {"Vask3", MakeScope<SbqUsbWaveVask100Ver530>},
    {"Vask2", MakeScope<SbqUsbWaveVask100Ver5>},
    {"Vask1", MakeScope<SbqUsbWaveVask>},
    {"Kelv3", MakeScope<SbqUsbWaveKelv3>},
    {"Kelv-LA3", MakeScope<SbqUsbWaveKelv3>},
};

bool HasGenerator(const BasicUsbDev* device) {
  if (!device) return false;
  const std::shared_ptr<const BasicDev> info = device->info();
  return info->generator && !info->generator->waves.empty();
}

}  // namespace

std::unique_ptr<BasicSbqUsbWave> CreateSbqUsbWave(std::shared_ptr<BasicUsbDev> device, WaveUpdateCallback sink) {
  if (!device) return nullptr;
  const std::shared_ptr<const BasicDev> info = device->info();
  if (!info->scope || info->scope->rates.empty()) return nullptr;

  ScopeSetup setup{std::move(device), info, std::move(sink)};
  if (info->identity.interface_type != InterfaceType::kUsb) return MakeScope<SbqUsbWavePard>(std::move(setup));
  if (info->scope->buffer_kib == 0) return nullptr;
  for (const ScopeModel& model : kUsbScopeModels) {
    if (info->IsModel(model.prefix)) return model.make(std::move(setup));
  }
  return MakeScope<SbqUsbWaveKelv2>(std::move(setup));
}

std::unique_ptr<BasicHsfUsbWave> CreateHsfUsbWave(std::shared_ptr<BasicUsbDev> device) {
  if (!HasGenerator(device.get())) return nullptr;
  const std::shared_ptr<const BasicDev> info = device->info();
  if (info->IsModel("Tamr1")) return std::make_unique<CompleteSource<HsfUsbWaveTamr110>>(std::move(device), info);
  for (const std::string_view prefix : {"Ombe220B", "Ombe205B", "Ombe205X", "Ombe210B"}) {
    if (info->IsModel(prefix)) return std::make_unique<CompleteSource<HsfUsbWaveGrendaVer7>>(std::move(device), info);
  }
  return std::make_unique<CompleteSource<HsfUsbWaveTamr620>>(std::move(device), info);
}

std::unique_ptr<BasicHsfUsbWave> CreateHsfUsbWaveGrendaVer7(std::shared_ptr<BasicUsbDev> device) {
  if (!HasGenerator(device.get())) return nullptr;
  const std::shared_ptr<const BasicDev> info = device->info();
  return std::make_unique<CompleteSource<HsfUsbWaveGrendaVer7>>(std::move(device), info);
}

}  // namespace korvane
