#include "shared/program/ending.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <thread>
#include <vector>

#include "platform/desktop.h"
#include "shared/program/output.h"

namespace program {

namespace {

constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGALRM, SIGUSR1,
                                  SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR};

// Recursive: a thread that fails while it registers ends through putBackAll all the same.
std::recursive_mutex& registryLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::vector<PutBack*>& registry() {
  static std::vector<PutBack*> changes;
  return changes;
}

// Set once, before anything can fail: a failure's line is made without allocating.
char programName[128] = "program";

// Memory held back for the end: a failure for want of memory leaves little for putting back (a
// platform call, its journal line), so this goes first.
void* volatile reserve = nullptr;
constexpr std::size_t kReserve = 1 << 20;

// The thread that ends the process; no thread until an end begins.
std::atomic<std::thread::id> ender{};

enum class Claim { first, again };

// Whether this thread ends the process (first, or again from inside its own end, as when putting
// back meets a desktop fault); any other thread waits for that end.
Claim claimTheEnd() {
  std::thread::id none{};
  const std::thread::id me = std::this_thread::get_id();
  if (ender.compare_exchange_strong(none, me)) return Claim::first;
  if (none == me) return Claim::again;
  PutBack::waitForTheEnd();
}

// The line and its line feed on standard error, unless nobody takes them for a second: a host that
// reads nothing must not hold up the end.
void writeLine(std::string_view line) {
  char buffer[1024];
  const std::size_t n = std::min(line.size(), sizeof buffer - 1);
  std::memcpy(buffer, line.data(), n);
  buffer[n] = '\n';
  std::string_view rest(buffer, n + 1);
  while (!rest.empty()) {
    pollfd p{STDERR_FILENO, POLLOUT, 0};
    if (::poll(&p, 1, 1000) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
    const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (written < 0 && errno != EINTR && errno != EAGAIN) return;
    if (written > 0) rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

[[noreturn]] void onTerminate() {
  const char* reason = "an unexpected failure";
  // Kept here so that what() stays valid.
  const std::exception_ptr failure = std::current_exception();
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      reason = "out of memory";
    } catch (const std::exception& e) {
      reason = e.what();
    } catch (...) {
    }
  }
  char line[1024];
  std::snprintf(line, sizeof line, "%s: cannot go on: %s", programName, reason);
  endWithFailure(line);
}

void endWithDesktopFault(std::string_view line) { endWithFailure(line); }

}  // namespace

std::span<const int> endingSignals() { return kEndingSignals; }

PutBack::PutBack(std::function<void()> putBack) : putBack_(std::move(putBack)) {
  std::lock_guard<std::recursive_mutex> guard(registryLock());
  registry().push_back(this);
}

PutBack::~PutBack() {
  std::lock_guard<std::recursive_mutex> guard(registryLock());
  std::erase(registry(), this);
}

void PutBack::waitForTheEnd() {
  for (;;) pause();
}

void putBackAll() {
  std::lock_guard<std::recursive_mutex> guard(registryLock());
  for (PutBack* change : registry()) {
    std::lock_guard<std::recursive_mutex> changing(change->changing_);
    if (change->ended_) continue;
    // Whatever fails while putting one back, the others are still put back.
    try {
      change->putBack_();
    } catch (...) {
    }
    change->ended_ = true;
  }
}

void endWithFailure(std::string_view line, int status) {
  if (claimTheEnd() == Claim::first) {
    std::free(reserve);
    reserve = nullptr;
    putBackAll();
  }
  writeLine(line);
  ::_exit(status);
}

void endBySignal(int signal) {
  if (claimTheEnd() == Claim::first) putBackAll();
  struct sigaction unhandled {};
  unhandled.sa_handler = SIG_DFL;
  sigemptyset(&unhandled.sa_mask);
  ::sigaction(signal, &unhandled, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  ::raise(signal);
  // Only a signal whose default action leaves the process running comes back here.
  ::_exit(128 + signal);
}

void takeOverEnds(std::string_view name) {
  const std::size_t n = std::min(name.size(), sizeof programName - 1);
  std::memcpy(programName, name.data(), n);
  programName[n] = '\0';
  if (!reserve) reserve = std::malloc(kReserve);
  std::set_terminate(onTerminate);
  platform::setFaultEnd(endWithDesktopFault);
  ::signal(SIGXFSZ, SIG_IGN);
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : kEndingSignals) sigaddset(&ending, s);
  pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
}

}  // namespace program
