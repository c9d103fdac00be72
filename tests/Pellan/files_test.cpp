#include <QFileDialog>
#include <QImage>

#include "dsp/filter/filter_loader.h"
#include "panes/qt_text.h"
#include "shell/ini_settings.h"
#include "tests/Pellan/designer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using namespace pellan::command;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class Files : public Designer {
 protected:
  /// Saves as `name` with the file type `type`, after `options` has had its turn.
  void Save(
      const QString& type, const std::string& name, const Step& options = [](QDialog&) {}) {
    InDialog("save", [&](QDialog& dialog) {
      Enter(dialog, {{"fileTypeCombo", type}});
      options(dialog);
      Find<QLineEdit>(dialog, "fileNameEdit").setText(PathText(folder / name));
      dialog.accept();
    });
  }
  void Open(const std::filesystem::path& path) {
    dialogs.ChooseFile(path);
    Trigger(*frame, "open");
  }
  std::vector<std::string> Saved() const {
    std::vector<std::string> names;
    for (const auto& entry : ListDirectory(folder.Path())) names.push_back(entry.path().filename());
    return names;
  }

  const QString kFilters = "filter Files (*.fdd)";
  const QString kListings = "txt Files (*.txt)";
  const QString kPictures = "bmp Files (*.bmp)";
  TempFolder folder;
};

TEST_F(Files, CtrlSSavesIntoTheFilterFolderAndAnnouncesTheFile) {
  const std::filesystem::path expected = DefaultAppDirectory() / "Filter" / "fir_lp_kaiser_0.fdd";
  Presence receiver("CMsgHideFrameWnd");
  ASSERT_TRUE(receiver.Announce(false));
  QByteArray notice;
  QObject::connect(&receiver, &Presence::DataReceived, [&](const QByteArray& data) { notice = data; });

  DesignByWindow({{"length", "51"}});
  Show(*frame);
  dialogs.Then([](QDialog& dialog) { Click(dialog, "Save"); });
  QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier);
  const auto saved = LoadFilter(expected);
  ASSERT_TRUE(saved) << saved.Message();
  EXPECT_EQ((*saved)->GetImpulseResponse(), Curve(kImpulseView));
  EXPECT_TRUE(WaitFor([&] { return notice == expected.c_str(); }));
}

TEST_F(Files, SaveFollowsTheFolderChosenInHalvard) {
  DesignByWindow();
  for (const char* moved : {"first", "second, with a comma"}) {
    IniSettings(ConfigDirectory() / "Halvard.ini").SetText("appdirtory", (folder / moved).native());
    InDialog("save", [](QDialog& dialog) { Click(dialog, "Save"); });
    EXPECT_TRUE(LoadFilter(folder / moved / "Filter/fir_lp_kaiser_0.fdd")) << moved;
  }
}

TEST_F(Files, OptionsAndProposedNameFollowTypeAndFolder) {
  folder.Write("fir_lp_kaiser_0.txt", "");
  folder.Write("more/fir_lp_kaiser_6.txt", "");
  DesignByWindow();
  InDialog("save", [&](QDialog& dialog) {
    static_cast<QFileDialog&>(dialog).setDirectory(PathText(folder.Path()));
    for (const auto& [type, name] :
         {std::pair{kPictures, "fir_lp_kaiser_0"}, {kFilters, "fir_lp_kaiser_0"}, {kListings, "fir_lp_kaiser_1"}}) {
      Enter(dialog, {{"fileTypeCombo", type}});
      EXPECT_EQ(FieldText(dialog, "fileNameEdit"), name);
      EXPECT_EQ(Find<QWidget>(dialog, "multiplier").isEnabled(), type == kListings);
      EXPECT_EQ(FindButton(dialog, "Save All Bmp").isEnabled(), type == kPictures);
    }
    Find<QLineEdit>(dialog, "fileNameEdit").setText("more");
    dialog.accept();
    EXPECT_TRUE(WaitFor([&] { return FieldText(dialog, "fileNameEdit") == "fir_lp_kaiser_7"; }));
  });
}

TEST_F(Files, ListingsTakeTheirFormAndFormat) {
  // Two taps of one half each, and so one zero at -1.
  DesignByWindow({{"length", "2"}});
  Save(kListings, "plain");
  Save(kListings, "scaled", [](QDialog& dialog) {
    Enter(dialog, {{"width", "12"}, {"decimals", "2"}, {"notation", "e"}, {"multiplier", "256"}});
  });
  Save(kListings, "roots", [](QDialog& dialog) { Click(dialog, "Zero-pole form"); });
  EXPECT_THAT(Contents(folder / "plain.txt"), HasSubstr("0.500000"));
  EXPECT_THAT(Contents(folder / "scaled.txt"), HasSubstr("    1.28e+02"));
  EXPECT_THAT(Contents(folder / "roots.txt"), HasSubstr("-1.000000"));
}

