/*
 * Defines two exported symbols: a constant text and a null pointer.
 */
#include "frame/KxPurgeConstants.h"

const wchar_t* const szKXEN = L"KXEN";
double* zerovec = nullptr;
