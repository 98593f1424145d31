// The blur's loops built for AVX2: the build compiles this file alone with AVX2 enabled (see
// korvida-capture/CMakeLists.txt), and image_blur.cpp calls it only where the processor has
// AVX2. Nothing else may go in here: any code in this file may use AVX2 instructions.

#include "image/blur_kernel.hpp"

namespace image::blur_kernel {

#if defined(__AVX2__)
extern const bool wide_built = true;
#else
extern const bool wide_built = false;
#endif

void wide_opaque(const Job& job) { run<Opaque>(job); }

void wide_weighted(const Job& job) { run<Weighted>(job); }

void wide_short(const ShortJob& job) { run_short(job); }

}  // namespace image::blur_kernel
