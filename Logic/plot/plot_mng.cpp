#include "Logic/plot/plot_mng.h"

namespace korvane::logic {

LogicMultPlotMng::LogicMultPlotMng(LogicLoadFileMng& captures, QWidget* parent)
    : LogicMultPlotMng(std::make_shared<PlotFactory>(PlotFactory{.captures = captures}), parent) {}

LogicMultPlotMng::LogicMultPlotMng(const std::shared_ptr<PlotFactory>& factory, QWidget* parent)
    : TabbedPlotMng({.placeholder = kLiveName},
                    {.create = [factory](const QString& name) -> QWidget* {
                       auto* plot = new LogicPlot(factory->captures, name);
                       plot->SetValueFormat(factory->format);
                       if (factory->added) factory->added(*plot);
                       return plot;
                     },
                     .rename = [](QWidget& plot, const QString& name) { static_cast<LogicPlot&>(plot).SetName(name); },
                     .release = [factory](QWidget& /*plot*/,
                                          const QString& name) { factory->captures.Remove(name.toStdString()); },
                     .describe =
                         [this](const QString& name) {
                           for (LogicPlot* plot : AllPlots()) {
                             if (plot->Name() == name) return plot->Description();
                           }
                           return name;
                         }},
                    parent),
      state_(factory) {
  state_->added = [this](LogicPlot& plot) { Connect(plot); };
  for (LogicPlot* plot : AllPlots()) Connect(*plot);
}

void LogicMultPlotMng::Connect(LogicPlot& plot) {
  connect(&plot, &LogicPlot::ContextMenuRequested, this, &LogicMultPlotMng::ContextMenuRequested);
}

LogicPlot* LogicMultPlotMng::ShowCapture(const QString& name) { return static_cast<LogicPlot*>(AddPlot(name)); }

std::vector<LogicPlot*> LogicMultPlotMng::AllPlots() const {
  std::vector<LogicPlot*> plots;
  for (QWidget* plot : Plots()) plots.push_back(static_cast<LogicPlot*>(plot));
  return plots;
}

void LogicMultPlotMng::SetValueFormat(int format) {
  state_->format = format;
  for (LogicPlot* plot : AllPlots()) plot->SetValueFormat(format);
}

void LogicMultPlotMng::StoreLiveChannelSettings(LogicMemFileInfo& info, int count) const {
  for (const LogicPlot* plot : AllPlots()) {
    if (plot->Name() == kLiveName) plot->StoreChannelSettings(info, count);
  }
}

}  // namespace korvane::logic
