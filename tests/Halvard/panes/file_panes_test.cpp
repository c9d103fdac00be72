#include "Halvard/panes/files/filter_file_pane.h"
#include "dsp/filter/freq_fir_filter.h"
#include "dsp/filter/window_fir_filter.h"
#include "platform/file.h"
#include "shell/file_dialogs.h"
#include "tests/Halvard/panes/analysis_fixture.h"

namespace korvane::test {
namespace {

using namespace halvard;
namespace fs = std::filesystem;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::StartsWith;

/// Begins with one frame of the demo, recorded and renamed to "a.osc". The demo still runs.
class WaveFilePaneTest : public AnalysisFixture {
 protected:
  void SetUp() override {
    StartDemo();
    ASSERT_TRUE(ShowsRms(view_, "CH2", kCh2Rms));
    Trigger(program_.Frame(), ToQString(command::kCapture));
    ASSERT_TRUE(WaitFor([this] { return Pane().Items().filter("+1.osc").size() == 1; }));
    Pane().Rename(Pane().Items().filter("+1.osc").front(), "a");
    ASSERT_TRUE(fs::exists(folder_ / "a.osc"));
  }

  FilePaneUser Pane() { return FilePane("Data Record"); }

  /// Takes the proposed name, with the file type at this place in the list.
  void Convert(int type) {
    dialogs_.Then([this, type](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "保存");
      EXPECT_EQ(dynamic_cast<SaveDialog&>(dialog).selectedFiles().value(0), PathText(folder_ / "a.csv"));
      auto& types = Find<QComboBox>(dialog, "fileTypeCombo");
      Choose(types, types.itemText(type));
      Click(dialog, "Save");
    });
    Pane().Run("a.osc", "Format Conver");
  }

  CSbqBasicView& view_ = Open(command::kWaveView);
  const fs::path folder_ = hub_.wave_files().GetMainDirectory();
};

TEST_F(WaveFilePaneTest, OpensARecordingOnceTheSourceIsOff) {
  Pane().DoubleClick("a.osc");
  EXPECT_THAT(dialogs_.TakeMessages().join(' ').toStdString(), StartsWith("Turn off emulation model"));
  StopDemo();
  ASSERT_TRUE(Store(view_).IsEmpty());
  Pane().Run("a.osc", "Load Analyze");
  EXPECT_TRUE(ShowsRms(view_, "CH1", kCh1Rms));
  EXPECT_TRUE(ShowsRms(view_, "CH2", kCh2Rms));
}

TEST_F(WaveFilePaneTest, ConvertsToTheChosenTypeAndAsksBeforeReplacing) {
  StopDemo();
  Convert(1);
  EXPECT_THAT(Contents(folder_ / "a.wav"), StartsWith("RIFF"));
  Convert(0);
  EXPECT_THAT(Pane().Items(), ElementsAre("Oscilloscope(Default Directory)", "oscfile", "a.osc", "wavfile", "a.wav",
                                          "csvfile", "a.csv"));
  EXPECT_THAT(Pane().Menu("a.wav"), IsSupersetOf({"[Load Analyze]", "[Format Conver]"}));
  EXPECT_THAT(Pane().Menu("a.csv"), IsSupersetOf({"Load Analyze", "[Format Conver]"}));
  Pane().DoubleClick("a.csv");
  EXPECT_TRUE(ShowsRms(view_, "CH2", kCh2Rms));
  EXPECT_THAT(dialogs_.TakeMessages(), IsEmpty());

  ASSERT_TRUE(WriteWholeFile(folder_ / "a.csv", "mine"));
  Convert(0);
  EXPECT_THAT(dialogs_.TakeMessages().join(' ').toStdString(), HasSubstr("already exists"));
  EXPECT_EQ(Contents(folder_ / "a.csv"), "mine");
}

TEST_F(WaveFilePaneTest, NeverConvertsAFileOntoItself) {
  const std::string recording = Contents(folder_ / "a.osc");
  fs::create_symlink(folder_ / "a.osc", folder_ / "a.csv");
  dialogs_.Answer(QMessageBox::Yes);
  Convert(0);
  EXPECT_EQ(dialogs_.TakeMessages().size(), 2);  // the question and the refusal
  EXPECT_EQ(Contents(folder_ / "a.osc"), recording);
}

TEST_F(WaveFilePaneTest, ADropOnThePaneListsAndADropOnAViewAlsoOpens) {
  StopDemo();
  for (const char* name : {"b.osc", "c.osc", "d.wav"}) fs::copy(folder_ / "a.osc", elsewhere_ / name);
  DropFiles(program_.Pane("Data Record"), {elsewhere_ / "b.osc"});
  DropFiles(view_, {elsewhere_ / "d.wav"});
  hub_.calculation().Flush();
  EXPECT_TRUE(Store(view_).IsEmpty());
  DropFiles(view_, {elsewhere_ / "c.osc"});
  EXPECT_TRUE(ShowsRms(view_, "CH1", kCh1Rms));

  dialogs_.ChooseFile(elsewhere_ / "e.csv");
  Pane().Run("b.osc", "Format Conver");
  EXPECT_THAT(Pane().Items(), IsSupersetOf({"b.osc", "c.osc", "d.wav", "e.csv"}));
  EXPECT_THAT(dialogs_.TakeMessages(), IsEmpty());
}

class FilterPaneTest : public AnalysisFixture {
 protected:
  FilePaneUser Pane() { return FilePane("Filter"); }
  bool IsGridShown() { return Find<PropertyGrid>(program_.Pane("Filter")).isVisible(); }

