#pragma once
// Splits a DXF file into groups (code, value), ASCII or binary, without copying values.
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "rx/KxExport.h"

// A broken file: where (line for ASCII, byte offset for binary) and what.
struct KxDxfError {
    uint64_t pos = 0;
    std::string what;
};

struct KxDxfToken {
    int code = 0;
    std::string_view text;  // ASCII: the value line; binary: string or handle values (hex for chunks)
    bool typed = false;     // binary numbers: the value is in d or i, not in text
    double d = 0;
    int64_t i = 0;
    uint64_t pos = 0;  // line of the group code (1-based), or byte offset of the group
};

class KXHOST_API KxDxfTokenizer {
  public:
    static bool isBinary(std::string_view data);
    explicit KxDxfTokenizer(std::string_view data);

    // The next group; false at the end of the data. Throws KxDxfError on a broken group.
    bool next(KxDxfToken& t);
    // Makes the group just read come again from next(): it is read again, which costs less than
    // keeping a copy of every group in case it is pushed back.
    void pushBack() {
        m_at = m_lastAt;
        m_line = m_lastLine;
    }
    // Binary chunks are hex text kept here; their views stay valid until clearChunks().
    void clearChunks() { m_chunks.clear(); }
    bool binary() const { return m_binary; }
    // Where reading stands now (for messages about the end of the data).
    uint64_t position() const { return m_binary ? m_at : m_line; }
    // The byte where the next group starts, and a jump there (with the lines read before it), so
    // that several readers can take one text in pieces.
    size_t offset() const { return m_at; }
    void seek(size_t at, uint64_t line) {
        m_at = m_lastAt = at;
        m_line = m_lastLine = line;
    }

  private:
    bool nextAscii(KxDxfToken& t);
    bool nextBinary(KxDxfToken& t);
    std::string_view m_data;
    size_t m_at = 0;
    uint64_t m_line = 0;
    bool m_binary = false;
    bool m_twoByteCodes = true;
    size_t m_lastAt = 0;  // where the group just read began
    uint64_t m_lastLine = 0;
    std::deque<std::string> m_chunks;  // hex text of binary chunks
};

// Value parsing shared by the reader; each throws KxDxfError at `pos` when the text is no number.
// With `decimalComma`, "0,5" is read as 0.5 and *decimalComma set.
double kxdxfParseDouble(std::string_view text, uint64_t pos, bool* decimalComma = nullptr);
KXHOST_API bool kxdxfTryParseDouble(std::string_view text, double& out);
// With `wasReal`, a real number is taken as its whole part and *wasReal set.
int64_t kxdxfParseInt(std::string_view text, uint64_t pos, bool* wasReal = nullptr);
uint64_t kxdxfParseHandle(std::string_view text, uint64_t pos);
// False (and `out` untouched) when the text is no hexadecimal handle.
bool kxdxfTryParseHandle(std::string_view text, uint64_t& out);
KXHOST_API std::string_view kxdxfTrim(std::string_view s);
