// Port built-ins on a pseudo-terminal pair: the port name COM1 points at the
// terminal's device, the test plays the other end on its master side.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>

#include "builtinfixture.h"
#include "language/builtins_ports.h"
#include "platform/ports.h"

namespace {

class PortBuiltins : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    char name[256] = {0};
    // A root without /dev/pts (a bare chroot) has no terminals to play a port on.
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminals here";
    SetPortDevice(QStringLiteral("COM1"), QString::fromLocal8Bit(name));
  }
  void TearDown() override {
    ::close(master_);
    ::close(slave_);
    BuiltinTest::TearDown();
  }
  // What arrives at the other end within a second.
  QByteArray Received(qsizetype expected) {
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    while (out.size() < expected && timer.elapsed() < 1000) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buffer[256];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) out.append(buffer, n);
    }
    return out;
  }
  void Send(const QByteArray& bytes) { ASSERT_EQ(::write(master_, bytes.constData(), size_t(bytes.size())), bytes.size()); }

  int master_ = -1, slave_ = -1;
};

TEST_F(PortBuiltins, WritesReachTheOtherEnd) {
  EXPECT_EQ(Call("WRITEPORT", "'com1:', 'hello', 2"), "5");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Received(5), "hello");
  SetVar("T", QStringLiteral("caf\u00e9"));
  EXPECT_EQ(Call("WRITEPORT", "'COM1', T, 0"), "4");  // Windows-1252 bytes
  EXPECT_EQ(Received(4), "caf\xE9");
}

TEST_F(PortBuiltins, ReadsWhatArrivesWhileTheMessageLoopRuns) {
  QTimer::singleShot(100, [this] { Send("world and more"); });
  EXPECT_EQ(Call("READPORT", "'COM1', 5, 3"), "world");
  EXPECT_EQ(State(), 0);
  // Fewer bytes than asked: the wait ends after its seconds with what came.
  QTimer::singleShot(100, [this] { Send("abc"); });
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(Call("READPORT", "'COM1', 10, 1"), "abc");
  EXPECT_GE(timer.elapsed(), 900);
}

// A wait of 0 seconds is bounded, and timers keep running meanwhile.
TEST_F(PortBuiltins, ZeroSecondsWaitIsBounded) {
  SetPortWaitLimitMs(400);
  bool timerRan = false;
  QTimer::singleShot(100, [&] { timerRan = true; });
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(Call("READPORT", "'COM1', 10, 0"), "");
  EXPECT_EQ(State(), 0);
  EXPECT_LT(timer.elapsed(), 3000);
  EXPECT_TRUE(timerRan);
}

TEST_F(PortBuiltins, ArgumentsAndMissingDevices) {
  Check({
      {"WRITEPORT", "'LPT1:', 'x', -1", "", 33},
      {"WRITEPORT", "'COM1', 'x', ''", "", 33},
      {"WRITEPORT", "'COM1', 'x', 1.5", "", 5},
      {"WRITEPORT", "'', 'x', 1", "", 5},
      {"WRITEPORT", "'COM1', '', 1", "", 5},
      {"READPORT", "'COM1', 0, 1", "", 33},
      {"READPORT", "'COM1', 2.5, 1", "", 5},
      {"READPORT", "'COM1', 1, -1", "", 33},
      {"READPORT", "'COM1', 1", "", 5},
      {"WRITEPORT", "'COM77', 'x', 1", "", 30},  // no such device
      {"READPORT", "'PRN', 1, 1", "", 30},       // no port name
  });
  Ev().SyntaxCheckOnly = true;
  EXPECT_EQ(Call("WRITEPORT", "'COM1', 'not sent', 1"), "0");
  EXPECT_EQ(Call("READPORT", "'COM1', 3, 1"), "");
  Ev().SyntaxCheckOnly = false;
  EXPECT_EQ(Received(1), "");
}

TEST_F(PortBuiltins, PortNamesMapToDevices) {
  ResetPortMap();
  EXPECT_EQ(PortDevicePath("COM1:"), "/dev/ttyS0");
  EXPECT_EQ(PortDevicePath("lpt2"), "/dev/lp1");
  EXPECT_EQ(PortDevicePath("CON"), "");
  EXPECT_EQ(PortDevicePath("COM0"), "");
}

TEST_F(PortBuiltins, SettingsReadAsModeCommands) {
  Check({
      {"SETPORT", "'COM1: baud=9600 parity=N data=8 stop=1'", ""},
      {"SETPORT", "'COM2:9600,N,8,1'", ""},
      {"SETPORT", "'baud=19200 to=on'", ""},
      {"SETPORT", "'COM1: baud=fast'", "", 33},
      {"SETPORT", "'COM1: baud=9600 baud=4800'", "", 33},
      {"SETPORT", "'COM1: speed=9600'", "", 33},
      {"SETPORT", "''", "", 33},
  });
}

}  // namespace
