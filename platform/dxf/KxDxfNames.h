#pragma once
// The one table between the names the system uses and the names DXF files use for the same
// things (dictionary keys of the named-object dictionary and the like).
#include <string_view>

// The host's name of a name read from a file (the name itself when it is not one of the table's).
std::string_view kxdxfHostName(std::string_view fileName);
// The file's name of a host name.
std::string_view kxdxfFileName(std::string_view hostName);
