#include "plot/drawing/picture_file.h"

#include <QBuffer>
#include <QImageWriter>
#include <vector>

#include "platform/file.h"

namespace korvane {
namespace {

// Thin coloured lines smear at the usual quality.
constexpr int kJpegQuality = 95;

struct PictureType {
  QString description;
  QStringList extensions;

  QByteArray format() const { return description.toLower().toLatin1(); }
};

std::vector<PictureType> InstalledTypes() {
  std::vector<PictureType> types{{"Bmp", {"bmp", "dib", "rle"}},
                                 {"Jpeg", {"jpg", "jpeg", "jpe", "jfif"}},
                                 {"Gif", {"gif"}},
                                 {"Tiff", {"tif", "tiff"}},
                                 {"Png", {"png"}}};
  const QList<QByteArray> installed = QImageWriter::supportedImageFormats();
  std::erase_if(types, [&](const PictureType& type) { return !installed.contains(type.format()); });
  return types;
}

Status WriteAs(const QImage& picture, const PictureType& type, const std::filesystem::path& path) {
  QBuffer encoded;
  QImageWriter writer(&encoded, type.format());
  if (type.format() == "jpeg") writer.setQuality(kJpegQuality);
  if (!writer.write(picture)) return FileFailure("write", path, writer.errorString().toStdString());
  return WriteWholeFile(path, encoded.data().toStdString());
}

}  // namespace

QStringList ListImageEncoderTypes() {
  QStringList filters;
  for (const PictureType& type : InstalledTypes()) {
    filters << type.description + " (*." + type.extensions.join(" *.") + ')';
  }
  return filters;
}

Status WritePicture(const QImage& picture, const std::filesystem::path& path) {
  const QString extension = QString::fromStdString(path.extension().string()).mid(1);
  QStringList known;
  for (const PictureType& type : InstalledTypes()) {
    if (type.extensions.contains(extension, Qt::CaseInsensitive)) return WriteAs(picture, type, path);
    known << '.' + type.extensions.front();
  }
  const QString reason = QImageWriter::tr("The name must end in the extension of a picture type (%1)");
  return FileFailure("write", path, reason.arg(known.join(", ")).toStdString());
}

}  // namespace korvane
