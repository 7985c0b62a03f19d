// Real tavrin processes: the second start brings the first to the front and
// ends; a start on another machine root is a program of its own; and what a
// started tavrin has loaded.
#include "../platform/temp_root.h"

#include <connection/connection_manager.h>
#include <plat/registry.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

constexpr int kStartMs = 15000;

// A registry with the settings present, so no message box waits at start.
bool PrepareRoot() {
  auto key = plat::RegKey::Create(connection::kRegistryKey);
  return key && key->SetDword(connection::kComPortValue, 1) &&
         key->SetString(connection::kMapAppValue, "");
}

class Tavrin {
 public:
  explicit Tavrin(const std::filesystem::path& root) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORLETTA_ROOT", QString::fromStdString(root.string()));
    env.insert("ORLETTA_BENCH", "1");
    env.insert("ORLETTA_LANG", "en");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setProgram(TAVRIN_BINARY);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
  }
  ~Tavrin() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(kStartMs);
    }
  }
  // Waits until the program printed a line containing text.
  bool Says(const QByteArray& text) {
    QElapsedTimer clock;
    clock.start();
    while (!output.contains(text) && clock.elapsed() < kStartMs) {
      process.waitForReadyRead(100);
      output += process.readAllStandardOutput();
    }
    return output.contains(text);
  }

  QProcess process;
  QByteArray output;
};

}  // namespace

class SecondInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void secondStartBringsTheFirstToTheFrontAndEnds() {
    TempRoot root;
    QVERIFY(PrepareRoot());
    Tavrin first(root.path());
    QVERIFY(first.Says("first paint"));

    Tavrin second(root.path());
    QVERIFY(second.process.waitForFinished(kStartMs));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 0);
    second.output += second.process.readAllStandardOutput();
    QVERIFY(!second.output.contains("first paint"));  // it never opened a window

    QVERIFY(first.Says("brought to front"));
    QCOMPARE(first.process.state(), QProcess::Running);
  }

  // A first instance that was killed leaves its socket file behind; its lock
  // went with it, so the next start is the first and answers in turn.
  void aKilledFirstInstanceLeavesNothingInTheWay() {
    TempRoot root;
    QVERIFY(PrepareRoot());
    {
      Tavrin killed(root.path());
      QVERIFY(killed.Says("first paint"));
      killed.process.kill();
      QVERIFY(killed.process.waitForFinished(kStartMs));
    }
    Tavrin next(root.path());
    QVERIFY(next.Says("first paint"));
    Tavrin again(root.path());
    QVERIFY(again.process.waitForFinished(kStartMs));
    QCOMPARE(again.process.exitCode(), 0);
    QVERIFY(next.Says("brought to front"));
  }

  // The single instance needs no network library, the icon no SVG engine,
  // and the first page no image plugin: none is in the process once its
  // window is painted.
  void startsWithoutTheNetworkLibrarySvgOrImagePlugins() {
    TempRoot root;
    QVERIFY(PrepareRoot());
    Tavrin tavrin(root.path());
    QVERIFY(tavrin.Says("first paint"));
    QFile maps(QStringLiteral("/proc/%1/maps").arg(tavrin.process.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    QVERIFY(loaded.contains("libQt6Widgets"));  // the list is the process's
    QVERIFY2(!loaded.contains("libQt6Network"), "Qt Network is loaded");
    QVERIFY2(!loaded.contains("libqsvgicon"), "the SVG icon engine is loaded");
    QVERIFY2(!loaded.contains("libQt6Svg"), "Qt SVG is loaded");
    QVERIFY2(!loaded.contains("/imageformats/"), "an image plugin is loaded");
  }

  void anotherMachineRootIsAnotherProgram() {
    TempRoot rootA;
    QVERIFY(PrepareRoot());
    Tavrin a(rootA.path());
    QVERIFY(a.Says("first paint"));

    TempRoot rootB;  // ORLETTA_ROOT now names B
    QVERIFY(PrepareRoot());
    Tavrin b(rootB.path());
    QVERIFY(b.Says("first paint"));
    QCOMPARE(a.process.state(), QProcess::Running);
    QVERIFY(!a.output.contains("brought to front"));
  }
};

QTEST_MAIN(SecondInstanceTest)
#include "second_instance_test.moc"
