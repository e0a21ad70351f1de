// platform/src/clock.cpp - system time, local time, ticks and the performance counter
// The clock is real unless a test stops it with host::setClock; a stopped clock moves only
// by host::advanceClock, ticks and counter with it, so timed behaviour can be checked.

#include "win/error.h"
#include "win/system.h"

#include "host/system.h"

#include "clock_state.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Answers every time query from the real clock or from a stopped one whose values are kept in a
// single Clock. UTC and ticks are both counted in 100 ns units; nowUtc and nowTicks choose the
// source, and the public functions convert what they return. Sleep either moves the stopped clock,
// waits on its condition variable for advanceClock, or really sleeps. The clock_impl functions
// offer the same waiting to other code, which must pair a successful beginClockWait with
// endClockWait. The mutex is not recursive, so helpers that lock it must not be called while it is
// held.
constexpr int64_t kEpochDelta100ns = 116444736000000000LL;  // 1601 to 1970
constexpr int64_t kTicksPerMs = 10000;

constexpr const char16_t* kUtcZoneName = u"Coordinated Universal Time";

// The lock guards all the fields. stoppedUtc and stoppedTicks mean something only while stopped is
// true, and both move by the same amount.
struct Clock {
  std::mutex lock;
  bool stopped = false;
  int64_t stoppedUtc = 0;    // 100 ns since 1601
  int64_t stoppedTicks = 0;  // 100 ns since the clock stopped, plus a start value
  LONG biasMinutes = 0;
  bool sleepAdvances = false;  // Sleep moves a stopped clock instead of waiting
  std::u16string zoneName = kUtcZoneName;
  bool sleepFollows = false;  // Sleep on a stopped clock waits for advanceClock
  bool waitsFollow = false;   // so do the timed waits of kernel objects
  int sleepers = 0;           // threads waiting so
  std::condition_variable moved;
};

Clock& hostClock() {
  static Clock c;
  return c;
}

// The stopped values may stay, since setClock overwrites them. sleepers is left alone because each
// waiting thread lowers it itself; the notification wakes threads in Sleep, which then find the
// clock running and return.
const bool kClockResetRegistered = host::registerReset([] {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  c.stopped = false;
  c.biasMinutes = 0;
  c.sleepAdvances = false;
  c.zoneName = kUtcZoneName;
  c.sleepFollows = false;
  c.waitsFollow = false;
  c.moved.notify_all();
});

}  // namespace

namespace clock_impl {

// On true the caller has been counted as a sleeper and must call endClockWait; on false, until is
// not written. From tick 10000000000, a wait of 500 ms ends at 10005000000.
bool beginClockWait(DWORD milliseconds, int64_t* until) {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  if (!c.stopped || !c.waitsFollow) return false;
  *until = c.stoppedTicks + int64_t(milliseconds) * kTicksPerMs;
  ++c.sleepers;
  return true;
}

bool clockWaitOver(int64_t until) {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  // Also true when the clock runs again or waits stop following it, so a waiter is not stranded on
  // a tick that will not come.
  return !c.stopped || !c.waitsFollow || c.stoppedTicks >= until;
}

void endClockWait() {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  --c.sleepers;
}

}  // namespace clock_impl

