#pragma once
// Symbols of libkxhost that modules and the shell may use. Everything else stays hidden.
#define KXHOST_API __attribute__((visibility("default")))
