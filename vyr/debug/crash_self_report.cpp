/*
 * Writes a short crash report from inside a signal handler, using only fixed buffers on the stack
 * and raw system calls. Compose fills one Text with the signal, the fault address, the crashed
 * thread's id and name, and its registers. WriteCrashReportFromHandler then makes the folder and
 * claims a fresh file name built from the program, a stamp of the record's seconds since the epoch
 * and a serial, and writes the text to it. The bare file name is then appended to the program's
 * .unannounced list, and a line on standard error says where the report went.
 */
#include "vyr/debug/crash_self_report.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vyr/debug/crash_registers.h"
#include "vyr/debug/crash_signals.h"

namespace vyr::debug {

namespace {

constexpr size_t kPathCapacity = 4096;
constexpr size_t kTextCapacity = 4096;
constexpr int kMaxSerial = 1000;
constexpr int kSecondsPerDay = 86400;

// Text built in a fixed buffer on the handler's stack; what does not fit is cut.
template <size_t kCapacity>
class FixedText {
 public:
  // Copies until the text ends or only the terminator's byte is left, so a 4096-byte buffer holds
  // at most 4095 characters; the rest is dropped silently.
  FixedText& operator<<(const char* text) {
    while (*text != '\0' && length_ + 1 < kCapacity) buffer_[length_++] = *text++;
    buffer_[length_] = '\0';
    return *this;
  }
  FixedText& operator<<(char c) {
    const char text[2] = {c, '\0'};
    return *this << text;
  }
  // Digits are collected lowest first and written in reverse; minimumDigits pads with leading
  // zeros, so Decimal(7, 2) writes "07". 24 places hold the 20 digits of the largest uint64_t.
  FixedText& Decimal(uint64_t value, int minimumDigits = 1) {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0 || count < minimumDigits);
    while (count > 0) *this << digits[--count];
    return *this;
  }
  // Writes exactly `digits` hex digits, most significant first: Hex(0x1f, 4) writes "0x001f", and
  // bits above them are dropped.
  FixedText& Hex(uint64_t value, int digits = 16) {
    *this << "0x";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) *this << "0123456789abcdef"[(value >> shift) & 0xF];
    return *this;
  }

  const char* c_str() const { return buffer_; }
  size_t size() const { return length_; }
  // Only meant to shorten back to an earlier size; the serial loop uses it to drop the last
  // suffix.
  void Truncate(size_t length) {
    length_ = length;
    buffer_[length_] = '\0';
  }

 private:
  char buffer_[kCapacity] = {};
  size_t length_ = 0;
};

using Path = FixedText<kPathCapacity>;
using Text = FixedText<kTextCapacity>;

// The proleptic Gregorian date of a day count from 1970-01-01.
struct Date {
  int64_t year;
  unsigned month;
  unsigned day;
};

