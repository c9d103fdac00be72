#include "Halvard/panes/analysis/view_sets.h"

#include "Halvard/views/correlation_view.h"
#include "Halvard/views/lissajous_view.h"
#include "Halvard/views/waveform_view.h"
#include "panes/grid/rows.h"

namespace korvane::halvard {
namespace {

constexpr IntRange kLissajousPairs{0, 200'000};

}  // namespace

CSbqFengxiBoXingProperty::CSbqFengxiBoXingProperty(CSbqBoxingView& view, CSbqFilterMng& filters)
    : CSbqFengxiAbstProperty(view), filters_(filters) {}

CSbqFengxiCorrelationProperty::CSbqFengxiCorrelationProperty(CSbqCorrelationView& view, CSbqFilterMng& filters)
    : CSbqFengxiAbstProperty(view), view_(view), filters_(filters) {}

void CSbqFengxiCorrelationProperty::AddRows(const ViewPaneInfo& info) {
  PropertyItem& group = Grid().AddGroup(tr("Correlation"));
  AddSourceList(group, tr("Source A"), info.correlation.source_a, tr("Source A"),
                [this](WaveTrace source) { view_.SetSourceA(source); });
  AddSourceList(group, tr("Source B"), info.correlation.source_b, tr("Source B"),
                [this](WaveTrace source) { view_.SetSourceB(source); });
  AddLengthList(group, tr("Auto/Cross correlation length"), info.correlation.length,
                tr("Set Auto/Cross correlation length\nDescription: A fast correlation algorithm we use to calculate "
                   "the correlation, so the length must be integer power of 2"),
                [this](std::size_t length) { view_.SetLength(length); });
  AddFilterBlock(filters_, info.filters);
}

CSbqFengxiLisaruProperty::CSbqFengxiLisaruProperty(CSbqLisaruView& view) : CSbqFengxiAbstProperty(view), view_(view) {}

void CSbqFengxiLisaruProperty::AddRows(const ViewPaneInfo& info) {
  AddSpinNumber(Grid().AddGroup(tr("Lissajous")), tr("datas length"), static_cast<int>(info.pair_limit),
                kLissajousPairs, tr("set the datas length to draw the lissajous"),
                [this](int pairs) { view_.SetPairLimit(static_cast<std::size_t>(pairs)); });
}

}  // namespace korvane::halvard