TEST_F(Files, PicturesAreWrittenAtOnceAlsoOfMinimisedViews) {
  DesignByWindow();
  View(kPhaseView).parentWidget()->showMinimized();
  const Step all = [](QDialog& dialog) { Click(dialog, "Save All Bmp"); };
  Save(kPictures, "pic.bmp", all);
  EXPECT_THAT(Saved(),
              ElementsAre("picAmplitude.bmp", "picAmplitude_dB.bmp", "picGroup Delay.bmp", "picImpulse Response.bmp",
                          "picPhase.bmp", "picStep Response.bmp", "picZero-Pole.bmp"));
  EXPECT_FALSE(QImage(PathText(folder / "picPhase.bmp")).isNull());

  folder.Write("picPhase.bmp", "mine");
  dialogs.Answer(QMessageBox::No);
  Save(kPictures, "pic.bmp", all);
  EXPECT_EQ(Contents(folder / "picPhase.bmp"), "mine");

  frame->ActivateView(&View(kZeroPoleView));
  Save(kPictures, "one");
  EXPECT_TRUE(Contents(folder / "one.bmp") == Contents(folder / "picZero-Pole.bmp"));
}

TEST_F(Files, AChebyshevIIBandPassWithUnequalTransitionsKeepsItsPassBand) {
  DesignIir({{"band", "Bandpass"},
             {"method", "Chebyshev Type II"},
             {"sample_rate", "1000000"},
             {"edge1", "324332"},
             {"edge2", "329062"},
             {"edge3", "17938"},
             {"edge4", "356028"},
             {"ap", "2"},
             {"as", "64"}});
  Save(kFilters, "narrow.fdd");
  const auto saved = LoadFilter(folder / "narrow.fdd");
  ASSERT_TRUE(saved) << saved.Message();
  EXPECT_EQ((*saved)->GetLength(), 3);  // As in SciPy.

  const std::vector<double> db = (*saved)->GetMagnitudeDb(100'001);
  const auto at = [&](int hz) { return db.begin() + hz / 5; };  // A point every 5 Hz.
  EXPECT_GE(*std::min_element(at(324'335), at(329'060) + 1), -2.000001);
  EXPECT_LE(*std::max_element(db.begin(), at(17'935) + 1), -64);
  EXPECT_LE(*std::max_element(at(356'030), db.end()), -64);
}

TEST_F(Files, OpenMakesTheFileCurrentAndItsDialogStartsFromIt) {
  DesignIir({{"method", "elliptic"}, {"as", "50"}});
  const QString report = Report();
  const std::vector<double> phase = Curve(kPhaseView);
  Save(kFilters, "upper.FDD");
  DesignIir({{"as", "20"}});
  DesignByWindow();

  Open(folder / "upper.FDD");
  EXPECT_EQ(Report(), report);
  EXPECT_EQ(Curve(kPhaseView), phase);
  EXPECT_TRUE(frame->Action(kIirDesign)->isChecked());
  InDialog("IIR Filter", [](QDialog& wizard) { EXPECT_EQ(FieldText(wizard, "as"), "50"); });
  EXPECT_THAT(dialogs.TakeMessages(), IsEmpty());
}

TEST_F(Files, OpenStartsInTheFilterFolderAndThenWhereTheLastFileWas) {
  const auto expect_open_in = [&](const std::filesystem::path& expected) {
    InDialog("open", [&](QDialog& dialog) {
      EXPECT_EQ(ToPath(static_cast<QFileDialog&>(dialog).directory().absolutePath()), expected);
    });
  };
  expect_open_in(DefaultAppDirectory() / "Filter");
  DesignByWindow();
  Save(kFilters, "kept");
  expect_open_in(folder.Path());
}

TEST_F(Files, FailuresAreReportedAndChangeNothing) {
  DesignByWindow({{"length", "51"}});
  const QString report = Report();
  Save(kFilters, "good");
  const auto expect_message_about = [&](const QString& name) {
    EXPECT_EQ(dialogs.TakeMessages().filter(name).size(), 1) << name.toStdString();
  };

  Open(folder.Write("cut.fdd", Contents(folder / "good.fdd").substr(0, 100)));
  expect_message_about("cut.fdd");
  Open(folder.Write("other.fdd", "not a filter"));
  expect_message_about("other.fdd");
  for (const QString& type : {kFilters, kListings, kPictures}) {
    Save(type, "good.fdd/below");
    expect_message_about("below");
  }
  EXPECT_EQ(Report(), report);
  EXPECT_EQ(frame->CurrentFilter()->GetLength(), 51);

  for (const QWidget* view : frame->Views()) view->parentWidget()->close();
  Save(kPictures, "nothing");
  expect_message_about("nothing.bmp");
}

}  // namespace
}  // namespace korvane::test