// Counts years from March, so that a leap day falls at a year's end; months 1 and 2 belong to the
// following year, hence the +1. Worked: days 0 becomes 719468, era 4, dayOfEra 135080, yearOfEra
// 369, dayOfYear 306, shiftedMonth 10, month 1, day 1, year 369 + 1600 + 1 = 1970.
Date DateOfDay(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
  const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  return {static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// "_YYYYMMDD_HHMMSS", as CrashReportName writes it.
void AddStamp(Path& path, int64_t seconds) {
  // Rounds toward minus infinity so that a time before 1970 still gets an ofDay from 0 to 86399:
  // seconds -1 gives days -1 and ofDay 86399, that is 23:59:59 on 1969-12-31.
  const int64_t days = (seconds >= 0 ? seconds : seconds - kSecondsPerDay + 1) / kSecondsPerDay;
  const int64_t ofDay = seconds - days * kSecondsPerDay;
  const Date date = DateOfDay(days);
  path << '_';
  // Four-digit year, then two-digit month and day with no separators, e.g. 19700101.
  path.Decimal(static_cast<uint64_t>(date.year), 4).Decimal(date.month, 2).Decimal(date.day, 2);
  path << '_';
  path.Decimal(static_cast<uint64_t>(ofDay / 3600), 2).Decimal(static_cast<uint64_t>(ofDay / 60 % 60), 2);
  path.Decimal(static_cast<uint64_t>(ofDay % 60), 2);
}

// Each folder of the path, as the helper's create_directories would make them.
void MakeFolders(const char* folder) {
  char path[kPathCapacity];
  size_t length = 0;
  // A folder longer than kPathCapacity - 1 characters is cut there.
  for (; folder[length] != '\0' && length + 1 < kPathCapacity; ++length) {
    // Each slash after the first character ends a prefix to create, so the leading slash of an
    // absolute path never yields an empty name; mkdir's failures, EEXIST among them, are ignored.
    if (folder[length] == '/' && length > 0) {
      path[length] = '\0';
      mkdir(path, 0777);
    }
    path[length] = folder[length];
  }
  path[length] = '\0';
  // The full folder last; with a trailing slash this repeats the previous mkdir.
  mkdir(path, 0777);
}

// Loops over partial writes and retries a write interrupted by a signal; any other error, or a
// write of zero bytes, returns false.
bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

void AddThreadName(Text& text, const CrashRecord& record) {
  if (record.threadNames != nullptr) {
    for (const ThreadNameTable::Entry& entry : record.threadNames->entries) {
      // An entry matches by the crashed thread's id; a matching entry without a name is passed
      // over.
      if (entry.id.load(std::memory_order_acquire) == record.threadId && entry.name != nullptr) {
        text << entry.name;
        return;
      }
    }
  }
  // PR_GET_NAME names the calling thread in up to 16 bytes, terminator included; the 17th byte
  // keeps the buffer terminated whatever is written.
  char name[17] = {};
  if (prctl(PR_GET_NAME, name, 0, 0, 0) == 0) text << name;
}

// The crashed thread's id and name: a thread of ours by its whole name (thread_names.h), any
// other by the system's.
void AddThread(Text& text, const CrashRecord& record) {
  text.Decimal(static_cast<uint64_t>(record.threadId)) << " \"";
  AddThreadName(text, record);
  text << "\"";
}

// The text stops at kTextCapacity - 1 characters, so a long program name cuts the report's tail
// rather than failing.
void Compose(Text& text, const char* program, const CrashRecord& record, const char* whyAlone) {
  text << "Crash report of " << program << " " << FARROWDELL_VERSION << "\n";
  text << "written by the crashed process itself, as " << whyAlone << ": no other thread, no stack beyond "
       << "the crashed instruction, no state\n";
  text << "process: ";
  text.Decimal(static_cast<uint64_t>(getpid())) << "\n\n";
  text << "signal: " << DescribeSignal(record.signal) << ", " << DescribeSignalCode(record.signal, record.code)
       << "\n";
  if (IsFault(record.code)) {
    text << "fault address: ";
    text.Hex(record.faultAddress) << "\n";
  }
  text << "crashed thread: ";
  AddThread(text, record);
  text << "\n\nthread ";
  AddThread(text, record);
  text << " (crashed)\n";
  // Laid out as the helper lays them out.
  const Registers registers = RegistersFromSignal(record.registers);
  // Four registers per row, each name right-aligned in six columns and each row opening with two
  // spaces: i = 0 writes two spaces, the padding, the name, a space and 16 hex digits, and i = 3
  // or the last register ends the row.
  for (size_t i = 0; i < Registers::kCount; ++i) {
    text << (i % 4 == 0 ? " " : "") << " ";
    for (size_t pad = std::strlen(Registers::kNames[i]); pad < 6; ++pad) text << ' ';
    text << Registers::kNames[i] << " ";
    text.Hex(registers.values[i]) << (i % 4 == 3 || i + 1 == Registers::kCount ? "\n" : "");
  }
  // The only frame given: the program counter from the registers, with no unwinding.
  text << "  #0   ";
  text.Hex(registers.ProgramCounter()) << "\n";
}

}  // namespace

void WriteCrashReportFromHandler(const char* folder, const char* program, const CrashRecord& record,
                                 const char* whyAlone) {
  if (folder[0] == '\0') return;
  Text text;
  // Composed before any file exists, so the file gets its contents from one finished buffer.
  Compose(text, program, record, whyAlone);
  MakeFolders(folder);

  Path path;
  path << folder << "/";
  // Where the bare file name begins, for the line added to the .unannounced list.
  const size_t nameStart = path.size();
  path << program;
  AddStamp(path, record.secondsSinceEpoch);
  const size_t stem = path.size();
  int fd = -1;
  // O_EXCL makes each open claim a name no other report holds: program "app" at second 0 tries
  // app_19700101_000000.dmp, then app_19700101_000000_2.dmp, and so on up to _1000. EEXIST moves
  // to the next serial; any other error gives up. O_NOFOLLOW refuses a symbolic link as the last
  // component.
  for (int serial = 1; serial <= kMaxSerial && fd < 0; ++serial) {
    path.Truncate(stem);
    if (serial > 1) {
      path << '_';
      path.Decimal(static_cast<uint64_t>(serial));
    }
    path << ".dmp";
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return;
  }
  if (fd < 0) return;
  const bool written = WriteAll(fd, text.c_str(), text.size());
  close(fd);
  // A report cut short is removed, so no half-written file is left or listed.
  if (!written) {
    unlink(path.c_str());
    return;
  }

  // The report's name for the next start, as NoteUnannouncedCrashReport keeps it: one write, so
  // that lines appended at once by other crashes stay whole.
  Path list;
  list << folder << "/" << program << ".unannounced";
  const int listFd = open(list.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (listFd >= 0) {
    Path line;
    // The name and its newline share one buffer, so the append below is a single write.
    line << path.c_str() + nameStart << "\n";
    WriteAll(listFd, line.c_str(), line.size());
    close(listFd);
  }
  Text told;
  told << program << " crashed (" << DescribeSignal(record.signal) << "); a crash report was written to "
       << path.c_str() << "\n";
  // Goes straight to file descriptor 2 with write(), not through stdio.
  WriteAll(STDERR_FILENO, told.c_str(), told.size());
}

}  // namespace vyr::debug
