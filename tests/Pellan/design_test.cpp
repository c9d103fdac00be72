#include <QLabel>

#include "plot/kinds/window_plot.h"
#include "tests/Pellan/designer.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using namespace pellan::command;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::ResultOf;
using ::testing::StartsWith;

auto TextThat(const auto& matcher) { return ResultOf(std::mem_fn(&QString::toStdString), matcher); }

struct Refusal {
  Entries entries;
  std::string message;
};

class Design : public Designer {
 protected:
  /// Each set of entries, made in a fresh dialog, is refused at `button`, and nothing is designed.
  void ExpectRefusals(const QString& command, const QString& button, const std::vector<Refusal>& refusals) {
    for (const auto& [entries, message] : refusals) {
      InDialog(command, [&](QDialog& dialog) {
        Enter(dialog, entries);
        Click(dialog, button);
        EXPECT_TRUE(dialog.isVisible()) << message;
      });
      EXPECT_THAT(dialogs.TakeMessages(), ElementsAre(TextThat(StartsWith(message))));
    }
    EXPECT_EQ(frame->CurrentFilter(), nullptr);
  }

  /// The label and the text of each edge field that is shown.
  static QStringList Edges(const QDialog& dialog) {
    QStringList edges;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      const QWidget* field = label->buddy();
      if (field == nullptr || !field->isVisible() || !field->objectName().startsWith("edge")) continue;
      edges << label->text() + '=' + FieldText(dialog, field->objectName());
    }
    return edges;
  }
};

TEST_F(Design, WindowDialogFollowsBandAndWindow) {
  InDialog("Window Method", [&](QDialog& dialog) {
    EXPECT_THAT(Edges(dialog), ElementsAre("Pass=200"));
    EXPECT_EQ(FieldText(dialog, "parameter"), "2.12");
    Enter(dialog, {{"band", "Bandstop"}});
    EXPECT_THAT(Edges(dialog), ElementsAre("Stop 1=200", "Stop 2=400"));
    EXPECT_EQ(FieldText(dialog, "length"), "11");
    Enter(dialog, {{"band", "Highpass"}});
    EXPECT_THAT(Edges(dialog), ElementsAre("Stop=300"));

    for (const auto& [window, parameter, enabled] : {std::tuple{"tukey", "0.2", true},
                                                     {"dolph_chebyshev", "30", true},
                                                     {"gauss", "2.5", true},
                                                     {"hamming", "2.5", false}}) {
      Enter(dialog, {{"window", window}});
      EXPECT_EQ(FieldText(dialog, "parameter"), parameter) << window;
      EXPECT_EQ(Find<QWidget>(dialog, "parameter").isEnabled(), enabled) << window;
    }
  });
}

TEST_F(Design, WindowDialogRefusesAndStaysOpen) {
  ExpectRefusals("Window Method", "Design",
                 {{{{"band", "Bandpass"}, {"edge2", "500"}}, "should be less than 1/2 of sample"},
                  {{{"band", "Bandpass"}, {"edge2", "100"}}, R"("Pass 2"should be large than"Pass 1")"},
                  {{{"band", "Bandstop"}, {"edge2", "100"}}, R"("Stop 2"should be large than"Stop 1")"},
                  {{{"sample_rate", "1000.5"}}, "Enter a whole number."},
                  {{{"sample_rate", ""}}, "Enter a whole number."},
                  {{{"parameter", ""}}, "Enter a number."},
                  {{{"length", "4097"}}, "Design Filter Failed!"},
                  {{{"parameter", "5000"}}, "Design Filter Failed!"}});
}

