#include <gmock/gmock.h>

#include <QColorDialog>
#include <QHelpEvent>
#include <QImageReader>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <ranges>

#include "WindowFeature/color_cell.h"
#include "WindowFeature/curve_grid.h"
#include "WindowFeature/plot_panel.h"
#include "WindowFeature/window_app.h"
#include "panes/qt_text.h"
#include "platform/paths.h"
#include "shell/main_window.h"
#include "tests/plot/plot_fixture.h"
#include "tests/support/locations.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/random_user.h"
#include "tests/support/qt/spoiled_settings.h"
#include "tests/support/qt/widgets.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::window {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

const QColor kRed(215, 15, 15);
const QColor kGreen(15, 215, 15);

/// The running program, worked by mouse and keys.
class Viewer : public testing::Test {
 protected:
  Viewer() {
    frame_->resize(1300, 700);
    Show(*frame_);
  }
  ~Viewer() override { EXPECT_THAT(Messages(), IsEmpty()); }

  QLineEdit& Field(const QString& name) { return Find<QLineEdit>(*frame_, name); }
  void ChooseType(const QString& type) { Choose(Find<QComboBox>(*frame_, "type"), type); }
  void Add() { Click(*frame_, "Add"); }
  /// Types without leaving the field.
  void Enter(const QString& field, const QString& text) { Type(Field(field), text, Qt::Key_End); }

  QStringList Messages() {
    QApplication::processEvents();
    return dialogs_.TakeMessages();
  }

  QStringList Rows() {
    QStringList rows;
    for (int row = 0; row < grid_.topLevelItemCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < grid_.columnCount(); ++column) cells << grid_.topLevelItem(row)->text(column);
      rows << cells.join('|');
    }
    return rows;
  }
  QPoint CellCenter(int row, int column) { return grid_.visualRect(grid_.model()->index(row, column)).center(); }
  void ClickCell(int row, int column, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, modifiers, CellCenter(row, column));
  }
  QWidget& OpenColorCell(int row) {
    ClickCell(row, CTipGridList::kColor);
    return Find<CGridColorButton>(grid_);
  }
  bool ColorCellCloses() {
    return WaitFor([&] { return grid_.findChild<CGridColorButton*>() == nullptr; });
  }

  /// Beside the plot area, where a click does not zoom.
  static void Focus(QWidget& plot) { QTest::mouseClick(&plot, Qt::LeftButton, {}, {3, 3}); }

  /// The value at which the plot shows a curve of this colour; NaN where it shows none.
  static double DrawnValue(ProfessionalWindowPlot& plot, const std::string& name, const QColor& color, double x) {
    const QImage picture = plot.RenderPicture();
    const PixelRect& area = plot.area().rect;
    const AxisRange range = plot.GetAxisRange(name).value();
    const auto distance = [&](int row) {
      const QColor pixel = picture.pixelColor(plot.time_axis().ValueToColumn(x), row);
      return std::hypot(pixel.red() - color.red(), pixel.green() - color.green(), pixel.blue() - color.blue());
    };
    const int row = std::ranges::min(std::views::iota(area.top, area.bottom + 1), {}, distance);
    return distance(row) < 130 ? range.high - range.span() * (row - area.top) / area.height() : NAN;
  }

  DialogScript dialogs_;
  CWindowApp app_;
  std::unique_ptr<MainWindow> frame_ = app_.Start();
  CTipGridList& grid_ = Find<CTipGridList>(*frame_);
  ProfessionalWindowPlot& time_ = Find<PlotPanel>(*frame_, "time").plot();
  ProfessionalWindowPlot& spectrum_ = Find<PlotPanel>(*frame_, "spectrum").plot();
};

