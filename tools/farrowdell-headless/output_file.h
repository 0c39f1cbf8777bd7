#pragma once

#include <cstdint>
#include <string>

#include "vyr/io/replacement_file.h"

// A file the run writes: a picture or the sound. A regular file (or a new one) is written beside
// its place and put there only once complete, so a run that fails or is interrupted never leaves
// a half-written file where one was asked for. A pipe or a device (/dev/stdout, say) is written
// in place, as it comes.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Gives up a file not closed: its place is left as it was.
  ~OutputFile();

  // Each is false with the system's reason when it fails.
  bool Open(const std::string& path, std::string& reason);
  bool Write(const void* bytes, uint64_t count, std::string& reason);
  // Writes over bytes written before; a pipe refuses it.
  bool WriteAt(uint64_t offset, const void* bytes, uint64_t count, std::string& reason);
  bool Close(std::string& reason);

 private:
  void Abandon();

  vyr::io::ReplacementFile replacement_;
  int direct_ = -1;          // the pipe or device written in place
  int interruptSlot_ = -1;   // where the temporary file is known to the interrupt handler
};

// False with the reason when nothing could be written at the path: checked before a run starts,
// so that a run does not end in failure only after all its work.
bool CheckOutputPath(const std::string& path, std::string& reason);

// Makes SIGINT and SIGTERM end the process at once, as they would have without the handler,
// after deleting the temporary files of the outputs being written.
void InstallInterruptHandlers();
