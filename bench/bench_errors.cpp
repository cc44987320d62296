// The error-code lookup every reported failure makes, and the cost the
// application message filter adds to every event of the process.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>

#include "runtime/errorcodes.h"
#include "runtime/messagehooks.h"

static void BM_ErrorMessage(benchmark::State& state) {
  // Codes with and without an entry, as the issuers meet them.
  const int codes[] = {2, 5, 33, 35, 51, 99, 151, 998, 0, 1000};
  const QString none = QStringLiteral("Unexpected Error");
  int unexpected = 0;
  for (auto _ : state)
    for (int c : codes) unexpected += ErrorMessage(c) == none;
  if (unexpected != 4 * int(state.iterations())) state.SkipWithError("wrong texts");
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_ErrorMessage);

static void BM_ErrorText(benchmark::State& state) {
  ErrorText(151);
  for (auto _ : state) benchmark::DoNotOptimize(ErrorText(151));
  if (ErrorInfo().LastErrorDetail != QStringLiteral("Lost connection to host")) state.SkipWithError("wrong text");
}
BENCHMARK(BM_ErrorText);

// One event through the active handler: a paint-like event that every handler
// passes, and a key press that the lock swallows.
static void BM_DispatchMessage(benchmark::State& state) {
  const auto handler = MessageHandler(state.range(0));
  QObject receiver;
  QEvent timer(QEvent::UpdateRequest);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  MessageHooks().Active = handler;
  int swallowed = 0;
  for (auto _ : state) {
    swallowed += DispatchMessage(&receiver, &timer);
    swallowed += DispatchMessage(&receiver, &key);
  }
  const int expected = handler == MessageHandler::LockMessages ? int(state.iterations()) : 0;
  if (swallowed != expected) state.SkipWithError("wrong decision");
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_DispatchMessage)
    ->Arg(int(MessageHandler::TrapF4))
    ->Arg(int(MessageHandler::LockMessages))
    ->Arg(int(MessageHandler::AppMessageHandler));

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
