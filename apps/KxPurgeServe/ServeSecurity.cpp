/*
 * Decides whether a request may be answered and where a drawing may be written. The token, host
 * and origin checks give a plain yes or no, and the origin check strips its scheme and leaves the
 * rest to the host check. The save-as check goes from the name's text to the file system, stops at
 * the first failure and writes path only on success.
 */
#include "ServeSecurity.h"

#include <strings.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>

#include "ServeTexts.h"

namespace fs = std::filesystem;

std::string kxServeNewToken() {
    std::random_device random;  // the system's random source
    static const char digits[] = "0123456789abcdef";
    std::string token;
    // A draw's remainder by 16 gives 4 bits, so the 32 digits hold 128 bits.
    for (int i = 0; i < 32; ++i) token += digits[random() % 16];
    return token;
}

bool kxServeTokenMatches(const std::string& given, const std::string& expected) {
    // An empty expected token matches nothing, not even an empty given one.
    if (given.size() != expected.size() || expected.empty()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < given.size(); ++i) diff |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return diff == 0;
}

bool kxServeHostAllowed(const std::string& host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    for (const char* name : {"127.0.0.1", "localhost", "[::1]"}) {
        // With port 8080, "LOCALHOST" and "localhost:8080" pass, while "localhost:81" does not.
        if (strcasecmp(host.c_str(), name) == 0) return true;
        if (strcasecmp(host.c_str(), (name + suffix).c_str()) == 0) return true;
    }
    return false;
}

bool kxServeOriginAllowed(const std::string& origin, int port) {
    if (origin.empty()) return true;
    const std::string scheme = "http://";
    return origin.rfind(scheme, 0) == 0 && kxServeHostAllowed(origin.substr(scheme.size()), port);
}

bool kxServeSaveAsPath(const std::string& folder, const std::string& name, std::string& path,
                       std::string& error) {
    if (name.empty() || name.size() > 255 || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name == "." || name == ".." ||
        name.find('\0') != std::string::npos) {
        error = kxServeText(kServePlainFileName);
        return false;
    }
    // The minimum of five leaves a character before the ending: ".dxf" alone is refused, "a.DXF"
    // passes.
    if (name.size() < 5 || strcasecmp(name.c_str() + name.size() - 4, ".dxf") != 0) {
        error = kxServeText(kServeDxfOnly);
        return false;
    }
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) {
            error = kxServeText(kServeControlCharacter);
            return false;
        }
    std::error_code ec;
    const fs::path base = fs::canonical(folder, ec);
    if (ec) {
        error = kxServeText(kServeNoSaveFolder);
        return false;
    }
    const fs::path target = base / name;
    // An existing name that is a link could lead anywhere: only plain files are written over.
    struct stat st {};
    // lstat looks at a link itself, where stat would follow it. A name that does not exist yet
    // makes the call fail and is accepted.
    if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = kxServeText(kServeNameTaken);
        return false;
    }
    path = target.string();
    return true;
}
