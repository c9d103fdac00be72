#include "Halvard/dialogs/demo_wave_dialog.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "Halvard/panes/source/demo_waves.h"
#include "device/sources/demo/demo_source.h"
#include "panes/controls/colored_list.h"
#include "panes/controls/dialog_parts.h"
#include "panes/controls/numeric_edit.h"
#include "panes/message_box.h"
#include "platform/numbers.h"
#include "scope/setting_texts.h"

namespace korvane::halvard {
namespace {

constexpr NumericEdit::Format kFrequencies{1, 999'999'999};
constexpr NumericEdit::Format kPhases{-180, 180};
constexpr int kAttenuationDecimals = 2;
constexpr std::uint32_t kDefaultFrequencyHz = 1000;
constexpr int kDefaultPeakMv = 1000;
constexpr int kVisibleRows = 9;
constexpr int kCellPadding = 6;

constexpr std::array<NamedCode<CombineMode>, 3> kMethods{
    {{CombineMode::kAdd, "Add"}, {CombineMode::kSubtract, "Subtract"}, {CombineMode::kMultiply, "Multiply"}}};
constexpr std::array<NamedCode<CombineMode>, 4> kListedMethods{{{CombineMode::kAdd, "Add"},
                                                                {CombineMode::kSubtract, "Sbu"},
                                                                {CombineMode::kMultiply, "Mult"},
                                                                {CombineMode::kReplace, ""}}};

/// Centred texts between grid lines.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const QRect cell = option.rect;
    painter->fillRect(cell.left(), cell.bottom(), cell.width(), 1, option.palette.mid());
    painter->fillRect(cell.right(), cell.top(), 1, cell.height(), option.palette.mid());
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(0, kCellPadding);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignCenter;
  }
};

}  // namespace

CSbqYanshiWaveDialog::CSbqYanshiWaveDialog(CSbqYanshiWave& source, int channel, QWidget* parent)
    : QDialog(parent), channel_(source.waves(channel)) {
  setWindowTitle(tr("Simulation Wave"));
  auto* column = new QVBoxLayout(this);
  column->addLayout(BuildEditor(source.sample_rate()));
  BuildList();
  column->addWidget(list_, 1);
  column->addWidget(BuildButtons());
  for (const CBasicWave& signal : channel_.waves()) Append(signal);
}

QLayout* CSbqYanshiWaveDialog::BuildEditor(std::uint32_t sample_rate) {
  auto* row = new QHBoxLayout;
  auto* left = new QFormLayout;
  auto* right = new QFormLayout;
  for (QFormLayout* form : {left, right}) {
    row->addLayout(form, 1);
    row->addSpacing(fontMetrics().height());
  }

  const std::uint32_t highest_hz = sample_rate / 2;
  wave_ = AddField(*left, tr("Wave"), CreateCodeList(kGeneratorWaves));
  frequency_ = AddField(*left, tr("Frequency(Hz)"),
                        new NumericEdit(kFrequencies, std::clamp(highest_hz, 1U, kDefaultFrequencyHz)));
  frequency_->SetRule([highest_hz](double hz) {
    return hz > highest_hz ? tr("frequency shoule lease than half of the sample!") : QString();
  });
  peak_ = AddField(*left, tr("Peak"), new NumericEdit({}, kDefaultPeakMv));
  phase_ = AddField(*right, tr("Initial Phase"), new NumericEdit(kPhases));
  attenuation_ = AddField(*right, tr("Attenuation(dB)"), new NumericEdit(NumericEdit::kAnyNumber));
  attenuation_->SetDecimals(kAttenuationDecimals);
  method_ = AddField(*right, tr("Synthesis method"), CreateCodeList(kMethods));

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(CreateButton(tr("Add"), [this] { OnAdd(); }));
  buttons->addWidget(CreateButton(tr("Remove"), [this] { OnRemove(); }));
  buttons->addStretch();
  row->addLayout(buttons);
  return row;
}

void CSbqYanshiWaveDialog::BuildList() {
  list_ = new CClrListCtrl({tr("wave"), tr("Frequency(Hz)"), tr("Peak"), tr("Initial Phase"), tr("Attenuation(dB)"),
                            tr("Synthesis method")});
  list_->SetColoring(true);
  list_->setItemDelegate(new CellDelegate(list_));
  QHeaderView& header = *list_->header();
  header.setDefaultAlignment(Qt::AlignCenter);
  header.setSectionResizeMode(QHeaderView::Stretch);
  list_->setMinimumSize(header.count() * header.sectionSizeHint(header.count() - 1),
                        kVisibleRows * (fontMetrics().height() + kCellPadding));
}

QWidget* CSbqYanshiWaveDialog::BuildButtons() {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancle"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CSbqYanshiWaveDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CSbqYanshiWaveDialog::reject);
  return buttons;
}

bool CSbqYanshiWaveDialog::CommitEdits() { return NumericEdit::CommitAll({frequency_, peak_, phase_, attenuation_}); }

void CSbqYanshiWaveDialog::Append(CBasicWave signal) {
  if (components_.empty()) signal.combine = CombineMode::kReplace;
  signal.duty = CBasicWave().duty;  // the list has no column for it
  components_.push_back(signal);
  list_->AddRow({ToQString(TextOf(kGeneratorWaves, WaveOf(signal.shape))), QString::number(signal.frequency_hz),
                 QString::number(signal.amplitude_mv), QString::number(signal.phase_degrees),
                 QString::number(signal.attenuation_db, 'f', kAttenuationDecimals),
                 ToQString(TextOf(kListedMethods, signal.combine))});
}

void CSbqYanshiWaveDialog::OnAdd() {
  if (!CommitEdits()) return;
  const int wave = SelectedCode(*wave_);
  if (wave == kMixWave) return ShowWarning(this, tr("A mix cannot be part of a mix. Choose another wave."));
  Append({.shape = kDemoShapes[static_cast<std::size_t>(wave)],
          .amplitude_mv = Truncate(peak_->Value()),
          .frequency_hz = Truncate<std::uint32_t>(frequency_->Value()),
          .phase_degrees = Truncate(phase_->Value()),
          .combine = SelectedCode<CombineMode>(*method_),
          .attenuation_db = attenuation_->Value()});
}

void CSbqYanshiWaveDialog::OnRemove() {
  const int row = list_->SelectedRow();
  if (row < 0) return;
  components_.erase(components_.begin() + row);
  list_->RemoveRow(row);
}

void CSbqYanshiWaveDialog::accept() {
  if (!CommitEdits()) return;
  channel_.SetWaves(components_);
  QDialog::accept();
}

}  // namespace korvane::halvard
