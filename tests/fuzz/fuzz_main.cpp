// The libFuzzer entry of one fuzz program; QX_FUZZ_ENTRY names its entry point.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return qxfuzz::QX_FUZZ_ENTRY(data, size); }
