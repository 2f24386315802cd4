#pragma once
#include "KxPurgeExport.h"

class KxDbHostApplicationProgressMeter;
class KxApProgressIndicatorHost;

// The module-wide progress meter of a purge run by the purge dialog: a scale of 100 advanced in
// fixed portions, one per kind of step. One instance per process.
class KXPURGE_API KxPurgeProgressMeter {
  public:
    enum ProcessType : int { kType0 = 0, kType1 = 1, kType2 = 2, kType3 = 3, kType4 = 4 };

    static KxPurgeProgressMeter* getInstance();

    void start();
    void stop();
    void meterProgress(ProcessType type);

    int progress() const { return m_progress; }
    bool isActive() const { return m_active; }
    const KxDbHostApplicationProgressMeter* hostMeter() const { return m_meter; }

  private:
    KxPurgeProgressMeter() = default;
    ~KxPurgeProgressMeter();
    KxPurgeProgressMeter(const KxPurgeProgressMeter&) = delete;
    KxPurgeProgressMeter& operator=(const KxPurgeProgressMeter&) = delete;

    KxDbHostApplicationProgressMeter* m_meter = nullptr;
    KxApProgressIndicatorHost* m_savedIndicator = nullptr;
    int m_progress = 0;
    bool m_active = false;
};