TEST_F(Viewer, AddDrawsTheShapeAndTheSpectrum) {
  EXPECT_EQ(frame_->windowTitle(), "Window Feature View - Window Feature");
  EXPECT_EQ(time_.GetTimeAxisRange(), AxisRange(0, 100));
  Add();
  ChooseType("bartlett");
  Enter("length", "33");
  Add();

  EXPECT_THAT(Rows(),
              ElementsAre("rectangle_1|rectangle|215,15,15|64|0.000000", "bartlett_1|bartlett|15,215,15|33|0.000000"));
  EXPECT_EQ(time_.GetTimeAxisRange(), AxisRange(0, 33));
  EXPECT_EQ(spectrum_.GetTimeAxisRange(), AxisRange(0, 1));
  EXPECT_EQ(time_.GetAxisRange("bartlett_1"), AxisRange(0, 1));
  EXPECT_EQ(spectrum_.GetAxisRange("rectangle_1"), AxisRange(-100, 0));
  EXPECT_EQ(spectrum_.GetTraceUnit("rectangle_1"), PlotUnitType::kDecibel);

  EXPECT_NEAR(DrawnValue(time_, "rectangle_1", kRed, 5), 1, 0.01);
  EXPECT_NEAR(DrawnValue(time_, "bartlett_1", kGreen, 4), 0.25, 0.01);
  // The first side lobes.
  EXPECT_NEAR(DrawnValue(spectrum_, "rectangle_1", kRed, 2.86 / 64), -13.3, 1);
  EXPECT_NEAR(DrawnValue(spectrum_, "bartlett_1", kGreen, 5.72 / 32), -26.3, 1);
}

TEST_F(Viewer, ThePlotsShowTheirOwnPointerOverALabelColumn) {
  Add();
  for (ProfessionalWindowPlot* plot : {&time_, &spectrum_}) {
    const QPoint label = plot->trace_axes().at(0)->column().labels.center();
    MoveMouse(*plot, label, Qt::NoButton);
    EXPECT_TRUE(ShowsPointer(*plot, ":/window/pointers/open_hand.svg"));
  }
}

TEST_F(Viewer, NamesCountProposalsAndARefusedCurveUsesUpAColour) {
  Add();
  EXPECT_EQ(Field("name").text(), "rectangle_2");
  ChooseType("hanning");
  EXPECT_EQ(Field("name").text(), "hanning_1");
  ChooseType("rectangle");
  EXPECT_EQ(Field("name").text(), "rectangle_3");

  Enter("name", "rectangle_1");
  Add();
  EXPECT_THAT(Messages(), ElementsAre("Insert failed! Please verify the information is correct!"));
  EXPECT_EQ(Field("name").text(), "rectangle_1");
  ChooseType("kaiser");
  Enter("parameter", "800");
  Add();
  EXPECT_THAT(Messages(), ElementsAre("Insert failed! The parameter is too large for this window."));
  Enter("parameter", "8.25");
  Add();
  EXPECT_THAT(Rows(), ElementsAre(testing::_, "kaiser_1|kaiser|215,15,215|64|8.250000"));
  EXPECT_EQ(time_.axes().size(), 2U);
}

TEST_F(Viewer, BadEntriesAreRefusedOnLeavingTheFieldAndOnAdd) {
  const struct {
    QString type, field, initial;
    QStringList good, bad;
    QString note;
  } cases[] = {
      {"cosine", "length", "64", {"1", "499"}, {"0", "500", "99999999999"}, "You should satisfy 0 <N <500"},
      {"tukey", "parameter", "0.5", {"0", "1"}, {"-0.1", "1.01"}, "tukey windows should meet the parameters 0~1.0"},
      {"kaiser", "parameter", "2.5", {"0"}, {"-1"}, "kaiser window parameters should meet the >=0"},
      {"gauss", "parameter", "2.5", {"2"}, {"1.9"}, "gauss window parameters should meet the >=2"},
      {"dolph_chebyshev", "parameter", "30", {"0.1"}, {"0"}, "dolph_chebyshev window parameters should satisfy >0"},
  };
  for (const auto& [type, field, initial, good, bad, note] : cases) {
    SCOPED_TRACE(type.toStdString());
    ChooseType(type);
    EXPECT_EQ(Field(field).text(), initial);
    for (const QString& text : good) {
      Type(Field(field), text);
      EXPECT_THAT(Messages(), IsEmpty());
      EXPECT_EQ(Field(field).text(), text);
    }
    for (const QString& text : bad) {
      for (const bool by_add : {false, true}) {
        Enter(field, text);
        by_add ? Add() : QTest::keyClick(&Field(field), Qt::Key_Tab);
        EXPECT_THAT(Messages(), ElementsAre("Note: " + note));
        EXPECT_EQ(Field(field).text(), initial);
      }
    }
  }
  EXPECT_THAT(Rows(), IsEmpty());

  ChooseType("hamming");
  EXPECT_FALSE(Field("parameter").isEnabled());
  EXPECT_EQ(Field("parameter").text(), "0");
}

