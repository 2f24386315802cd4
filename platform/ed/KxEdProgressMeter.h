#pragma once
#include <memory>

#include "rx/KxString.h"

class KxEdOutputCapture;

// A progress bar of the host: drawn on standard error when that is a terminal, silent otherwise.
// The bar has a line of its own, below the command-line output, and is erased when the meter stops.
// While the bar stands, the command-line output is held back and written above it at the next step
// (so a name listed during the work never sticks to the bar); a prompt writes it out and erases
// the bar.
class KXHOST_API KxDbHostApplicationProgressMeter {
  public:
    KxDbHostApplicationProgressMeter();
    virtual ~KxDbHostApplicationProgressMeter();
    KxDbHostApplicationProgressMeter(const KxDbHostApplicationProgressMeter&) = delete;
    KxDbHostApplicationProgressMeter& operator=(const KxDbHostApplicationProgressMeter&) = delete;

    virtual void start(const wchar_t* displayString = nullptr);
    virtual void stop();
    virtual void meterProgress();
    virtual void setLimit(int max);

    bool isRunning() const { return m_running; }
    int limit() const { return m_limit; }
    int position() const { return m_position; }

    // Writes out the output held back and erases the bar (before a prompt, or another meter).
    void hideBar();

  private:
    void draw(bool force);
    void drawBar(int percent);
    void passOnOutput();
    void eraseBar();
    std::unique_ptr<KxEdOutputCapture> m_held;  // the output written while the bar stands
    KxString m_text;
    int m_limit = 100;
    int m_position = 0;
    int m_drawnPercent = -1;
    bool m_running = false;
    bool m_drawn = false;
};

// A new progress meter; the caller deletes it.
KXHOST_API KxDbHostApplicationProgressMeter* kxedNewProgressMeter();

// Something that shows progress on the application's behalf (the status bar of a dialog). The
// shell has none of its own; meters draw on standard error whichever is installed.
class KXHOST_API KxApProgressIndicatorHost {
  public:
    virtual ~KxApProgressIndicatorHost();
};

// The application object.
class KXHOST_API KxApApp {
  public:
    static KxApApp* theApp();
    KxApProgressIndicatorHost* getProgressIndicatorHost() const { return m_indicatorHost; }
    static void setProgressIndicatorHost(KxApProgressIndicatorHost* host);

  private:
    KxApProgressIndicatorHost* m_indicatorHost = nullptr;
};

// Forces progress drawing on or off (tests); by default it follows whether stderr is a terminal.
KXHOST_API void kxedSetProgressOutput(bool enabled);
// Hides the bar that stands, if any, writing out what it held back (prompts call it).
KXHOST_API void kxedHideProgressBar();
