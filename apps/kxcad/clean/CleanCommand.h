#pragma once

// `kxcad clean IN... (--out DIR | --in-place | --dry-run) [OPTIONS]`: the batch cleaner.
// `argv` holds the arguments after "clean". Returns the exit status.
int kxcadCleanMain(int argc, char** argv);
