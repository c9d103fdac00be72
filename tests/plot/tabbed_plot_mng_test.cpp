#include "plot/tabbed_plot_mng.h"

#include <gmock/gmock.h>

#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include "tests/support/qt/widgets.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Plain labels for plots, and a log of what the manager asks of them.
class TabbedPlotsTest : public testing::Test {
 protected:
  TabbedPlotMng::Hooks Hooks() {
    return {.create = [](const QString& name) { return new QLabel(name); },
            .rename =
                [this](QWidget& plot, const QString& name) {
                  static_cast<QLabel&>(plot).setText(name);
                  log_ << "rename " + name;
                },
            .release = [this](QWidget&, const QString& name) { log_ << "release " + name; },
            .describe = [](const QString& name) { return "info of " + name; }};
  }

  static QStringList Tabs(const TabbedPlotMng& plots) {
    QStringList texts;
    for (int index = 0; index < plots.Tabs().count(); ++index) texts << plots.Tabs().tabText(index);
    return texts;
  }
  static QWidget* CloseButton(const TabbedPlotMng& plots, int index) {
    QTabBar& bar = *plots.Tabs().tabBar();
    const auto side =
        static_cast<QTabBar::ButtonPosition>(bar.style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition));
    return bar.tabButton(index, side);
  }
  /// With the button of the active tab, the only one there is.
  static void ClickClose(const TabbedPlotMng& plots) {
    QWidget* button = CloseButton(plots, plots.Tabs().currentIndex());
    ASSERT_TRUE(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
  }
  static QString TipOf(const TabbedPlotMng& plots, int index) {
    QTabBar& bar = *plots.Tabs().tabBar();
    const QPoint point = bar.tabRect(index).center();
    QHelpEvent request(QEvent::ToolTip, point, bar.mapToGlobal(point));
    QApplication::sendEvent(&bar, &request);
    QTextDocument tip;
    tip.setHtml(QToolTip::text());
    return tip.toPlainText();
  }

  QStringList log_;
};

TEST_F(TabbedPlotsTest, TheFirstRecordingTakesThePlaceholdersTabAndTheLastReturnsIt) {
  TabbedPlotMng plots({.placeholder = "Data Recorder", .reuse_placeholder = true}, Hooks());
  plots.resize(500, 300);
  Show(plots);
  QWidget* placeholder = plots.ActivePlot();
  EXPECT_EQ(TipOf(plots, 0), "Data Recorder");

  EXPECT_EQ(plots.AddPlot("/rec/1-3+9-5-7.osc"), placeholder);
  EXPECT_THAT(Tabs(plots), ElementsAre("1-3+9-5-7.osc"));
  const QPointer second = plots.AddPlot("/rec/b.osc");
  EXPECT_EQ(plots.ActivePlot(), second);
  EXPECT_FALSE(CloseButton(plots, 0)->isVisible()) << "only the active tab can be closed";
  EXPECT_EQ(TipOf(plots, 1), "info of /rec/b.osc");

  plots.SetClosingBlocked(true);
  ClickClose(plots);
  EXPECT_THAT(Tabs(plots), ElementsAre("1-3+9-5-7.osc", "b.osc"));
  plots.SetClosingBlocked(false);
  ClickClose(plots);
  EXPECT_THAT(Tabs(plots), ElementsAre("1-3+9-5-7.osc"));
  EXPECT_TRUE(WaitFor([&] { return second.isNull(); }));

  ClickClose(plots);
  ClickClose(plots);
  EXPECT_EQ(plots.ActivePlot(), placeholder);
  EXPECT_THAT(Tabs(plots), ElementsAre("Data Recorder"));
  EXPECT_EQ(plots.ActiveName(), "Data Recorder");
  EXPECT_THAT(log_, ElementsAre("rename /rec/1-3+9-5-7.osc", "release /rec/b.osc", "release /rec/1-3+9-5-7.osc",
                                "rename Data Recorder"));
}

TEST_F(TabbedPlotsTest, ATabsTipKeepsEachOfItsLinesWhole) {
  QString info =
      "/home/user/Multi Tesmor/Recorder/oscfile/12-29+13-51-28.osc\r\nFile Size 2.00MB\r\nCreate Date 2026,12,29, "
      "13;51;28";
  TabbedPlotMng::Hooks hooks = Hooks();
  hooks.describe = [&info](const QString& /*name*/) { return info; };
  TabbedPlotMng plots({.placeholder = "Data Recorder"}, hooks);
  plots.resize(500, 300);
  Show(plots);
  plots.AddPlot("/rec/a<b>.osc");
  EXPECT_EQ(TipOf(plots, 1), QString(info).remove('\r'));
  // A tip lays rich text out as a label that wraps does.
  QLabel shown;
  shown.setWordWrap(true);
  shown.setText(QToolTip::text());
  EXPECT_EQ(shown.sizeHint().height(), QLabel(QString(info).remove('\r')).sizeHint().height());
}

TEST_F(TabbedPlotsTest, WithoutReuseEveryCaptureGetsATabAndThePlaceholderMayGoToo) {
  TabbedPlotMng plots({.placeholder = "Logic Analyzer"}, Hooks());
  plots.resize(500, 300);
  Show(plots);
  std::vector<QWidget*> shown;
  QObject::connect(&plots, &TabbedPlotMng::ActivePlotChanged, [&](QWidget* plot) { shown.push_back(plot); });

  QWidget* capture = plots.AddPlot("/logic/x.logic");
  QWidget* again = plots.AddPlot("/logic/x.logic");
  EXPECT_THAT(Tabs(plots), ElementsAre("Logic Analyzer", "x.logic", "x.logic"));
  EXPECT_THAT(shown, ElementsAre(capture, again));
  EXPECT_EQ(plots.FindPlot("/logic/x.logic"), capture);
  EXPECT_EQ(plots.NameOf(again), "/logic/x.logic");

  plots.Activate(plots.FindPlot("Logic Analyzer"));
  ClickClose(plots);
  plots.ClosePlot(again);
  EXPECT_THAT(Tabs(plots), ElementsAre("x.logic"));
  plots.ClosePlot(capture);
  EXPECT_THAT(Tabs(plots), ElementsAre("Logic Analyzer"));
  EXPECT_THAT(log_, ElementsAre("release Logic Analyzer", "release /logic/x.logic", "release /logic/x.logic",
                                "rename Logic Analyzer"));
  plots.ClosePlot(capture);
  EXPECT_EQ(log_.size(), 4) << "the placeholder alone stays as it is";
  EXPECT_EQ(plots.Plots(), std::vector<QWidget*>{capture});
}

}  // namespace
}  // namespace korvane::test
