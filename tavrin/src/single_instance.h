// One running tavrin per user and machine root. The first instance holds a
// lock file (flock, released by the system however the process ends; the
// file is removed when it ends normally) and listens on a local socket
// beside it; a second start finds the lock taken,
// connects to ask the first to come to the front, and ends without a
// message. Plain system calls, so the program needs no network library.
#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is the first: it now listens, and emits
  // activationRequested for each later start. False when another instance
  // runs; it has been asked to come to the front.
  bool Claim();

  // The lock file's and socket's name for this user and this ORLETTA_ROOT.
  static QString ServerName();

 signals:
  void activationRequested();

 private:
  // Lock file and socket paths, in the user's runtime folder (else /tmp).
  static QString PathFor(const char* suffix);
  // 1 when this process now holds the lock, 0 when another does, -1 when
  // there is no lock to be had.
  int TryLock(const QByteArray& path);
  static bool AskOtherToActivate(const QString& socketPath);
  void Listen(const QString& socketPath);
  void OnConnection();

  int lockFd_ = -1;
  QByteArray lockPath_;  // removed at the end when this instance holds the lock
  int listenFd_ = -1;
  QString socketPath_;   // removed at the end when this instance made it
  QSocketNotifier* notifier_ = nullptr;
};
