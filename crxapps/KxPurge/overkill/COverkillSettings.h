#pragma once

class COverkillEngine;

// Holds the overkill options for as long as the module is loaded: constructing it reads them from
// the user profile into the engine, destroying it writes them back.
class COverkillSettings {
  public:
    explicit COverkillSettings(COverkillEngine* engine = nullptr);  // null: the global engine
    ~COverkillSettings();
    COverkillSettings(const COverkillSettings&) = delete;
    COverkillSettings& operator=(const COverkillSettings&) = delete;

    COverkillEngine* engine() const { return m_engine; }

  private:
    COverkillEngine* m_engine;
};
