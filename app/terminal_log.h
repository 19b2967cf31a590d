// TerminalLog: the game's log lines on standard error, each one line whatever it quotes: a
// click name, a setting or a unit id with a line break or an escape sequence in it is shown
// escaped, never passed to the terminal as it is. Replaces the runtime's own echo while it
// lives.
#pragma once

namespace paw {

class TerminalLog {
 public:
  TerminalLog();
  ~TerminalLog();
  TerminalLog(const TerminalLog&) = delete;
  TerminalLog& operator=(const TerminalLog&) = delete;

 private:
  int sink_;
};

}  // namespace paw
