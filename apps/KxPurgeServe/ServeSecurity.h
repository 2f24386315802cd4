#pragma once
// What keeps the browser dialog to the person who started it: a random token asked of every
// request, requests only by the loopback names (a page of another site cannot reach the server by
// rebinding a name of its own to 127.0.0.1), and "save as" only inside one folder.
#include <string>

// 32 hexadecimal digits from the system's random source.
std::string kxServeNewToken();
// Compares in time that does not depend on where the texts differ.
bool kxServeTokenMatches(const std::string& given, const std::string& expected);
// "127.0.0.1:PORT", "localhost:PORT" or "[::1]:PORT" (and the same without the port).
bool kxServeHostAllowed(const std::string& host, int port);
// Empty (no Origin, as for a page's own GET) or "http://" followed by an allowed host.
bool kxServeOriginAllowed(const std::string& origin, int port);
// The file `name` stands for inside `folder`: a plain file name ending in .dxf, no folder part, no
// "..", nothing that leads out of the folder through a link. False with one message.
bool kxServeSaveAsPath(const std::string& folder, const std::string& name, std::string& path,
                       std::string& error);
