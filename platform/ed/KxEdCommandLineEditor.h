#pragma once
#include <memory>

#include "ed/KxEdCommandLine.h"

// Lines a person types at a terminal, read with line editing and history (libedit): the arrow keys
// move in the line and step through earlier lines, Ctrl-D on an empty line ends the input. Ctrl-C
// and a lone Escape cancel: the line reads "^C", as a script writes a cancel. Ctrl-C while a command
// works does not end the program; the next prompt is cancelled instead.
class KXHOST_API KxEdTerminalInput : public KxEdInputSource {
  public:
    // `in` must be a terminal; `out` is where the editor draws (the terminal's output).
    KxEdTerminalInput(int inFd, FILE* in, FILE* out);
    ~KxEdTerminalInput() override;
    KxEdTerminalInput(const KxEdTerminalInput&) = delete;
    KxEdTerminalInput& operator=(const KxEdTerminalInput&) = delete;

    bool nextLine(KxString& line) override;
    bool interactive() const override { return true; }
    bool showsPrompt() const override { return true; }
    void setPrompt(const KxString& prompt) override;

    struct State;

  private:
    std::unique_ptr<State> m;
};