namespace {

int64_t nowUtc() {
  auto& c = hostClock();
  {
    std::lock_guard<std::mutex> g(c.lock);
    if (c.stopped) return c.stoppedUtc;
  }
  auto since = std::chrono::system_clock::now().time_since_epoch();
  // Nanoseconds become 100 ns units, then move from the 1970 epoch to the 1601 one.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100 +
         kEpochDelta100ns;
}

// 100 ns units since an arbitrary start.
int64_t nowTicks() {
  auto& c = hostClock();
  {
    std::lock_guard<std::mutex> g(c.lock);
    if (c.stopped) return c.stoppedTicks;
  }
  // The steady clock is used so that a change of the machine's date does not make ticks jump.
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

// A bias of 60 minutes gives 36000000000 units. It takes the lock, so callers must not hold it.
int64_t biasTicks() {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  return int64_t(c.biasMinutes) * 60 * 10000000LL;
}

// The low 32 bits go to the first field and the high 32 to the second; fromFileTime joins them
// again.
FILETIME toFileTime(int64_t v) {
  return FILETIME{static_cast<DWORD>(uint64_t(v)), static_cast<DWORD>(uint64_t(v) >> 32)};
}

int64_t fromFileTime(const FILETIME& t) {
  return int64_t((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// Days from 1601-01-01 of a civil date (proleptic Gregorian).
int64_t daysFrom1601(int64_t y, unsigned m, unsigned d) {
  // January and February are counted with the year before, so a year starts in March and the leap
  // day falls at its end.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March is 0 and 1 January is 306. The factor 153 spreads the 31
  // and 30 day months over groups of five months.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days. For 1601-01-01 the year is 1600, era 4 and day 306, so 584388 +
  // 306 - 719468 + 134774 gives 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468 + 134774;  // 1970 -> 1601
}

bool leap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

namespace host {

// A date that SystemTimeToFileTime refuses leaves ft at zero, so the clock then stops at the start
// of 1601.
void setClock(const SYSTEMTIME& utc) {
  FILETIME ft{};
  SystemTimeToFileTime(&utc, &ft);
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  c.stopped = true;
  c.stoppedUtc = fromFileTime(ft);
  c.stoppedTicks = 1000 * 1000 * kTicksPerMs;  // a machine up for 1000 s
}

void advanceClock(ULONGLONG milliseconds) {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  c.stoppedUtc += int64_t(milliseconds) * kTicksPerMs;
  c.stoppedTicks += int64_t(milliseconds) * kTicksPerMs;
  // All sleepers wake, and each checks its own end tick before it returns.
  c.moved.notify_all();
}

void setSleepFollowsClock(bool on) {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  c.sleepFollows = on;
  // Turning the setting off must release threads already waiting in Sleep, so they are woken to
  // look at it again.
  c.moved.notify_all();
}

void setWaitsFollowClock(bool on) {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  c.waitsFollow = on;
}

void setSleepAdvancesClock(bool on) {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  c.sleepAdvances = on;
}

// Lets a test see that a thread has begun its wait before it advances the clock.
int clockSleepers() {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  return c.sleepers;
}

void setTimeZoneBias(LONG biasMinutes) {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  c.biasMinutes = biasMinutes;
}

void setTimeZoneName(std::u16string name) {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  c.zoneName = std::move(name);
}

}  // namespace host

namespace clock_impl {

std::u16string timeZoneName() {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  return c.zoneName;
}

LONG timeZoneBiasMinutes() {
  auto& c = hostClock();
  std::lock_guard<std::mutex> g(c.lock);
  return c.biasMinutes;
}

}  // namespace clock_impl

void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (time != nullptr) *time = toFileTime(nowUtc());
}

void GetSystemTime(LPSYSTEMTIME time) {
  FILETIME ft = toFileTime(nowUtc());
  FileTimeToSystemTime(&ft, time);
}

void GetLocalTime(LPSYSTEMTIME time) {
  // Both helpers take the lock themselves, one after the other, so none is held here.
  FILETIME ft = toFileTime(nowUtc() - biasTicks());
  FileTimeToSystemTime(&ft, time);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* in, LPFILETIME out) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes kDays, so the order of these tests matters. 29 February
  // passes for 2000 but not for 1900. wDayOfWeek is not looked at.
  if (in == nullptr || out == nullptr || in->wYear < 1601 || in->wYear > 30827 || in->wMonth < 1 ||
      in->wMonth > 12 || in->wDay < 1 ||
      in->wDay > kDays[in->wMonth - 1] + (in->wMonth == 2 && leap(in->wYear) ? 1 : 0) ||
      in->wHour > 23 || in->wMinute > 59 || in->wSecond > 59 || in->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = daysFrom1601(in->wYear, in->wMonth, in->wDay);
  // 1601-01-02 00:00:01.500 is day 1, so 86400000 + 1500 = 86401500 ms, or 864015000000 units.
  int64_t ms = ((days * 24 + in->wHour) * 60 + in->wMinute) * 60000LL + in->wSecond * 1000LL +
               in->wMilliseconds;
  *out = toFileTime(ms * kTicksPerMs);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* in, LPSYSTEMTIME out) {
  // Values with the top bit set are refused, which keeps the signed division and remainder below
  // non-negative.
  if (in == nullptr || out == nullptr || (in->dwHighDateTime & 0x80000000u) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Anything finer than a millisecond is dropped, so converting there and back can lose up to 9999
  // units.
  int64_t ms = fromFileTime(*in) / kTicksPerMs;
  int64_t days = ms / 86400000LL;
  int64_t rest = ms % 86400000LL;
  // Civil date from days since 1970 (shifted from 1601).
  int64_t z = days - 134774 + 719468;
  // Reverses daysFrom1601 with the same March-based years. For day 0, z is 584694, which gives era
  // 4 and day 306 of the era.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365, so the last day of a leap year is not counted
  // into the next one.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // Month 0 is March, so 0 to 9 become March to December, and 10 and 11 become January and
  // February of the following year. Day 306 gives month 10, day 1: 1 January 1601.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
  out->wYear = static_cast<WORD>(y);
  out->wMonth = static_cast<WORD>(m);
  out->wDay = static_cast<WORD>(d);
  out->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  out->wHour = static_cast<WORD>(rest / 3600000);
  out->wMinute = static_cast<WORD>(rest / 60000 % 60);
  out->wSecond = static_cast<WORD>(rest / 1000 % 60);
  out->wMilliseconds = static_cast<WORD>(rest % 1000);
  return TRUE;
}

// Applies the bias set now, whatever the date in the input; there is no daylight saving rule.
BOOL FileTimeToLocalFileTime(const FILETIME* in, LPFILETIME out) {
  if (in == nullptr || out == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *out = toFileTime(fromFileTime(*in) - biasTicks());
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* in, LPFILETIME out) {
  if (in == nullptr || out == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *out = toFileTime(fromFileTime(*in) + biasTicks());
  return TRUE;
}

// Compared as unsigned, so a value with the top bit set sorts after the others. Both pointers must
// be valid.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  uint64_t x = uint64_t(fromFileTime(*a)), y = uint64_t(fromFileTime(*b));
  return x < y ? -1 : x > y ? 1 : 0;
}

ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(nowTicks() / kTicksPerMs); }
// Keeps the low 32 bits, so it wraps to 0 after 4294967296 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (count == nullptr) return FALSE;
  count->QuadPart = nowTicks();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) return FALSE;
  // Must match the unit of nowTicks: ten million 100 ns units a second.
  frequency->QuadPart = 10000000;
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  {
    auto& c = hostClock();
    std::lock_guard<std::mutex> g(c.lock);
    // Tested before sleepFollows, so when both settings are on, the sleep moves the clock and does
    // not wait.
    if (c.stopped && c.sleepAdvances) {
      c.stoppedUtc += int64_t(milliseconds) * kTicksPerMs;
      c.stoppedTicks += int64_t(milliseconds) * kTicksPerMs;
      c.moved.notify_all();
      return;
    }
  }
  {
    auto& c = hostClock();
    std::unique_lock<std::mutex> lk(c.lock);
    if (c.stopped && c.sleepFollows) {
      const int64_t until = c.stoppedTicks + int64_t(milliseconds) * kTicksPerMs;
      ++c.sleepers;
      // The wait gives up the lock, so advanceClock can take it. A Sleep(50) ends after two
      // advances of 25 ms, or at once if the clock starts or the setting is turned off.
      c.moved.wait(lk, [&] { return !c.stopped || !c.sleepFollows || c.stoppedTicks >= until; });
      --c.sleepers;
      return;
    }
  }
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
