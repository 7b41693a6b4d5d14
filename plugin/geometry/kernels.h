// The widths of vector that the geometry core's hot loops are built for, and the choice among
// them: the widest the processor runs, unless TARQUEL_VECTOR_WIDTH (sse2, avx2 or avx512)
// asks for a narrower one, or a test forces one. Every width gives the same floats: the same
// operations in the same order, without contraction into fused multiply-adds.
#pragma once

enum class KVectorWidth { sse2, avx2, avx512 };

// The widest this processor and its system run.
KVectorWidth widestVectorWidth();
// The width the hot loops use now.
KVectorWidth vectorWidth();
// Makes the hot loops use width w from now on; false, with nothing changed, when the processor
// lacks it. For tests and benchmarks that compare the widths.
bool forceVectorWidth(KVectorWidth w);
// "sse2", "avx2" or "avx512".
const char* vectorWidthName(KVectorWidth w);
