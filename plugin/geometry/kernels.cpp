/*
 * Detects the processor's widest vector set once and keeps the width in use in one atomic, filled
 * on first use from the environment or the detected width. The sweeps read it at each call to pick
 * their build, so a forced width counts from the next sweep.
 */
#include "plugin/geometry/kernels.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {
KVectorWidth detectWidest() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  // All four subsets must be present: the AVX-512 sweeps are compiled for all of them.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512bw")) {
    return KVectorWidth::avx512;
  }
  if (__builtin_cpu_supports("avx2")) return KVectorWidth::avx2;
#endif
  return KVectorWidth::sse2;
}

// The width asked for in the environment, no wider than the processor's; the processor's when
// none or an unknown one is asked for.
KVectorWidth initialWidth() {
  const KVectorWidth widest = widestVectorWidth();
  const char* asked = std::getenv("TARQUEL_VECTOR_WIDTH");
  if (asked == nullptr) return widest;
  for (const KVectorWidth w : {KVectorWidth::sse2, KVectorWidth::avx2, KVectorWidth::avx512}) {
    // Relies on the enumerators running from narrow to wide: avx512 asked for on an AVX2 processor
    // fails this test and ends as avx2.
    if (std::strcmp(asked, vectorWidthName(w)) == 0 && w <= widest) return w;
  }
  return widest;
}

std::atomic<KVectorWidth>& current() {
  static std::atomic<KVectorWidth> width{initialWidth()};
  return width;
}
}  // namespace

KVectorWidth widestVectorWidth() {
  static const KVectorWidth widest = detectWidest();
  return widest;
}

// Relaxed order is enough, as the width publishes no other data.
KVectorWidth vectorWidth() { return current().load(std::memory_order_relaxed); }

bool forceVectorWidth(KVectorWidth w) {
  if (w > widestVectorWidth()) return false;
  current().store(w, std::memory_order_relaxed);
  return true;
}

const char* vectorWidthName(KVectorWidth w) {
  switch (w) {
    case KVectorWidth::avx2:
      return "avx2";
    case KVectorWidth::avx512:
      return "avx512";
    default:
      return "sse2";
  }
}
