#include "shell/presence.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace korvane {
namespace {

// A message is one of these bytes and its data, and ends when the sender hangs up. Saying nothing only tests presence.
constexpr char kShow = 'S';
constexpr char kClose = 'C';
constexpr char kData = 'D';

constexpr int kPatienceMs = 2000;
constexpr qint64 kLongestMessage = 65536;

/// Empty when the user has no private runtime folder.
QString SocketFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) return {};
  QDir(runtime).mkdir("korvane", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return runtime + "/korvane/";
}

/// The start of the names of the sockets of `window_class` on this display. The same user may have sessions on several
/// displays at once, a second seat or a remote desktop, with one runtime folder: each finds only its own programs.
QString SocketPrefix(const QString& window_class) {
  QString display = qEnvironmentVariable("DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("WAYLAND_DISPLAY");
  return window_class + '@' + display.replace('/', '_') + '-';
}

QStringList Sockets(const QString& window_class) {
  const QString folder = SocketFolder();
  if (folder.isEmpty()) return {};
  QStringList paths = QDir(folder).entryList({SocketPrefix(window_class) + '*'}, QDir::System, QDir::Name);
  for (QString& path : paths) path.prepend(folder);
  return paths;
}

bool Deliver(const QString& path, const QByteArray& message) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kPatienceMs)) return false;
  socket.write(message);
  socket.waitForBytesWritten(kPatienceMs);
  return true;
}

bool Send(const QString& window_class, const QByteArray& message) {
  return std::ranges::any_of(Sockets(window_class), [&](const QString& path) { return Deliver(path, message); });
}

}  // namespace

Presence::Presence(QString window_class) : window_class_(std::move(window_class)), server_(new QLocalServer(this)) {
  // The folder keeps others out already; the socket says so too, should it ever be moved or linked elsewhere.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      socket->setReadBufferSize(kLongestMessage);
      connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Receive(socket); });
    }
  });
}

bool Presence::Announce(bool alone) {
  const QString folder = SocketFolder();
  if (folder.isEmpty()) return true;
  QLockFile turn(folder + window_class_ + ".lock");
  turn.lock();
  if (alone && RequestShow(window_class_)) return false;
  for (const QString& path : Sockets(window_class_)) {
    if (!Deliver(path, {})) QFile::remove(path);
  }
  server_->listen(folder + SocketPrefix(window_class_) + QString::number(QRandomGenerator::global()->generate(), 16));
  return true;
}

void Presence::Receive(QLocalSocket* socket) {
  const QByteArray message = socket->readAll();
  socket->deleteLater();
  if (message.startsWith(kShow)) emit ShowRequested();
  if (message.startsWith(kClose)) emit CloseRequested();
  if (message.startsWith(kData)) emit DataReceived(message.mid(1));
}

bool Presence::IsRunning(const QString& window_class) { return Send(window_class, {}); }
bool Presence::RequestShow(const QString& window_class) { return Send(window_class, QByteArray(1, kShow)); }
bool Presence::RequestClose(const QString& window_class) { return Send(window_class, QByteArray(1, kClose)); }
bool Presence::SendData(const QString& window_class, const QByteArray& data) {
  return Send(window_class, kData + data);
}

}  // namespace korvane
