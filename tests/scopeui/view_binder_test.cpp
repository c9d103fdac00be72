#include <QApplication>

#include "scopeui/views/view_binder.h"
#include "tests/plot/plot_fixture.h"

namespace korvane::test {
namespace {

/// A model whose axis changes the test makes, as the calculation thread would.
class FittingModel : public ViewModel {
 public:
  using ViewModel::ViewModel;

  void Make(AxisChange change) {
    {
      const std::lock_guard lock(mutex_);
      axes_.Change(std::move(change));
    }
    on_changed_();
  }
  PlotGeometry geometry() const {
    const std::lock_guard lock(mutex_);
    return axes_.geometry();
  }
};

class ViewBinderTest : public ::testing::Test {
 protected:
  ViewBinderTest() {
    AddVoltTrace(plot_, "CH1");
    binder_.Attach(model_, plot_, {.show_readouts = [this] { ++readouts_shown_; }, .apply_change = {}});
    ShowWithRoundArea(plot_);
  }

  int readouts_shown_ = 0;
  SbqCalCenterMng calculation_;
  PlotClrMng colors_;
  ViewBinder binder_;
  FittingModel model_{calculation_, binder_.RefreshRequest()};
  ProfessionalMathTimePlot plot_{colors_, nullptr, kOptions, {}};
};

TEST_F(ViewBinderTest, MakesTheModelsChangesOnThePlotInOneRepaintAndHandsBackTheResult) {
  EXPECT_EQ(model_.geometry(), plot_.Geometry()) << "from the start";
  model_.Make(ValueAxisFit{"CH1", {0, 4}});
  model_.Make(TimeAxisFit{{0, 5000}});
  model_.Make(ValueAxisFit{"CH1", {-100, 100}});
  EXPECT_EQ(readouts_shown_, 0) << "later, on the UI thread";
  QApplication::processEvents();
  EXPECT_EQ(readouts_shown_, 1);
  EXPECT_THAT(plot_.GetTimeAxisRange(), Spans(0, 5000));
  EXPECT_EQ(plot_.GetAxisRange("CH1"), plot_.GetAxisLimits("CH1", {-100, 100}));
  EXPECT_EQ(model_.geometry(), plot_.Geometry());

  plot_.SetTimeAxisRange({-2000, 2000});
  EXPECT_EQ(model_.geometry().time, plot_.Geometry().time) << "the user's changes too, at once";
}

TEST_F(ViewBinderTest, AFamilyMayMakeAChangeItsOwnWay) {
  std::vector<bool> rolls;
  binder_.Attach(model_, plot_, {.show_readouts = {}, .apply_change = [&](const AxisChange& change) {
                                   if (const auto* roll = std::get_if<RollModeChange>(&change)) {
                                     rolls.push_back(roll->rolling);
                                   }
                                   ApplyAxisChange(plot_, change);
                                 }});
  model_.Make(RollModeChange{true});
  model_.Make(TimeAxisFit{{0, 3000}});
  binder_.Refresh();
  EXPECT_THAT(rolls, testing::ElementsAre(true));
  EXPECT_THAT(plot_.GetTimeAxisRange(), Spans(0, 3000));
}

TEST_F(ViewBinderTest, TheModelKeepsItsOwnGeometryWhileItsChangesAreMadeAndThenGetsWhatThePlotMadeOfThem) {
  std::vector<PlotGeometry> meanwhile;
  // A family that makes every time fit its own way, as a plot that snaps its span would.
  binder_.Attach(model_, plot_, {.show_readouts = {}, .apply_change = [&](const AxisChange& change) {
                                   if (std::holds_alternative<TimeAxisFit>(change)) plot_.SetTimeAxisRange({0, 3000});
                                   meanwhile.push_back(model_.geometry());
                                 }});
  model_.Make(TimeAxisFit{{0, 5000}});
  model_.Make(TimeAxisFit{{0, 4000}});
  const PlotGeometry made = model_.geometry();
  binder_.Refresh();
  EXPECT_THAT(meanwhile, testing::ElementsAre(made, made)) << "never set back to a state in between";
  EXPECT_THAT(plot_.GetTimeAxisRange(), Spans(0, 3000));
  EXPECT_EQ(model_.geometry(), plot_.Geometry());
}

}  // namespace
}  // namespace korvane::test
