// libjpeg's header, with what it expects to be declared before it (size_t
// and FILE); include this instead of <jpeglib.h>.
#pragma once

// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