  /// The rows of the grid in one line.
  QString Design() {
    const GridUser grid(program_.Pane("Filter"));
    QStringList rows;
    for (const QString& name : grid.Names("Filter")) rows << name + '=' + grid.Text(name);
    return rows.join("; ");
  }

  template <class Filter, class Parameters>
  QString DesignShownFor(const Parameters& parameters) {
    Filter filter;
    filter.Draft() = parameters;
    EXPECT_TRUE(filter.Design());
    EXPECT_TRUE(filter.SaveFile(FilterFile("f.fdd")));
    RefreshFilters();
    Pane().Click("f.fdd");
    return Design().remove("Filter Name=f.fdd; ");
  }
};

TEST_F(FilterPaneTest, ShowsTheDesignOfEachKind) {
  using enum BandType;
  using enum IirMethod;
  const std::pair<IirParameters, const char*> iir[] = {
      {{kLowPass, kButterworth, 1000, 100, 0, 200, 0, 1, 40, 3},
       "Band Type=Lowpass; Design Method=Butterworth; Sample=1000; Fpass=100; Fstop=200; Ap=1; As=40; N=3"},
      {{kHighPass, kChebyshev1, 1000, 100, 0, 200, 0, 1, 40, 3},
       "Band Type=Highpass; Design Method=Chebyshev Type I; Sample=1000; Fstop=100; Fpass=200; Ap=1; As=40; N=3"},
      {{kBandPass, kChebyshev2, 1000, 200, 300, 100, 400, 1, 40, 3},
       "Band Type=Bandpass; Design Method=Chebyshev Type II; Sample=1000; Fpass1=200; Fpass2=300; Fstop1=100; "
       "Fstop2=400; Ap=1; As=40; N=3"},
      {{kBandStop, kElliptic, 1000, 200, 300, 100, 400, 1, 40, 3},
       "Band Type=Bandstop; Design Method=elliptic; Sample=1000; Fstop1=200; Fstop2=300; Fpass1=100; Fpass2=400; "
       "Ap=1; As=40; N=3"},
  };
  for (const auto& [design, rows] : iir) EXPECT_EQ(DesignShownFor<CIirFilter>(design), rows);

  EXPECT_EQ(DesignShownFor<CWindowFirFilter>(WindowFirParameters{}),
            "Band Type=Lowpass; Window=kaiser; Window Para=2.12; Sample=1000; Fpass=200; Length=10");
  EXPECT_EQ(DesignShownFor<CWindowFirFilter>(WindowFirParameters{kBandStop, WindowType::kHamming, 0, 900, 50, 80, 11}),
            "Band Type=Bandstop; Window=hamming; Sample=900; Fstop1=50; Fstop2=80; Length=11");
  EXPECT_EQ(DesignShownFor<CFreqFirFilter>(FreqFirParameters{}),
            "Window=rectangle; Normal Frequence=0.00, 0.20, 0.30, 0.40, 0.60, 0.70, 1.00; "
            "Mag=0.00, 1.00, 1.00, 0.00, 1.00, 1.00, 0.00; N=20");
  EXPECT_THROW(GridUser(program_.Pane("Filter")).OpenEditor("N"), std::runtime_error);
}

TEST_F(FilterPaneTest, GridComesWithAClickOnAFilterAndGoesWithAnyOther) {
  WriteFilter(FilterFile("a.fdd"), BandType::kLowPass);
  RefreshFilters();
  EXPECT_FALSE(IsGridShown());
  const std::function<void()> ways_to_hide[] = {
      [this] { Pane().Click("fddfile"); }, [this] { Pane().DoubleClick("a.fdd"); }, [this] { Pane().Menu("a.fdd"); }};
  for (const auto& hide : ways_to_hide) {
    Pane().Click("a.fdd");
    EXPECT_TRUE(IsGridShown());
    hide();
    EXPECT_FALSE(IsGridShown());
  }

  Pane().Click("a.fdd");
  WriteFilter(FilterFile("a.fdd"), BandType::kHighPass);
  RefreshFilters();
  EXPECT_TRUE(Design().contains("Highpass"));
}

TEST_F(FilterPaneTest, OffersExactlyTheListedFilesThatHoldAFilter) {
  WriteFilter(FilterFile("a.fdd"), BandType::kLowPass);
  std::string damaged = Contents(FilterFile("a.fdd"));
  damaged[4] = 9;  // the band
  ASSERT_TRUE(WriteWholeFile(FilterFile("damaged.fdd"), damaged));
  for (const char* name : {"dropped.fdd", "added.fdd", "unlisted.fdd"}) {
    WriteFilter(elsewhere_ / name, BandType::kLowPass);
  }
  auto& pane = dynamic_cast<CSbqFilterFileProperty&>(program_.Pane("Filter"));
  pane.AddFilterFile(FilterFile("a.fdd"));
  DropFiles(pane, {elsewhere_ / "dropped.fdd"});
  pane.AddFilterFile(elsewhere_ / "added.fdd");
  EXPECT_THAT(dialogs_.TakeMessages(), IsEmpty());
  EXPECT_THAT(Pane().Items(), Contains("damaged.fdd"));
  EXPECT_THAT(program_.AnalysisGrid().Options("CH1"),
              ElementsAre("a.fdd", "dropped.fdd", "added.fdd", "no filter process"));

  Pane().Click("a.fdd");
  Pane().Click("damaged.fdd");
  EXPECT_TRUE(IsGridShown());
  EXPECT_THAT(GridUser(pane).Names(), IsEmpty());

  Pane().Run(PathText(elsewhere_.Path().filename()), "Remove Folder");
  EXPECT_THAT(program_.AnalysisGrid().Options("CH1"), ElementsAre("a.fdd", "no filter process"));
}

}  // namespace
}  // namespace korvane::test
