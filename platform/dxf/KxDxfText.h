#pragma once
// Text of a DXF file to and from the host's UTF-8: files before R2007 are in the code page of the
// header's $DWGCODEPAGE, with \U+XXXX escapes for what the code page lacks; later files are UTF-8.
#include <memory>
#include <string>
#include <string_view>

class KxDxfCodec {
  public:
    KxDxfCodec();
    ~KxDxfCodec();
    KxDxfCodec(const KxDxfCodec&) = delete;
    KxDxfCodec& operator=(const KxDxfCodec&) = delete;

    // utf8: the file is UTF-8 (R2007 and later); else `codePage` ("ANSI_1252", "DOS437", ...).
    void setEncoding(bool utf8, std::string_view codePage);
    bool isUtf8() const { return m_utf8; }

    // File bytes to UTF-8. Returns `in` itself when nothing needs converting (the usual case).
    // In a UTF-8 file, bytes that are no UTF-8 (a stray byte, an overlong or surrogate form) are
    // read as the Windows-1252 character of each byte: the text keeps every byte as a character of
    // its own, so names that differ in such bytes stay different, and an overlong "/" is no "/".
    std::string_view decode(std::string_view in, std::string& scratch) const;
    // True once since the last call when decode met bytes that are no UTF-8.
    bool takeInvalid() const {
        bool was = m_invalid;
        m_invalid = false;
        return was;
    }
    // UTF-8 to file bytes.
    std::string_view encode(std::string_view in, std::string& scratch) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_utf8 = true;
    mutable bool m_invalid = false;
};

// The length of the well-formed UTF-8 sequence at the start of `s` (shortest form, no surrogate,
// at most U+10FFFF); 0 when it is none.
size_t kxdxfUtf8SequenceLength(std::string_view s);

// Appends code point `cp` as UTF-8.
void kxdxfAppendUtf8(std::string& out, uint32_t cp);
