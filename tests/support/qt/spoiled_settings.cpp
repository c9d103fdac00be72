#include "tests/support/qt/spoiled_settings.h"

#include <gmock/gmock.h>

#include <QSettings>

#include "platform/paths.h"
#include "tests/support/temp_folder.h"

namespace korvane::test {

int SpoilEverySetting(std::string_view garbage) {
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ConfigDirectory(), error)) {
    if (entry.path().extension() != ".ini") continue;
    QSettings ini(QString::fromStdString(entry.path().string()), QSettings::IniFormat);
    const QString value = QString::fromUtf8(garbage.data(), static_cast<qsizetype>(garbage.size()));
    for (const QString& key : ini.allKeys()) {
      ini.setValue(key, value);
      ++count;
    }
  }
  return count;
}

void RunWithGarbageInEverySetting(const std::function<void()>& run, int least_values) {
  // A folder setting that holds garbage must not become a folder wherever the program was started.
  const TempWorkingFolder started_in;
  run();
  for (const std::string_view garbage : kGarbageValues) {
    SCOPED_TRACE(garbage);
    ASSERT_GE(SpoilEverySetting(garbage), least_values);
    run();
    EXPECT_THAT(started_in.Entries(), testing::IsEmpty());
  }
}

}  // namespace korvane::test
