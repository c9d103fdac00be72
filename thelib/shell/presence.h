#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace korvane {

/// How the programs of one user find each other. A running program listens on a socket named after its window class, in
/// a folder that only the user can enter. A program that crashed listens no more, and so does not count.
class Presence : public QObject {
  Q_OBJECT

 public:
  explicit Presence(QString window_class);

  /// Makes this process known. With `alone` it yields to a running one instead, asks that to show itself and returns
  /// false. Of two that try at the same time, one stays.
  [[nodiscard]] bool Announce(bool alone);

  /// These return whether such a program runs. With several instances, one of them is addressed.
  static bool IsRunning(const QString& window_class);
  static bool RequestShow(const QString& window_class);
  static bool RequestClose(const QString& window_class);
  static bool SendData(const QString& window_class, const QByteArray& data);

 signals:
  void ShowRequested();
  void CloseRequested();
  void DataReceived(const QByteArray& data);

 private:
  void Receive(QLocalSocket* socket);

  QString window_class_;
  QLocalServer* server_;
};

}  // namespace korvane
