#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "shell/export/export_dialogs.h"
#include "shell/export/file_conver_mng.h"
#include "tests/support/qt/dialogs.h"
#include "tests/support/qt/widgets.h"
#include "tests/wavefile/fixtures.h"
#include "wavefile/formats/osc_file.h"

namespace korvane::test {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

class Export : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(dialogs_.TakeMessages(), QStringList()); }

  void ThenChoose(const QString& track) {
    dialogs_.Then([track](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "Save Channel");
      Choose(Find<QComboBox>(dialog), track);
      Click(dialog, "OK");
    });
  }

  const TempFolder folder_;
  const std::filesystem::path csv_ = folder_ / "a.csv";
  DialogScript dialogs_;
  WaveMng store_;
  FileConverMng converter_;
};

TEST_F(Export, AlignedTracesUpToTheRowLimitNeedNoQuestion) {
  AddTrace(store_, "CH1", Ramp(65'536), 1000);
  AddTrace(store_, "CH2", Ramp(65'536), 1000);
  EXPECT_TRUE(converter_.ExportCsv(csv_, store_));
  EXPECT_EQ(Volts(Load(csv_), 2).size(), 65'536);
}

TEST_F(Export, TheNoticeIsAboutTheChosenTraceAndTakesOnlyUsableIntervals) {
  AddTrace(store_, "Ref", Ramp(10), 1000);
  AddTrace(store_, "CH2", Ramp(65'537), 1000);
  ThenChoose("CH2");
  dialogs_.Then([&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Notice");
    EXPECT_EQ(Find<QLabel>(dialog).text(),
              "Data length 65537 is greater than the 65536 row limit in Excel, you can set the sampling "
              "interval(65537/65536=1.0).");
    auto& interval = Find<QComboBox>(dialog);
    EXPECT_EQ(interval.itemText(10), "1024");
    for (const char* typed : {"0", "1001", "x", "10"}) {
      Type(*interval.lineEdit(), typed);
      Click(dialog, "OK");
    }
    EXPECT_EQ(dialogs_.TakeMessages().size(), 3);
  });
  EXPECT_TRUE(converter_.ExportCsv(csv_, store_));
  EXPECT_THAT(Contents(csv_), StartsWith("sample,100,length,6553 "));
}

TEST_F(Export, ClosingTheQuestionsSavesAllOfTheFirstTrace) {
  AddTrace(store_, "Math", Ramp(70'000), 1000);
  AddTrace(store_, "CH1", Ramp(70'000), 2000);
  dialogs_.Then([](QDialog& dialog) {
    auto& list = Find<QComboBox>(dialog);
    EXPECT_EQ(list.currentIndex(), 1) << "sorted, with the first trace chosen";
    Choose(list, "CH1");
  });
  dialogs_.Then([](QDialog& dialog) { Choose(Find<QComboBox>(dialog), "16"); });
  EXPECT_TRUE(converter_.ExportCsv(csv_, store_));
  EXPECT_THAT(Contents(csv_), StartsWith("sample,1000,length,70000 "));
}

TEST_F(Export, AShortRangeOfALongTraceNeedsNoNotice) {
  AddTrace(store_, "CH1", Ramp(70'000), 1000);
  EXPECT_TRUE(converter_.ExportCsvRange(TrackRange{5e6, 7e6}, csv_, store_));
  EXPECT_THAT(Volts(Load(csv_), 1), ElementsAre(5, 6));
}

TEST_F(Export, AReferenceFromSeveralTracesAsksWhich) {
  AddTrace(store_, "CH1", {1}, 1000);
  AddTrace(store_, "CH2", {2}, 1000);
  ThenChoose("CH2");
  EXPECT_TRUE(converter_.ExportRef(store_, folder_ / "a.ref"));
  EXPECT_THAT(Volts(Load(folder_ / "a.ref"), kReferenceChannel), ElementsAre(2));
}

TEST_F(Export, TracesThatShowAFileAreSavedFromItButNeverOverIt) {
  const std::vector<double> ramp = Ramp(9);
  WaveTrackInfo info(SampleFormat::kDouble, 1, 1000);
  info.label = folder_ / "a.osc";
  Save<AdvOscFile>(info.label, MakeFrame(ramp, SampleFormat::kDouble, 1, 1000));
  store_.AddTrack("CH1", 9, info, 0, 9e6);
  EXPECT_TRUE(converter_.ExportCsvRange(TrackRange{5e6, 7e6}, csv_, store_));
  EXPECT_THAT(Volts(Load(csv_), 1), ElementsAre(5, 6));

  EXPECT_FALSE(converter_.ExportCsvRange(TrackRange{5e6, 7e6}, info.label, store_));
  EXPECT_EQ(dialogs_.TakeMessages().size(), 1);
  EXPECT_EQ(Volts(Load(info.label), 1), ramp);
}

TEST_F(Export, AFailedLoadGivesOneMessageWithOrWithoutProgress) {
  for (const bool show_progress : {false, true}) {
    EXPECT_FALSE(converter_.LoadFrame(csv_, {}, show_progress));
    EXPECT_THAT(dialogs_.TakeMessages(),
                ElementsAre(QString("Cannot read \"%1\": No such file or directory").arg(csv_.c_str())));
  }
}

TEST_F(Export, TheProgressDialogShowsThePercentageAndCannotBeCancelled) {
  EXPECT_TRUE(converter_.RunWithProgress([](ProgressTarget* progress) {
    auto& dialog = dynamic_cast<FileConverProcessDlg&>(*progress);
    EXPECT_EQ(Find<QLabel>(dialog).text(), "开始转换...");
    progress->SetProgress(42);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Find<QProgressBar>(dialog).value(), 42);
    EXPECT_EQ(Find<QLabel>(dialog).text(), "......42 %");
    EXPECT_FALSE(FindButton(dialog, "Cancel").isEnabled());
    return Status();
  }));
}

}  // namespace
}  // namespace korvane::test