TEST_F(Design, EvenLengthIsRaisedOnlyWhenTheEntryIsComplete) {
  InDialog("Window Method", [&](QDialog& dialog) {
    Enter(dialog, {{"band", "Highpass"}, {"length", "201"}});
    QApplication::processEvents();
    EXPECT_EQ(FieldText(dialog, "length"), "201");
    EXPECT_FALSE(dialogs.HasMessages());

    for (const Qt::Key end : {Qt::Key_Tab, Qt::Key_Return}) {
      Type(Find<QWidget>(dialog, "length"), "40", end);
      ASSERT_TRUE(WaitFor([&] { return dialogs.HasMessages(); }));
      EXPECT_EQ(dialogs.TakeMessages().size(), 1);
      EXPECT_EQ(FieldText(dialog, "length"), "41");
    }
    Click(dialog, "Design");
  });
  EXPECT_EQ(Report(),
            "Window Method\nHighpass\nSample:1000\nPass 300\nWindow Type:kaiser\nWindow Para:2.12\nLength 41");
}

TEST_F(Design, CancelAndFailureKeepThePreviousDesign) {
  DesignByWindow({{"length", "51"}, {"window", "hamming"}});
  const QString report = Report();
  InDialog("Window Method", [&](QDialog& dialog) {
    Enter(dialog, {{"band", "Bandpass"}, {"length", "0"}});
    Click(dialog, "Design");
    Click(dialog, "Cancle");
  });
  InDialog("IIR Filter", [&](QDialog& wizard) {
    Enter(wizard, {{"band", "Bandstop"}});
    Click(wizard, "Next >");
  });
  EXPECT_EQ(Report(), report);
  EXPECT_EQ(frame->CurrentFilter()->GetImpulseResponse().size(), 51U);
  InDialog("Window Method", [&](QDialog& dialog) {
    EXPECT_THAT(Edges(dialog), ElementsAre("Pass=200"));
    EXPECT_EQ(FieldText(dialog, "length"), "51");
  });
  InDialog("IIR Filter", [&](QDialog& wizard) { EXPECT_THAT(Edges(wizard), ElementsAre("Pass=200", "Stop=400")); });
}

TEST_F(Design, SamplingDialogRefusesAndStaysOpen) {
  ExpectRefusals("Frequency Sampling Method", "OK",
                 {{{{"window", "kaiser"}, {"parameter", "800"}}, "kaiserWindow Parameters[0.000000,700.000000]"},
                  {{{"frequencies", "0, 0.5, 1"}, {"magnitudes", "1, 0"}},
                   "The length of Normal Freq and Magnitude shoule be equal."},
                  {{{"frequencies", "0, 0.6, 0.5, 1"}, {"magnitudes", "1, 1, 0, 0"}}, "Design Filter Failed!"},
                  {{{"order", "0"}}, "Design Filter Failed!"}});
}

TEST_F(Design, SamplingDialogPreviewsAndOkTakesWhatItShows) {
  std::vector<double> preview(4096);
  InDialog("Frequency Sampling Method", [&](QDialog& dialog) {
    Enter(dialog,
          {{"order", "80"}, {"frequencies", "0,0.333,0.333,1"}, {"magnitudes", "1,1,0,0"}, {"window", "hamming"}});
    Click(dialog, "Design");
    const auto& plot = Find<ProfessionalWindowPlot>(dialog);
    EXPECT_EQ(plot.wave_mng()->ReadTrackBlock("Amplitude", preview, 0), preview.size());
    EXPECT_EQ(plot.GetTimeAxisRange(), (AxisRange{0, 1}));
    const AxisRange shown = plot.GetAxisRange("Amplitude").value();
    EXPECT_GT(std::ranges::max(preview), 1) << "the ripple of the pass band";
    EXPECT_TRUE(shown.Contains(std::ranges::max(preview)) && shown.Contains(0));
    Enter(dialog, {{"order", "10"}});
    Click(dialog, "OK");
  });
  EXPECT_EQ(Curve(kMagnitudeView), preview);
  EXPECT_NEAR(DecibelsAt(100), 0, 0.1);
  EXPECT_LT(DecibelsAt(230), -45);
  EXPECT_TRUE(FindAction(*frame, "Frequency Sampling Method").isChecked());

  InDialog("Frequency Sampling Method", [&](QDialog& dialog) {
    EXPECT_EQ(FieldText(dialog, "frequencies"), "0.00, 0.33, 0.33, 1.00");
    Enter(dialog, {{"order", "10"}});
    Click(dialog, "OK");
  });
  EXPECT_EQ(Curve(kImpulseView).size(), 11U);
}

