// One running tavrin per user and machine root. The first instance listens on
// a local socket; a second start finds it, asks it to come to the front, and
// ends without a message.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when this process is the first: it now listens, and emits
  // activationRequested for each later start. False when another instance
  // runs; it has been asked to come to the front.
  bool Claim();

  // The socket name for this user and this ORLETTA_ROOT.
  static QString ServerName();

 signals:
  void activationRequested();

 private:
  bool AskOtherToActivate();
  void OnNewConnection();

  QLocalServer* server_ = nullptr;
};
