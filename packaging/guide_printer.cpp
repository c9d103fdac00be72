// Prints a Markdown guide as a PDF file: guide_printer SOURCE.md TARGET.pdf

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cstdio>

namespace {

constexpr int kDotsPerInch = 96;
constexpr double kMarginMm = 18;

/// Loads each picture, and scales it down to the width of the text.
void FitPictures(QTextDocument& document, const QDir& folder, double width) {
  QTextCursor cursor(&document);
  while (!(cursor = document.find(QChar(QChar::ObjectReplacementCharacter), cursor)).isNull()) {
    QTextImageFormat format = cursor.charFormat().toImageFormat();
    const QImage picture(folder.filePath(format.name()));
    document.addResource(QTextDocument::ImageResource, QUrl(format.name()), picture);
    format.setWidth(std::min<double>(width, picture.width()));
    cursor.setCharFormat(format);
  }
}

/// A rule under each row, and the header again on each page.
void StyleTable(QTextTable& table) {
  QTextTableFormat format = table.format();
  format.setBorderCollapse(true);
  format.setBorder(0);
  format.setCellPadding(4);
  format.setTopMargin(6);
  format.setBottomMargin(8);
  format.setHeaderRowCount(1);
  table.setFormat(format);
  for (int row = 0; row < table.rows(); ++row) {
    for (int column = 0; column < table.columns(); ++column) {
      QTextTableCell cell = table.cellAt(row, column);
      QTextTableCellFormat rule = cell.format().toTableCellFormat();
      rule.setBottomBorder(1);
      rule.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
      rule.setBottomBorderBrush(Qt::lightGray);
      rule.setRightPadding(14);
      cell.setFormat(rule);
    }
  }
}

void Style(QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat format = block.blockFormat();
    if (format.headingLevel() < 2) continue;
    format.setTopMargin(18);
    format.setBottomMargin(6);
    QTextCursor(block).setBlockFormat(format);
  }
  for (QTextFrame* frame : document.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table != nullptr) StyleTable(*table);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const QGuiApplication application(argc, argv);
  QFile source(QGuiApplication::arguments().value(1));
  QFile target(QGuiApplication::arguments().value(2));
  if (!source.open(QIODevice::ReadOnly) || !QFileInfo(target).dir().mkpath(".") || !target.open(QIODevice::WriteOnly)) {
    std::fputs("guide_printer: cannot read the source or create the target\n", stderr);
    return EXIT_FAILURE;
  }

  QPdfWriter pdf(&target);
  pdf.setResolution(kDotsPerInch);
  pdf.setPageSize(QPageSize::A4);
  pdf.setPageMargins({kMarginMm, kMarginMm, kMarginMm, kMarginMm}, QPageLayout::Millimeter);
  pdf.setTitle(QFileInfo(target).completeBaseName());

  QTextDocument document;
  document.setDefaultFont(QFont("Liberation Sans", 10));
  document.setMarkdown(QString::fromUtf8(source.readAll()));
  document.setDocumentMargin(0);
  document.setPageSize(QSizeF(pdf.width(), pdf.height()));
  FitPictures(document, QFileInfo(source).dir(), pdf.width());
  Style(document);
  document.print(&pdf);
}