TEST_F(Design, WizardChecksTheOrderOfItsEntries) {
  const auto in = [](const char* band, const char* field, const char* text) {
    return Entries{{"band", band}, {field, text}};
  };
  ExpectRefusals("IIR Filter", "Next >",
                 {{in("Bandpass", "edge4", "500"), "frequency of the filter 500 should be less than 1/2 of sample"},
                  {in("Lowpass", "edge1", "400"), R"("Stop Freq"should be large than"Pass Freq")"},
                  {in("Highpass", "edge1", "400"), R"("Stop Freq"should be less than"Pass Freq")"},
                  {in("Bandpass", "edge2", "200"), R"("Pass 2"should be large than"Pass 1")"},
                  {in("Bandpass", "edge4", "100"), R"("Stop 2"should be large than"Stop 1")"},
                  {in("Bandpass", "edge3", "200"), R"("Stop 1"should be less than"Pass 1")"},
                  {in("Bandpass", "edge4", "300"), R"("Stop 2"should be large than"Pass 2")"},
                  {in("Bandstop", "edge2", "200"), R"("Stop 2"should be large than"Stop 1")"},
                  {in("Bandstop", "edge4", "100"), R"("Pass 2"should be large than"Pass 1")"},
                  {in("Bandstop", "edge3", "200"), R"("Pass 1"should be less than"Stop 1")"},
                  {in("Bandstop", "edge4", "300"), R"("Pass 2"should be large than"Stop 2")"},
                  {in("Lowpass", "ap", "16"), R"("Ap"should be less than"As")"}});
}

TEST_F(Design, WizardEstimatesAnOrderThatTheUserMayChange) {
  InDialog("IIR Filter", [&](QDialog& wizard) {
    EXPECT_EQ(wizard.windowTitle(), "Input Parameter");
    Click(wizard, "Next >");
    EXPECT_EQ(wizard.windowTitle(), "Order");
    EXPECT_EQ(Find<QLabel>(wizard, "estimate").text(), "2");
    Enter(wizard, {{"order", "0"}});
    Click(wizard, "Finish");
    EXPECT_THAT(dialogs.TakeMessages(), ElementsAre(TextThat(StartsWith("Design Filter Failed!"))));

    Click(wizard, "< Back");
    Enter(wizard, {{"band", "Highpass"}, {"as", "60"}});
    EXPECT_THAT(Edges(wizard), ElementsAre("Stop=200", "Pass=400"));
    Click(wizard, "Next >");
    EXPECT_EQ(FieldText(wizard, "order"), "5");
    Enter(wizard, {{"order", "7"}});
    Click(wizard, "Finish");
  });
  ASSERT_NE(frame->CurrentFilter(), nullptr);
  EXPECT_EQ(frame->CurrentFilter()->GetPoleCount(), 7);
}

TEST_F(Design, EveryIirFamilyMeetsItsTargetsInEveryBand) {
  for (const char* method : {"Butterworth", "Chebyshev Type I", "Chebyshev Type II", "elliptic"}) {
    for (const auto& [band, passed_hz, stopped_hz] :
         {std::tuple{"Bandpass", 250, 90}, {"Bandstop", 90, 250}, {"Lowpass", 190, 410}, {"Highpass", 410, 190}}) {
      SCOPED_TRACE(std::string(method) + ' ' + band);
      DesignIir({{"band", band}, {"method", method}, {"ap", "1"}, {"as", "40"}});
      EXPECT_TRUE(Report().contains(method));
      EXPECT_GT(DecibelsAt(passed_hz), -1.001);
      EXPECT_LT(DecibelsAt(stopped_hz), -39.999);
    }
  }
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
}

}  // namespace
}  // namespace korvane::test
