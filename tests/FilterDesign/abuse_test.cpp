#include "tests/FilterDesign/designer.h"
#include "tests/support/qt/random_user.h"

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

}  // namespace
}  // namespace korvane::test
