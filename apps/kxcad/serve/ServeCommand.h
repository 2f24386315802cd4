#pragma once

// `kxcad serve DRAWING [--port N] [--save-dir DIR] [--hard-purge]`: the purge dialog in a browser.
// `argv` holds the arguments after "serve". Returns the exit status.
int kxcadServeMain(int argc, char** argv);
