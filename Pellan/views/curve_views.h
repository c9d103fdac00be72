#pragma once

#include <vector>

#include "Pellan/views/basic_view.h"

namespace korvane::pellan {

/// A response over frequency, up to half the sample rate, or over time.
class CurveView : public CCurBasicView {
  Q_OBJECT

 protected:
  enum class Domain { kFrequency, kTime };

  CurveView(PlotClrMng& colors, const QString& title, Domain domain, PlotUnitType unit = PlotUnitType::kNumber);

  virtual std::vector<double> Response(const CBasicFilter& filter) const = 0;
  /// What the value axis is fitted to, given the lowest and the highest value.
  virtual AxisRange ValueRange(const CBasicFilter& /*filter*/, AxisRange extremes) const { return extremes; }

 private:
  Result<Extent> WriteTrace(const CBasicFilter& filter, WaveMng& store) const final;
  void ShowExtent(const Extent& extent) final;

  const Domain domain_;
};

class CFupinView : public CurveView {
 public:
  explicit CFupinView(PlotClrMng& colors) : CurveView(colors, tr("Amplitude"), Domain::kFrequency) {}

 private:
  std::vector<double> Response(const CBasicFilter& filter) const override;
};

class CFupindBView : public CurveView {
 public:
  explicit CFupindBView(PlotClrMng& colors)
      : CurveView(colors, tr("Amplitude/dB"), Domain::kFrequency, PlotUnitType::kDecibel) {}

 private:
  std::vector<double> Response(const CBasicFilter& filter) const override;
  /// An IIR filter's range ends a little below its stop-band attenuation.
  AxisRange ValueRange(const CBasicFilter& filter, AxisRange extremes) const override;
};

class CxiangpinView : public CurveView {
 public:
  explicit CxiangpinView(PlotClrMng& colors)
      : CurveView(colors, tr("Phase"), Domain::kFrequency, PlotUnitType::kRadians) {}

 private:
  std::vector<double> Response(const CBasicFilter& filter) const override;
};

class CmaichongView : public CurveView {
 public:
  explicit CmaichongView(PlotClrMng& colors) : CurveView(colors, tr("Impulse Response"), Domain::kTime) {}

 private:
  std::vector<double> Response(const CBasicFilter& filter) const override { return filter.GetImpulseResponse(); }
};

class CjieyueView : public CurveView {
 public:
  explicit CjieyueView(PlotClrMng& colors) : CurveView(colors, tr("Step Response"), Domain::kTime) {}

 private:
  std::vector<double> Response(const CBasicFilter& filter) const override { return filter.GetStepResponse(); }
};

/// In samples.
class CqunshiyanView : public CurveView {
 public:
  explicit CqunshiyanView(PlotClrMng& colors) : CurveView(colors, tr("Group Delay"), Domain::kFrequency) {}

 private:
  std::vector<double> Response(const CBasicFilter& filter) const override;
  AxisRange ValueRange(const CBasicFilter& filter, AxisRange extremes) const override;
};

}  // namespace korvane::pellan
