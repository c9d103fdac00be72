#pragma once

#include <gmock/gmock.h>

#include <QLineEdit>
#include <QTest>

#include "Pellan/app/filter_design_app.h"
#include "Pellan/app/info_bar.h"
#include "Pellan/app/main_frame.h"
#include "Pellan/commands.h"
#include "Pellan/views/basic_view.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/widgets.h"

namespace korvane::test {

/// Object names of a dialog's fields, each with the text to type or to choose.
using Entries = std::vector<std::pair<QString, QString>>;

inline void Enter(QDialog& dialog, const Entries& entries) {
  for (const auto& [name, text] : entries) {
    auto& field = Find<QWidget>(dialog, name);
    auto* box = qobject_cast<QComboBox*>(&field);
    box != nullptr ? Choose(*box, text) : Type(field, text);
  }
}

inline QString FieldText(const QDialog& dialog, const QString& name) { return Find<QLineEdit>(dialog, name).text(); }

/// Pellan, started, with a user at its dialogs.
class Designer : public ::testing::Test {
 protected:
  using Step = std::function<void(QDialog&)>;

  void Start() {
    frame.reset();
    frame.reset(static_cast<pellan::CMainFrame*>(app.emplace().Start().release()));
    Show(*frame);
  }
  void SetUp() override { Start(); }

  /// Chooses a command and does `step` in its dialog, which is cancelled if it is still open then.
  void InDialog(const QString& command, Step step) {
    dialogs.Then(std::move(step));
    Trigger(*frame, command);
  }
  void DesignByWindow(const Entries& entries = {}) {
    InDialog("Window Method", [&](QDialog& dialog) {
      Enter(dialog, entries);
      Click(dialog, "Design");
    });
  }
  void DesignIir(const Entries& entries) {
    InDialog("IIR Filter", [&](QDialog& wizard) {
      Enter(wizard, entries);
      Click(wizard, "Next >");
      Click(wizard, "Finish");
    });
  }

  QString Report() const { return Find<pellan::CInfoBar>(*frame).text(); }
  pellan::CCurBasicView& View(CommandId kind) const {
    pellan::CCurBasicView* view = frame->FindView(kind);
    return view != nullptr ? *view : throw std::runtime_error(std::string(kind) + " is not open");
  }
  /// The values that a view draws.
  std::vector<double> Curve(CommandId kind) const {
    const pellan::CCurBasicView& view = View(kind);
    std::vector<double> values(view.store().GetTrackLength(view.trace_name()));
    view.store().ReadTrackBlock(view.trace_name(), values, 0);
    return values;
  }
  /// What the "Amplitude/dB" view draws at a frequency.
  double DecibelsAt(double hz) const {
    const std::vector<double> curve = Curve(pellan::command::kLogMagnitudeView);
    const double share = hz / View(pellan::command::kLogMagnitudeView).plot().GetTimeAxisRange().high;
    return curve.at(static_cast<std::size_t>(share * static_cast<double>(curve.size())));
  }

  std::optional<pellan::CFilterDesignApp> app;
  std::unique_ptr<pellan::CMainFrame> frame;
  DialogScript dialogs;
};

}  // namespace korvane::test