TEST_F(Viewer, TextThatIsNoNumberIsReportedAndKept) {
  ChooseType("gauss");
  Type(Field("parameter"), "2,5");
  EXPECT_THAT(Messages(), ElementsAre("The parameter must be a number, such as 2.5."));
  EXPECT_EQ(Field("parameter").text(), "2,5");
  Add();
  EXPECT_THAT(Messages(), testing::SizeIs(1));
  Enter("parameter", "3");
  Type(Field("length"), "6.5");
  EXPECT_THAT(Messages(), ElementsAre("The length must be a whole number."));
  EXPECT_THAT(Rows(), IsEmpty());

  Enter("length", "x");
  frame_->close();  // and no message stands in the way
}

TEST_F(Viewer, RemoveTakesEverySelectedCurveFromEverywhere) {
  for (const char* length : {"64", "64", "64", "32"}) {
    Enter("length", length);
    Add();
  }
  Click(*frame_, "Remove");
  EXPECT_EQ(Rows().size(), 4);

  ClickCell(0, CTipGridList::kName);
  ClickCell(2, CTipGridList::kColor, Qt::ControlModifier);
  ClickCell(3, CTipGridList::kLength, Qt::ControlModifier);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  Click(*frame_, "Remove");
  Click(*frame_, "Remove");
  EXPECT_THAT(Rows(), ElementsAre("rectangle_2|rectangle|15,215,15|64|0.000000"));
  for (const ProfessionalWindowPlot* plot : {&time_, &spectrum_}) {
    EXPECT_THAT(plot->GetTraceAliases(), ElementsAre("rectangle_2"));
    EXPECT_THAT(plot->wave_mng()->GetTrackNames(), ElementsAre("rectangle_2"));
  }
  EXPECT_EQ(time_.GetTimeAxisRange(), AxisRange(0, 32));

  Enter("name", "rectangle_1");
  Add();
  EXPECT_EQ(Rows().size(), 2);
}

TEST_F(Viewer, AColourCellRecoloursItsSwatchAndBothTraces) {
  Add();
  Add();
  const auto expect_color = [&](const QColor& color) {
    ASSERT_TRUE(ColorCellCloses());
    EXPECT_EQ(grid_.viewport()->grab().toImage().pixelColor(CellCenter(1, CTipGridList::kColor)), color);
    for (const ProfessionalWindowPlot* plot : {&time_, &spectrum_}) {
      EXPECT_EQ(plot->GetTraceColor("rectangle_1"), kRed);
      EXPECT_EQ(plot->GetTraceColor("rectangle_2"), color);
    }
  };
  QTest::keyClick(&OpenColorCell(1), Qt::Key_Escape);
  expect_color(kGreen);
  Click(OpenColorCell(1), "#ffffff");
  expect_color(Qt::white);

  for (const bool accepted : {false, true}) {
    dialogs_.Then([accepted](QDialog& dialog) {
      dynamic_cast<QColorDialog&>(dialog).setCurrentColor({255, 0, 128});
      Click(dialog, accepted ? "OK" : "Cancel");
    });
    auto& menu = dynamic_cast<QMenu&>(OpenColorCell(1));
    menu.setActiveAction(&FindAction(menu, "Other"));
    QTest::keyClick(&menu, Qt::Key_Return);
    expect_color(accepted ? QColor(255, 0, 128) : Qt::white);
  }
}

