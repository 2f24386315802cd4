#pragma once
// Symbols of libkxview that the shell and the tests use. Everything else stays hidden.
#define KXVIEW_API __attribute__((visibility("default")))
