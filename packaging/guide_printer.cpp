// Prints a Markdown guide as a PDF file: guide_printer SOURCE.md TARGET.pdf
// or draws a picture for the guides' folder: guide_printer SOURCE.svg TARGET.bmp

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <cstdio>

namespace {

constexpr int kDotsPerInch = 96;
constexpr double kMarginMm = 18;
/// Makes the text in a picture a little smaller than the text around it.
constexpr double kPictureScale = 0.75;
/// Without it, a picture that starts a page leaves its top row on the page before.
constexpr int kTextMarginDots = 2;

/// Loads each picture, and scales it down to the width of the text.
void FitPictures(QTextDocument& document, const QDir& folder, double width) {
  QTextCursor cursor(&document);
  while (!(cursor = document.find(QChar(QChar::ObjectReplacementCharacter), cursor)).isNull()) {
    QTextImageFormat format = cursor.charFormat().toImageFormat();
    const QImage picture(folder.filePath(format.name()));
    document.addResource(QTextDocument::ImageResource, QUrl(format.name()), picture);
    format.setWidth(std::min(width, kPictureScale * picture.width()));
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

/// The page of the first line at or after `block`. The empty block before a table has no line.
int FirstPageOf(QTextBlock block) {
  const QTextDocument& document = *block.document();
  const int pages = document.pageCount();  // completes the layout
  while (block.isValid() && block.layout()->lineCount() == 0) block = block.next();
  if (!block.isValid()) return pages - 1;
  const double top = document.documentLayout()->blockBoundingRect(block).top();
  return static_cast<int>((top + block.layout()->lineAt(0).rect().center().y()) / document.pageSize().height());
}

/// No page ends in a heading, or in a line that announces what follows.
void KeepHeadingsWithTheirText(QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.next().isValid(); block = block.next()) {
    QTextBlockFormat format = block.blockFormat();
    const bool leads = format.headingLevel() > 0 || block.text().endsWith(':');
    if (!leads || FirstPageOf(block) == FirstPageOf(block.next())) continue;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).setBlockFormat(format);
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

  if (QFileInfo(target).suffix() == "bmp") {
    QSvgRenderer drawing(source.readAll());
    QImage picture(drawing.defaultSize(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    drawing.render(&painter);
    painter.end();
    return drawing.isValid() && picture.save(&target, "BMP") ? EXIT_SUCCESS : EXIT_FAILURE;
  }

  QPdfWriter pdf(&target);
  pdf.setResolution(kDotsPerInch);
  pdf.setPageSize(QPageSize::A4);
  pdf.setPageMargins({kMarginMm, kMarginMm, kMarginMm, kMarginMm}, QPageLayout::Millimeter);
  pdf.setTitle(QFileInfo(target).completeBaseName());

  QTextDocument document;
  document.setDefaultFont(QFont("Liberation Sans", 10));
  document.setMarkdown(QString::fromUtf8(source.readAll()));
  document.setDocumentMargin(kTextMarginDots);
  document.setPageSize(QSizeF(pdf.width(), pdf.height()));
  FitPictures(document, QFileInfo(source).dir(), pdf.width() - 2 * kTextMarginDots);
  Style(document);
  KeepHeadingsWithTheirText(document);
  document.print(&pdf);
}