TEST_F(Viewer, ATooltipShowsTheHeaderAboveTheText) {
  for (const char* name : {"a<b>", ""}) {
    Enter("name", name);
    Add();
  }
  const auto tip = [&](int row, int column) {
    const QPoint point = CellCenter(row, column);
    QHelpEvent event(QEvent::ToolTip, point, grid_.viewport()->mapToGlobal(point));
    QApplication::sendEvent(grid_.viewport(), &event);
    return QToolTip::text().toStdString();
  };
  EXPECT_EQ(tip(1, CTipGridList::kName), "");
  EXPECT_THAT(tip(0, CTipGridList::kName), testing::HasSubstr("<b>Name</b><br>a&lt;b&gt;"));
  EXPECT_THAT(tip(1, CTipGridList::kColor), testing::HasSubstr("<b>Color</b><br>15,215,15"));
}

TEST_F(Viewer, DrawStyleFollowsTheFocus) {
  Add();
  Focus(spectrum_);
  frame_->menuBar()->setFocus();  // as the Alt key does
  Trigger(*frame_, "Dots");
  EXPECT_EQ(spectrum_.GetDrawStyle(), kDrawSamplePoints);
  EXPECT_EQ(time_.GetDrawStyle(), kDrawVectors);
  EXPECT_TRUE(FindAction(*frame_, "Dots").isChecked());

  ClickCell(0, CTipGridList::kName);
  EXPECT_TRUE(WaitFor([&] { return FindAction(*frame_, "Vectors").isChecked(); }));
  Trigger(*frame_, "Dots");
  Focus(spectrum_);
  Trigger(*frame_, "Vectors");
  EXPECT_EQ(time_.GetDrawStyle(), kDrawSamplePoints);
  EXPECT_EQ(spectrum_.GetDrawStyle(), kDrawVectors);
}

TEST_F(Viewer, SaveWritesThePlotWithTheFocus) {
  const TempFolder folder;
  const auto save = [&](const char* name) {
    dialogs_.ChooseFile(folder / name);
    Show(*frame_);
    QTest::keyClick(frame_.get(), Qt::Key_S, Qt::ControlModifier);
  };
  const auto holds = [&](const char* name, const char* format, ProfessionalWindowPlot& plot) {
    const QString path = PathText(folder / name);
    return QImageReader::imageFormat(path) == format &&
           QImage(path) == plot.RenderPicture().convertToFormat(QImage::Format_RGB32);
  };
  Add();
  ClickCell(0, CTipGridList::kName);
  save("beta 2.5");
  EXPECT_TRUE(holds("beta 2.5.bmp", "bmp", time_));
  Focus(spectrum_);
  save("spectrum.PNG");
  EXPECT_TRUE(holds("spectrum.PNG", "png", spectrum_));

  save("missing/a.bmp");
  EXPECT_THAT(Messages(), testing::SizeIs(1));
}

TEST_F(Viewer, ThePlotsStayEqualAndLeaveRoomForManyCurves) {
  for (int curve = 0; curve < 12; ++curve) Add();
  auto& left = Find<PlotPanel>(*frame_, "time");
  auto& right = Find<PlotPanel>(*frame_, "spectrum");
  for (const QSize size : {QSize(900, 500), QSize(1900, 1000)}) {
    frame_->resize(size);
    ASSERT_TRUE(WaitFor([&] { return std::abs(left.width() - size.width() / 2) < 20; }));
    EXPECT_EQ(left.size(), right.size());
    EXPECT_GT(left.height(), size.height() - 280);
    const PixelRect& area = time_.area().rect;
    EXPECT_GE(area.width(), 190);
    EXPECT_TRUE(time_.visibleRegion().boundingRect().contains(QRect(area.left, area.top, area.width(), area.height())));
  }
}

