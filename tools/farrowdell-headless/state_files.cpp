/*
 * Reads and writes state files, turning each file or decode error into a one-line reason that
 * names the path.
 */
#include "tools/farrowdell-headless/state_files.h"

#include <vector>

#include "tools/farrowdell-headless/output_file.h"
#include "tools/farrowdell-headless/quoted.h"
#include "tools/farrowdell-headless/read_file.h"

bool ReadStateFile(const std::string& path, SavedState& state, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadFile(path, kStateMaxBytes, bytes, reason)) {
    error = "cannot read state " + Quoted(path) + ": " + reason;
    return false;
  }
  // A decode error gets the prefix "state" and a read error "cannot read state", so the message
  // says which step failed.
  if (stateDecode(bytes.data(), bytes.size(), state, reason)) return true;
  error = "state " + Quoted(path) + ": " + reason;
  return false;
}

bool WriteStateFile(const std::string& path, const SavedState& state, std::string& error) {
  std::vector<uint8_t> bytes;
  stateEncode(state, bytes);
  std::string reason;
  OutputFile file;
  // The chain stops at the first failing step, whose message is then in reason; a failure to close
  // counts as a failed write.
  if (file.Open(path, reason) && file.Write(bytes.data(), bytes.size(), reason) && file.Close(reason)) return true;
  error = "cannot write state " + Quoted(path) + ": " + reason;
  return false;
}
