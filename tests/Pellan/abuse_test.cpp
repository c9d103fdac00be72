#include "tests/Pellan/designer.h"
#include "tests/support/qt/random_user.h"
#include "tests/support/qt/spoiled_settings.h"
#include "tests/support/wait.h"

namespace korvane::test {
namespace {

using Abuse = Designer;

TEST_F(Abuse, PellanStillDesignsAfterARandomUser) {
  // There are views to click in and a file to open.
  DesignIir({{"method", "elliptic"}});
  InDialog("save", [](QDialog& dialog) { Click(dialog, "Save"); });
  RandomUser(*frame).Run(1000);

  DesignByWindow({{"sample_rate", "1000"},
                  {"band", "Highpass"},
                  {"band", "Lowpass"},
                  {"edge1", "200"},
                  {"window", "hamming"},
                  {"length", "51"}});
  EXPECT_EQ(frame->Views().size(), 7);
  EXPECT_EQ(Curve(pellan::command::kImpulseView).size(), 51);
}

TEST_F(Abuse, PellanQuitsWithADialogOpenAndDesignsAfterwards) {
  DesignIir({{"method", "elliptic"}});
  RandomUser(*frame).RunAndQuit(300, [&] { frame->CloseWithDialogs(); });
  ASSERT_TRUE(WaitFor([&] { return !frame->isVisible(); }));
  Start();
  DesignByWindow({{"length", "51"}});
  EXPECT_EQ(Curve(pellan::command::kImpulseView).size(), 51);
}

TEST_F(Abuse, GarbageInEverySettingIsSurvived) {
  const auto run = [&] {
    if (!frame) Start();
    DesignByWindow({{"length", "51"}});
    EXPECT_EQ(Curve(pellan::command::kImpulseView).size(), 51);
    frame->close();
    frame.reset();
    app.reset();
  };
  RunWithGarbageInEverySetting(run, 4);
}

}  // namespace
}  // namespace korvane::test
