#pragma once
#include "KxPurgeExport.h"
#include "rx/KxString.h"

class KxDbHostApplicationProgressMeter;

// One host progress meter with a fixed number of steps and a label, for one listing. Works without
// a meter when the host gives none.
class KXPURGE_API KxHardpurgeProgressMeter {
  public:
    KxHardpurgeProgressMeter(int stepCount, const KxString& label);
    virtual ~KxHardpurgeProgressMeter();
    KxHardpurgeProgressMeter(const KxHardpurgeProgressMeter&) = delete;
    KxHardpurgeProgressMeter& operator=(const KxHardpurgeProgressMeter&) = delete;

    void progress();

    const KxDbHostApplicationProgressMeter* hostMeter() const { return m_meter; }

  private:
    int m_stepCount;
    KxDbHostApplicationProgressMeter* m_meter = nullptr;
    KxString m_label;
};