TEST_F(Viewer, TheCaptionMovesAboveThePlotWhenTickLabelsCrowdItOut) {
  for (int curve = 0; curve < 4; ++curve) Add();
  EXPECT_GT(spectrum_.XLabelRect().top(), spectrum_.area().rect.bottom);
  spectrum_.SetTimeAxisRange({0.02, 0.27});
  EXPECT_LT(spectrum_.XLabelRect().bottom(), spectrum_.area().rect.top);
}

TEST_F(Viewer, SkinAndBarsAreRemembered) {
  for (const char* command : {"Aqua Style", "standard_bar", "Status Bar", "Exit"}) Trigger(*frame_, command);
  EXPECT_EQ(app_.GetSettings().GetInt("ApplicationLook", 0), 218);
  QApplication::processEvents();  // writes the settings file
  CWindowApp again;
  const auto frame = again.Start();
  EXPECT_TRUE(FindAction(*frame, "Aqua Style").isChecked());
  EXPECT_TRUE(Find<QToolBar>(*frame).isHidden());
  EXPECT_TRUE(frame->statusBar()->isHidden());
}

TEST(ViewerProgram, StartsSeveralTimesAndClosesOnRequest) {
  const QString window_class = "CKorvaneWindowFrame";
  std::array<QProcess, 2> viewers;
  const auto running = [&] { return std::ranges::count(viewers, QProcess::Running, &QProcess::state); };
  for (QProcess& viewer : viewers) viewer.start(PathText(ProgramPath("window")), {});
  for (QProcess& viewer : viewers) ASSERT_TRUE(viewer.waitForStarted());
  // Each request closes one, so the second finds a receiver only if neither yielded to the other.
  for (const int left : {1, 0}) {
    ASSERT_TRUE(WaitFor([&] { return Presence::RequestClose(window_class); }));
    ASSERT_TRUE(WaitFor([&] { return running() == left; }));
  }
  for (QProcess& viewer : viewers) {
    EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(viewer.exitCode(), 0) << viewer.readAllStandardError().toStdString();
  }
}

TEST_F(Viewer, SurvivesARandomUser) {
  RandomUser(*frame_).Run(800);
  ChooseType("hamming");
  Enter("length", "64");
  Enter("name", "last");
  Add();
  EXPECT_THAT(Rows().last().toStdString(), testing::HasSubstr("last"));
}

TEST_F(Viewer, QuitsFromARandomUsersDialogAndStartsAgain) {
  RandomUser(*frame_).RunAndQuit(300, [&] { frame_->CloseWithDialogs(); });
  ASSERT_TRUE(WaitFor([&] { return !frame_->isVisible(); }));
  CWindowApp again;
  const auto frame = again.Start();
  Show(*frame);
  const int rows = Find<CTipGridList>(*frame).topLevelItemCount();
  Click(*frame, "Add");
  EXPECT_EQ(Find<CTipGridList>(*frame).topLevelItemCount(), rows + 1);
  frame->close();
}

TEST_F(Viewer, GarbageInEverySettingIsSurvived) {
  for (const char* command : {"Aqua Style", "standard_bar", "Exit"}) Trigger(*frame_, command);
  QApplication::processEvents();  // writes the settings file
  const auto run = [] {
    CWindowApp again;
    const auto frame = again.Start();
    Show(*frame);
    const int rows = Find<CTipGridList>(*frame).topLevelItemCount();
    Click(*frame, "Add");
    EXPECT_EQ(Find<CTipGridList>(*frame).topLevelItemCount(), rows + 1);
    Trigger(*frame, "Exit");
    QApplication::processEvents();
  };
  RunWithGarbageInEverySetting(run, 4);
}

}  // namespace
}  // namespace korvane::window
